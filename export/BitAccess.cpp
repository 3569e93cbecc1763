/*
 * Builds the text that reads or writes one bit of an integer or bit string variable: widened turns
 * it into an LWORD unless it already is one, a read shifts and masks, and a write clears the bit,
 * ORs in the shifted value and converts back.
 */
#include "export/BitAccess.h"

#include <utility>

namespace {

QString widened(const QString &name, const QString &type)
{
    return type == u"LWORD" ? name : QStringLiteral("%1_TO_LWORD(%2)").arg(type, name);
}

} // namespace

// Names are compared exactly, so the type must already be upper case; BOOL, REAL or an unknown
// name give 0.
int bitWidth(const QString &type)
{
    static const std::pair<const char *, int> kWidths[] = {
        {"SINT", 8},  {"USINT", 8},  {"BYTE", 8},   {"INT", 16},  {"UINT", 16},  {"WORD", 16},
        {"DINT", 32}, {"UDINT", 32}, {"DWORD", 32}, {"LINT", 64}, {"ULINT", 64}, {"LWORD", 64}};
    for (const auto &[name, width] : kWidths)
        if (type == QLatin1String(name))
            return width;
    return 0;
}

QString bitReadExpression(const QString &name, const QString &type, int bit)
{
    return QStringLiteral("((SHR(%1, %2) AND LWORD#1) = LWORD#1)")
        .arg(widened(name, type))
        .arg(bit);
}

BitWrite bitWriteParts(const QString &name, const QString &type, int bit)
{
    const QString cleared =
        QStringLiteral("(%1 AND NOT SHL(LWORD#1, %2))").arg(widened(name, type)).arg(bit);
    BitWrite parts;
    parts.before = name + QStringLiteral(" := ");
    if (type != u"LWORD")
        parts.before += QStringLiteral("LWORD_TO_%1(").arg(type);
    // The caller writes the assigned value between before and after, which closes BOOL_TO_LWORD,
    // shifts, and then closes the conversion back for a type other than LWORD.
    parts.before += cleared + QStringLiteral(" OR SHL(BOOL_TO_LWORD(");
    parts.after = QStringLiteral("), %1)").arg(bit);
    if (type != u"LWORD")
        parts.after += u')';
    return parts;
}
