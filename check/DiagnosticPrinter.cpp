/*
 * Prints diagnostics the way compilers do. Each finding's text comes first. A finding with no
 * sheet is then followed by the template line it names, with a caret and tildes under the span.
 * After that come its notes, each with its own line, then the other lines or rows of a grouped
 * finding, and then the cells that trigger it. Source lines come from a map from file name to
 * lines, which templateSourceLines builds by decoding with the encoding found in the data (UTF-8
 * otherwise) and splitting on '\n'.
 */
#include "check/DiagnosticPrinter.h"

#include <QStringDecoder>

namespace {

// A line longer than this is shown as a window around the column, so that a template written
// on one line does not print itself under every finding.
constexpr qsizetype kShownBefore = 60;
constexpr qsizetype kShownAfter = 100;

// "9", "9 and 12", "9, 12 and 30".
QString listed(const std::vector<int> &numbers)
{
    QStringList texts;
    for (int n : numbers)
        texts.append(QString::number(n));
    // With no number this gives an empty string, and with one number just that number. Only two or
    // more numbers get commas and " and ".
    if (texts.size() < 2)
        return texts.join(QString());
    const QString last = texts.takeLast();
    return texts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

void printSource(const SourceLines &sources, const QString &file, int line, int column, int endLine,
                 int endColumn, QTextStream &out)
{
    const auto found = sources.constFind(file);
    // A file that was not read, or a position outside its lines, prints no source.
    if (found == sources.constEnd() || line < 1 || line > found->size() || column < 1)
        return;
    QString text = found->at(line - 1);
    // Lines were split on '\n' only, so a CRLF file leaves a '\r' at the end of each line.
    if (text.endsWith(u'\r'))
        text.chop(1);
    qsizetype at = std::min<qsizetype>(column - 1, text.size());
    // The underline runs to the end column only when the finding ends on the same line, after its
    // start. Otherwise it is a single caret.
    qsizetype length = endLine == line && endColumn > column ? endColumn - column : 1;
    QString head, tail;
    // Example: a 500-character line with column 301 gives at 300 and from 240. The window holds
    // characters 240 to 399, with "..." on both sides, and the caret lands at 60 + 3 = 63.
    if (text.size() > kShownBefore + kShownAfter) {
        const qsizetype from = std::max<qsizetype>(at - kShownBefore, 0);
        if (from > 0)
            head = QStringLiteral("...");
        if (from + kShownBefore + kShownAfter < text.size())
            tail = QStringLiteral("...");
        text = text.mid(from, kShownBefore + kShownAfter);
        at -= from;
        text = head + text + tail;
        at += head.size();
        length = std::min(length, text.size() - at);
    }
    const QString number = QString::number(line);
    out << ' ' << number << " | " << text << '\n';
    QString under;
    for (qsizetype i = 0; i < at; ++i)
        under += text[i] == u'\t' ? u'\t' : u' ';
    under += u'^' + QString(std::max<qsizetype>(length - 1, 0), u'~');
    out << ' ' << QString(number.size(), u' ') << " | " << under << '\n';
}

} // namespace

QStringList templateSourceLines(const QByteArray &source)
{
    const auto encoding = QStringConverter::encodingForData(source);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return QString(decoder.decode(source)).split(u'\n');
}

void printDiagnostics(const std::vector<Diagnostic> &diagnostics, const SourceLines &sources,
                      QTextStream &out)
{
    for (const Diagnostic &d : diagnostics) {
        out << d.text() << '\n';
        if (d.sheet.isEmpty())
            printSource(sources, d.file, d.line, d.column, d.endLine, d.endColumn, out);
        for (const DiagnosticNote &n : d.notes) {
            Diagnostic note{n.file, n.line, n.column, QString(), Severity::Note, n.message};
            out << note.text() << '\n';
            printSource(sources, n.file, n.line, n.column, 0, 0, out);
        }
        if (!d.repeats.empty())
            out << d.place()
                << QStringLiteral(": note: the same on %1 %2\n")
                       .arg(d.sheet.isEmpty() ? QStringLiteral("lines") : QStringLiteral("rows"),
                            listed(d.repeats));
        for (const TriggerCell &c : d.cells)
            out << c.file << u':' << c.sheet << u'!' << cellAddressText(c.row, c.column)
                << QStringLiteral(": note: this cell makes it happen\n");
    }
}
