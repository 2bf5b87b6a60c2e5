// The content assembler: every content file round-trips through the
// disassembler, the build embeds exactly what it assembles, and authoring
// mistakes are reported with file, line and reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ostream>
#include <string_view>

#include "content/asm/content_asm.h"
#include "content_sources.h"

namespace zemb::test {
namespace {

using contentasm::assemble;
using contentasm::disassemble;

// Assembles every source listed by contentSources, compares the result with the bytes the build
// embedded for that path, then disassembles and reassembles it; identical bytes and kind show the
// disassembler keeps everything the assembler reads.
TEST(AssemblerTest, EveryContentFileRoundTripsAndMatchesTheEmbeddedBytes) {
    for (const ContentSource& source : contentSources()) {
        SCOPED_TRACE(source.path);
        const auto first = assemble(readText(source.path), source.path);
        ASSERT_TRUE(first.ok) << first.error;
        // The embedded bytes come as a pointer and a size and are copied into a vector so
        // EXPECT_EQ can compare and print both sides.
        const std::vector<std::uint8_t> embedded(source.bytes.data, source.bytes.data + source.bytes.size);
        EXPECT_EQ(first.result.bytes, embedded);

        const auto text = disassemble(first.result.bytes.data(), first.result.bytes.size());
        ASSERT_TRUE(text.ok) << text.error;
        // The reassembly is named "disassembly" so a failure points at the generated text, which
        // is printed after the error.
        const auto second = assemble(text.text, "disassembly");
        ASSERT_TRUE(second.ok) << second.error << "\n" << text.text;
        EXPECT_EQ(second.result.bytes, first.result.bytes);
        // Kind tells a texture group from a scene, so the first word of the disassembled text has
        // to carry it through.
        EXPECT_EQ(second.result.kind, first.result.kind);
    }
}

// Named parameters go into the record in the operator's fixed order; this test checks the bytes of
// a whole group and of one bend modifier inside a scene.
TEST(AssemblerTest, WritesTheRecordFormat) {
    // A plasma record and a bend with two byte tracks, as the stream format
    // lays them out; the keep list follows the group stream.
    const auto group = assemble("textures\nPlasmaOp dest=0 roughness=2 seed=128 colour=#3c8c8c\nkeep 0 0\n", "t");
    ASSERT_TRUE(group.ok) << group.error;
    // One operator count, the plasma record, then the keep list: count 2 and slots 0 and 0, since
    // a slot may be kept more than once.
    EXPECT_EQ(group.result.bytes, (std::vector<std::uint8_t>{1, 0, 0, 2, 0x80, 0x3C, 0x8C, 0x8C, 2, 0, 0}));
    // keepListOffset is the index of the keep list's count byte, here 8: the one-byte operator
    // count plus the seven-byte plasma record.
    EXPECT_EQ(group.result.keepListOffset, 8u);

    // amount and direction are byte tracks of (time, value) keys, and their times may be fractions
    // of a clock unit.
    const auto scene = assemble(
        "scene\nmaterial\nend\nobject\n generator BoxMeshOp 1 1 1 0\n"
        " modify BendOp target=0 axis=y amount=[(0, 1) (25.53125, 0)] direction=[(0, 0) (9.3125, 1) (30, 0.011764706)]\n"
        " material 0\nend\n",
        "s");
    ASSERT_TRUE(scene.ok) << scene.error;
    // The bend record as it must appear right after the modifier count, compared as one slice
    // rather than field by field.
    const std::vector<std::uint8_t> bend = {0x15, 0x00, 0x01, 0x08, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x62, 0x06,
                                            0x00, 0x0B, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x54, 0x02, 0xFF, 0x80,
                                            0x07, 0x03};
    const auto& b = scene.result.bytes;
    // 1 count + 24 material + 1 count + 5 box record, then the modifier count.
    ASSERT_GT(b.size(), 32u + bend.size());
    // With 1 + 24 + 1 + 5 = 31 bytes before it, b[31] is the modifier count; the size check above
    // keeps the slice from running past the end.
    EXPECT_EQ(b[31], 1);
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 32, b.begin() + 32 + bend.size()), bend);
}

