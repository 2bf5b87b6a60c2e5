// Content sources checked as the demo reads them: the problems that only the
// stream checks find (after assembling) are reported at source lines, and
// every byte of an assembled stream leads back to the line that wrote it.
#include <gtest/gtest.h>

#include "content/source_check.h"
#include "content_sources.h"

namespace zemb::test {
namespace {

using contentasm::StreamKind;

// A camera (node 0) and two meshes, a box (1) and a sphere (2) whose
// modifier, on line 13, names the box: it assembles, but a modifier changes
// its own object's mesh only.
constexpr const char* kModifierOnAnotherMesh =
    "scene\n"                                          // 1
    "material\n"                                       // 2
    "end\n"                                            // 3
    "object cam\n"                                     // 4
    "  generator CameraOp\n"                           // 5
    "end\n"                                            // 6
    "object box\n"                                     // 7
    "  generator BoxMeshOp 1 1 1 0\n"                  // 8
    "  material 0\n"                                   // 9
    "end\n"                                            // 10
    "object ball\n"                                    // 11
    "  generator SphereMeshOp 1 1 1\n"                 // 12
    "  modify SpikesOp target=box\n"                   // 13
    "    distance=[(0, 0.5)] spacing=[(0, 1)]\n"       // 14
    "  material 0\n"                                   // 15
    "end\n";                                           // 16

TEST(SourceCheckTest, EveryContentSourcePasses) {
    for (const ContentSource& source : contentSources()) {
        SCOPED_TRACE(source.path);
        const SourceCheck check = checkSource(readText(source.path));
        ASSERT_TRUE(check.ok()) << sourceProblemText(source.path, check.problems.front());
        EXPECT_EQ(check.result.bytes, std::vector<std::uint8_t>(source.bytes.data, source.bytes.data + source.bytes.size));
    }
}

TEST(SourceCheckTest, ProblemsAreAtTheirSourceLines) {
    struct Case {
        const char* source;
        std::optional<StreamKind> expected;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        // Found by the scene check, after assembling.
        {"scene\nmaterial\nend\nobject\n  generator BoxMeshOp 1 1 1 0\n  material 0\nend\n", {}, 1,
         "the scene has no camera (no CameraOp object)"},
        {kModifierOnAnotherMesh, {}, 13, "object 2 modifier: SpikesOp targets slot 1, not its object's mesh in slot 2"},
        // Found by the assembler.
        {"scene\nobject\n  generator NoSuchOp\nend\n", {}, 3, "unknown operator 'NoSuchOp'"},
        // Source text repeated in the reason stays on one line: a newline or tab
        // written into a string (or a raw control character) shows as its escape.
        {"scene\nbpm \"x\\n3\\x09this line is fine\\n200\\x09and another\"\n", {}, 2,
         "bpm takes a number of beats per minute from 1 to 1000, not 'x\\x0a3\\tthis line is fine\\x0a200\\tand "
         "another'"},
        {"scene\nobject\n  generator \"Box\\x0d\\x0a1\\x09fake\"\nend\n", {}, 3,
         "unknown operator 'Box\\x0d\\x0a1\\tfake'"},
        {"scene\n\x0b\n", {}, 2, "unexpected character '\\x0b'"},
        // A source of the other kind.
        {"textures\nPlasmaOp 0 1 2 #ffffff\nkeep 0\n", StreamKind::Scene, 1,
         "expected a scene (the file starts with 'scene')"},
        {kModifierOnAnotherMesh, StreamKind::TextureGroup, 1,
         "expected a texture group (the file starts with 'textures')"},
        // Found by the group reader: the blur on line 4 takes the group past its cost
        // (1 + 100 + 28 = 129 image passes, the limit is 128).
        {"textures\nPlasmaOp 0 1 2 #ffffff\nBlurOp 1 0 100\nBlurOp 2 1 28\nkeep 2\n", {}, 4,
         "BlurOp brings the group's cost to 129 image passes, beyond the limit of 128"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const SourceCheck check = checkSource(c.source, c.expected);
        ASSERT_EQ(check.problems.size(), 1u);
        EXPECT_EQ(check.problems[0].line, c.line);
        EXPECT_EQ(check.problems[0].reason, c.reason);
    }
    EXPECT_EQ(sourceProblemText("part1.zsrc", {13, "reason"}), "part1.zsrc:13: reason");
}

TEST(SourceCheckTest, EveryByteLeadsBackToTheLineThatWroteIt) {
    const char* source =
        "scene\n"                                          // 1
        "material\n"                                       // 2
        "  stage texture=1\n"                              // 3
        "end\n"                                            // 4
        "object\n"                                         // 5
        "  generator SphereMeshOp 1 1 1\n"                 // 6
        "  modify SpikesOp target=self\n"                  // 7
        "    distance=[(0, 0.5)\n"                         // 8
        "              (4, 0.25)]\n"                       // 9
        "    spacing=[(0, 1)]\n"                           // 10
        "  material 0\n"                                   // 11
        "end\n";                                           // 12
    const SourceCheck check = checkSource(source);
    ASSERT_EQ(check.problems.size(), 1u);  // no camera: the bytes are there all the same
    const contentasm::Assembled& a = check.result;
    // Material count, 24 material bytes, a stage of 6; the object count; the
    // sphere (type + 3), its modifier count; the spikes record: type, target,
    // the distance track (4 header bytes, then keys of time word + byte), the
    // spacing track; the animator count, the material number.
    const std::size_t spikes = 1 + 24 + 6 + 1 + 4 + 1;
    const struct {
        std::size_t offset;
        int line;
    } marks[] = {
        {0, 1},                        // the material count: the scene
        {1, 2},       {24, 2},         // the material record
        {25, 3},      {30, 3},         // its stage
        {31, 5},                       // the object count: the first object
        {32, 6},      {35, 6},         // the sphere
        {36, 5},                       // the modifier count: the object
        {spikes, 7},  {spikes + 1, 7}, // SpikesOp, its target
        {spikes + 2, 8},               // the distance track's header
        {spikes + 6, 8},  {spikes + 8, 8},  // key 0
        {spikes + 9, 9},  {spikes + 11, 9}, // key 1
        {spikes + 12, 10},             // the spacing track
        {a.bytes.size() - 1, 11},      // the material number
    };
    for (const auto& m : marks) EXPECT_EQ(a.lineAt(m.offset), m.line) << "offset " << m.offset;
}

}  // namespace
}  // namespace zemb::test
