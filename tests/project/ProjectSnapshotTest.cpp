/*
 * Checks that readProjectSnapshot gives the same text whether the wrapper's K5DB_GetGroupVarInfos
 * pointer is bound or cleared. line() and text() flatten a snapshot into comparable strings.
 * readBothWays() runs the reader once with each setting of the pointer and then restores it. The
 * test builds a fresh project with a string variable that fills every text field, plus a
 * function-block instance in a second group. It compares both reads, then compares them again
 * after the description is replaced by a 5000-character one.
 */
#include "project/ProjectSnapshot.h"

#include "common/Failure.h"
#include "project/TK5DB.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fields are joined with '|' in a fixed order: name, type, dim, length, flags, init value, tag,
// description, profile, embed. The test's expected Label line spells out this same order.
QString line(const VariableState &v)
{
    return QStringList{v.name(),
                       v.text(VariableState::Type),
                       QString::number(v.dim),
                       QString::number(v.length),
                       QString::number(v.flags),
                       v.text(VariableState::Init),
                       v.text(VariableState::Tag),
                       v.text(VariableState::Description),
                       v.text(VariableState::Profile),
                       v.text(VariableState::Embed)}
        .join(u'|');
}

// The snapshot as text, each program and variable on a line of its own.
QStringList text(const ProjectSnapshot &s)
{
    // Folder names come first, then one line per program, then each group's name followed by its
    // variables. Two reads compare equal only if their order matches too.
    QStringList out = s.folders;
    for (const ProgramState &p : s.programs) {
        out << QStringList{p.name,
                           p.folder,
                           QString::number(p.section),
                           QString::number(p.language),
                           p.description,
                           p.structure,
                           p.enabled,
                           p.sourcePath}
                   .join(u'|');
    }
    for (const GroupState &g : s.groups) {
        out << g.name;
        for (const VariableState &v : g.variables)
            out << line(v);
    }
    return out;
}

// The snapshot read in one call per group, and read one variable and field at a time; the
// failure each gives, if any.
struct BothReads {
    // One pass stores its lines and the other its failure text; a pass that succeeds leaves its
    // failure string empty.
    QStringList oneCall, oneByOne;
    QString oneCallFailure, oneByOneFailure;
};

BothReads readBothWays(TK5DB &db)
{
    BothReads r;
    // The bound pointer is saved, so the second pass can clear it and the end of the function can
    // put it back.
    const auto bulk = db.K5DB_GetGroupVarInfos;
    for (const bool oneCall : {true, false}) {
        db.K5DB_GetGroupVarInfos = oneCall ? bulk : nullptr;
        // A Failure in either pass is caught and kept as that pass's message, so the other pass
        // still runs.
        try {
            (oneCall ? r.oneCall : r.oneByOne) = text(readProjectSnapshot(db));
        } catch (const Failure &e) {
            (oneCall ? r.oneCallFailure : r.oneByOneFailure) = e.message();
        }
    }
    // Restored so a later readBothWays call starts again from the bound entry point.
    db.K5DB_GetGroupVarInfos = bulk;
    return r;
}

} // namespace

TEST(ProjectSnapshot, ReadsTheSameWithAndWithoutTheOneCallGroupRead)
{
    QTemporaryDir dir;
    TK5DB db;
    ASSERT_TRUE(db.Result);
    // Without the bulk entry point both passes would take the same route, so the test stops here
    // if it is unbound.
    ASSERT_NE(db.K5DB_GetGroupVarInfos, nullptr);
    ASSERT_TRUE(db.Connect(nullptr, 0, 0, 0, QStringLiteral("test")));
    const QString folder = dir.filePath(QStringLiteral("P"));
    ASSERT_EQ(db.CreateProject(folder), K5DB_OK);
    ASSERT_TRUE(db.OpenProject(folder));
    // Writes a comment straight through the library entry point, with the text converted by
    // ansiText.
    const auto comment = [&](quint32 object, quint32 kind, const QString &value) {
        return db.K5DB_SetComment(db.hClient, db.hProject, object, kind,
                                  TK5DB::ansiText(value).constData());
    };

    const quint32 main = db.CreateProgramEx(2, 1, 0, QStringLiteral("Main"), 0, 0);
    ASSERT_NE(main, 0u);
    const quint32 global = db.FindGroup(QStringLiteral("(Global)"));
    const quint32 label =
        db.CreateVar(global, K5DB_POS_APPEND, db.FindType(QStringLiteral("STRING")), 2, 40,
                     K5DB_VAR_OUT, QStringLiteral("Label"));
    ASSERT_NE(label, 0u);
    // The tag holds characters outside ASCII, so both read paths must convert them back to the
    // same Unicode.
    ASSERT_EQ(comment(label, K5DB_COMMENT_TAG, QStringLiteral("Tâg €")), K5DB_OK);
    ASSERT_EQ(comment(label, K5DB_COMMENT_DESC, QStringLiteral("d  !CrByGen!")), K5DB_OK);
    ASSERT_EQ(db.SetProperty(label, K5DB_PROP_PROFILE, QStringLiteral("P1")), K5DB_OK);
    ASSERT_EQ(db.SetProperty(label, K5DB_PROP_EMBED, QStringLiteral("a=1\tb=2")), K5DB_OK);
    ASSERT_EQ(db.K5DB_SetVarInitValue(db.hClient, db.hProject, global, label, "'x'"), K5DB_OK);
    // A TON instance in the group named Main gives the snapshot a second group with variables.
    ASSERT_NE(db.CreateVar(db.FindGroup(QStringLiteral("Main")), K5DB_POS_APPEND,
                           db.FindType(QStringLiteral("TON")), 0, 0, 0, QStringLiteral("T1")),
              0u);

    BothReads r = readBothWays(db);
    EXPECT_EQ(r.oneCallFailure, QString());
    EXPECT_EQ(r.oneCall, r.oneByOne);
    // The tab inside the embed text and the two spaces before the marker in the description must
    // survive the read.
    EXPECT_TRUE(r.oneCall.contains(QStringLiteral("Label|STRING|2|40|16|'x'|Tâg €|d  !CrByGen!|P1|"
                                                  "a=1\tb=2")))
        << r.oneCall.join(u'\n').toStdString();

    // A comment longer than the first buffer reads whole both ways.
    ASSERT_EQ(comment(label, K5DB_COMMENT_DESC, QString(5000, u'd')), K5DB_OK);
    // Both failures are checked this time, since a failed long read on the field-by-field path
    // would otherwise show up only as unequal lists.
    r = readBothWays(db);
    EXPECT_EQ(r.oneCallFailure, QString());
    EXPECT_EQ(r.oneByOneFailure, QString());
    EXPECT_EQ(r.oneCall, r.oneByOne);
    EXPECT_TRUE(r.oneCall.join(u'\n').contains(QString(5000, u'd')));

    db.CloseProject();
    db.Disconnect();
}
