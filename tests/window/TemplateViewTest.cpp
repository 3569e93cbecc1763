#include "window/TemplateView.h"
#include "run/RunState.h"
#include "window/PageRow.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTabBar>
#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// The row captions of the view, in its page order.
enum ViewPage { UserData, MainCode, FunctionBlocks, SignalTypes, Macros, CodeSection, Generated };

std::unique_ptr<TCodeTab> program(const QString &name, const QString &code)
{
    auto tab = std::make_unique<TCodeTab>(name);
    tab->reCode = QStringList{code, QStringLiteral("END")};
    tab->reLocVar = QStringList{QStringLiteral("Local_") + name};
    tab->reGloVar = QStringList{QStringLiteral("Global_") + name};
    return tab;
}

// A run's state with `blocks` function blocks named after the run (first_Block_0...) whose code
// names the run too.
void fillRun(RunState &state, int blocks, const QString &run)
{
    state.Template = TemplateModel();
    state.Template.MainCodePages.push_back(program(QStringLiteral("Main"), run + " main"));
    for (int i = 0; i < blocks; ++i)
        state.Template.FunctionBlocksPages.push_back(
            program(QStringLiteral("%1_Block_%2").arg(run).arg(i),
                    run + QStringLiteral(" block %1").arg(i)));
    auto type = std::make_unique<TSignalTypeTab>(QStringLiteral("DI"));
    type->NewTab(QStringLiteral("Plain"))->reCode = QStringList{run + " plain"};
    type->NewTab(QStringLiteral("Inverted"))->reCode = QStringList{run + " inverted"};
    state.Template.SignalTypesPages.push_back(std::move(type));
    state.GenTab = program(QStringLiteral("Generated Code"), run + " generated");
    state.SignalSheet.lines = QStringList{run + ",DI,1"};
}

// A view on screen, as the window shows it.
class TemplateViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(600, 400);
        view.show();
        QApplication::processEvents();
    }

    PageRow *row(ViewPage page) { return qobject_cast<PageRow *>(view.widget(page)); }

    // Turns to `index` of the row on `page`, as a click on both tabs does.
    QWidget *turnTo(ViewPage page, int index)
    {
        view.setCurrentIndex(page);
        row(page)->setCurrentIndex(index);
        QApplication::processEvents();
        return row(page)->widget(index);
    }

    static QString text(QWidget *page, const char *name)
    {
        auto *edit = page->findChild<QPlainTextEdit *>(QLatin1String(name));
        return edit ? edit->toPlainText() : QStringLiteral("<not made>");
    }

    static QStringList captions(QTabWidget *row)
    {
        QStringList list;
        for (int i = 0; i < row->count(); ++i)
            list << row->tabText(i);
        return list;
    }

    TemplateView view;
    RunState state;
};

TEST_F(TemplateViewTest, APageShowsItsProgramWhenTheUserTurnsToIt)
{
    fillRun(state, 300, QStringLiteral("first"));
    view.showRunState(state);
    ASSERT_EQ(row(FunctionBlocks)->count(), 300);
    // Nothing is made until it is on screen: the user data page is the one shown.
    for (ViewPage page : {MainCode, FunctionBlocks, SignalTypes, Generated})
        EXPECT_FALSE(row(page)->isMade(0)) << page;

    // A page chosen while its row is not on screen is made when the row comes on screen.
    row(FunctionBlocks)->setCurrentIndex(9);
    EXPECT_FALSE(row(FunctionBlocks)->isMade(9));
    view.setCurrentIndex(FunctionBlocks);
    QApplication::processEvents();
    EXPECT_TRUE(row(FunctionBlocks)->isMade(9));
    EXPECT_EQ(text(row(FunctionBlocks)->widget(9), "reCode"), "first block 9\nEND");

    QWidget *block = turnTo(FunctionBlocks, 217);
    EXPECT_EQ(text(block, "reCode"), "first block 217\nEND");
    EXPECT_EQ(text(block, "reLocVar"), "Local_first_Block_217");
    EXPECT_EQ(text(block, "reGloVar"), "Global_first_Block_217");
    EXPECT_TRUE(block->findChild<QPlainTextEdit *>("reCode")->isVisible());
    // The pages the user never saw stay empty.
    EXPECT_FALSE(row(FunctionBlocks)->isMade(0));
    EXPECT_FALSE(row(FunctionBlocks)->isMade(1));

    QWidget *type = turnTo(SignalTypes, 0);
    auto *variants = type->findChild<QTabWidget *>("PC");
    ASSERT_NE(variants, nullptr);
    EXPECT_THAT(captions(variants), ElementsAre("Plain", "Inverted"));
    EXPECT_EQ(qobject_cast<QPlainTextEdit *>(variants->widget(1))->toPlainText(), "first inverted");

    EXPECT_EQ(text(turnTo(Generated, 0), "reCode"), "first generated\nEND");
}

