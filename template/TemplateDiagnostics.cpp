/*
 * Maps places in a template's source to line and column numbers and collects diagnostics at them.
 * The constructor decodes the source and records where each line starts. offsetOf and positionOf
 * convert between 1-based places and offsets into the decoded text, and the other methods build on
 * them. start, attributeStart and textStart search the text around the place the DOM parser gives
 * a node, and extentEnd widens a diagnostic to the token beginning at its place. TextPlaces walks
 * one text forward, so asking for places at increasing offsets takes a single pass.
 */
#include "template/TemplateDiagnostics.h"

#include <QDomElement>
#include <QStringDecoder>
#include <algorithm>

namespace {

QString decode(const QByteArray &source)
{
    // The places the XML parser gives count characters; a file with a UTF-16 byte-order mark
    // is decoded as such, anything else as UTF-8 (the columns of non-ASCII Windows-1252 text
    // may then be off by the few characters before them on their line).
    auto encoding = QStringConverter::encodingForData(source);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder.decode(source);
}

} // namespace

TemplateDiagnostics::TemplateDiagnostics(QString file, const QByteArray &source)
    : m_file(std::move(file)), m_text(decode(source))
{
    // Line n starts at m_lineStarts[n-1]: for "ab\ncd" the starts are 0 and 3.
    m_lineStarts.push_back(0);
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        if (m_text[i] == u'\n')
            m_lineStarts.push_back(i + 1);
    }
}

void TemplateDiagnostics::add(const QDomNode &at, const Finding &finding)
{
    add(start(at), finding);
}

void TemplateDiagnostics::add(Position at, const Finding &finding)
{
    add(at, finding, {});
}

void TemplateDiagnostics::add(Position at, const Finding &finding,
                              const std::vector<std::pair<Position, QString>> &notes)
{
    Diagnostic d{m_file, at.line, at.column, QString(), finding.severity, finding.message};
    d.id = finding.id;
    const Position end = extentEnd(at);
    // An end is recorded only when the extent reaches past the start; otherwise the diagnostic
    // marks a single place.
    if (end.line > at.line || end.column > at.column) {
        d.endLine = end.line;
        d.endColumn = end.column;
    }
    for (const auto &[place, message] : notes)
        d.notes.push_back({m_file, place.line, place.column, message});
    m_list.add(std::move(d));
}

namespace {

bool isNameCharacter(QChar ch)
{
    return ch.isLetterOrNumber() || ch == u'_' || ch == u'-' || ch == u'.' || ch == u':';
}

} // namespace

TemplateDiagnostics::Position TemplateDiagnostics::extentEnd(Position at) const
{
    const qsizetype from = offsetOf(at);
    if (from < 0 || from >= m_text.size() || at.column < 1)
        return at;
    const QStringView text(m_text);
    qsizetype end = from;
    const auto nameFrom = [&](qsizetype i) {
        while (i < text.size() && isNameCharacter(text[i]))
            ++i;
        return i;
    };
    // A placeholder "%%name%%" counts only when it closes on the same line. A '<' covers the tag's
    // name after "<" or "</", and a comment opening covers its four characters.
    if (text.mid(from).startsWith(u"%%")) {
        const qsizetype close = text.indexOf(u"%%", from + 2);
        const qsizetype lineEnd = text.indexOf(u'\n', from);
        if (close > 0 && (lineEnd < 0 || close < lineEnd))
            end = close + 2;
    } else if (text[from] == u'<') {
        end = nameFrom(from + (text.mid(from).startsWith(u"</") ? 2 : 1));
        if (text.mid(from).startsWith(u"<!--"))
            end = from + 4;
    } else if (isNameCharacter(text[from])) {
        // For id="x" starting at 'i', the name ends at '=', the quote after it is found, and the
        // end moves past the closing quote; the end returned is the place just past the extent.
        end = nameFrom(from);
        // An attribute: its value with it.
        if (end + 1 < text.size() && text[end] == u'=' &&
            (text[end + 1] == u'"' || text[end + 1] == u'\'')) {
            const qsizetype close = text.indexOf(text[end + 1], end + 2);
            if (close > 0)
                end = close + 1;
        }
    }
    return end > from ? positionOf(end) : at;
}

