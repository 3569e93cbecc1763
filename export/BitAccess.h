#pragma once

#include <QString>

// Bit access `w.3` in standard Structured Text that compilers of the standard's second
// edition (MatIEC among them) take: the variable widened to an LWORD, shifted and masked.
// A read of bit 3 of an INT `w`:
//   ((SHR(INT_TO_LWORD(w), 3) AND LWORD#1) = LWORD#1)
// a write `w.3 := x;`:
//   w := LWORD_TO_INT((INT_TO_LWORD(w) AND NOT SHL(LWORD#1, 3)) OR SHL(BOOL_TO_LWORD(x), 3));

// The number of bits of an integer or bit string type (upper case), 0 for another type.
int bitWidth(const QString &type);

// The expression that reads bit `bit` of `name`, a variable of `type`.
QString bitReadExpression(const QString &name, const QString &type, int bit);

// The text before and after the assigned value of a write of bit `bit` of `name`.
struct BitWrite {
    QString before, after;
};
BitWrite bitWriteParts(const QString &name, const QString &type, int bit);
