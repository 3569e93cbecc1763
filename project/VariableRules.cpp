/*
 * Implements the rules for variable declaration lines that the header declares: direction text to
 * and from database flags, the creation condition, field access by 1-based number, narrowing the
 * embedded properties to one profile, widening a five-field line, and field-by-field comparison.
 * The functions share no state. lineField and setLineField do the bounds check the others rely on,
 * so a short line reads as empty fields and is never written past its end.
 */
#include "project/VariableRules.h"

#include "common/LenientInt.h"
#include "common/RunLog.h"
#include "common/TextTrim.h"
#include "interfaces/K5dbApi.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

enum class Op { GreaterEqual, LessEqual, NotEqual, Equal, Greater, Less };

struct OpText {
    const char16_t *text;
    Op op;
};

// Looked for in this order: the two-character operators before the ones they begin with.
constexpr std::array<OpText, 6> kOperators = {{
    {u">=", Op::GreaterEqual},
    {u"<=", Op::LessEqual},
    {u"<>", Op::NotEqual},
    {u"=", Op::Equal},
    {u">", Op::Greater},
    {u"<", Op::Less},
}};

// The right side of a condition is read up to this many characters.
constexpr qsizetype kMaxRightLength = 100;

// Instantiated both for the numbers tryReadInt gives and for QString, so one switch serves both
// kinds of comparison in EvaluateCondition.
template <typename T> bool compare(Op op, const T &left, const T &right)
{
    switch (op) {
    case Op::GreaterEqual:
        return left >= right;
    case Op::LessEqual:
        return left <= right;
    case Op::NotEqual:
        return left != right;
    case Op::Equal:
        return left == right;
    case Op::Greater:
        return left > right;
    case Op::Less:
        return left < right;
    }
    return true;
}

} // namespace

quint32 directionFlags(const QString &direction)
{
    static const struct {
        const char *text;
        quint32 flags;
    } kDirections[] = {{"IN", K5DB_VAR_IN}, {"OUT", K5DB_VAR_OUT}, {"INOUT", K5DB_VAR_INOUT}};
    // Case is ignored but nothing is trimmed, so "inout" gives INOUT while " IN" with a leading
    // space gives 0.
    for (const auto &d : kDirections) {
        if (direction.compare(QLatin1String(d.text), Qt::CaseInsensitive) == 0)
            return d.flags;
    }
    return 0;
}

QString directionText(quint32 flags)
{
    // Tested first and needs all of its bits, so the single-direction tests below only see flags
    // that lack part of it.
    if ((flags & K5DB_VAR_INOUT) == K5DB_VAR_INOUT)
        return QStringLiteral("INOUT");
    if (flags & K5DB_VAR_IN)
        return QStringLiteral("IN");
    if (flags & K5DB_VAR_OUT)
        return QStringLiteral("OUT");
    return QString();
}

bool EvaluateCondition(const QString &Text, bool Default)
{
    // The operator used is the first one of the table that occurs anywhere, not the leftmost one
    // in the text. "a>=b" also contains "=", but it splits at ">=" into "a" and "b". "5>=10"
    // compares 5 with 10 as numbers and gives false.
    for (const OpText &candidate : kOperators) {
        const QString opText = QString::fromUtf16(candidate.text);
        const qsizetype at = Text.indexOf(opText);
        if (at < 0)
            continue;
        const QString left = Text.left(at);
        // Only the right side is cut to kMaxRightLength characters; the left side is everything
        // before the operator.
        const QString right = Text.mid(at + opText.size(), kMaxRightLength);
        const auto leftNumber = tryReadInt(left);
        const auto rightNumber = tryReadInt(right);
        if (leftNumber && rightNumber)
            return compare(candidate.op, *leftNumber, *rightNumber);
        // QString's operators compare UTF-16 code units, which is character code order.
        return compare(candidate.op, left, right);
    }
    return Default;
}

QString lineField(const QStringList &fields, VarField field)
{
    const int number = int(field);
    // Field n sits at index n - 1, so on a five-field line Embed (10) is past the end and reads as
    // empty.
    return number <= fields.size() ? fields[number - 1] : QString();
}

void setLineField(QStringList &fields, VarField field, const QString &value)
{
    const int number = int(field);
    if (number <= fields.size())
        fields[number - 1] = value;
}

void SelectProfileEmbed(QStringList &Fields, RunLog &log)
{
    if (Fields.size() < 5)
        return;
    const QString profile = trimText(lineField(Fields, VarField::Profile));
    const QString embed = lineField(Fields, VarField::Embed);
    if (profile.isEmpty()) {
        setLineField(Fields, VarField::Embed, QString());
        return;
    }
    // Worked case: embed "P1[a=1] P2[b=2]" with profile "P1" finds "P1[" at 0. Start is then 3,
    // past the bracket, and the first ']' from there is at 6, which leaves "a=1". The profile is
    // trimmed before the search; the embedded text is not.
    const qsizetype found = embed.indexOf(profile + u'[');
    if (found < 0) {
        setLineField(Fields, VarField::Profile, QString());
        setLineField(Fields, VarField::Embed, QString());
        return;
    }
    const qsizetype start = found + profile.size() + 1;
    const qsizetype end = embed.indexOf(u']', start);
    if (end < 0) {
        log.LogLine(QStringLiteral("Missing ']' error found in XML file. Profile:") + profile);
        return;
    }
    setLineField(Fields, VarField::Embed, embed.mid(start, end - start));
}

QStringList twelveFieldForm(const QStringList &fields)
{
    constexpr int kShortFormFields = 5;
    if (fields.size() != kShortFormFields)
        return fields;
    QStringList full = fields.mid(0, kShortFormFields - 1);
    // Pads to twelve fields. (X, INT, 0, IN, P1) becomes X, INT, 0, IN, four empty fields, P1 as
    // field 9, and three empty fields.
    while (full.size() < int(VarField::Condition))
        full << QString();
    setLineField(full, VarField::Profile, fields[kShortFormFields - 1]);
    return full;
}

quint32 wholeNumberField(const QString &text)
{
    // The text is trimmed first, and an unreadable or negative number counts as 0, so "-3", "" and
    // "0" are all alike.
    return quint32(std::max(0, readIntOr(trimText(text), 0)));
}

bool sameFields(const QStringList &line, const QStringList &existing)
{
    // Lines of different length differ even when the extra fields are empty.
    if (line.size() != existing.size())
        return false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto field = VarField(i + 1);
        if (field == VarField::Dimension || field == VarField::StringLength) {
            if (wholeNumberField(line[i]) != wholeNumberField(existing[i]))
                return false;
            continue;
        }
        const Qt::CaseSensitivity cs =
            field == VarField::Type ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (line[i].compare(existing[i], cs) != 0)
            return false;
    }
    return true;
}
