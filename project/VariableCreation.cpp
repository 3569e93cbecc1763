/*
 * Writes a group's variable lines into the project database through TK5DB, and deletes the
 * variables whose description carries the generator marker. CreateGroupVariables locks the group,
 * reads all its variables into m_group when the library offers the bulk call, then passes each
 * line through processLine. For each line, processLine reshapes the fields, reads the existing
 * variable back as a line, and skips it when nothing changed. Otherwise it finds the type, deletes
 * and recreates the variable when its definition changed, then writes the comments, the initial
 * value and the profile. Each line's name is recorded in m_group.changed, so later lookups of that
 * name go to the library instead of the snapshot. A scope guard clears m_group and unlocks the
 * group on every exit.
 */
#include "project/VariableCreation.h"

#include "common/CommaText.h"
#include "common/RunLog.h"
#include "common/TextTrim.h"
#include "common/Windows1252.h"
#include "project/ProjectContext.h"
#include "project/TK5DB.h"
#include "project/VariableRules.h"
#include "project/VariableState.h"
#include "template/TemplateModel.h"
#include "template/VariableDeclaration.h"
#include "workbook/GeneratorOptions.h"

#include <QScopeGuard>

#include <cstring>

namespace {

const QString kSyb = QStringLiteral("<syb>");

// Zero reads as empty, so a dimension or string length of 0 compares equal to an empty line field.
QString numberOrEmpty(quint32 value)
{
    return value == 0 ? QString() : QString::number(value);
}

// Drops trailing characters with codes up to 32 (spaces, tabs, controls) and keeps leading ones;
// for example "Pump \t" becomes "Pump".
QString withoutTrailingBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].unicode() <= 32)
        --end;
    return text.left(end);
}

QString appendMarker(const QString &desc)
{
    // For example, "Pump" becomes "Pump", two spaces, then the marker.
    return desc.isEmpty() ? kGeneratorMarker : desc + QStringLiteral("  ") + kGeneratorMarker;
}

QString groupMessage(const char *format, const QString &a, const QString &b)
{
    return QString::asprintf(format, qUtf8Printable(a), qUtf8Printable(b));
}

// A variable's name as the project database compares it: the Windows-1252 text the library
// receives, up to its first NUL, with ASCII letters folded to upper case.
QByteArray nameKey(const char *ansi)
{
    // Building the key from a char pointer stops at the first NUL. Only ASCII letters are folded,
    // so "Motor_1" and "motor_1" share the key "MOTOR_1", while Windows-1252 accented letters keep
    // their case.
    QByteArray key(ansi);
    for (char &ch : key) {
        if (ch >= 'a' && ch <= 'z')
            ch = char(ch - 'a' + 'A');
    }
    return key;
}

QByteArray nameKey(const QString &name)
{
    // Going through the same Windows-1252 text the library receives keeps these keys comparable
    // with the ones built from library names in readGroupVariables.
    return nameKey(TK5DB::ansiText(name).constData());
}

} // namespace

// One line of a group on its way into the project.
struct VariableCreation::LineWork {
    QString group;
    quint32 hGroup = 0;
    bool markerFlag = false;
    int index = 0;
    QStringList fields;
    // The existing variable as a line in the same field layout, or empty when the group has no
    // such variable.
    QStringList existing;
    // The existing description carried the generator marker.
    bool generatorMade = false;
    quint32 hType = 0;
    quint32 hVar = 0;
    // Set when this line created the variable, so its initial value is written even if it matches
    // the old one.
    bool created = false;
};

