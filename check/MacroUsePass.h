#pragma once

struct CheckContext;

// What a macro call leaves in the code: body placeholders the call gives no argument for,
// placeholders after the first on a body line (only the first is filled), and text beside a
// call on its line (the whole line becomes the body).
void CheckMacroUse(CheckContext &context);