// Short sources and their bytes assembled by hand from the stream formats: a
// texture group (operator count, records, keep list) and a scene (materials:
// four colours alpha first, power as a little-endian float, wireframe,
// opacity, blend, stages of six bytes; objects: generator, modifiers,
// animators, and the material byte for mesh objects only). Each value kind
// appears: slots, bytes with an offset, scaled bytes, colours, text blobs,
// axes, node names, byte tracks, scalar and vector word tracks, a loop flag.
// Then the disassembler reads the hand-made bytes back to a source that
// assembles to the same bytes.
TEST(AssemblerTest, ShortSourcesGiveTheBytesAssembledByHand) {
    // Each case holds a source, the bytes it must give, and a name used both as the assembler's
    // file name and in the trace.
    struct Case {
        const char* name;
        const char* source;
        std::vector<std::uint8_t> bytes;
    };
    // The scene case holds six objects: a camera, a cylinder with two modifiers, a copy of it, an
    // instancer, a light and a sphere, with material bytes only on the mesh objects.
    const Case cases[] = {
        {"texture group",
         "textures\n"
         "TextOp 2 \"Hi\\n\" 10 20 30 #010203\n"
         "CellsOp dest=1 points=10 seed=0x1f mode=4 colour=#ff0080\n"
         "CellsOp 3 265 7 0 #000000\n"
         "CheckerOp 4 7 255 1 #a0b0c0\n"
         "keep 2 4 2\n",
         {4,                                                            // operators
          13, 2, 3, 0, 'H', 'i', '\n', 10, 20, 30, 0x01, 0x02, 0x03,    // TextOp: blob of 3 bytes
          9, 1, 0, 0x1F, 4, 0xFF, 0x00, 0x80,                           // CellsOp: points 10 stored as 0
          9, 3, 255, 7, 0, 0x00, 0x00, 0x00,                            // points 265 stored as 255
          11, 4, 7, 255, 1, 0xA0, 0xB0, 0xC0,                           // CheckerOp
          3, 2, 4, 2}},                                                 // keep list
        {"scene",
         "scene\n"
         "material glass\n"
         " diffuse #80ff0000\n ambient #01020304\n specular #ffffffff\n emissive #00102030\n"
         " power 20.5\n wireframe 1\n opacity 120\n blend alpha\n"
         " stage texture=9 op=add coords=position addressU=mirror addressV=border alpha=1\n"
         " stage texture=0\n"
         "end\n"
         "material\nend\n"
         "object cam\n generator CameraOp\n"
         " animate NodeAnimatorOp node=cam position=[(0, 1, -2.5, 0.015625) (25, -512, 511.984375, 0)]"
         " rotation=[(0, 0, 0, 0)] scale=[(0, 1, 1, 1)] parent=none\n"
         "end\n"
         "object pillar\n generator CylinderMeshOp 8 1.5 2 0.3 3\n"
         " modify TwistOp self z loop [(0, 3.140625) (10.53125, -4.46875)]\n"
         " modify MapTexCoordsOp pillar 1 scaleU=2 scaleV=0.5 offsetU=3 offsetV=4\n"
         " material 1\nend\n"
         "object\n generator CopyMeshOp source=pillar\n"
         " modify BendOp target=self axis=x amount=[(0, 0.5)] direction=[(0, 1) (2.5, 0)]\n"
         " animate NodeAnimatorOp 2 [(0,0,0,0)] [(0,0,0,0)] [(0,1,1,1)] pillar\n"
         " material glass\nend\n"
         "object\n generator InstancerOp pillar 12 3 1.5 0 127.5 0.5 1 2 4 5\nend\n"
         "object\n generator LightOp 1 #ff8000 #102030 [(0, 10)]\nend\n"
         "object\n generator SphereMeshOp radius=1.4 levels=3 blend=0.5\n material 0\nend\n",
         {2,  // materials
          // glass: diffuse, ambient, specular, emissive (a, r, g, b), power 20.5 = 0x41A40000
          0x80, 0xFF, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x10, 0x20, 0x30,
          0x00, 0x00, 0xA4, 0x41, 1, 120, 3, 2,
          7, 3, 2, 4, 1, 9,     // add, camera-space position, mirror, border, alpha 1, texture 9
          4, 0, 1, 1, 0, 0,     // the defaults: modulate, own coordinates, wrap, wrap
          // the empty material: black, power 0, opacity 255, opaque, no stage
          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0,
          6,  // objects
          // 0: camera, no modifier, one animator, no material byte
          33, 0, 1,
          32, 0,
          0x12, 0x00, 1, 0, 0x00, 0x00, 0x40, 0x00, 0x60, 0xFF, 0x01, 0x00,  // (0, 1, -2.5, 1/64)
          0x40, 0x06, 0x00, 0x80, 0xFF, 0x7F, 0x00, 0x00,                    // (25, -512, 511.984375, 0)
          0x0A, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          0x0A, 0x00, 0, 0, 0, 0, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00,
          255,                                                               // parent none
          // 1: cylinder (radius 15 and height 3 tenths), two modifiers, material 1
          16, 8, 15, 2, 3, 3, 2,
          22, 1, 2, 0x0A, 0x00, 1, 1, 0x00, 0x00, 0xC9, 0x00, 0xA2, 0x02, 0xE2, 0xFE,  // looping
          24, 1, 1, 64, 16, 3, 4,                                                      // scales in 32nds
          0, 1,
          // 2: copy of 1, a bend (0.5 is byte 128), an animator whose parent is 1, material 0
          19, 1, 1,
          21, 2, 0, 0x05, 0x00, 0, 0, 0x00, 0x00, 0x80,
          0x08, 0x00, 1, 0, 0x00, 0x00, 0xFF, 0xA0, 0x00, 0x00,
          1, 32, 2,
          0x0A, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          0x0A, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          0x0A, 0x00, 0, 0, 0, 0, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00,
          1,
          0,
          // 3: instancer of 1, moves and turns in half units, no material byte
          20, 1, 12, 3, 3, 0, 255, 1, 2, 4, 4, 5, 0, 0,
          // 4: light, range 10 = 640 sixty-fourths
          34, 1, 0xFF, 0x80, 0x00, 0x10, 0x20, 0x30, 0x06, 0x00, 0, 0, 0x00, 0x00, 0x80, 0x02, 0, 0,
          // 5: sphere, radius 14 tenths, blend 64 / 128
          17, 14, 3, 64, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = assemble(c.source, c.name);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.result.bytes, c.bytes);

        // Disassembly starts from the hand-made bytes, not the assembler's output, so it is
        // checked even when the first byte comparison has failed.
        const auto text = disassemble(c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(text.ok) << text.error;
        const auto again = assemble(text.text, "disassembly");
        ASSERT_TRUE(again.ok) << again.error << "\n" << text.text;
        // The disassembled text is printed on failure so the line that reassembled differently can
        // be found.
        EXPECT_EQ(again.result.bytes, c.bytes) << text.text;
    }
    // 1 operator count + 13 TextOp bytes + 8 for each of the two CellsOps and the CheckerOp = 38,
    // where the keep list's count byte 3 sits.
    EXPECT_EQ(assemble(cases[0].source, "t").result.keepListOffset, 38u);
}

// Checks name lookup (material 'shiny', object 'cam', 'self') and the defaults a material takes
// when only a stage is given.
TEST(AssemblerTest, NamesResolveAndDefaultsApply) {
    // address=clamp sets address U and address V together, and keyword parameters land in the
    // fixed stage order whatever order they are written in.
    const auto r = assemble(
        "scene\n"
        "material shiny\n stage texture=3 coords=reflection op=add address=clamp alpha=1\nend\n"
        "object cam\n generator CameraOp\n animate NodeAnimatorOp cam [(0,0,0,-5)] [(0,0,0,0)] [(0,1,1,1)] none\nend\n"
        "object ball\n generator SphereMeshOp 1 1 1\n modify SpikesOp self [(0,0.5)] [(0,1)]\n material shiny\nend\n",
        "n");
    ASSERT_TRUE(r.ok) << r.error;
    // Offsets follow the material layout: count at 0, four colours at 1 to 16, power at 17 to 20,
    // then wireframe 21, opacity 22, blend 23, stage count 24 and the six stage bytes at 25 to 30.
    const auto& b = r.result.bytes;
    // Material: zero colours, power 0, wireframe 0, opacity 255, blend 0, one stage.
    EXPECT_EQ(b[21 + 1], 255);
    EXPECT_EQ(b[24], 1);
    // Stage bytes run op, coordinates, address U, address V, alpha, texture, as the scene case
    // shows; here add is 7, reflection 4, clamp 3 for both, alpha 1, texture 3.
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 25, b.begin() + 31), (std::vector<std::uint8_t>{7, 4, 3, 3, 1, 3}));
    // The animator names node 0; the spikes target node 1 (self); the material byte is last.
    EXPECT_EQ(b[31], 2);  // objects
    // b[32] to b[34] hold the camera's generator byte, modifier count 0 and animator count 1, so
    // the animator record starts at 35: type 32, then node 0 from the name 'cam'.
    EXPECT_EQ(b[35], 32);
    EXPECT_EQ(b[36], 0);
    // The sphere object ends with its material byte, and 'shiny', the only material, is number 0.
    EXPECT_EQ(b.back(), 0);
}

