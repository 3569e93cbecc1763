/*
 * Turns findings into compiler-style lines and one JSON document, and folds repeats of one finding
 * into a single entry. A DiagnosticList keeps its findings in the order they were added. sorted()
 * orders a copy by file, sheet, line and column, and grouped() works from that copy. summary() and
 * json() both read grouped(), so their counts count a folded finding once; count() reads the raw
 * list instead. Diagnostic::text() builds on place(), which names workbook cells through
 * cellAddressText.
 */
#include "common/Diagnostics.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

QString cellAddressText(int row, int column)
{
    QString letters;
    // Bijective base 26 with no zero digit: column 28 gives (27 % 26) = 1, so 'B', then c = 27 /
    // 26 = 1, giving (0 % 26) = 0, so 'A'; the result is "AB". A column of 0 or less gives no
    // letters, only the row number.
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

QString severityWord(Severity severity)
{
    switch (severity) {
    case Severity::Error:
        return QStringLiteral("error");
    case Severity::Warning:
        return QStringLiteral("warning");
    case Severity::Note:
        // Note leaves the switch and returns below, so every path returns a word, even a value
        // outside the enum.
        break;
    }
    return QStringLiteral("note");
}

QString Diagnostic::place() const
{
    QString place = file;
    if (!sheet.isEmpty())
        place += u':' + sheet + u'!' + cellAddressText(line, column);
    else if (line > 0)
        place += QStringLiteral(":%1").arg(line) +
                 (column > 0 ? QStringLiteral(":%1").arg(column) : QString());
    return place;
}

QString Diagnostic::text() const
{
    return place() + QStringLiteral(": ") + severityWord(severity) + QStringLiteral(": ") +
           message + (id.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(id));
}

void DiagnosticList::append(const DiagnosticList &other)
{
    m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
}

std::vector<Diagnostic> DiagnosticList::sorted() const
{
    std::vector<Diagnostic> items = m_items;
    // Stable: two findings at one place keep the order they were found in.
    std::stable_sort(items.begin(), items.end(), [](const Diagnostic &a, const Diagnostic &b) {
        // File is compared first, then sheet; an empty sheet sorts before any named one, so a
        // file's text findings come before its workbook cells.
        return std::tie(a.file, a.sheet, a.line, a.column) <
               std::tie(b.file, b.sheet, b.line, b.column);
    });
    return items;
}

std::vector<Diagnostic> DiagnosticList::grouped() const
{
    std::vector<Diagnostic> out;
    // key -> index in `out`; findings are few enough that a linear key list would do, but a
    // workbook may repeat one finding on thousands of rows.
    QHash<QString, std::size_t> first;
    for (Diagnostic &d : sorted()) {
        // The unit separator keeps fields from running together ("ab" + "c" differs from "a" +
        // "bc"), and the severity in the key keeps a warning and an error with the same words
        // apart.
        const QString key = d.file + u'\x1f' + d.sheet + u'\x1f' + d.id + u'\x1f' +
                            severityWord(d.severity) + u'\x1f' + d.message;
        // Findings with no id or no line are never folded, and they are not entered in `first`.
        if (d.id.isEmpty() || d.line == 0) {
            out.push_back(std::move(d));
            continue;
        }
        const auto found = first.constFind(key);
        if (found == first.constEnd()) {
            first.insert(key, out.size());
            out.push_back(std::move(d));
        } else {
            Diagnostic &kept = out[*found];
            // Input is sorted, so within one key the lines never decrease; a line is recorded only
            // when it differs from the last one recorded. Two findings on one line (say at
            // different columns) add nothing to `repeats`, but their cells are still gathered. The
            // folded finding's notes and columns are dropped.
            const int last = kept.repeats.empty() ? kept.line : kept.repeats.back();
            if (d.line != last)
                kept.repeats.push_back(d.line);
            kept.cells.insert(kept.cells.end(), d.cells.begin(), d.cells.end());
        }
    }
    return out;
}

int DiagnosticList::count(Severity severity) const
{
    return int(std::count_if(m_items.begin(), m_items.end(),
                             [&](const Diagnostic &d) { return d.severity == severity; }));
}

void DiagnosticList::warningsAsErrors()
{
    for (Diagnostic &d : m_items) {
        if (d.severity == Severity::Warning)
            d.severity = Severity::Error;
    }
}

namespace {

QString counted(int n, const char *one, const char *many)
{
    // The singular is used for exactly 1 only, so 0 reads "0 errors".
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1StringView(n == 1 ? one : many));
}

int countIn(const std::vector<Diagnostic> &items, Severity severity)
{
    return int(std::count_if(items.begin(), items.end(),
                             [&](const Diagnostic &d) { return d.severity == severity; }));
}

QJsonObject placeObject(const QString &file, int line, int column)
{
    return {{"file", file}, {"line", line}, {"column", column}};
}

} // namespace

QString DiagnosticList::summary() const
{
    const std::vector<Diagnostic> items = grouped();
    // Notes are not counted.
    return counted(countIn(items, Severity::Error), "error", "errors") + QStringLiteral(", ") +
           counted(countIn(items, Severity::Warning), "warning", "warnings");
}

QByteArray DiagnosticList::json() const
{
    const std::vector<Diagnostic> items = grouped();
    QJsonArray list;
    for (const Diagnostic &d : items) {
        // The end fields are written even when they are 0.
        QJsonObject o{{"file", d.file},
                      {"line", d.line},
                      {"column", d.column},
                      {"endLine", d.endLine},
                      {"endColumn", d.endColumn},
                      {"severity", severityWord(d.severity)},
                      {"id", d.id},
                      {"message", d.message}};
        if (!d.sheet.isEmpty()) {
            o.insert("sheet", d.sheet);
            o.insert("cell", cellAddressText(d.line, d.column));
        }
        QJsonArray notes;
        for (const DiagnosticNote &n : d.notes) {
            QJsonObject note = placeObject(n.file, n.line, n.column);
            note.insert("message", n.message);
            notes.append(note);
        }
        o.insert("notes", notes);
        QJsonArray repeats;
        for (int line : d.repeats)
            repeats.append(line);
        // The list's key says rows for a workbook finding and lines otherwise.
        o.insert(d.sheet.isEmpty() ? "alsoOnLines" : "alsoOnRows", repeats);
        QJsonArray cells;
        for (const TriggerCell &c : d.cells)
            cells.append(QJsonObject{
                {"file", c.file}, {"sheet", c.sheet}, {"cell", cellAddressText(c.row, c.column)}});
        o.insert("cells", cells);
        list.append(o);
    }
    const QJsonObject root{{"diagnostics", list},
                           {"errors", countIn(items, Severity::Error)},
                           {"warnings", countIn(items, Severity::Warning)}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}
