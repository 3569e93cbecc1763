/*
 * Tests LogView, the list that shows log lines. Each appended line becomes the current row and is
 * scrolled into view, and the sideways scroll range follows the widest line in the current font
 * and drops to zero on clear. Mouse clicks and keys also move the selection. Every test uses a
 * view shown at a small fixed size, so that both scroll bars have something to do.
 */
#include "window/LogView.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// A shown view of a few rows' height.
struct ShownView {
    ShownView()
    {
        view.resize(240, 120);
        view.show();
        // Handles the show and resize events, so the viewport has its final size before any line
        // is added.
        QApplication::processEvents();
    }
    LogView view;
};

} // namespace

TEST(LogView, ANewLineIsSelectedAndScrolledIntoView)
{
    ShownView shown;
    LogView &view = shown.view;
    for (int i = 0; i < 50; ++i)
        view.appendLine(QStringLiteral("line %1").arg(i));
    EXPECT_EQ(view.count(), 50);
    EXPECT_EQ(view.currentRow(), 49);
    const QScrollBar *rows = view.verticalScrollBar();
    EXPECT_GT(rows->maximum(), 0);
    EXPECT_EQ(rows->value(), rows->maximum());
    // The scroll bar counts rows here, so a value plus page step of 50 means the 50th line is the
    // last one in sight.
    EXPECT_EQ(rows->value() + rows->pageStep(), 50); // the last row is the last one in sight
}

TEST(LogView, ScrollsSidewaysAsFarAsTheWidestLine)
{
    ShownView shown;
    LogView &view = shown.view;
    const QString wide = QStringLiteral("09:05:03.007  ") + QString(120, u'w');
    view.appendLine(QStringLiteral("short"));
    view.appendLine(wide);
    view.appendLine(QStringLiteral("short again"));
    // The extent is exactly the widest line's advance in the view's font, with no margin added.
    EXPECT_EQ(view.horizontalExtent(), QFontMetrics(view.font()).horizontalAdvance(wide));
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);
    // Another font measures the lines again.
    QFont larger = view.font();
    larger.setPixelSize(30);
    view.setFont(larger);
    EXPECT_EQ(view.horizontalExtent(), QFontMetrics(larger).horizontalAdvance(wide));
    // Clearing leaves no current row and no sideways scroll range.
    view.clear();
    EXPECT_EQ(view.count(), 0);
    EXPECT_EQ(view.currentRow(), -1);
    EXPECT_EQ(view.horizontalExtent(), 0);
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
}

TEST(LogView, ClickOrKeySelectsALine)
{
    ShownView shown;
    LogView &view = shown.view;
    for (int i = 0; i < 3; ++i)
        view.appendLine(QStringLiteral("line %1").arg(i));
    // A point near the viewport's top left corner, inside the first row.
    const QPointF onFirstRow(5, 2);
    QMouseEvent press(QEvent::MouseButtonPress, onFirstRow,
                      view.viewport()->mapToGlobal(onFirstRow), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &press);
    EXPECT_EQ(view.currentRow(), 0);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&view, &down);
    EXPECT_EQ(view.currentRow(), 1);
    // End moves to the last row.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(&view, &end);
    EXPECT_EQ(view.currentRow(), 2);
}
