/*
 * Splits .zsrc text into statements in two passes. Lexer scans the characters once, skips blanks
 * and // comments, and emits each token with a flag saying whether it opened its line.
 * splitStatements then groups the tokens, starting a new statement at a line's first token unless
 * a bracket is still open or the line begins with a word followed by '='. Every error is thrown as
 * SourceError with the line being read.
 */
#include "content/asm/zsrc_lexer.h"

#include <cctype>

namespace zemb::contentasm {

namespace {

struct RawToken {
    Token token;
    // True for the first token after a newline or at the start of the text; statement splitting
    // keys on it.
    bool firstOnLine;
};

bool isWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Lexer {
public:
    explicit Lexer(const std::string& text) : s_(text) {}

    std::vector<RawToken> run() {
        std::vector<RawToken> out;
        bool first = true;
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == '\n') {
                ++line_;
                ++i_;
                first = true;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++i_;
            } else if (c == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '/') {
                while (i_ < s_.size() && s_[i_] != '\n') ++i_;
            } else {
                // next() moves i_ past the token. No token takes in a newline, so line_ changes
                // only here in run().
                out.push_back({next(), first});
                first = false;
            }
        }
        return out;
    }

private:
    Token next() {
        const char c = s_[i_];
        if (isWordStart(c)) return word();
        // A sign or a dot starts a number, so "-x" and ".5" both lex as Number; the token text is
        // checked later, by whatever reads it.
        if (isDigit(c) || c == '-' || c == '+' || c == '.') return number();
        if (c == '#') return colour();
        if (c == '"') return string();
        if (c == '=' || c == '[' || c == ']' || c == '(' || c == ')' || c == ',') {
            ++i_;
            return {TokenKind::Punct, std::string(1, c), line_};
        }
        throw SourceError(line_, std::string("unexpected character '") + c + "'");
    }

    Token word() {
        std::size_t start = i_;
        while (i_ < s_.size() && isWordChar(s_[i_])) ++i_;
        return {TokenKind::Word, s_.substr(start, i_ - start), line_};
    }

    Token number() {
        std::size_t start = i_;
        if (s_[i_] == '-' || s_[i_] == '+') ++i_;
        while (i_ < s_.size() && (isWordChar(s_[i_]) || s_[i_] == '.')) ++i_;
        std::string text = s_.substr(start, i_ - start);
        if (text == "-" || text == "+") throw SourceError(line_, "a sign without a number");
        return {TokenKind::Number, text, line_};
    }

    Token colour() {
        // The '#' is skipped, and only the digits after it become the token text.
        std::size_t start = ++i_;
        while (i_ < s_.size() && isWordChar(s_[i_])) ++i_;
        std::string digits = s_.substr(start, i_ - start);
        for (char d : digits)
            if (hexValue(d) < 0) throw SourceError(line_, "colour '#" + digits + "' is not hexadecimal");
        return {TokenKind::Colour, digits, line_};
    }

    Token string() {
        ++i_;
        std::string out;
        while (true) {
            if (i_ >= s_.size() || s_[i_] == '\n') throw SourceError(line_, "unterminated string");
            char c = s_[i_++];
            if (c == '"') break;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i_ >= s_.size()) throw SourceError(line_, "unterminated string");
            char e = s_[i_++];
            if (e == '\\' || e == '"') {
                out += e;
            } else if (e == 'n') {
                out += '\n';
            } else if (e == 'x' && i_ + 1 < s_.size() && hexValue(s_[i_]) >= 0 && hexValue(s_[i_ + 1]) >= 0) {
                out += static_cast<char>(hexValue(s_[i_]) * 16 + hexValue(s_[i_ + 1]));
                i_ += 2;
            } else {
                throw SourceError(line_, std::string("unknown escape '\\") + e + "' in string");
            }
        }
        return {TokenKind::String, out, line_};
    }

    const std::string& s_;
    std::size_t i_ = 0;
    int line_ = 1;
};

bool isOpen(const Token& t) { return t.kind == TokenKind::Punct && (t.text == "[" || t.text == "("); }
bool isClose(const Token& t) { return t.kind == TokenKind::Punct && (t.text == "]" || t.text == ")"); }

}  // namespace

std::vector<Statement> splitStatements(const std::string& text) {
    std::vector<RawToken> raw = Lexer(text).run();
    std::vector<Statement> out;
    int depth = 0;
    int openedAt = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const Token& t = raw[i].token;
        const bool parameterLine = raw[i].firstOnLine && t.kind == TokenKind::Word && i + 1 < raw.size() &&
                                   raw[i + 1].token.kind == TokenKind::Punct && raw[i + 1].token.text == "=";
        // Example: "SpikesOp" on one line, "size=2" on the next, and "track=[(0,1)," followed by
        // "(2,3)]" on two more lines form one statement. A parameter line that comes before any
        // statement starts its own.
        const bool continues = depth > 0 || (parameterLine && !out.empty());
        if (raw[i].firstOnLine && !continues) out.push_back({t.line, {}});
        if (isOpen(t)) {
            if (depth++ == 0) openedAt = t.line;
        } else if (isClose(t)) {
            if (--depth < 0) throw SourceError(t.line, "'" + t.text + "' without an opening bracket");
        }
        // out is never empty here. The first token is first on its line and, with depth 0 and no
        // statement yet, it starts one.
        out.back().tokens.push_back(t);
    }
    // Points at the line where the outermost still-open bracket was opened.
    if (depth > 0) throw SourceError(openedAt, "bracket opened here is never closed");
    return out;
}

}  // namespace zemb::contentasm
