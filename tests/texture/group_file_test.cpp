// Checked reading of group files (zembtool's input).
#include "texture/group_file.h"
#include "texture_test_support.h"

namespace zemb::test {
namespace {

using GroupFileTest = TextureTest;

// Returns a with b appended, so a keep list can be placed after a group stream.
Bytes join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The keep list {2, 0, 1} is a count byte followed by that many slots; the parsed keepList keeps
// all three bytes, count included. The stream part must come back with exactly its own length.
TEST_F(GroupFileTest, SplitsStreamAndKeepList) {
    const Bytes stream = groupStream({record(0, {0, 1, 3, 255, 255, 255}), textRecord(1, "hi", 0, 0, 9, 1, 2, 3)});
    GroupFile file = parseGroupFile(join(stream, {2, 0, 1}));
    EXPECT_EQ(file.error, "");
    EXPECT_EQ(file.group.stream.size(), stream.size());
    EXPECT_EQ(file.group.keepList.size(), 3u);
    EXPECT_TRUE(file.hasKeepList);
    // With nothing after the stream's last record there is no keep list, and that is not an error.
    file = parseGroupFile(stream);
    EXPECT_EQ(file.error, "");
    EXPECT_FALSE(file.hasKeepList);
}

// Slot 29, the last one, is accepted in a record and in the keep list (30 is not: below).
TEST_F(GroupFileTest, LastSlotIsAccepted) {
    // Type 5 (CombineOp) with slot 29 in all three slot parameters; the keep list then names slots
    // 29 and 0.
    const GroupFile file = parseGroupFile(join(groupStream({record(5, {29, 29, 29, 0})}), {2, 29, 0}));
    EXPECT_EQ(file.error, "");
    EXPECT_TRUE(file.hasKeepList);
}

TEST_F(GroupFileTest, FaultsAreNamed) {
    const Bytes plasma = record(0, {0, 1, 3, 255, 255, 255});
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    };
    // Offsets count bytes from the file's start: byte 0 is the operator count and the first
    // record's type byte sits at 1. A PlasmaOp record is 7 bytes (type, slot, two single bytes and
    // an RGB triple at its 4th to 6th bytes). So "cut record" fails at offset 5, where the triple
    // starts with one byte left. With one plasma, the keep list's count byte is at 8, its slots at
    // 9 onward, and a byte past them at 10.
    const Case cases[] = {
        {"empty", {}, "empty file: no operator count"},
        {"missing record", {2, 0, 0, 1, 3, 255, 255, 255}, "offset 8: stream truncated: operator 1 of 2 missing"},
        {"cut record", {1, 0, 0, 1, 3, 255}, "offset 5: parameter 3 (triple) runs past the end of the stream"},
        {"slot 30", groupStream({record(0, {30, 1, 3, 255, 255, 255})}), "offset 1: PlasmaOp parameter 0: slot 30 is not below 30"},
        {"source slot", groupStream({record(5, {0, 1, 200, 0})}), "offset 1: CombineOp parameter 2: slot 200 is not below 30"},
        {"no columns", groupStream({record(11, {0, 0, 0, 4, 1, 1, 1})}), "offset 1: CheckerOp: 0 columns"},
        {"no rows", groupStream({record(11, {0, 0, 4, 0, 1, 1, 1})}), "offset 1: CheckerOp: 0 rows"},
        {"mesh type", {1, 17, 0, 0, 0}, "offset 1: type id 17 (SphereMeshOp) is not a texture operator"},
        {"unknown type", {1, 99}, "offset 1: type id 99 is not a texture operator"},
        {"keep cut", join(groupStream({plasma}), {3, 0, 1}), "offset 8: keep list truncated: 3 slots announced, 2 present"},
        {"keep trailing", join(groupStream({plasma}), {1, 0, 7}), "offset 10: 1 byte after the keep list"},
        {"keep slot", join(groupStream({plasma}), {2, 0, 30}), "offset 10: kept slot 30 is not below 30"},
        {"keep many", join(groupStream({plasma}), {11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         "offset 8: too many kept images: 11 (at most 10)"},
    };
    // The case name goes into the failure message, so a failing row can be told apart in the
    // shared loop.
    for (const Case& c : cases) EXPECT_EQ(parseGroupFile(c.bytes).error, c.error) << c.what;
}

// The cost in image passes (one visit of every pixel of a 256 x 256 image):
// one per operator, a blur one per box pass (at least one), cells one more per
// started eight points. The totals below are counted by hand.
TEST_F(GroupFileTest, CostCountsImagePasses) {
    const Bytes plasma = record(0, {0, 1, 3, 255, 255, 255});
    const Bytes checker = record(11, {1, 0, 4, 4, 1, 1, 1});
    // The third BlurOp parameter is the pass count that the cost charges; 0 still costs one pass.
    auto blur = [](int passes) { return record(1, {2, 0, passes}); };
    // CellsOp stores its point count minus 10, so points - 10 must fit a byte: 10 to 265. Cost is
    // 1 plus one per started eight points: 265 points give 1 + 34 = 35, and 26 points give 1 + 4 =
    // 5.
    auto cells = [](int points) { return record(9, {3, points - 10, 7, 1, 255, 255, 255}); };
    struct Case {
        const char* what;
        Bytes bytes;
        int cost;
    };
    const Case cases[] = {
        {"nothing", groupStream({}), 0},
        {"one plasma", groupStream({plasma}), 1},
        {"plasma and checker", groupStream({plasma, checker}), 2},
        {"blur of 0 passes still reads and writes", groupStream({blur(0)}), 1},
        {"blur of 1 pass", groupStream({blur(1)}), 1},
        {"blur of 40 passes", groupStream({plasma, blur(40)}), 41},
        {"cells, 10 points: two rounds of eight", groupStream({cells(10)}), 3},
        {"cells, 16 points: exactly two rounds", groupStream({cells(16)}), 3},
        {"cells, 17 points", groupStream({cells(17)}), 4},
        {"cells, 265 points", groupStream({cells(265)}), 35},
        {"a mix", groupStream({plasma, blur(3), cells(26), checker, blur(2)}), 1 + 3 + 5 + 1 + 2},
        {"exactly at the limit", groupStream({plasma, blur(100), blur(27)}), 128},
    };
    for (const Case& c : cases) {
        const GroupFile file = parseGroupFile(c.bytes);
        EXPECT_EQ(file.error, "") << c.what;
        EXPECT_EQ(file.cost, c.cost) << c.what;
    }
}

// A group beyond the cost limit is refused at the record that takes it past (a
// single 255-pass blur already is: twice the limit).
TEST_F(GroupFileTest, GroupBeyondTheCostLimitIsRefused) {
    // Record sizes set the error offsets below. With the count byte at 0, a plasma at 1..7,
    // blur(100) at 8..11 and blur(28) at 12 give 1 + 100 + 28 = 129 at offset 12. blur(128) at
    // 1..4 puts the following plasma at 5.
    const Bytes plasma = record(0, {0, 1, 3, 255, 255, 255});  // 7 bytes
    auto blur = [](int passes) { return record(1, {2, 0, passes}); };  // 4 bytes
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    };
    const Case cases[] = {
        {"one pass over", groupStream({plasma, blur(100), blur(28)}),
         "offset 12: BlurOp brings the group's cost to 129 image passes, beyond the limit of 128"},
        {"a plasma after a full group", groupStream({blur(128), plasma}),
         "offset 5: PlasmaOp brings the group's cost to 129 image passes, beyond the limit of 128"},
        {"a single heavy blur", groupStream({blur(255)}),
         "offset 1: BlurOp brings the group's cost to 255 image passes, beyond the limit of 128"},
    };
    for (const Case& c : cases) EXPECT_EQ(parseGroupFile(c.bytes).error, c.error) << c.what;

    // The heavy case: 230 blurs of 255 passes, refused at the first.
    Bytes heavy = {230};
    for (int i = 0; i < 230; ++i) heavy = join(heavy, blur(255));
    EXPECT_EQ(parseGroupFile(heavy).error,
              "offset 1: BlurOp brings the group's cost to 255 image passes, beyond the limit of 128");
}

}  // namespace
}  // namespace zemb::test
