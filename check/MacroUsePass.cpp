/*
 * Checks that macro calls match macro bodies, and readBodies must run before any checkCalls.
 * readBodies records, for each case-folded macro name (first definition only), the highest
 * numbered placeholder that opens a body line and where it is. It also reports numbered
 * placeholders later on a line that differ from that line's first. checkCalls then scans CODE text
 * for line-opening placeholders that name a known macro. It reports text beside the call on its
 * line, and calls whose comma-separated arguments fall short of the body's highest number.
 */
#include "check/MacroUsePass.h"

#include "check/CheckContext.h"
#include "check/TextScan.h"
#include "common/CommaText.h"
#include "common/LenientInt.h"
#include "common/PlaceholderScan.h"
#include "template/TemplateFindings.h"

#include <QHash>

namespace {

using Position = TemplateDiagnostics::Position;

// The highest argument a macro's body uses and where: the first placeholder of a body line
// is the only one filled, with the argument its number names.
struct MacroBody {
    // -1 means the body uses no numbered placeholder, so no call can fall short of it.
    int highest = -1;
    Position at;
};

// Only names made wholly of digits get this far. An empty result from tryReadInt also means the
// name is not an argument.
std::optional<int> argumentNumber(const QString &name)
{
    if (name.isEmpty() ||
        !std::all_of(name.begin(), name.end(), [](QChar ch) { return ch.isDigit(); }))
        return std::nullopt;
    return tryReadInt(name);
}

// Each CODE element of the program with its text and the places of its characters.
void forEachCode(
    const QDomElement &program,
    const std::function<void(const QString &text, TemplateDiagnostics::TextPlaces &)> &visit,
    TemplateDiagnostics &diagnostics)
{
    for (QDomElement e = program.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (!isCodeElement(e))
            continue;
        const QString text = onlyText(e);
        // Empty CODE elements are skipped before any character places are computed for them.
        if (text.isEmpty())
            continue;
        TemplateDiagnostics::TextPlaces places(diagnostics.textStart(e), text);
        visit(text, places);
    }
}

class MacroUse {
public:
    explicit MacroUse(CheckContext &c) : m_c(c) {}

    void readBodies()
    {
        forEachProgram(m_c.body, QStringLiteral("Macros"), [&](const QDomElement &m) {
            const QString key = m.nodeName().toCaseFolded();
            // A later macro with the same folded name is ignored, so calls are matched against the
            // first definition.
            if (m_bodies.contains(key))
                return;
            MacroBody &body = m_bodies[key];
            forEachCode(
                m,
                [&](const QString &text, TemplateDiagnostics::TextPlaces &places) {
                    bodyText(text, places, body);
                },
                m_c.diagnostics);
        });
    }

    void checkCalls(const QDomElement &program)
    {
        forEachCode(
            program,
            [&](const QString &text, TemplateDiagnostics::TextPlaces &places) {
                calls(text, places);
            },
            m_c.diagnostics);
    }

private:
    void bodyText(const QString &text, TemplateDiagnostics::TextPlaces &places, MacroBody &body)
    {
        QString marker; // the first placeholder of the current line, as written
        scanPlaceholders(
            text,
            [&](const PlaceholderAt &p) {
                const std::optional<int> n = argumentNumber(p.name);
                if (p.firstOnLine) {
                    marker = p.name;
                    if (n && *n > body.highest)
                        body = {*n, places.at(p.offset)};
                } else if (n && p.name != marker) {
                    m_c.diagnostics.add(places.at(p.offset), TemplateFinding::macroPlaceholderLeft(
                                                                 placeholderText(p.name)));
                }
            },
            [](qsizetype) {});
    }

    void calls(const QString &text, TemplateDiagnostics::TextPlaces &places)
    {
        scanPlaceholders(
            text,
            [&](const PlaceholderAt &p) {
                if (!p.firstOnLine)
                    return;
                QString name;
                QString argument;
                // Splits the text at the call into macro name and argument text; only a name found
                // in m_bodies is treated as a call.
                FirstPlaceholder(QStringView(text).mid(p.offset), argument, name);
                const auto found = m_bodies.constFind(name.toCaseFolded());
                if (found == m_bodies.constEnd())
                    return;
                besideText(text, p, name, places);
                const bool parentheses = p.name.contains(u'(');
                const qsizetype given = splitCommaText(argument).size();
                // Example: a body whose highest is 2 and a call with two arguments gives 2 >= 2,
                // so it is reported; three arguments pass. Argument text holding '%' is never
                // reported.
                if (found->highest >= given && !argument.contains(u'%'))
                    m_c.diagnostics.add(
                        places.at(p.offset),
                        TemplateFinding::macroArgumentMissing(name, given, found->highest,
                                                              parentheses),
                        {{found->at, QStringLiteral("the body uses %1 here")
                                         .arg(placeholderText(QString::number(found->highest)))}});
            },
            [](qsizetype) {});
    }

    // Text on the line of a call other than the call: the expansion drops it.
    void besideText(const QString &text, const PlaceholderAt &p, const QString &name,
                    TemplateDiagnostics::TextPlaces &places)
    {
        // The line is bounded by the newlines around the call. Searching from offset - 1 means a
        // call right after a newline finds that newline, and its line starts at the call.
        const qsizetype lineStart = p.offset == 0 ? 0 : text.lastIndexOf(u'\n', p.offset - 1) + 1;
        qsizetype lineEnd = text.indexOf(u'\n', p.offset);
        if (lineEnd < 0)
            lineEnd = text.size();
        const qsizetype callEnd = p.offset + p.name.size() + 4;
        const QString before = text.mid(lineStart, p.offset - lineStart).trimmed();
        const QString after = text.mid(callEnd, lineEnd - callEnd).trimmed();
        if (before.isEmpty() && after.isEmpty())
            return;
        // The finding points at the first non-space character: the start of the line when text
        // comes before the call, otherwise the text after it.
        qsizetype at = before.isEmpty() ? callEnd : lineStart;
        while (at < lineEnd && text[at].isSpace())
            ++at;
        m_c.diagnostics.add(places.at(at), TemplateFinding::textBesideMacroCall(name));
    }

    CheckContext &m_c;
    QHash<QString, MacroBody> m_bodies; // by case-folded macro name
};

} // namespace

void CheckMacroUse(CheckContext &c)
{
    MacroUse use(c);
    use.readBodies();
    for (const char *section : {"Macros", "MainCode", "FunctionBlocks"})
        forEachProgram(c.body, QString::fromLatin1(section),
                       [&](const QDomElement &p) { use.checkCalls(p); });
}