bool VariableCreation::CreateGroupVariables(const QString &GroupName, quint32 hGroup,
                                            const QStringList &Lines, bool MarkerFlag)
{
    // When locking fails, nothing is read or written. The guard is built only after a successful
    // lock, so a group that was never locked is never unlocked.
    if (c.db.LockGroup(hGroup) != K5DB_OK) {
        c.log.LogError(
            QString::asprintf("Unable to lock variable group (%s), variables not created",
                              qUtf8Printable(GroupName)));
        return false;
    }
    // Clearing the snapshot before unlocking keeps it from answering lookups for another group or
    // for a later run. This also happens when an exception leaves the loop.
    const auto unlock = qScopeGuard([&] {
        m_group = GroupVariables();
        c.db.UnlockGroup(hGroup);
    });
    readGroupVariables(hGroup);
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        LineWork work;
        work.group = GroupName;
        work.hGroup = hGroup;
        work.markerFlag = MarkerFlag;
        work.index = int(i);
        work.fields = splitCommaText(Lines[i]);
        processLine(work);
        // After a line ran, the snapshot may no longer hold the variable of this name (it may have
        // been deleted and recreated), so later lines with the same name ask the library instead.
        if (!work.fields.isEmpty())
            m_group.changed.insert(nameKey(lineField(work.fields, VarField::Name)));
    }
    return true;
}

void VariableCreation::readGroupVariables(quint32 hGroup)
{
    // The snapshot is reset first, so a failed bulk read leaves no data from an earlier group.
    m_group = GroupVariables();
    std::vector<K5DB_VARINFO> infos;
    if (!c.db.GetGroupVarInfos(hGroup, infos))
        return;
    // hGroup is set only on success, and knownVariable trusts the snapshot only for this group.
    m_group.hGroup = hGroup;
    m_group.byName.reserve(qsizetype(infos.size()));
    for (const K5DB_VARINFO &info : infos) {
        m_group.byName.insert(nameKey(info.szName), variableStateOf(info));
    }
}

// Whether the variable's state is known from the group's read (`known`), and then the
// variable, or null when the group has none of that name.
const VariableState *VariableCreation::knownVariable(quint32 hGroup, const QString &VarName,
                                                     bool &known) const
{
    known = false;
    // A zero handle, another group or a name already handled by a line means the snapshot cannot
    // answer. known then stays false and the caller asks the library.
    if (hGroup == 0 || hGroup != m_group.hGroup)
        return nullptr;
    const QByteArray key = nameKey(VarName);
    if (m_group.changed.contains(key))
        return nullptr;
    known = true;
    const auto it = m_group.byName.constFind(key);
    // known is true with a null result when the snapshot proves the group has no variable of that
    // name.
    return it == m_group.byName.constEnd() ? nullptr : &*it;
}

quint32 VariableCreation::findVariable(quint32 hGroup, const QString &VarName)
{
    bool known = false;
    const VariableState *var = knownVariable(hGroup, VarName, known);
    if (known)
        return var ? var->hVar : 0;
    return c.db.FindVarInGroup(hGroup, VarName);
}

void VariableCreation::processLine(LineWork &work)
{
    QStringList &fields = work.fields;
    fields = twelveFieldForm(fields);
    SelectProfileEmbed(fields, c.log);
    // A line with fewer than three fields is logged and nothing is written for it.
    if (fields.size() < 3) {
        c.log.LogError(QString::asprintf(
            "Missing specification for variable (%d) %s in variable group (%s)", work.index,
            qUtf8Printable(lineField(fields, VarField::Name)), qUtf8Printable(work.group)));
        return;
    }
    const QString condition = lineField(fields, VarField::Condition);
    // The condition is blanked because the existing line holds an empty condition field too, so
    // the condition never counts as a change.
    setLineField(fields, VarField::Condition, QString());
    const QString name = lineField(fields, VarField::Name);
    if (name.isEmpty())
        return;
    bool hasSyb = false;
    // The existing variable is read before the <syb> check and every comparison below.
    work.generatorMade = ReadExistingVariable(work.hGroup, name, hasSyb, work.existing);
    // When the existing embed holds <syb> and the line's embed does not, <syb> is put in front, so
    // the marker survives. For example, the embed "X" becomes "<syb> X", and an empty embed
    // becomes "<syb>".
    if (const QString embed = lineField(fields, VarField::Embed);
        hasSyb && fields.size() >= int(VarField::Embed) && !embed.contains(kSyb))
        setLineField(fields, VarField::Embed, embed.isEmpty() ? kSyb : kSyb + u' ' + embed);
    // The order matters: a false condition, an unchanged line or a failed preparation each stops
    // the line before anything is written.
    if (!EvaluateCondition(condition, true) || isUnchanged(work) || !prepareVariable(work))
        return;
    writeComments(work);
    writeInitialValue(work);
    if (fields.size() >= int(VarField::Embed))
        writeProfile(work);
}

