#pragma once

#include <QTabWidget>
#include <functional>
#include <vector>

class PageTabBar;

// A row of pages along the bottom of a view, one for each program of a run. A run may hold
// hundreds of programs and most of their pages are never looked at, so the row gives each a
// caption and an empty page, and makes a page's content when the user first sees the page:
// when it is the current page of a row on screen. The pages stay from run to run: the next
// run's pages take their places, and only the pages beyond the new count are removed.
class PageRow final : public QTabWidget {
    Q_OBJECT
public:
    // Makes the content of one page. It holds its own copies of what it shows: the run's
    // state changes under it when the next run starts.
    using PageMaker = std::function<QWidget *()>;
    struct Page {
        QString caption;
        PageMaker make;
    };

    explicit PageRow(QWidget *parent = nullptr);

    // Shows `pages` in place of the row's pages: every caption at once; the current page (the
    // one the user looked at last while the row still has it, else the first) with its new
    // content now if the row is on screen, every other page when it is first seen.
    void setPages(std::vector<Page> pages);
    // Whether page `index` holds its content.
    bool isMade(int index) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void resize(std::vector<Page> &pages);
    void makePage(int index);

    PageTabBar *m_bar;
    std::vector<PageMaker> m_makers; // by page; emptied once the page is made
    bool m_replacing = false;        // no page is made while the row changes its pages
};
