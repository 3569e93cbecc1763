/*
 * Turns the I/O function declarations that the build links in as a byte array with a separate size
 * into function POUs. The text is decoded as UTF-8 and parsed once, and the resulting list is kept
 * for every later call.
 */
#include "export/FirmwareFunctions.h"

#include <QRegularExpression>

#include <cstddef>

extern const unsigned char kOrvaneFirmwareIo[];
extern const std::size_t kOrvaneFirmwareIo_size;

namespace {

// The embedded source is ours and plain: FUNCTION name : type, one VAR_INPUT block of
// "name : type;" lines, the body, END_FUNCTION.
std::vector<StandardPou> parseFunctions(const QString &source)
{
    // The lazy groups stop each match at the first END_VAR and the first END_FUNCTION, so
    // consecutive functions come out as separate matches. Dots span lines. A function without a
    // VAR_INPUT block does not match and is left out.
    static const QRegularExpression function(
        QStringLiteral(
            "FUNCTION\\s+(\\w+)\\s*:\\s*(\\w+)\\s+VAR_INPUT(.*?)END_VAR(.*?)END_FUNCTION"),
        QRegularExpression::DotMatchesEverythingOption);
    // For example, "Channel : INT;" captures the name Channel and the type INT.
    static const QRegularExpression input(QStringLiteral("(\\w+)\\s*:\\s*(\\w+)\\s*;"));
    std::vector<StandardPou> pous;
    for (auto it = function.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        StandardPou pou;
        pou.kind = StandardPou::Function;
        pou.name = m.captured(1);
        pou.returnType = m.captured(2);
        for (auto in = input.globalMatch(m.captured(3)); in.hasNext();) {
            const QRegularExpressionMatch v = in.next();
            StandardVariable variable;
            variable.name = v.captured(1);
            variable.type = v.captured(2);
            pou.inputs.push_back(variable);
        }
        // The body is trimmed and then given exactly one closing newline.
        pou.body = m.captured(4).trimmed() + u'\n';
        pou.documentation = QStringLiteral("An I/O function of the Orvane RTU's firmware; the "
                                           "body stands in for it on other targets.");
        pous.push_back(pou);
    }
    return pous;
}

} // namespace

QString firmwareFunctionSource()
{
    return QString::fromUtf8(reinterpret_cast<const char *>(kOrvaneFirmwareIo),
                             qsizetype(kOrvaneFirmwareIo_size));
}

const std::vector<StandardPou> &firmwareFunctions()
{
    // A function-local static is built on the first call, and its construction is thread-safe in
    // C++11. Later calls return the same vector without parsing again.
    static const std::vector<StandardPou> kFunctions = parseFunctions(firmwareFunctionSource());
    return kFunctions;
}
