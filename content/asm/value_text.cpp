/*
 * Turns stored bytes, words and floats into the shortest decimal text that reads back to the same
 * stored value. It also parses whole tokens as integers or reals and maps names to values through
 * tables that end with a null name. Each formatter widens the number of decimals until its text
 * round-trips, and fixed() with trimZeros shapes every candidate.
 */
#include "content/asm/value_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zemb::contentasm {

namespace {

std::string trimZeros(std::string s) {
    // Text without a decimal point is left alone, so "100" keeps its zeros; a value that rounds to
    // -0.00 ends as "0".
    if (s.find('.') == std::string::npos) return s;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

std::string fixed(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return trimZeros(buf);
}

}  // namespace

std::string formatSteps(long units, double step) {
    const double exact = static_cast<double>(units) * step;
    // Tries 0, 1, 2… decimals. For units 3 at step 0.5, 0 decimals gives a whole number, which is
    // an even count of half steps and so never 3. One decimal gives "1.5", which reads back to 3.
    for (int digits = 0; digits < 12; ++digits) {
        std::string text = fixed(exact, digits);
        if (std::llround(std::strtod(text.c_str(), nullptr) / step) == units) return text;
    }
    return fixed(exact, 12);
}

// w / 64 is exact in binary and needs at most six decimals, so 96 gives "1.5" and -32 gives
// "-0.5".
std::string formatWord(std::int16_t word) { return fixed(word / 64.0, 6); }

std::string formatUnit(std::uint8_t byte) { return formatSteps(byte, 1.0 / 255.0); }

std::string formatFloat(float value) {
    // Fixed notation only: the source text has no exponents.
    for (int digits = 0; digits < 50; ++digits) {
        std::string text = fixed(static_cast<double>(value), digits);
        float back = std::strtof(text.c_str(), nullptr);
        // Compares bits, not values, so -0.0 keeps its sign; 0.1f stops at "0.1" because strtof
        // gives back the same bits.
        if (std::memcmp(&back, &value, sizeof value) == 0) return text;
    }
    return fixed(static_cast<double>(value), 50);
}

std::optional<long> parseInteger(const std::string& text) {
    if (text.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    // Base 0 lets strtol read 0x hex and also a leading 0 as octal ("010" is 8). errno catches
    // out-of-range values and end catches trailing text.
    long v = std::strtol(text.c_str(), &end, 0);
    if (errno != 0 || !end || *end != '\0') return std::nullopt;
    return v;
}

std::optional<double> parseReal(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // Hexadecimal integers are welcome; hexadecimal floats and inf/nan are not.
    if (auto i = parseInteger(text)) return static_cast<double>(*i);
    for (char c : text)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' ||
              c == 'E'))
            return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (!end || *end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<std::string> nameOf(const NamedValue* table, int v) {
    // A linear scan up to the null name; if a value or name repeats, the first entry wins.
    for (; table->name; ++table)
        if (table->value == v) return std::string(table->name);
    return std::nullopt;
}

std::optional<int> valueOf(const NamedValue* table, const std::string& name) {
    for (; table->name; ++table)
        if (name == table->name) return table->value;
    return std::nullopt;
}

const NamedValue kBlendModes[] = {{"opaque", 0}, {"add", 1}, {"add2", 2}, {"alpha", 3}, {nullptr, 0}};
const NamedValue kCoordSources[] = {{"uv", 0}, {"normal", 2}, {"position", 3}, {"reflection", 4}, {nullptr, 0}};
const NamedValue kColourOps[] = {{"disable", 1},     {"selectarg1", 2},  {"selectarg2", 3},  {"modulate", 4},
                                 {"modulate2x", 5},  {"modulate4x", 6},  {"add", 7},         {"addsigned", 8},
                                 {"addsigned2x", 9}, {"subtract", 10},   {"addsmooth", 11},  {nullptr, 0}};
const NamedValue kAddressModes[] = {{"wrap", 1}, {"mirror", 2}, {"clamp", 3}, {"border", 4}, {nullptr, 0}};
const NamedValue kAxes[] = {{"x", 0}, {"y", 1}, {"z", 2}, {nullptr, 0}};

}  // namespace zemb::contentasm
