/*
 * Caches tab size hints by caption text: the first query for a caption asks QTabBar and keeps its
 * answer, and later queries for the same caption reuse it; a font or style change empties the
 * cache.
 */
#include "window/PageTabBar.h"

#include <QEvent>

PageTabBar::PageTabBar(QWidget *parent) : QTabBar(parent) {}

void PageTabBar::forgetSizes()
{
    m_sizes.clear();
}

QSize PageTabBar::tabSizeHint(int index) const
{
    const QString caption = tabText(index);
    const auto known = m_sizes.constFind(caption);
    if (known != m_sizes.cend())
        return *known;
    // Tabs with equal captions share one stored size.
    return *m_sizes.insert(caption, QTabBar::tabSizeHint(index));
}

void PageTabBar::changeEvent(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FontChange || type == QEvent::StyleChange)
        forgetSizes();
    QTabBar::changeEvent(event);
}
