// Whole numbers and WxH sizes as the command line and the page's URL give them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/runtime/option_values.h"

namespace zemb::test {
namespace {

struct NumberCase {
    const char* text;
    std::optional<int> value;  // in 1..100
};

TEST(OptionValues, WholeNumbers) {
    const NumberCase cases[] = {
        {"1", 1},           {"100", 100},        {"42", 42},          {"0", std::nullopt},
        {"101", std::nullopt}, {"", std::nullopt}, {"+5", std::nullopt}, {"-5", std::nullopt},
        {" 5", std::nullopt},  {"5 ", std::nullopt}, {"5x", std::nullopt}, {"0x10", std::nullopt},
        {"0000000000007", 7},  // zeros in front count for nothing, however many
        {"4294967297", std::nullopt},   // 2^32 + 1: too large, not wrapped round to 1
        {"99999999999999999999", std::nullopt},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(parseWholeNumber(c.text, 1, 100), c.value) << '"' << c.text << '"';
}

TEST(OptionValues, Sizes) {
    using Size = std::optional<std::pair<int, int>>;
    const struct {
        const char* text;
        Size size;  // widths 10..20, heights 30..40
    } cases[] = {
        {"10x30", std::pair{10, 30}}, {"20x40", std::pair{20, 40}}, {"15x35", std::pair{15, 35}},
        {"9x30", std::nullopt},       {"21x30", std::nullopt},      {"10x29", std::nullopt},
        {"10x41", std::nullopt},      {"30x10", std::nullopt},      {"10X30", std::nullopt},
        {"10x", std::nullopt},        {"x30", std::nullopt},        {"10x30x", std::nullopt},
        {"1030", std::nullopt},       {"10 x30", std::nullopt},     {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseSize(c.text, 10, 20, 30, 40), c.size) << '"' << c.text << '"';
}

}  // namespace
}  // namespace zemb::test
