#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QStringList>

// The run log's view (ListBox1): one line of text per row in one font, the newest line the
// selected one and scrolled into view. A list widget measures and places every earlier row
// again for each new one, so a long run's log held the window for most of a minute; this view
// keeps the lines, the widest line's width and the row height, so adding a line costs the
// same however many came before, and a paint draws only the rows in sight.
class LogView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LogView(QWidget *parent = nullptr);

    // Adds the line as the last row, selects it and scrolls it into view. The view shows it at
    // once unless it painted less than a screen frame ago; then it shows it with the next
    // paint, so a burst of lines costs one paint per frame.
    void appendLine(const QString &line);
    void clear();

    int count() const { return int(m_lines.size()); }
    const QStringList &lines() const { return m_lines; }
    // The selected row, -1 when there is none.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // The pixel width of the widest line, in the view's font: how far the view scrolls
    // sideways.
    int horizontalExtent() const { return m_widest; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int rowHeight() const;
    int visibleRows() const;
    void updateScrollBars();
    void scrollToRow(int row);

    QStringList m_lines;
    int m_current = -1;
    int m_widest = 0;
    QElapsedTimer m_sincePaint; // invalid until the first paint
};
