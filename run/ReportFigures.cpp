/*
 * Draws one horizontal bar chart as a self-contained SVG string, with every length scaled against
 * the largest value. Bars beyond the limit fold into one summed bar. Each bar has its label before
 * it and its note after it, and all text is HTML-escaped.
 */
#include "run/ReportFigures.h"

#include <algorithm>

namespace {

constexpr int kWidth = 640;
constexpr int kLabelWidth = 190;
constexpr int kNoteWidth = 150;
constexpr int kBarHeight = 16;
constexpr int kGap = 4;
constexpr int kTitleHeight = 22;

// Whole values print without decimals and others with one: 7.0 gives "7" and 3.14 gives "3.1".
QString number(double v)
{
    return v == double(qint64(v)) ? QString::number(qint64(v)) : QString::number(v, 'f', 1);
}

// Labels over 28 characters keep 27 and gain an ellipsis, so they end up 28 long.
QString clipped(const QString &label)
{
    return label.size() > 28 ? label.left(27) + QChar(0x2026) : label;
}

} // namespace

QString barChart(const QString &title, std::vector<Bar> bars, int limit)
{
    // With 30 bars and a limit of 24, the first 23 stay and the last 7 are summed into "7 more",
    // so the chart still shows 24 bars.
    if (int(bars.size()) > limit) {
        Bar rest{QStringLiteral("%1 more").arg(bars.size() - std::size_t(limit - 1)), 0, -1, {}};
        for (std::size_t i = std::size_t(limit - 1); i < bars.size(); ++i)
            rest.value += bars[i].value;
        bars.resize(std::size_t(limit - 1));
        bars.push_back(rest);
    }
    double largest = 0;
    for (const Bar &b : bars)
        largest = std::max(largest, b.value);
    // The title band, 20 pixels per bar and a closing gap: 3 bars give 22 + 60 + 4 = 86.
    const int height = kTitleHeight + int(bars.size()) * (kBarHeight + kGap) + kGap;
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" class=fig width=%1 "
                                 "height=%2 viewBox=\"0 0 %1 %2\" role=img><title>%3</title>"
                                 "<text x=0 y=15 class=ft>%3</text>")
                      .arg(kWidth)
                      .arg(height)
                      .arg(title.toHtmlEscaped());
    const int room = kWidth - kLabelWidth - kNoteWidth;
    int y = kTitleHeight;
    for (const Bar &b : bars) {
        // The room is 640 - 190 - 150 = 300 pixels, so values 50 and 10 draw 300 and 60 wide. A
        // zero value still draws 1 pixel unless no value is above zero.
        const int length = largest > 0 ? std::max(1, int(room * b.value / largest)) : 0;
        svg += QStringLiteral("<text x=%1 y=%2 class=fl text-anchor=end>%3</text>")
                   .arg(kLabelWidth - 6)
                   .arg(y + kBarHeight - 4)
                   .arg(clipped(b.label).toHtmlEscaped());
        svg += QStringLiteral("<rect x=%1 y=%2 width=%3 height=%4 class=%5 />")
                   .arg(kLabelWidth)
                   .arg(y)
                   .arg(length)
                   .arg(kBarHeight)
                   .arg(b.filled < 0 ? QStringLiteral("fb") : QStringLiteral("fe"));
        // A partly filled bar is a light full-length rect under a dark one: length 200 with filled
        // 0.25 draws 50 dark.
        if (b.filled >= 0)
            svg += QStringLiteral("<rect x=%1 y=%2 width=%3 height=%4 class=fb />")
                       .arg(kLabelWidth)
                       .arg(y)
                       .arg(int(length * std::clamp(b.filled, 0.0, 1.0)))
                       .arg(kBarHeight);
        svg += QStringLiteral("<text x=%1 y=%2 class=fl>%3</text>")
                   .arg(kLabelWidth + length + 6)
                   .arg(y + kBarHeight - 4)
                   .arg((b.note.isEmpty() ? number(b.value) : b.note).toHtmlEscaped());
        y += kBarHeight + kGap;
    }
    return svg + QStringLiteral("</svg>");
}
