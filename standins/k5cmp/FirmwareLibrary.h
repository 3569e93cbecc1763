#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace k5cmp {

// An I/O function of the Orvane RTU's firmware (DI_Read, DO_Write, ...) as the device declares
// it: the type it returns and its inputs in order.
struct FirmwareFunction {
    struct Input {
        std::string name;
        std::string type; // upper case
    };
    std::string name;
    std::string returnType; // upper case
    std::vector<Input> inputs;
};

// The firmware's functions, read from their one declaration as IEC 61131-3 source
// (interfaces/OrvaneFirmwareIo.st), which the build embeds in the compiler.
const std::vector<FirmwareFunction> &firmwareFunctions();

// The firmware function of that name in any letter case; null for another name.
const FirmwareFunction *findFirmwareFunction(std::string_view name);

// Reads "FUNCTION name : type VAR_INPUT name : type; ... END_VAR ... END_FUNCTION" blocks;
// throws std::runtime_error for a source of another form.
std::vector<FirmwareFunction> readFirmwareFunctions(std::string_view source);

} // namespace k5cmp