TEST(AssemblerTest, BpmLineTakesTrackTimesInBeats) {
    // At 153.6 BPM a beat is 50/64 clock units: beats 0, 8, 8.5 and 32 are clock
    // units 0, 6.25, 6.640625 and 25, and the bytes are the same.
    const char* body =
        "material\nend\nobject\n generator CameraOp\n"
        " animate NodeAnimatorOp self [(%s, 0, 0, -5) (%s, 1, 0, -5)] [(0, 0, 0, 0) (%s, 0, 1, 0)] [(0, 1, 1, 1) (%s, 2, 2, 2)] none\n"
        "end\n";
    // Builds a scene from an optional header line and four key times put into the same body, so
    // the two sources differ only in how the times are written.
    auto source = [&](const char* header, const char* a, const char* b, const char* c, const char* d) {
        char text[512];
        std::snprintf(text, sizeof text, body, a, b, c, d);
        return std::string("scene\n") + header + text;
    };
    const auto beats = assemble(source("bpm 153.6\n", "0", "8", "8.5", "32"), "beats");
    const auto units = assemble(source("", "0", "6.25", "6.640625", "25"), "units");
    ASSERT_TRUE(beats.ok) << beats.error;
    ASSERT_TRUE(units.ok) << units.error;
    // Equal bytes show the bpm line changes only how times are read; no bpm value goes into the
    // stream.
    EXPECT_EQ(beats.result.bytes, units.result.bytes);
}