bool VariableCreation::isUnchanged(LineWork &work) const
{
    // A line identical to the existing variable is skipped outright.
    if (sameFields(work.fields, work.existing))
        return true;
    // Without the marker, any difference counts as a change.
    if (!work.generatorMade)
        return false;
    QStringList line = work.fields;
    QStringList existing = work.existing;
    setLineField(line, VarField::Description, QString());
    setLineField(existing, VarField::Description, QString());
    // For a generator-made variable, the description is compared without trailing blanks, because
    // the marker and the blanks before it were stripped from the existing one. For example, the
    // line's "Pump " matches the stored "Pump", two spaces and the marker.
    if (sameFields(line, existing) &&
        withoutTrailingBlanks(lineField(work.fields, VarField::Description)) ==
            withoutTrailingBlanks(lineField(work.existing, VarField::Description)))
        return true;
    if (!c.state.Template.DisableRecreateVarError)
        c.log.LogLine(QStringLiteral("Recreating ") + joinCommaText(work.fields));
    // Only generator-made variables that differ are counted, and they are counted even when the
    // log line is disabled.
    ++c.state.RecreatingVarCount;
    return false;
}

// Finds the type and the variable, and deletes and creates the variable again when its
// definition changed. False when the line goes no further.
bool VariableCreation::prepareVariable(LineWork &work)
{
    const QStringList &f = work.fields;
    const QString name = lineField(f, VarField::Name);
    const QString type = lineField(f, VarField::Type);
    work.hType = c.db.FindType(type);
    if (work.hType == 0) {
        c.log.LogError(QString::asprintf(
            "Invalid data type \"%s\" specified for variable (%d) %s in variable group (%s)",
            qUtf8Printable(type), work.index, qUtf8Printable(name), qUtf8Printable(work.group)));
        return false;
    }
    const quint32 dim = wholeNumberField(lineField(f, VarField::Dimension));
    work.hVar = findVariable(work.hGroup, name);
    // The definition: the fields up to the reserved one; a change of them recreates it.
    constexpr int kDefinitionFields = int(VarField::Reserved);
    // Fields from the reserved one onward are excluded from the definition and never force a
    // recreation. A different field count or a short line always does.
    const bool differs =
        f.size() != work.existing.size() || f.size() < kDefinitionFields ||
        !sameFields(f.mid(0, kDefinitionFields), work.existing.mid(0, kDefinitionFields));
    // An existing variable with the same definition is kept, and only its comments, initial value
    // and profile are written.
    if (!differs && work.hVar != 0)
        return true;
    if (work.hVar != 0) {
        // Properties are removed before the variable is deleted. A failed deletion is only logged,
        // and creation is still attempted.
        c.db.K5DB_RemoveProperties(c.db.hClient, c.db.hProject, work.hVar);
        if (c.db.DeleteVar(work.hGroup, work.hVar) != K5DB_OK)
            c.log.LogError(groupMessage("Unable to delete variable %s in %s", name, work.group));
    }
    quint32 flags = 0;
    quint32 length = 0;
    // Direction flags and string length are read only when the line reaches the direction field;
    // otherwise both stay 0.
    if (f.size() >= int(VarField::Direction)) {
        flags = directionFlags(lineField(f, VarField::Direction));
        length = wholeNumberField(lineField(f, VarField::StringLength));
    }
    work.hVar = c.db.CreateVar(work.hGroup, K5DB_POS_APPEND, work.hType, dim, length, flags, name);
    if (work.hVar == 0) {
        c.log.LogError(groupMessage(
            "Can not create variable \"%s\" specified in variable group (%s)", name, work.group));
        return false;
    }
    work.created = true;
    return true;
}

