#pragma once

struct CheckContext;

// The entries of the sections as the run lists them: a second comment directly in a section
// (the run takes comments there for entries of one name), and user inputs whose names differ
// only in letter case (placeholders find the first).
void CheckEntries(CheckContext &context);