// One row of the error table: a whole source and the exact message, location included.
struct ErrorCase {
    const char* source;
    const char* message;
};

// Names a case in test listings (and so in ctest): the first eight words of the
// expected message after its location, run together ("UnknownOperatorPlasmOp").
void PrintTo(const ErrorCase& c, std::ostream* out) {
    std::string_view text = c.message;
    // find returns the first ": ", which in "bad.zsrc:6: ..." is the one after the line number,
    // since the colon before the number has no space after it.
    text.remove_prefix(std::min(text.size(), text.find(": ") + 2));
    int words = 0;
    bool inWord = false;
    for (const char ch : text) {
        // Letters and digits count as word characters, so a number such as 256 forms a word, while
        // quotes, dots and spaces only end words.
        const bool letter = std::isalnum(static_cast<unsigned char>(ch)) != 0;
        // A ninth word stops output before its first letter, which keeps long messages to a short
        // name.
        if (letter && !inWord && ++words > 8) break;
        // Only the first character of each word is upper-cased; the rest keep their case, so
        // 'PlasmOp' stays as written.
        if (letter) *out << (inWord ? ch : static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
        inWord = letter;
    }
}

// Empty fixture: the ErrorCase parameter carries all the data.
class AssemblerErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(AssemblerErrorTest, ReportsFileLineAndReason) {
    // Every source is named bad.zsrc, so each expected message begins with that name and the line
    // the assembler blames.
    const auto r = assemble(GetParam().source, "bad.zsrc");
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.error, GetParam().message);
}