void VariableCreation::writeComments(const LineWork &work)
{
    QString desc = lineField(work.fields, VarField::Description);
    // The marker is appended for marked groups unless the options turn it off.
    if (work.markerFlag && !c.state.XmlGeneratorOptions.DisableVarIndicationCreatedByGenerator)
        desc = appendMarker(desc);
    const QByteArray tag = TK5DB::ansiText(lineField(work.fields, VarField::Tag));
    const QByteArray description = TK5DB::ansiText(desc);
    // Both comments are always written, so an empty tag or description clears the old one. The
    // byte arrays are named locals, so their buffers outlive both calls.
    c.db.K5DB_SetComment(c.db.hClient, c.db.hProject, work.hVar, K5DB_COMMENT_TAG, tag.constData());
    c.db.K5DB_SetComment(c.db.hClient, c.db.hProject, work.hVar, K5DB_COMMENT_DESC,
                         description.constData());
}

// An empty field 6 never clears an initial value. A variable created by this line gets the
// value even when the variable it replaced had the same one.
void VariableCreation::writeInitialValue(const LineWork &work)
{
    const QString init = lineField(work.fields, VarField::Init);
    if (init.isEmpty())
        return;
    // An existing variable whose initial value already matches is left alone.
    if (!work.created && lineField(work.existing, VarField::Init) == init)
        return;
    const QByteArray value = TK5DB::ansiText(init);
    const quint32 r = c.db.K5DB_SetVarInitValue(c.db.hClient, c.db.hProject, work.hGroup, work.hVar,
                                                value.constData());
    if (r != K5DB_OK) {
        c.log.LogError(QString::asprintf("%s: error %d while adding init=%s",
                                         qUtf8Printable(lineField(work.fields, VarField::Name)),
                                         int(r), qUtf8Printable(init)));
    }
}

void VariableCreation::writeProfile(const LineWork &work)
{
    const QString name = lineField(work.fields, VarField::Name);
    const QString profile = trimText(lineField(work.fields, VarField::Profile));
    const QString embed = lineField(work.fields, VarField::Embed);
    // With no profile on the line, properties are removed only when the variable had a profile
    // before and has a handle.
    if (profile.isEmpty()) {
        if (lineField(work.existing, VarField::Profile).isEmpty() || work.hVar == 0)
            return;
        if (c.db.K5DB_RemoveProperties(c.db.hClient, c.db.hProject, work.hVar) != K5DB_OK)
            c.log.LogError(
                groupMessage("Unable to delete profile for variable %s in %s", name, work.group));
        return;
    }
    // The embed is set only after the profile was accepted.
    if (c.db.SetProperty(work.hVar, K5DB_PROP_PROFILE, profile) != K5DB_OK) {
        c.log.LogError(
            groupMessage("Can not create/add profile (%s) to variable (%s)", profile, name));
        return;
    }
    if (!embed.isEmpty() && c.db.SetProperty(work.hVar, K5DB_PROP_EMBED, embed) != K5DB_OK) {
        c.log.LogError(QString::asprintf(
            "Can not create/add embed (%s) to profile (%s) to variable (%s)", qUtf8Printable(embed),
            qUtf8Printable(profile), qUtf8Printable(name)));
    }
}

