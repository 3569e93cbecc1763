#pragma once

struct CheckContext;

// Attribute values the run reads other than as written: words it compares in exact case,
// numbers it cannot read, flags it reads as another value, ranges it does not take; each
// with what the run does instead and, where one is near, the value meant.
void CheckAttributeValues(CheckContext &context);
