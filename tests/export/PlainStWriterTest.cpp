#include "export/PlainStWriter.h"

#include "support/QtPrinters.h"

#include <gmock/gmock.h>

// The plain Structured Text goes to its file in chunks; what crosses a chunk's end arrives
// whole.

namespace {

StandardApplication oneProgram(const QString &body, std::size_t globals)
{
    StandardApplication app;
    app.name = QStringLiteral("Plant");
    StandardPou pou;
    pou.name = QStringLiteral("Main");
    pou.body = body;
    app.pous.push_back(pou);
    for (std::size_t i = 0; i < globals; ++i) {
        StandardVariable v;
        v.name = QStringLiteral("G%1").arg(i);
        v.type = QStringLiteral("BOOL");
        v.retain = i % 2 == 1;
        app.globals.push_back(v);
    }
    return app;
}

// Characters outside the Basic Multilingual Plane take two UTF-16 units: a chunk's end may
// fall between them whatever the text before, so the body is tried at both parities.
TEST(PlainStWriter, CharactersOfTwoUnitsSurviveTheChunksEnds)
{
    QString pictures;
    for (int i = 0; i < 60000; ++i)
        pictures += QStringLiteral("\U0001F600");
    for (const QString &lead : {QString(), QStringLiteral("x")}) {
        const QString body = QStringLiteral("(* ") + lead + pictures + QStringLiteral(" *)\n");
        const QString text = plainStructuredText(oneProgram(body, 0));
        EXPECT_TRUE(text.contains(body)) << "lead of " << lead.size();
        EXPECT_FALSE(text.contains(QChar::ReplacementCharacter)) << "lead of " << lead.size();
    }
}

// Many globals make a configuration larger than a chunk: each appears once, in its block.
TEST(PlainStWriter, GlobalsLargerThanAChunkAreWrittenEachOnceInTheirBlock)
{
    const QString text = plainStructuredText(oneProgram(QStringLiteral("x := 1;\n"), 20000));
    const qsizetype plain = text.indexOf(QStringLiteral("  VAR_GLOBAL\n"));
    const qsizetype retain = text.indexOf(QStringLiteral("  VAR_GLOBAL RETAIN\n"));
    ASSERT_GE(plain, 0);
    ASSERT_GT(retain, plain);
    EXPECT_EQ(text.count(QStringLiteral(" : BOOL;")), 20000);
    EXPECT_GT(text.indexOf(QStringLiteral("    G19998 : BOOL;")), plain);
    EXPECT_LT(text.indexOf(QStringLiteral("    G19998 : BOOL;")), retain);
    EXPECT_GT(text.indexOf(QStringLiteral("    G19999 : BOOL;")), retain);
    EXPECT_TRUE(text.endsWith(QStringLiteral("END_CONFIGURATION\n")));
}

} // namespace