qsizetype TemplateDiagnostics::offsetOf(Position p) const
{
    if (p.line < 1 || std::size_t(p.line) > m_lineStarts.size())
        return -1;
    // A column below 1 counts as 1. The offset is clamped only to the whole text, so a column past
    // its line's end points into the following lines.
    const qsizetype offset = m_lineStarts[std::size_t(p.line - 1)] + std::max(p.column - 1, 0);
    return std::min(offset, m_text.size());
}

TemplateDiagnostics::Position TemplateDiagnostics::positionOf(qsizetype offset) const
{
    const auto next = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
    const auto line = qsizetype(next - m_lineStarts.begin());
    return {int(line), int(offset - m_lineStarts[std::size_t(line - 1)] + 1)};
}

TemplateDiagnostics::Position TemplateDiagnostics::start(const QDomNode &node) const
{
    // The parser places a node at the end of its start tag (a comment at its end); its start
    // is the last opening of that kind before there.
    const Position end{node.lineNumber(), node.columnNumber()};
    const qsizetype at = offsetOf(end);
    if (at < 0)
        return end;
    const QString opening = node.isComment() ? QStringLiteral("<!--") : u'<' + node.nodeName();
    // Searches backwards from just before the node's place, so the nearest preceding opening wins.
    const qsizetype found = m_text.lastIndexOf(opening, std::max<qsizetype>(at - 1, 0));
    return found < 0 ? end : positionOf(found);
}

TemplateDiagnostics::Position TemplateDiagnostics::attributeStart(const QDomElement &element,
                                                                  const QString &name) const
{
    const Position open = start(element);
    const qsizetype from = offsetOf(open);
    const qsizetype to = offsetOf({element.lineNumber(), element.columnNumber()});
    if (from < 0 || to < from)
        return open;
    // The tag spans from its '<' to the node's place. A match counts only when whitespace precedes
    // it and '=' or whitespace follows, so the name inside a longer attribute name is passed over.
    const QStringView tag = QStringView(m_text).mid(from, to - from + 1);
    for (qsizetype i = tag.indexOf(name); i >= 0; i = tag.indexOf(name, i + 1)) {
        const bool startsWord = i > 0 && tag[i - 1].isSpace();
        const qsizetype after = i + name.size();
        const bool endsWord = after < tag.size() && (tag[after] == u'=' || tag[after].isSpace());
        if (startsWord && endsWord)
            return positionOf(from + i);
    }
    return open;
}

TemplateDiagnostics::Position TemplateDiagnostics::textStart(const QDomElement &element) const
{
    // The element's place is the '>' that ends its start tag; its text follows it.
    const qsizetype tagEnd = offsetOf({element.lineNumber(), element.columnNumber()});
    if (tagEnd < 0)
        return start(element);
    qsizetype at = tagEnd + 1;
    if (element.firstChild().isCDATASection()) {
        // Skips the nine characters of "<![CDATA[" to reach the section's first character.
        const qsizetype cdata = m_text.indexOf(QStringLiteral("<![CDATA["), at);
        if (cdata >= 0)
            at = cdata + 9;
    }
    return positionOf(std::min(at, m_text.size()));
}

TemplateDiagnostics::Position TemplateDiagnostics::advance(Position start, QStringView text,
                                                           qsizetype offset)
{
    Position p = start;
    // An offset past the text stops at its end.
    for (qsizetype i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == u'\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

TemplateDiagnostics::Position TemplateDiagnostics::TextPlaces::at(qsizetype offset)
{
    // m_from is the offset already reached, so a later request walks only the characters in
    // between: at(5) then at(8) walks three.
    if (offset < m_from) { // backwards: from the start again
        m_at = m_start;
        m_from = 0;
    }
    m_at = advance(m_at, QStringView(m_text).mid(m_from), offset - m_from);
    m_from = offset;
    return m_at;
}
