// Numbers and names as the source text writes them: the shortest decimal that
// reads back to the same stored byte or word, and the named values of
// material stages and blend modes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zemb::contentasm {

// Shortest decimal text d such that round(d / step) == units (step > 0).
std::string formatSteps(long units, double step);
// A word of a word track (w / 64) as exact decimal text.
std::string formatWord(std::int16_t word);
// A byte-track value (b / 255) in the fewest digits that round back to b.
std::string formatUnit(std::uint8_t byte);
// A float in the fewest digits that read back to the same bits.
std::string formatFloat(float value);

// Parses a whole token as an integer (decimal or 0x hex); nothing on failure.
std::optional<long> parseInteger(const std::string& text);
// Parses a whole token as a real number; nothing on failure.
std::optional<double> parseReal(const std::string& text);

// A named value table: name <-> byte.
struct NamedValue {
    const char* name;
    int value;
};
// The name of value v in the table, or nothing.
std::optional<std::string> nameOf(const NamedValue* table, int v);
// The value of a name in the table, or nothing.
std::optional<int> valueOf(const NamedValue* table, const std::string& name);

// Tables (each ends with a null name).
extern const NamedValue kBlendModes[];     // opaque add add2 alpha
extern const NamedValue kCoordSources[];   // uv normal position reflection
extern const NamedValue kColourOps[];      // D3DTEXTUREOP names
extern const NamedValue kAddressModes[];   // wrap mirror clamp border
extern const NamedValue kAxes[];           // x y z

}  // namespace zemb::contentasm
