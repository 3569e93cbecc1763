#include "check/XmlDiagnosis.h"

#include "template/TemplateDiagnostics.h"
#include "template/TemplateDocument.h"
#include "template/TemplateFindings.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <vector>

namespace {

// The encoding the declaration names, when the file has no byte-order mark; empty if none.
QString declaredEncoding(const QByteArray &source)
{
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*<\?xml[^>]*?encoding\s*=\s*["']([^"']*)["'])"));
    return declaration.match(QString::fromLatin1(source.left(256))).captured(1);
}

// The length of the UTF-8 sequence that starts at `i`, or 0 when it is none.
qsizetype utf8Length(const QByteArray &s, qsizetype i)
{
    const auto byte = [&](qsizetype k) { return k < s.size() ? quint8(s[k]) : quint8(0); };
    const quint8 b = byte(i);
    const auto continuation = [&](qsizetype k) { return (byte(k) & 0xC0) == 0x80; };
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        return continuation(i + 1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        const quint8 b1 = byte(i + 1);
        const bool ok = (b != 0xE0 || b1 >= 0xA0) && (b != 0xED || b1 < 0xA0);
        return ok && continuation(i + 1) && continuation(i + 2) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        const quint8 b1 = byte(i + 1);
        const bool ok = (b != 0xF0 || b1 >= 0x90) && (b != 0xF4 || b1 < 0x90);
        return ok && continuation(i + 1) && continuation(i + 2) && continuation(i + 3) ? 4 : 0;
    }
    return 0;
}

struct OpenElement {
    QString name;
    qsizetype offset; // of its '<'
};

QString withoutComments(QString text)
{
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return text.remove(comment);
}

bool explainEmpty(const QString &text, TemplateDiagnostics &d)
{
    const QString content = withoutComments(text).trimmed();
    if (content.isEmpty()) {
        d.add(TemplateDiagnostics::Position{}, TemplateFinding::emptyFile());
        return true;
    }
    static const QRegularExpression declarationAlone(QStringLiteral(R"(^<\?xml[^>]*\?>$)"));
    if (declarationAlone.match(content).hasMatch()) {
        d.add(d.positionOf(text.indexOf(QStringLiteral("<?xml"))),
              TemplateFinding::declarationOnly());
        return true;
    }
    return false;
}

bool explainCdata(const QString &text, TemplateDiagnostics &d)
{
    // Sections in order: each ends at the first "]]>" after it, as the parser reads them.
    for (qsizetype at = text.indexOf(QStringLiteral("<![CDATA[")); at >= 0;) {
        const qsizetype close = text.indexOf(QStringLiteral("]]>"), at + 9);
        if (close < 0) {
            d.add(d.positionOf(at), TemplateFinding::unclosedCdata());
            return true;
        }
        at = text.indexOf(QStringLiteral("<![CDATA["), close + 3);
    }
    return false;
}

// Walks the elements as the parser does, keeping those still open, up to the error.
bool explainNesting(const QString &text, TemplateDiagnostics &d)
{
    QXmlStreamReader reader(text);
    std::vector<OpenElement> open;
    qsizetype lastGood = 0; // where the last token read without error ended
    // Each token consumes input, so the walk ends with the text or at the first error.
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (reader.hasError())
            break;
        if (token == QXmlStreamReader::StartElement) {
            const QString name = reader.qualifiedName().toString();
            const qsizetype at = text.lastIndexOf(u'<' + name, reader.characterOffset());
            open.push_back({name, std::max<qsizetype>(at, 0)});
        } else if (token == QXmlStreamReader::EndElement && !open.empty()) {
            open.pop_back();
        }
        lastGood = reader.characterOffset();
    }
    if (!reader.hasError() || open.empty())
        return false;
    const OpenElement &top = open.back();
    if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
        d.add(d.positionOf(top.offset), TemplateFinding::unclosedElement(top.name));
        return true;
    }
    if (!reader.errorString().contains(QStringLiteral("mismatch")))
        return false;
    // The reader may have looked a character or two beyond the token it ended.
    const qsizetype closing =
        text.indexOf(QStringLiteral("</"), std::max<qsizetype>(lastGood - 2, 0));
    if (closing < 0)
        return false;
    static const QRegularExpression nameAfter(QStringLiteral(R"(^</\s*([^\s>]+))"));
    const QString name =
        nameAfter.match(QStringView(text).mid(closing, 300).toString()).captured(1);
    const bool furtherOut = std::any_of(open.begin(), open.end() - 1,
                                        [&](const OpenElement &e) { return e.name == name; });
    const Finding note = TemplateFinding::openedHere(top.name);
    d.add(d.positionOf(closing), TemplateFinding::tagMismatch(name, top.name, furtherOut),
          {{d.positionOf(top.offset), note.message}});
    return true;
}

} // namespace

bool CheckTemplateEncoding(const QByteArray &source, TemplateDiagnostics &diagnostics)
{
    if (QStringConverter::encodingForData(source).has_value() && !source.startsWith("\xEF\xBB\xBF"))
        return false; // UTF-16 or UTF-32 by its byte-order mark
    const QString declared = declaredEncoding(source);
    const bool utf8 = declared.isEmpty() || declared.compare(u"UTF-8", Qt::CaseInsensitive) == 0;
    if (!utf8)
        return false;
    qsizetype chars = 0; // characters before the byte, as the places count them
    qsizetype lineStart = 0;
    int line = 1;
    for (qsizetype i = source.startsWith("\xEF\xBB\xBF") ? 3 : 0; i < source.size();) {
        const qsizetype n = utf8Length(source, i);
        if (n == 0) {
            diagnostics.add(TemplateDiagnostics::Position{line, int(chars - lineStart) + 1},
                            TemplateFinding::notUtf8(quint8(source[i]), !declared.isEmpty()));
            return true;
        }
        if (source[i] == '\n') {
            ++line;
            lineStart = chars + 1;
        }
        chars += n == 4 ? 2 : 1; // a character beyond 16 bits takes two places
        i += n;
    }
    return false;
}

void ExplainSyntaxError(const TemplateSyntaxError &error, TemplateDiagnostics &diagnostics)
{
    const QString &text = diagnostics.text();
    if (explainEmpty(text, diagnostics))
        return;
    if (error.reason.startsWith(QStringLiteral("elements nested deeper"))) {
        diagnostics.add({error.line, 0}, TemplateFinding::nestedTooDeeply(kMaxTemplateDepth));
        return;
    }
    if (explainCdata(text, diagnostics) || explainNesting(text, diagnostics))
        return;
    diagnostics.add({error.line, error.column}, TemplateFinding::notWellFormed(error.reason));
}
