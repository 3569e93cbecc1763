/*
 * Parses the simulator's command line into SimOptions. --quiet and --mute take no value. Every
 * other option is looked up by exact name in kRules, takes the next argument as its value, and has
 * it checked and stored by its setter. The first unknown option, missing value or rejected value
 * stops parsing with a message in error. A repeated option overwrites the earlier one, except that
 * --refuse entries for different commands accumulate.
 */
#include "SimOptions.h"

#include <charconv>
#include <cstring>
#include <functional>

namespace rtusim {

const char *const kSimUsage =
    "usage: orvane-rtu-sim [--port N] [--bind ADDRESS] [--state running|stopped|none]\n"
    "                      [--refuse COMMAND=N]... [--delay MS] [--drop-after N]\n"
    "                      [--settle MS] [--load-time MS] [--frame-timeout MS]\n"
    "                      [--mute | --mute-after N] [--quiet]\n";

namespace {

// Decimal numbers only, within the bounds the option allows.
std::optional<int> number(const std::string &text, int low, int high)
{
    // from_chars must consume the whole text: "", " 5", "+5" and "12ms" are refused, while "-1"
    // parses but fails any lower bound of 0.
    int value = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < low || value > high)
        return std::nullopt;
    return value;
}

// Upper bound for every time option: 600000 ms, ten minutes.
constexpr int kMaxMs = 600000;
constexpr int kMaxCount = 1000000;

using Setter = std::function<bool(SimOptions &, const std::string &)>;

// On a refused value the field keeps what it had.
bool setNumber(int &field, const std::string &text, int low, int high)
{
    const auto value = number(text, low, high);
    if (value)
        field = *value;
    return bool(value);
}

bool setState(SimOptions &options, const std::string &text)
{
    static const std::pair<const char *, AppState> kStates[] = {
        {"running", AppState::Running},
        {"stopped", AppState::Stopped},
        {"none", AppState::NoApplication},
    };
    for (const auto &[name, state] : kStates) {
        if (text == name) {
            options.device.initial = state;
            return true;
        }
    }
    return false;
}

bool setRefusal(SimOptions &options, const std::string &text)
{
    // "Start=3" refuses command Start three times by count 3. "=3" has an empty command, "Start"
    // has no '=', and "Start=" or "a=b=3" fail the number check.
    const auto equals = text.find('=');
    if (equals == 0 || equals == std::string::npos)
        return false;
    const auto count = number(text.substr(equals + 1), 0, kMaxCount);
    if (count)
        options.device.refusals[text.substr(0, equals)] = *count;
    return bool(count);
}

struct OptionRule {
    const char *name;
    Setter set;
};

// --bind stores its text before checking it, although an empty value still fails the parse;
// whether the text is an IPv4 address is checked only when the server listens.
const OptionRule kRules[] = {
    {"--port", [](SimOptions &o, const std::string &t) { return setNumber(o.port, t, 0, 65535); }},
    {"--bind", [](SimOptions &o, const std::string &t) { return o.bindAddress = t, !t.empty(); }},
    {"--state", setState},
    {"--refuse", setRefusal},
    {"--delay",
     [](SimOptions &o, const std::string &t) { return setNumber(o.delayMs, t, 0, kMaxMs); }},
    {"--drop-after",
     [](SimOptions &o, const std::string &t) { return setNumber(o.dropAfter, t, 0, kMaxCount); }},
    {"--settle", [](SimOptions &o,
                    const std::string &t) { return setNumber(o.device.settleMs, t, 0, kMaxMs); }},
    {"--load-time",
     [](SimOptions &o, const std::string &t) { return setNumber(o.device.loadMs, t, 0, kMaxMs); }},
    {"--mute-after",
     [](SimOptions &o, const std::string &t) { return setNumber(o.muteAfter, t, 0, kMaxCount); }},
    {"--frame-timeout",
     [](SimOptions &o, const std::string &t) { return setNumber(o.frameTimeoutMs, t, 1, kMaxMs); }},
};

} // namespace

std::optional<SimOptions> parseSimOptions(int argc, const char *const *argv, std::string &error)
{
    SimOptions options;
    // Starts at index 0: the caller passes the arguments without the program name.
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quiet") {
            options.quiet = true;
            continue;
        }
        if (arg == "--mute") {
            // Same as --mute-after 0: the first request already goes unanswered. Whichever of the
            // two comes last wins.
            options.muteAfter = 0;
            continue;
        }
        const OptionRule *rule = nullptr;
        for (const OptionRule &candidate : kRules) {
            if (arg == candidate.name)
                rule = &candidate;
        }
        if (!rule) {
            error = "unknown option " + arg;
            return std::nullopt;
        }
        // "--port" as the last argument gives "--port needs a value".
        if (i + 1 >= argc) {
            error = arg + " needs a value";
            return std::nullopt;
        }
        const std::string value = argv[++i];
        if (!rule->set(options, value)) {
            error = "bad value for " + arg + ": " + value;
            return std::nullopt;
        }
    }
    return options;
}

} // namespace rtusim
