/*
 * A scroll area that draws the log lines itself. It keeps the lines, the selected row and the
 * widest line's pixel width, and sizes both scroll bars from them: the vertical bar counts rows,
 * the horizontal bar counts pixels. A paint draws only the rows from the vertical scroll value to
 * the bottom of the viewport. appendLine selects and scrolls to the new line, and repaints at once
 * only when at least one frame has passed since the last paint.
 */
#include "window/LogView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// The space left of each line and between two rows, in pixels.
constexpr int kMargin = 3;
// Added to the font height for each row; half of it goes above the text baseline in paintEvent.
constexpr int kRowSpacing = 2;
// Below this time since the last paint a new line waits for the next paint: the eye sees no
// more than one frame of a burst anyway.
constexpr int kFrameMs = 16;

} // namespace

LogView::LogView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

void LogView::appendLine(const QString &line)
{
    // The widest width only grows here; clear and a font change are the only places that lower it.
    m_lines.append(line);
    m_widest = std::max(m_widest, fontMetrics().horizontalAdvance(line));
    m_current = count() - 1;
    updateScrollBars();
    scrollToRow(m_current);
    // repaint() paints at once, while update() lets Qt merge pending paints. For example, a line
    // added 5 ms after a paint waits for the next one. A hidden view only schedules a paint.
    if (isVisible() && (!m_sincePaint.isValid() || m_sincePaint.elapsed() >= kFrameMs))
        viewport()->repaint();
    else
        viewport()->update();
}

void LogView::clear()
{
    m_lines.clear();
    m_current = -1;
    m_widest = 0;
    updateScrollBars();
    viewport()->update();
}

void LogView::setCurrentRow(int row)
{
    // An out-of-range row is ignored, so this never sets -1; only clear does.
    if (row < 0 || row >= count())
        return;
    m_current = row;
    scrollToRow(row);
    viewport()->update();
}

int LogView::rowHeight() const
{
    return fontMetrics().height() + kRowSpacing;
}

int LogView::visibleRows() const
{
    // At least 1, so the scroll range and page steps stay sensible in a viewport shorter than one
    // row, for example with a height of 0.
    return std::max(1, viewport()->height() / rowHeight());
}

void LogView::updateScrollBars()
{
    const int rows = visibleRows();
    // For example, 100 lines with 20 visible give a range of 0 to 80, so the last page ends on the
    // last line.
    verticalScrollBar()->setRange(0, std::max(0, count() - rows));
    verticalScrollBar()->setPageStep(rows);
    verticalScrollBar()->setSingleStep(1);
    const int width = viewport()->width();
    // For example, a widest line of 500 px plus two 3 px margins in a 400 px viewport gives a
    // range of 0 to 106.
    horizontalScrollBar()->setRange(0, std::max(0, m_widest + 2 * kMargin - width));
    horizontalScrollBar()->setPageStep(width);
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
}

void LogView::scrollToRow(int row)
{
    QScrollBar *bar = verticalScrollBar();
    // Scrolls only when the row is out of sight. A row above goes to the top; a row below becomes
    // the bottom row. With the bar at 10 and 20 visible rows, row 35 sets the bar to 16.
    if (row < bar->value())
        bar->setValue(row);
    else if (row >= bar->value() + visibleRows())
        bar->setValue(row - visibleRows() + 1);
}

void LogView::paintEvent(QPaintEvent *)
{
    // Restarted at every paint; appendLine measures from it to decide between repaint and update.
    m_sincePaint.start();
    QPainter painter(viewport());
    const int height = rowHeight();
    // The text baseline within a row: the font ascent plus half the row spacing.
    const int ascent = fontMetrics().ascent() + kRowSpacing / 2;
    // Scrolling sideways shifts every line left by the scroll value.
    const int x = kMargin - horizontalScrollBar()->value();
    const int width = viewport()->width();
    int y = 0;
    for (int row = verticalScrollBar()->value(); row < count() && y < viewport()->height();
         ++row, y += height) {
        if (row == m_current) {
            painter.fillRect(0, y, width, height, palette().highlight());
            painter.setPen(palette().color(QPalette::HighlightedText));
        } else {
            painter.setPen(palette().color(QPalette::Text));
        }
        painter.drawText(x, y + ascent, m_lines[row]);
    }
}

void LogView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void LogView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setCurrentRow(verticalScrollBar()->value() + int(event->position().y()) / rowHeight());
    QAbstractScrollArea::mousePressEvent(event);
}

void LogView::keyPressEvent(QKeyEvent *event)
{
    const int page = visibleRows();
    const struct {
        int key;
        int row;
    } moves[] = {
        {Qt::Key_Up, m_current - 1},
        {Qt::Key_Down, m_current + 1},
        {Qt::Key_PageUp, m_current - page},
        {Qt::Key_PageDown, m_current + page},
        {Qt::Key_Home, 0},
        {Qt::Key_End, count() - 1},
    };
    for (const auto &move : moves) {
        if (event->key() == move.key) {
            // The target row is clamped to the lines that exist. With an empty log it clamps to 0,
            // which setCurrentRow ignores. Keys not in the table go to the base class.
            setCurrentRow(std::clamp(move.row, 0, std::max(0, count() - 1)));
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void LogView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // A font change alters every width and the row height, so the widest width is measured again
    // over all lines before the scroll bars are resized.
    if (event->type() != QEvent::FontChange)
        return;
    const QFontMetrics metrics = fontMetrics();
    m_widest = 0;
    for (const QString &line : m_lines)
        m_widest = std::max(m_widest, metrics.horizontalAdvance(line));
    updateScrollBars();
}
