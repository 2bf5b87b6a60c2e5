// Source text repeated in a message is escaped so that the message stays one
// line: control characters and stray bytes become escapes, printable text and
// UTF-8 stay as written.
#include <gtest/gtest.h>

#include <string>

#include "content/asm/echo_text.h"

namespace zemb::contentasm {
namespace {

TEST(EchoTextTest, EscapesEveryControlCharacterAndStrayByte) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x01", "\\x01"},
        {"\a\b", "\\x07\\x08"},
        {"\t", "\\t"},
        {"\n", "\\x0a"},
        {"\v\f", "\\x0b\\x0c"},
        {"\r", "\\x0d"},
        {"\x1b[2J", "\\x1b[2J"},
        {"\x1f", "\\x1f"},
        {" ~", " ~"},
        {"\x7f", "\\x7f"},
        {"back\\slash \"q\"", "back\\slash \"q\""},
        // UTF-8 stays; bytes outside a whole sequence are escaped one by one.
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5"},
        {"\xc3", "\\xc3"},
        {"\xc3(", "\\xc3("},
        {"\x80", "\\x80"},
        {"\xc0\xaf", "\\xc0\\xaf"},
        {"\xf5\x80\x80", "\\xf5\\x80\\x80"},
        {"\xff", "\\xff"},
        {"\xe2\x82", "\\xe2\\x82"},
        // The reported case: a newline escape inside a quoted string.
        {"x\n3\tthis line is fine\n200\tand another", "x\\x0a3\\tthis line is fine\\x0a200\\tand another"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        EXPECT_EQ(escapeControls(c.in), c.out);
    }
}

TEST(EchoTextTest, NoByteBelowSpaceSurvives) {
    for (int c = 0; c < 0x20; ++c) {
        const std::string out = escapeControls(std::string(1, char(c)));
        for (char o : out) EXPECT_GE(static_cast<unsigned char>(o), 0x20) << "byte " << c;
    }
}

}  // namespace
}  // namespace zemb::contentasm
