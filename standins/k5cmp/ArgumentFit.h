#pragma once

#include <optional>
#include <string>

namespace k5cmp {

// An argument of a call as far as the compiler can tell what it is, its names resolved.
struct ArgumentValue {
    enum class Kind : unsigned char { Unknown, Typed, Array, Integer, Real };
    Kind kind = Kind::Unknown;
    std::string type;      // Typed: the elementary type, upper case; Array: the element's
    long long integer = 0; // Integer
    bool integerTooLarge = false;
};

// Nothing when the value fits an input of that type, or when the check cannot tell (a
// compound expression, a type the table does not know); otherwise what the value is, for the
// message ("a REAL", "the integer 70000"). A value fits when it converts to the input's type
// without loss: a narrower integer widens, an integer literal must lie in the input's range,
// nothing becomes a BOOL.
std::optional<std::string> argumentMisfit(const std::string &inputType, const ArgumentValue &value);

} // namespace k5cmp
