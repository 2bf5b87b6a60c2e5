/*
 * Checks counted, which writes a number followed by the singular noun for exactly one and the
 * plural otherwise, and countNoun, which gives that noun alone. The plural is the given form, or
 * else the singular with 's' added.
 */
#include "platform/system/counted.h"

#include <gtest/gtest.h>

namespace zemb {
namespace {

// English: one takes the singular; zero and every other count the plural.
TEST(Counted, SingularOnlyForOne) {
    struct Case {
        long long n;
        const char* one;
        const char* many;
        const char* expected;
    };
    const Case cases[] = {
        {0, "frame", nullptr, "0 frames"},     {1, "frame", nullptr, "1 frame"},
        {2, "frame", nullptr, "2 frames"},     {11, "byte", nullptr, "11 bytes"},
        {1, "entry", "entries", "1 entry"},    {0, "entry", "entries", "0 entries"},
        {21, "entry", "entries", "21 entries"}, {1000000, "operator", nullptr, "1000000 operators"},
    };
    for (const Case& c : cases) {
        // A null many selects the two-argument form, which builds the plural itself.
        const std::string got = c.many ? counted(c.n, c.one, c.many) : counted(c.n, c.one);
        EXPECT_EQ(got, c.expected) << c.n << " " << c.one;
    }
    EXPECT_EQ(countNoun(1, "problem"), "problem");
    EXPECT_EQ(countNoun(3, "problem"), "problems");
    EXPECT_EQ(countNoun(3, "entry", "entries"), "entries");
}

}  // namespace
}  // namespace zemb