bool VariableCreation::ReadExistingVariable(quint32 hGroup, const QString &VarName, bool &HasSyb,
                                            QStringList &Existing)
{
    HasSyb = false;
    Existing.clear();
    bool known = false;
    const VariableState *var = knownVariable(hGroup, VarName, known);
    VariableState read;
    // Without a snapshot answer, the variable is found and read through the library one field at a
    // time.
    if (!known) {
        const quint32 hVar = c.db.FindVarInGroup(hGroup, VarName);
        if (hVar == 0)
            return false;
        read = readVariableState(c.db, hGroup, hVar);
        var = &read;
    } else if (!var) {
        return false;
    }
    // Tabs in the embed become spaces before the <syb> test and the comparison.
    const QString embed = var->text(VariableState::Embed).replace(u'\t', u' ');
    HasSyb = embed.contains(kSyb);
    bool generatorMade = false;
    QString desc = var->text(VariableState::Description);
    // The marker is cut out of the description and trailing blanks dropped, so the description
    // compares with the line's own text. The return value reports whether the marker was there.
    if (const qsizetype at = desc.indexOf(kGeneratorMarker); at >= 0) {
        desc = withoutTrailingBlanks(desc.remove(at, kGeneratorMarker.size()));
        generatorMade = true;
    }
    // Building the existing line through FormatVariableLine and splitting it gives the same field
    // positions as an input line. Condition and the last field stay empty, and zero numbers become
    // empty fields.
    Existing = splitCommaText(
        FormatVariableLine(var->name(), var->text(VariableState::Type), numberOrEmpty(var->dim),
                           directionText(var->flags), QString(), var->text(VariableState::Init),
                           var->text(VariableState::Tag), desc, var->text(VariableState::Profile),
                           embed, numberOrEmpty(var->length), QString()));
    return generatorMade;
}

void VariableCreation::DeleteGeneratedVariables(const QString &GroupName)
{
    const quint32 hGroup = c.db.FindGroup(GroupName);
    if (hGroup == 0) {
        c.log.LogError(QStringLiteral("Unable to open variable group ") + GroupName);
        return;
    }
    if (c.db.LockGroup(hGroup) != K5DB_OK) {
        c.log.LogError(
            QString::asprintf("Unable to lock variable group (%s), variables not created",
                              qUtf8Printable(GroupName)));
        return;
    }
    const auto unlock = qScopeGuard([&] { c.db.UnlockGroup(hGroup); });
    DeleteMarkedVariables(GroupName, hGroup);
}

// The group's variables with their descriptions and names, read before any is deleted; a
// name is read only when needed, unless the group came in one call.
struct VariableCreation::Described {
    QString description;
    quint32 hVar = 0;
    // Null when the group was read through GetVarsDescriptions.
    QString name;
};

std::vector<VariableCreation::Described> VariableCreation::describedVariables(quint32 hGroup)
{
    std::vector<Described> out;
    std::vector<K5DB_VARINFO> infos;
    // The bulk call gives names as well; the fallback leaves names null so only marked variables
    // cost a GetVarDesc call.
    if (c.db.GetGroupVarInfos(hGroup, infos)) {
        out.reserve(infos.size());
        for (const K5DB_VARINFO &info : infos) {
            out.push_back(
                {TK5DB::nativeText(info.szDescription), info.hVar, TK5DB::nativeText(info.szName)});
        }
        return out;
    }
    TK5DB::HandleList variables;
    c.db.GetVarsDescriptions(hGroup, variables);
    for (const auto &variable : variables)
        out.push_back({variable.name, variable.value, QString()});
    return out;
}

bool VariableCreation::DeleteMarkedVariables(const QString &GroupName, quint32 hGroup)
{
    int count = 0;
    // The whole list is read before the first deletion, so deleting does not disturb the
    // enumeration.
    for (const Described &variable : describedVariables(hGroup)) {
        if (!variable.description.contains(kGeneratorMarker))
            continue;
        // Every marked variable is counted, whether or not its deletion succeeds.
        ++count;
        QString name = variable.name;
        if (name.isNull()) {
            quint32 hType = 0, dim = 0, length = 0, flags = 0;
            // The name is read before the deletion, while the handle still names the variable; it
            // is used only in the error message.
            name = c.db.GetVarDesc(hGroup, variable.hVar, hType, dim, length, flags);
        }
        if (const quint32 r = c.db.DeleteVar(hGroup, variable.hVar); r != K5DB_OK) {
            c.log.LogLine(QStringLiteral("Error (") + QString::number(r) +
                          QStringLiteral(") while deleting variable (") + name +
                          QStringLiteral(")    (") + variable.description + u')');
        }
    }
    c.log.LogLine(QStringLiteral("Deleted variables ") + GroupName + u'(' + QString::number(count) +
                  u')');
    return true;
}
