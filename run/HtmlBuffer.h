#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstring>
#include <type_traits>

// Builds an HTML page as UTF-8 bytes, in one buffer that grows by doubling. What goes in as
// bytes (a string literal, a QByteArray) is markup and is copied as it is; what goes in as a
// text (QString, QStringView) is escaped for element content and attribute values on its way
// in and encoded as UTF-8 without a detour through another QString; numbers go in as their
// decimal digits. A page of 40,000 signal rows is some 10 MB of such pieces, so building it
// from QString::arg and converting the whole page at the end cost three times as much.
class HtmlBuffer {
public:
    void reserve(qsizetype bytes);

    // The small pieces are written here, inline: a page is made of millions of them.
    HtmlBuffer &operator<<(const char *markup)
    {
        const std::size_t length = std::strlen(markup);
        std::memcpy(room(qsizetype(length)), markup, length);
        m_size += qsizetype(length);
        return *this;
    }
    HtmlBuffer &operator<<(char markup)
    {
        *room(1) = markup;
        ++m_size;
        return *this;
    }
    HtmlBuffer &operator<<(const QByteArray &markup);
    HtmlBuffer &operator<<(QStringView text);
    HtmlBuffer &operator<<(const QString &text) { return *this << QStringView(text); }
    template <typename Integer>
    std::enable_if_t<std::is_integral_v<Integer> && !std::is_same_v<Integer, char> &&
                         !std::is_same_v<Integer, bool>,
                     HtmlBuffer &>
    operator<<(Integer number)
    {
        return appendNumber(static_cast<long long>(number), 0);
    }

    // Markup held as a QString (a figure's SVG): encoded, not escaped.
    HtmlBuffer &markup(QStringView markup);
    // A number right-aligned in `width` characters.
    HtmlBuffer &padded(long long number, int width) { return appendNumber(number, width); }
    // A text followed by blanks up to `width` characters (UTF-16 units, as QString counts).
    HtmlBuffer &leftJustified(QStringView text, qsizetype width);

    qsizetype size() const { return m_size; }
    // The page; the buffer is empty afterwards.
    QByteArray take();

private:
    // At least `bytes` free at the end; returns where they start.
    char *room(qsizetype bytes)
    {
        if (m_out.size() - m_size < bytes)
            grow(bytes);
        return m_out.data() + m_size;
    }
    void grow(qsizetype bytes);
    HtmlBuffer &appendNumber(long long number, int width);
    HtmlBuffer &encode(QStringView text, bool escape);

    QByteArray m_out;
    qsizetype m_size = 0; // bytes written; m_out's own size is its capacity
};
