/*
 * Turns project text files into lines and lines back into Windows-1252 bytes: reading uses a
 * Unicode encoding Qt recognises from the data's start, otherwise Windows-1252, then splits on any
 * line end.
 */
#include "common/ProjectTextFile.h"

#include "common/Failure.h"
#include "common/Windows1252.h"

#include <QFile>
#include <QStringDecoder>

namespace {

QString decodeText(const QByteArray &bytes)
{
    if (const auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding);
        return decoder(bytes); // the decoder drops the byte-order mark
    }
    return fromWindows1252(bytes);
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF counts as one line end: "a\r\nb" gives "a", "b", while "a\r\r\nb" gives "a", "",
        // "b".
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A trailing line end adds no empty last line: "a\n" gives just "a".
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

} // namespace

QByteArray projectFileBytes(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return toWindows1252(text);
}

QStringList projectTextLines(const QByteArray &bytes)
{
    return splitLines(decodeText(bytes));
}
