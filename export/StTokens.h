#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// The tokens of a Structured Text source in the workbench's dialect, with the blanks and
// comments between them kept, so that a translation rewrites tokens and leaves the layout.
struct StToken {
    enum Kind {
        Blank,        // blanks and line ends
        BlockComment, // (* ... *)
        LineComment,  // // ... up to the line end, without it
        Identifier,
        Number,    // 12, 16#FF, 1.5E3; with a type prefix INT#5, T#1s
        String,    // 'text'
        WString,   // "text"
        Symbol,    // := => <= >= <> ** .. and one-character symbols
        Unfinished // a string or comment the source does not close
    };
    // The view first and the two small fields together: 24 bytes a token rather than 32.
    QStringView text; // of the source, which outlives its tokens
    Kind kind = Blank;
    int line = 1; // where the token starts, from 1
};

// Cuts a source into tokens; every character belongs to exactly one token. The tokens view the
// source rather than copy it: a program of a million characters is cut into hundreds of
// thousands of tokens, which would otherwise hold a string each.
std::vector<StToken> tokenizeSt(QStringView source);

// True for tokens that carry no meaning: blanks and comments.
inline bool isTrivia(const StToken &t)
{
    return t.kind == StToken::Blank || t.kind == StToken::BlockComment ||
           t.kind == StToken::LineComment;
}
