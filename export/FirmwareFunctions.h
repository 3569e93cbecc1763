#pragma once

#include "export/StandardApplication.h"

#include <QString>

#include <vector>

// The I/O functions of the Orvane RTU's firmware (DI_Read, DO_Write, ...), from their one
// declaration as IEC 61131-3 source that the build embeds.

// The source as it is.
QString firmwareFunctionSource();

// Each function as a POU: its return type, its inputs and its stand-in body.
const std::vector<StandardPou> &firmwareFunctions();
