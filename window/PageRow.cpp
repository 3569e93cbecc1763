#include "window/PageRow.h"

#include "window/PageTabBar.h"

#include <QApplication>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// A tab's page: empty until its content is made, then the content filling it.
QWidget *emptyPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    return page;
}

QWidget *contentOf(const QWidget *page)
{
    QLayoutItem *item = page->layout()->itemAt(0);
    return item ? item->widget() : nullptr;
}

} // namespace

PageRow::PageRow(QWidget *parent) : QTabWidget(parent), m_bar(new PageTabBar)
{
    setTabBar(m_bar);
    setTabPosition(QTabWidget::South);
    setDocumentMode(true);
    connect(this, &QTabWidget::currentChanged, this, &PageRow::makePage);
}

void PageRow::setPages(std::vector<Page> pages)
{
    // A row on screen lays out all its tabs again for each tab added, removed or renamed;
    // hidden, it does so once, when it is shown again.
    const bool shown = isVisible();
    const bool focused = shown && isAncestorOf(QApplication::focusWidget());
    m_replacing = true;
    if (shown)
        hide();
    m_bar->forgetSizes();
    // The old contents go first: a page made again shows the new run's.
    for (int i = 0; i < count(); ++i)
        delete contentOf(widget(i));
    resize(pages);
    m_makers.clear();
    for (Page &page : pages)
        m_makers.push_back(std::move(page.make));
    m_replacing = false;
    if (shown) {
        show(); // makes the current page
        if (focused)
            tabBar()->setFocus();
    }
}

void PageRow::resize(std::vector<Page> &pages)
{
    const int wanted = int(pages.size());
    // The current page is one that stays, so that removing the others does not change it
    // each time.
    if (currentIndex() >= wanted && wanted > 0)
        setCurrentIndex(0);
    while (count() > wanted) {
        QWidget *page = widget(count() - 1);
        removeTab(count() - 1);
        delete page;
    }
    for (int i = 0; i < wanted; ++i) {
        if (i == count())
            addTab(emptyPage(), pages[i].caption);
        else if (tabText(i) != pages[i].caption)
            setTabText(i, pages[i].caption);
    }
}

bool PageRow::isMade(int index) const
{
    const QWidget *page = widget(index);
    return page && contentOf(page);
}

void PageRow::showEvent(QShowEvent *event)
{
    QTabWidget::showEvent(event);
    makePage(currentIndex());
}

void PageRow::makePage(int index)
{
    if (m_replacing || !isVisible() || index < 0 || index >= int(m_makers.size()) ||
        !m_makers[index])
        return;
    QWidget *content = m_makers[index]();
    m_makers[index] = nullptr;
    widget(index)->layout()->addWidget(content);
}