#define GROUP(ops) "textures\n" ops
#define OBJ(body) "scene\nmaterial\nend\nobject\n" body "end\n"

// Besides range and syntax errors, the table pins the reference rules: names and 'self' must
// resolve, a copy's source must be built earlier, a modifier target must be a mesh, and equal
// track times are refused as well as falling ones. In the bpm cases, clock units are beats times
// 120 over the bpm: at 153.6, beats 8 and 4 give 6.25 and 3.125; at 60, time 300 gives 600, beyond
// 511.984375.
INSTANTIATE_TEST_SUITE_P(
    Table, AssemblerErrorTest,
    ::testing::Values(
        ErrorCase{"", "bad.zsrc:1: empty source: expected 'textures' or 'scene'"},
        ErrorCase{"model\n", "bad.zsrc:1: expected 'textures' or 'scene', found 'model'"},
        ErrorCase{GROUP("PlasmOp 0 1 2 #ffffff\nkeep 0\n"), "bad.zsrc:2: unknown operator 'PlasmOp'"},
        ErrorCase{GROUP("PlasmaOp 0 1 2\nkeep 0\n"), "bad.zsrc:2: PlasmaOp takes 4 parameters, got 3 (missing 'colour')"},
        ErrorCase{GROUP("PlasmaOp 0 1 2 #ffffff 9\nkeep 0\n"), "bad.zsrc:2: PlasmaOp takes 4 parameters, got 5"},
        ErrorCase{GROUP("PlasmaOp 0 1 2 colour=#fff\nkeep 0\n"), "bad.zsrc:2: PlasmaOp colour: expected a colour #rrggbb, not '#fff'"},
        ErrorCase{GROUP("PlasmaOp 0 1 [(0, 1)] #ffffff\nkeep 0\n"), "bad.zsrc:2: PlasmaOp seed: expected a whole number, not a track"},
        ErrorCase{GROUP("PlasmaOp 0 1 2 #ffffff grain=3\nkeep 0\n"), "bad.zsrc:2: PlasmaOp has no parameter 'grain'"},
        ErrorCase{GROUP("PlasmaOp dest=30 1 2 #ffffff\nkeep 0\n"), "bad.zsrc:2: PlasmaOp dest: slot 30 is out of range (image slots are 0 to 29)"},
        ErrorCase{GROUP("PlasmaOp 0 roughness=256 2 #ffffff\nkeep 0\n"), "bad.zsrc:2: PlasmaOp roughness: value 256 is out of range 0 to 255"},
        ErrorCase{GROUP("CheckerOp 0 1 columns=0 1 #ffffff\nkeep 0\n"), "bad.zsrc:2: CheckerOp columns: value 0 is out of range 1 to 255"},
        ErrorCase{GROUP("TextOp 0 \"zemb 1 1 10 #ffffff\nkeep 0\n"), "bad.zsrc:2: unterminated string"},
        ErrorCase{GROUP("PlasmaOp 0 1 2 #ffffff\nkeep 0 1 2 3 4 5 6 7 8 9 10\n"), "bad.zsrc:3: too many kept images: 11 (the texture store holds 10)"},
        ErrorCase{GROUP("PlasmaOp 0 1 2 #ffffff\nkeep 30\n"), "bad.zsrc:3: slot 30 is out of range (image slots are 0 to 29)"},
        ErrorCase{GROUP("PlasmaOp 0 1 2 #ffffff\n"), "bad.zsrc:2: the texture group has no keep list"},
        ErrorCase{GROUP("BoxMeshOp 1 1 1 0\nkeep 0\n"), "bad.zsrc:2: BoxMeshOp is a mesh generator, not a texture operator"},
        ErrorCase{OBJ(" generator SphereMeshOp 1 1 1\n modify SpikesOp self [(0, 0.1) (0, 0.2)] [(0, 1)]\n material 0\n"),
                  "bad.zsrc:6: SpikesOp distance: track times are not strictly increasing (0 after 0)"},
        ErrorCase{OBJ(" generator SphereMeshOp 1 1 1\n modify SpikesOp self [(0, 0.5)] [(0, 0.5) (5, 0.05)]\n material 0\n"),
                  "bad.zsrc:6: SpikesOp spacing: value 0.05 is below 0.1"},
        ErrorCase{OBJ(" generator LightOp 2 #ffffff #ffffff [(0, 10) (5, 0)]\n"),
                  "bad.zsrc:5: LightOp range: value 0 is below 0.015625"},
        ErrorCase{OBJ(" generator SphereMeshOp 1 1 1\n modify BendOp self x [(0, 1.5)] [(0, 1)]\n material 0\n"),
                  "bad.zsrc:6: BendOp amount: value 1.5 is out of range 0 to 1"},
        ErrorCase{OBJ(" generator SphereMeshOp 1 1 1\n modify TwistOp self w [(0, 1)]\n material 0\n"),
                  "bad.zsrc:6: TwistOp axis: expected an axis x, y or z, not 'w'"},
        ErrorCase{OBJ(" generator SphereMeshOp 1 1 1\n modify TwistOp self x [(0, 600)]\n material 0\n"),
                  "bad.zsrc:6: TwistOp angle: value 600 is out of range -512 to 511.984375"},
        ErrorCase{OBJ(" generator SphereMeshOp 1 1 1\n modify TwistOp self x []\n material 0\n"),
                  "bad.zsrc:6: TwistOp angle: a track needs at least one key"},
        ErrorCase{OBJ(" generator SphereMeshOp 1 1 1\n animate NodeAnimatorOp self [(0, 1, 2)] [(0,0,0,0)] [(0,1,1,1)] none\n material 0\n"),
                  "bad.zsrc:6: NodeAnimatorOp position: key 0 has 3 numbers; keys are (time, x, y, z)"},
        ErrorCase{OBJ(" generator SphereMeshOp 1 1 1\n material 1\n"), "bad.zsrc:6: material number 1 is not below the material count 1"},
        ErrorCase{OBJ(" generator SphereMeshOp 1 1 1\n material glass\n"), "bad.zsrc:6: no material named 'glass'"},
        ErrorCase{OBJ(" generator SphereMeshOp 1 1 1\n"), "bad.zsrc:4: a mesh object needs a material"},
        ErrorCase{OBJ(" generator CameraOp\n material 0\n"), "bad.zsrc:6: a CameraOp object makes no mesh and takes no material"},
        ErrorCase{OBJ(" generator SpikesOp 0 [(0, 1)] [(0, 1)]\n"),
                  "bad.zsrc:5: SpikesOp is a mesh modifier; a generator is a mesh generator or a scene object operator"},
        ErrorCase{OBJ(" generator CameraOp\n modify SpikesOp 0 [(0, 1)] [(0, 1)]\n"),
                  "bad.zsrc:6: SpikesOp target: node 0 is not a mesh"},
        ErrorCase{OBJ(" generator CopyMeshOp source=self\n material 0\n"),
                  "bad.zsrc:5: CopyMeshOp source: node 0 must come before the copy (it is built first)"},
        ErrorCase{OBJ(" generator CameraOp\n animate NodeAnimatorOp 3 [(0,0,0,0)] [(0,0,0,0)] [(0,1,1,1)] none\n"),
                  "bad.zsrc:6: NodeAnimatorOp node: node 3 is not an object of this scene (1 object)"},
        ErrorCase{OBJ(" generator CylinderMeshOp 8 1 1 1 flags=3\n modify TaperOp self 3 [(0,0.5)] [(0,0.5)]\n material 0\n"),
                  "bad.zsrc:6: TaperOp flags: axis bits 0-1 are 3; they must be 0 (x), 1 (y) or 2 (z)"},
        ErrorCase{"scene\nmaterial\n stage texture=10\nend\n", "bad.zsrc:3: stage texture 10 is out of range 0 to 9"},
        ErrorCase{"scene\nmaterial\n stage texture=1\n stage texture=1\n stage texture=1\n stage texture=1\nend\n",
                  "bad.zsrc:6: a material has at most 3 stages"},
        ErrorCase{"scene\nmaterial\n blend glow\nend\n", "bad.zsrc:3: unknown blend mode 'glow'"},
        ErrorCase{"scene\nmaterial\n diffuse #ffffff\nend\n",
                  "bad.zsrc:3: material colours are written #aarrggbb (alpha first), not 'ffffff'"},
        ErrorCase{"scene\nobject\n generator CameraOp\n", "bad.zsrc:3: object without 'end'"},
        ErrorCase{"scene\nobject\n modify CameraOp\nend\n", "bad.zsrc:3: the generator comes first in an object"},
        ErrorCase{OBJ(" generator CameraOp\n animate NodeAnimatorOp self [(0,0,0,0) [(0,0,0,0)] [(0,1,1,1)] none\n"),
                  "bad.zsrc:6: bracket opened here is never closed"},
        ErrorCase{OBJ(" generator CameraOp\n animate NodeAnimatorOp self [(0,0,0,0) (0 1)] [(0,0,0,0)] [(0,1,1,1)] none\n"),
                  "bad.zsrc:6: NodeAnimatorOp position: key 1 has 2 numbers; keys are (time, x, y, z)"},
        ErrorCase{"scene\nbpm 120\nbpm 140\n", "bad.zsrc:3: a second bpm line (the first is on line 2)"},
        ErrorCase{"scene\nbpm fast\n", "bad.zsrc:2: bpm takes a number of beats per minute from 1 to 1000, not 'fast'"},
        ErrorCase{"scene\nbpm 0\n", "bad.zsrc:2: bpm takes a number of beats per minute from 1 to 1000, not '0'"},
        ErrorCase{OBJ(" generator CameraOp\n") "bpm 120\n",
                  "bad.zsrc:7: bpm comes before the objects, so every track reads the same way"},
        ErrorCase{"scene\nbpm 153.6\nmaterial\nend\nobject\n generator SphereMeshOp 1 1 1\n"
                  " modify TwistOp self x [(8, 1) (4, 0)]\n material 0\nend\n",
                  "bad.zsrc:7: TwistOp angle: track times are not strictly increasing (beat 4 after beat 8, 3.125 after 6.25 clock units)"},
        ErrorCase{"scene\nbpm 60\nmaterial\nend\nobject\n generator SphereMeshOp 1 1 1\n"
                  " modify TwistOp self x [(300, 1)]\n material 0\nend\n",
                  "bad.zsrc:7: TwistOp angle: time 300 is 600 clock units, out of range -512 to 511.984375"}));

// The disassembler reports a byte offset instead of a file and line, since it reads bytes, not
// text.
TEST(DisassemblerTest, RejectsBytesItCannotWriteAsSource) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    // The last case is the plasma group with a keep list of one slot and then one extra byte, so
    // the fault is at offset 10, just past the keep list.
    const Case cases[] = {
        {{}, "offset 0: stream ends inside the operator count"},
        {{1, 40}, "offset 1: unknown operator type 40"},
        // A scene object whose animator track claims more keys than it holds.
        {{0, 1, 33, 0, 1, 32, 0, 10, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "offset 7: track's last-key byte 1 disagrees with its 1 key"},
        {{1, 0, 0, 2, 0x80, 0x3C, 0x8C, 0x8C, 1, 0, 7}, "offset 10: bytes after the keep list"},
    };
    for (const Case& c : cases) {
        const auto r = disassemble(c.bytes.data(), c.bytes.size());
        // Both the failure and the exact text are checked, so the offsets must keep pointing at
        // the byte that stopped the read.
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
    }
}

}  // namespace
}  // namespace zemb::test
