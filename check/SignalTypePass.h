#pragma once

struct CheckContext;

// What the signal types make of a whole sheet: a missing RowDisableColon (column A then
// disables rows), variables with fixed names (declared once per signal), IncludeFB naming no
// block, and option variants waiting for a main include option no main program adds.
void CheckSignalTypes(CheckContext &context);
