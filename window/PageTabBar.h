#pragma once

#include <QHash>
#include <QTabBar>

// The tab bar of a page row. Qt lays out every tab again for each tab added, measuring each
// caption through the style, so a row of hundreds of programs took most of a second to fill;
// this bar keeps each caption's measure until the font or the style changes, which makes the
// layouts cheap. A measure depends on nothing else here: the rows' tabs have no icons or
// buttons and stay along the bottom.
class PageTabBar final : public QTabBar {
    Q_OBJECT
public:
    explicit PageTabBar(QWidget *parent = nullptr);

    // Forgets the measures, so that they hold only the captions in use.
    void forgetSizes();

protected:
    QSize tabSizeHint(int index) const override;
    void changeEvent(QEvent *event) override;

private:
    // By caption, also the elided ones Qt measures for a tab's least width.
    mutable QHash<QString, QSize> m_sizes;
};
