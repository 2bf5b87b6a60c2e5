// Tokens and statements of the .zsrc content source text.
//
// A statement is one line. It goes on over the following lines while a bracket
// or parenthesis is open, and on every following line that starts with
// `name=` (a parameter). Comments run from `//` to the end of the line.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace zemb::contentasm {

enum class TokenKind { Word, Number, Colour, String, Punct };

struct Token {
    TokenKind kind;
    std::string text;  // the word, the number as written, hex digits, decoded string, or the character
    int line;
};

struct Statement {
    int line;                   // line of the first token
    std::vector<Token> tokens;  // never empty
};

// A source error: the line and the reason.
struct SourceError : std::runtime_error {
    SourceError(int l, const std::string& reason) : std::runtime_error(reason), line(l) {}
    int line;
};

// Splits source text into statements; throws SourceError on a bad character,
// an unterminated string or unbalanced brackets.
std::vector<Statement> splitStatements(const std::string& text);

}  // namespace zemb::contentasm