// The view keeps what it shows: the next run empties the state at its start, while the
// pages not yet seen are still to be made from the last run.
TEST_F(TemplateViewTest, APageSeenAfterTheStateWasEmptiedShowsTheLastRun)
{
    fillRun(state, 5, QStringLiteral("first"));
    view.showRunState(state);
    state.Template = TemplateModel();
    state.GenTab.reset();
    EXPECT_EQ(text(turnTo(FunctionBlocks, 3), "reCode"), "first block 3\nEND");
    EXPECT_EQ(text(turnTo(Generated, 0), "reCode"), "first generated\nEND");
}

// A second run with fewer, then more pages: the captions are the new run's, every page seen
// again shows the new run's text, the page the user is on stays current when it is still
// there, and the row stays on screen with its tab bar.
TEST_F(TemplateViewTest, TheNextRunsPagesReplaceTheLastRunsWhereverTheUserIs)
{
    struct Run {
        const char *name;
        int blocks;
        int lookingAt; // the block page on screen when the run ends
        int current;   // the page current after it
    } const runs[] = {
        {"first", 40, 0, 0},
        {"second", 40, 25, 25},
        {"third", 12, 25, 0}, // the page the user was on is gone
        {"fourth", 60, 7, 7},
    };
    for (const Run &run : runs) {
        SCOPED_TRACE(run.name);
        turnTo(FunctionBlocks, run.lookingAt);
        row(FunctionBlocks)->tabBar()->setFocus();
        fillRun(state, run.blocks, QLatin1String(run.name));
        view.showRunState(state);
        QApplication::processEvents();

        PageRow *blocks = row(FunctionBlocks);
        QStringList expected;
        for (int i = 0; i < run.blocks; ++i)
            expected << QStringLiteral("%1_Block_%2").arg(run.name).arg(i);
        EXPECT_THAT(captions(blocks), ElementsAreArray(expected));
        EXPECT_TRUE(blocks->isVisible());
        EXPECT_TRUE(blocks->tabBar()->isVisible());
        EXPECT_TRUE(blocks->tabBar()->hasFocus());
        ASSERT_EQ(blocks->currentIndex(), run.current);
        EXPECT_EQ(text(blocks->currentWidget(), "reCode"),
                  QStringLiteral("%1 block %2\nEND").arg(run.name).arg(run.current));
        const int other = run.blocks - 1;
        EXPECT_EQ(text(turnTo(FunctionBlocks, other), "reCode"),
                  QStringLiteral("%1 block %2\nEND").arg(run.name).arg(other));
        EXPECT_EQ(text(turnTo(MainCode, 0), "reCode"),
                  QStringLiteral("%1 main\nEND").arg(run.name));
    }
}

TEST_F(TemplateViewTest, ARunWithoutGeneratedCodeRemovesItsPage)
{
    fillRun(state, 2, QStringLiteral("first"));
    view.showRunState(state);
    turnTo(Generated, 0);
    state.GenTab.reset();
    view.showRunState(state);
    EXPECT_EQ(view.count(), int(Generated));
    fillRun(state, 2, QStringLiteral("second"));
    view.showRunState(state);
    ASSERT_EQ(view.count(), int(Generated) + 1);
    EXPECT_EQ(view.tabText(Generated), "Generated Code");
    EXPECT_EQ(text(turnTo(Generated, 0), "reCode"), "second generated\nEND");
}

} // namespace
