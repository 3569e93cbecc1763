/*
 * Decides whether a call argument, as the name check describes it, fits a firmware function input
 * of a given elementary type. A fixed table gives three things for each known input type: the
 * value types that widen into it, the range its integer literals must lie in, and whether it takes
 * real literals. argumentMisfit finds the input's row and judges the value by its kind. It returns
 * nothing, or a phrase such as "a REAL" or "the integer 70000" for the caller's message.
 */
#include "ArgumentFit.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace k5cmp {

namespace {

// The types of the firmware functions' inputs and what each takes.
struct InputType {
    const char *name;
    std::vector<const char *> widening; // the types whose every value it holds
    bool integers;                      // plain integers in [low, high]
    // Inclusive bounds for integer literals. REAL and LREAL span the whole long long range, so any
    // parsed literal fits them.
    long long low, high;
    bool reals; // plain real numbers
};

const std::vector<InputType> &inputTypes()
{
    // Built once on first use. An input type missing from this table makes argumentMisfit answer
    // nothing.
    static const std::vector<InputType> kTypes = {
        {"BOOL", {"BOOL"}, false, 0, 0, false},
        {"INT", {"SINT", "USINT", "INT"}, true, -32768, 32767, false},
        {"DINT", {"SINT", "USINT", "INT", "UINT", "DINT"}, true, INT_MIN, INT_MAX, false},
        {"REAL", {"SINT", "USINT", "INT", "UINT", "REAL"}, true, LLONG_MIN, LLONG_MAX, true},
        {"LREAL",
         {"SINT", "USINT", "INT", "UINT", "DINT", "UDINT", "REAL", "LREAL"},
         true,
         LLONG_MIN,
         LLONG_MAX,
         true},
    };
    return kTypes;
}

std::string withArticle(const std::string &type)
{
    // Picks "an" by the first letter alone: "INT" gives "an INT", "UINT" gives "an UINT", "REAL"
    // gives "a REAL".
    const bool vowel =
        !type.empty() && std::string("AEIOU").find(type.front()) != std::string::npos;
    return (vowel ? "an " : "a ") + type;
}

} // namespace

std::optional<std::string> argumentMisfit(const std::string &inputType, const ArgumentValue &value)
{
    const auto &types = inputTypes();
    const auto input = std::find_if(types.begin(), types.end(),
                                    [&](const InputType &t) { return inputType == t.name; });
    // An input type not in the table cannot be judged, so no misfit is reported.
    if (input == types.end())
        return std::nullopt;
    switch (value.kind) {
    case ArgumentValue::Kind::Unknown:
        return std::nullopt;
    case ArgumentValue::Kind::Typed: {
        const bool widens = std::any_of(input->widening.begin(), input->widening.end(),
                                        [&](const char *t) { return value.type == t; });
        return widens ? std::nullopt : std::optional<std::string>(withArticle(value.type));
    }
    case ArgumentValue::Kind::Array:
        // An array never fits an elementary input. The type named is the element's, e.g. "an array
        // of INT".
        return "an array of " + value.type;
    case ArgumentValue::Kind::Integer:
        // A literal beyond long long fits only an input that takes both integers and reals, that
        // is REAL and LREAL.
        if (value.integerTooLarge)
            return input->integers && input->reals
                       ? std::nullopt
                       : std::optional<std::string>("an integer too large");
        // Example: 70000 against INT (-32768..32767) fails and gives "the integer 70000", while
        // against DINT it fits. BOOL takes no integers, so every literal misfits it.
        if (input->integers && value.integer >= input->low && value.integer <= input->high)
            return std::nullopt;
        return "the integer " + std::to_string(value.integer);
    case ArgumentValue::Kind::Real:
        return input->reals ? std::nullopt : std::optional<std::string>("a real number");
    }
    // Reached only for a kind value outside the enumerators.
    return std::nullopt;
}

} // namespace k5cmp
