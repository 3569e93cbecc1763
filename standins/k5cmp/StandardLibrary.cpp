/*
 * Answers the name check's questions about the standard library: whether a type is a standard
 * function block and what its members are, whether a name can be called as a function, and what
 * type a conversion gives. Every lookup first passes the caller's name through foldedName, then
 * consults tables built once on first use: a map from block type to members, a set of standard
 * functions, and the X_TO_Y pattern. isStandardFunction also accepts any name findFirmwareFunction
 * finds.
 */
#include "StandardLibrary.h"

#include "FirmwareLibrary.h"
#include "Lexer.h"
#include "Names.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace k5cmp {

namespace {

// Each BlockMember reads {name, type, input, output}. TON, TOF and TP share kTimer, and R_TRIG and
// F_TRIG share kTrigger. The tables are function-local statics, so they are built on the first
// call and the references handed out stay valid for the rest of the program.
const std::unordered_map<std::string, std::vector<BlockMember>> &standardBlocks()
{
    // IN and PT may only be passed to the block and Q and ET only read from it; no member in these
    // tables is both input and output.
    static const std::vector<BlockMember> kTimer = {{"IN", "BOOL", true, false},
                                                    {"PT", "TIME", true, false},
                                                    {"Q", "BOOL", false, true},
                                                    {"ET", "TIME", false, true}};
    static const std::vector<BlockMember> kTrigger = {{"CLK", "BOOL", true, false},
                                                      {"Q", "BOOL", false, true}};
    static const std::unordered_map<std::string, std::vector<BlockMember>> kBlocks = {
        {"TON", kTimer},
        {"TOF", kTimer},
        {"TP", kTimer},
        {"CTU",
         {{"CU", "BOOL", true, false},
          {"R", "BOOL", true, false},
          {"PV", "INT", true, false},
          {"Q", "BOOL", false, true},
          {"CV", "INT", false, true}}},
        {"CTD",
         {{"CD", "BOOL", true, false},
          {"LD", "BOOL", true, false},
          {"PV", "INT", true, false},
          {"Q", "BOOL", false, true},
          {"CV", "INT", false, true}}},
        {"CTUD",
         {{"CU", "BOOL", true, false},
          {"CD", "BOOL", true, false},
          {"R", "BOOL", true, false},
          {"LD", "BOOL", true, false},
          {"PV", "INT", true, false},
          {"QU", "BOOL", false, true},
          {"QD", "BOOL", false, true},
          {"CV", "INT", false, true}}},
        {"R_TRIG", kTrigger},
        {"F_TRIG", kTrigger},
        {"SR",
         {{"S1", "BOOL", true, false}, {"R", "BOOL", true, false}, {"Q1", "BOOL", false, true}}},
        {"RS",
         {{"S", "BOOL", true, false}, {"R1", "BOOL", true, false}, {"Q1", "BOOL", false, true}}},
    };
    return kBlocks;
}

// The standard functions of IEC 61131-3 (numeric, bit string, selection, comparison,
// character string).
const std::unordered_set<std::string> &functions()
{
    // Lookups use the folded name, so a hit needs folding to produce exactly these upper-case
    // spellings.
    static const std::unordered_set<std::string> kFunctions = {
        // numeric
        "ABS",
        "SQRT",
        "LN",
        "LOG",
        "EXP",
        "SIN",
        "COS",
        "TAN",
        "ASIN",
        "ACOS",
        "ATAN",
        "EXPT",
        "ADD",
        "SUB",
        "MUL",
        "DIV",
        "MOD",
        "MOVE",
        "TRUNC",
        // bit strings
        "SHL",
        "SHR",
        "ROL",
        "ROR",
        "AND",
        "OR",
        "XOR",
        "NOT",
        // selection and comparison
        "SEL",
        "MAX",
        "MIN",
        "LIMIT",
        "MUX",
        "GT",
        "GE",
        "EQ",
        "LE",
        "LT",
        "NE",
        // character strings
        "LEN",
        "LEFT",
        "RIGHT",
        "MID",
        "CONCAT",
        "INSERT",
        "DELETE",
        "REPLACE",
        "FIND",
    };
    return kFunctions;
}

// X_TO_Y between elementary types (INT_TO_REAL, REAL_TO_DINT, TIME_TO_DINT, ...), and the
// BCD conversions.
bool isConversion(const std::string &folded)
{
    // These count as types for conversions, in addition to whatever isElementaryTypeName accepts.
    static const char *const kExtraTypes[] = {"TIME", "DATE", "TOD", "DT", "BCD"};
    auto isType = [](const std::string &name) {
        return isElementaryTypeName(name) ||
               std::any_of(std::begin(kExtraTypes), std::end(kExtraTypes),
                           [&](const char *t) { return name == t; });
    };
    // The name splits at its first "_TO_", and both sides must be types. INT_TO_REAL gives "INT"
    // and "REAL" and passes; FOO_TO_REAL fails on its left side; a name without "_TO_" fails at
    // once.
    const std::size_t at = folded.find("_TO_");
    return at != std::string::npos && isType(folded.substr(0, at)) && isType(folded.substr(at + 4));
}

} // namespace

const std::vector<BlockMember> *standardBlockMembers(std::string_view typeName)
{
    // Gives a pointer into the static map, or null when the folded name is not a standard block
    // type.
    const auto found = standardBlocks().find(foldedName(typeName));
    return found == standardBlocks().end() ? nullptr : &found->second;
}

bool isStandardFunction(std::string_view name)
{
    const std::string folded = foldedName(name);
    // The fixed set is tried first, then the conversion pattern, then the firmware table.
    return functions().count(folded) != 0 || isConversion(folded) ||
           findFirmwareFunction(folded) != nullptr;
}

std::optional<std::string> conversionResult(std::string_view name)
{
    const std::string folded = foldedName(name);
    if (!isConversion(folded))
        return std::nullopt;
    // isConversion has just found "_TO_", so find cannot return npos here; for INT_TO_REAL the + 4
    // skips "_TO_" and leaves "REAL".
    return folded.substr(folded.find("_TO_") + 4);
}

} // namespace k5cmp
