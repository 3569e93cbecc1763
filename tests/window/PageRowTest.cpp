/*
 * Checks that a PageRow, used here through its QTabWidget base, puts each tab in the same
 * rectangle as a plain bottom-positioned, document-mode QTabWidget holding the same captions. Both
 * sit side by side in one window, and each case gives them the same fixed width, elide mode and
 * point size before their tab rectangles are compared index by index.
 */
#include "window/PageRow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <gtest/gtest.h>

namespace {

// The row keeps its captions' measures; its tabs must still sit where a plain tab bar puts
// them, however wide the row, however the captions are elided, in any font.
TEST(PageRowTest, TabsSitWhereAPlainTabBarPutsThem)
{
    // The captions include one letter, a long name, a mnemonic ampersand, an empty caption,
    // non-Latin text and a duplicate pair, so any difference in measuring shows on some tab.
    const QStringList captions = {"Main",      "A",      "Block_with_a_rather_long_name_0123456789",
                                  "&Mnemonic", "",       QString::fromUtf8("Ünïcödé Проект"),
                                  "Block_1",   "Block_1"};
    struct Case {
        const char *name;
        int width;
        Qt::TextElideMode elide;
        int pointSize;
    } const cases[] = {
        {"wide", 2400, Qt::ElideNone, 9},
        {"narrow, scrolling", 300, Qt::ElideNone, 9},
        {"narrow, elided", 300, Qt::ElideRight, 9},
        {"larger font", 2400, Qt::ElideNone, 16},
        {"larger font, elided", 300, Qt::ElideMiddle, 16},
    };
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *row = new PageRow;
    auto *plain = new QTabWidget;
    plain->setTabPosition(QTabWidget::South);
    plain->setDocumentMode(true);
    layout->addWidget(row);
    layout->addWidget(plain);
    std::vector<PageRow::Page> pages;
    for (const QString &caption : captions) {
        // Only the tab bars are compared, so the plain widget gets empty pages while the row gets
        // a factory for its content.
        pages.push_back({caption, [] { return new QLabel(QStringLiteral("content")); }});
        plain->addTab(new QWidget, caption);
    }
    row->setPages(std::move(pages));
    window.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The window is twice the case width, for example 600 for the 300-wide cases, so both
        // fixed-width widgets fit side by side.
        window.resize(2 * c.width, 200);
        for (QTabWidget *tabs : {static_cast<QTabWidget *>(row), plain}) {
            tabs->setFixedWidth(c.width);
            tabs->setElideMode(c.elide);
            QFont font = tabs->font();
            font.setPointSize(c.pointSize);
            tabs->setFont(font);
        }
        // Lets the pending layout and font changes run before any tab rectangle is read.
        QApplication::processEvents();
        // ASSERT ends the case when the counts differ, since the loop below indexes both bars with
        // the row's count.
        ASSERT_EQ(row->count(), plain->count());
        for (int i = 0; i < row->count(); ++i)
            EXPECT_EQ(row->tabBar()->tabRect(i), plain->tabBar()->tabRect(i)) << i;
    }
}

} // namespace
