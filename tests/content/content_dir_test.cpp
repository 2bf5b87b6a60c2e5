// Content read from a directory at run time: a copy of content/ gives exactly
// the embedded bytes, missing files fall back, and every broken file is
// reported with its name (and line) instead of reaching the demo.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/content_dir.h"
#include "content/embedded.h"
#include "content_sources.h"
#include "music/xm_writer.h"

namespace zemb {
namespace {

namespace fs = std::filesystem;

// ZEMB_SOURCE_DIR comes from the build, so these tests read the project's own content folder.
const fs::path kContentRoot = fs::path(ZEMB_SOURCE_DIR) / "content";

// A fresh, empty directory per test, removed afterwards.
class ContentDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name make the folder unique per process and test, and removing
        // it first clears anything an earlier run left behind.
        dir_ = fs::temp_directory_path() /
               ("zemb-content-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void copyContent() {
        // Copies the three content subfolders whole, giving a directory laid out as the loader
        // expects.
        for (const char* sub : {"textures", "scenes", "music"})
            fs::copy(kContentRoot / sub, dir_ / sub, fs::copy_options::recursive);
    }
    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((dir_ / relative).parent_path());
        // Binary mode writes the text byte for byte, so line-ending translation cannot change the
        // bytes the loader reads.
        std::ofstream(dir_ / relative, std::ios::binary) << text;
    }
    void writeBytes(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
        fs::create_directories((dir_ / relative).parent_path());
        std::ofstream(dir_ / relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // As the loader names files: joined with the system's separator.
    std::string path(const std::string& relative) const { return (dir_ / relative).make_preferred().string(); }

    fs::path dir_;
};

std::vector<std::uint8_t> bytesOf(EmbeddedBytes b) { return {b.data, b.data + b.size}; }

// Every group, every scene and the module must equal the embedded bytes; parts are printed from 1
// to match the file names part1 to part6.
void expectEmbedded(const ContentFiles& files) {
    for (int g = 0; g < kTextureGroupCount; ++g) EXPECT_EQ(files.groups[g], bytesOf(textureGroupFile(g))) << "group " << g;
    for (int p = 0; p < kPartCount; ++p) EXPECT_EQ(files.scenes[p], bytesOf(sceneStream(p))) << "part " << p + 1;
    EXPECT_EQ(files.module, bytesOf(moduleBytes()));
}

TEST_F(ContentDirTest, ACopyOfContentGivesTheEmbeddedBytes) {
    copyContent();
    const ContentLoad load = loadContentDirectory(dir_.string());
    ASSERT_TRUE(load.ok()) << load.errors.front();
    expectEmbedded(load.files);
    // sceneSources records which file each scene came from; part3.zsrc fills index 2 because parts
    // are numbered from 1 and indexes from 0.
    EXPECT_EQ(load.files.sceneSources[2], path("scenes/part3.zsrc"));
    EXPECT_EQ(load.files.moduleSource, path("music/score.txt")) << "the score goes through the module generator";
}

TEST_F(ContentDirTest, AnEmptyDirectoryIsTheEmbeddedContent) {
    const ContentLoad load = loadContentDirectory(dir_.string());
    ASSERT_TRUE(load.ok());
    expectEmbedded(load.files);
    // An empty source name marks an item that fell back to the embedded content.
    for (const auto& source : load.files.sceneSources) EXPECT_EQ(source, "");
}

TEST_F(ContentDirTest, OneSceneOverriddenTheRestFallsBack) {
    const std::string source = test::readText((kContentRoot / "scenes/part1.zsrc").string());
    write("scenes/part3.zsrc", source);
    const ContentLoad load = loadContentDirectory(dir_.string());
    ASSERT_TRUE(load.ok()) << load.errors.front();
    // The loader places files by name, not by content: part3.zsrc holding part 1's text gives part
    // 1's bytes at index 2.
    EXPECT_EQ(load.files.scenes[2], bytesOf(sceneStream(0))) << "part 3 now holds part 1's scene";
    for (int p : {0, 1, 3, 4, 5}) EXPECT_EQ(load.files.scenes[p], bytesOf(sceneStream(p)));
    EXPECT_EQ(load.files.sceneSources[2], path("scenes/part3.zsrc"));
    EXPECT_EQ(load.files.sceneSources[0], "");
}

TEST_F(ContentDirTest, AssembledBinFilesAreReadAsTheyAre) {
    // A .bin file is taken as an assembled stream; group files number from 0, so group1.bin fills
    // index 1, and part2.bin fills index 1 as well.
    writeBytes("scenes/part2.bin", bytesOf(sceneStream(4)));
    writeBytes("textures/group1.bin", bytesOf(textureGroupFile(1)));
    const ContentLoad load = loadContentDirectory(dir_.string());
    ASSERT_TRUE(load.ok()) << load.errors.front();
    EXPECT_EQ(load.files.scenes[1], bytesOf(sceneStream(4)));
    EXPECT_EQ(load.files.groupSources[1], path("textures/group1.bin"));
}

TEST_F(ContentDirTest, AnEditedColourChangesTheBytes) {
    std::string source = test::readText((kContentRoot / "scenes/part1.zsrc").string());
    const auto at = source.find("diffuse #");
    ASSERT_NE(at, std::string::npos);
    // at + 9 skips the nine characters of "diffuse #", and the eight characters replaced are the
    // #aarrggbb digits.
    source.replace(at + 9, 8, "ff10ff10");
    write("scenes/part1.zsrc", source);
    const ContentLoad load = loadContentDirectory(dir_.string());
    ASSERT_TRUE(load.ok()) << load.errors.front();
    EXPECT_NE(load.files.scenes[0], bytesOf(sceneStream(0)));
}

struct BrokenFile {
    const char* file;
    const char* text;
    const char* expected;  // the start of the message after the path
};

class BrokenContent : public ContentDirTest, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(BrokenContent, IsReportedWithItsFileAndLine) {
    const BrokenFile& c = GetParam();
    // Only the one broken file is written, so every other item falls back and the single error
    // must come from it.
    write(c.file, c.text);
    const ContentLoad load = loadContentDirectory(dir_.string());
    ASSERT_FALSE(load.ok());
    ASSERT_EQ(load.errors.size(), 1u);
    // The message starts with the full path in the system's form, followed by the line or offset
    // part given in expected.
    EXPECT_EQ(load.errors[0].rfind(path(c.file) + c.expected, 0), 0u) << load.errors[0];
}

// The cases cover a file of the wrong kind for its folder, a scene that assembles but fails the
// scene check, a .bin reported by offset, a bad score and a bad module; names are caseN because
// test names take only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenContent,
    ::testing::Values(
        BrokenFile{"scenes/part2.zsrc", "scene\nobject\n  generator NoSuchOp\nend\n", ":3: "},
        BrokenFile{"scenes/part4.zsrc", "textures\nPlasmaOp dest=0 roughness=2 seed=1 colour=#ffffff\nkeep 0\n",
                   ":1: expected a scene"},
        BrokenFile{"textures/group2.zsrc", "scene\n", ":1: expected a texture group"},
        BrokenFile{"textures/group0.zsrc", "textures\nPlasmaOp dest=40\nkeep 0\n", ":2: "},
        BrokenFile{"scenes/part1.zsrc", "scene\n", ":1: the scene has no camera"},  // assembles, but fails the check
        BrokenFile{"scenes/part5.bin", "\x01\x02", ": offset"},
        BrokenFile{"music/score.txt", "this is not a score\n", ":1: "},
        BrokenFile{"music/song.xm", "not a module", ": "}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ContentDirTest, EveryBrokenFileIsReported) {
    write("scenes/part2.zsrc", "scene\nbogus\n");
    write("scenes/part6.zsrc", "nonsense\n");
    const ContentLoad load = loadContentDirectory(dir_.string());
    ASSERT_EQ(load.errors.size(), 2u);
    // Loading goes on past the first broken file, and the errors come in order, part2 before
    // part6.
    EXPECT_EQ(load.errors[0].rfind(path("scenes/part2.zsrc") + ":2:", 0), 0u) << load.errors[0];
    EXPECT_EQ(load.errors[1].rfind(path("scenes/part6.zsrc") + ":1:", 0), 0u) << load.errors[1];
}

TEST_F(ContentDirTest, TwoModulesAreAmbiguous) {
    const std::vector<std::uint8_t> module = bytesOf(moduleBytes());
    writeBytes("music/a.xm", module);
    // Two .xm files are refused as ambiguous even when their bytes are identical.
    writeBytes("music/b.xm", module);
    const ContentLoad load = loadContentDirectory(dir_.string());
    ASSERT_EQ(load.errors.size(), 1u);
    EXPECT_NE(load.errors[0].find("more than one .xm"), std::string::npos) << load.errors[0];
}

TEST_F(ContentDirTest, AModuleWinsOverTheScore) {
    // A small module: one pattern and one instrument built from an eight-sample waveform, written
    // out with writeXm.
    XmModule small;
    small.patterns.resize(1);
    small.instruments.push_back(simpleInstrument({0, 50, 100, 50, 0, -50, -100, -50}));
    const std::vector<std::uint8_t> module = writeXm(small);
    writeBytes("music/tune.xm", module);
    fs::create_directories(dir_ / "music");
    // With both an .xm file and the score present, the module bytes must equal the .xm file's and
    // moduleSource must name it.
    fs::copy(kContentRoot / "music/score.txt", dir_ / "music/score.txt");
    const ContentLoad load = loadContentDirectory(dir_.string());
    ASSERT_TRUE(load.ok()) << load.errors.front();
    EXPECT_EQ(load.files.module, module);
    EXPECT_EQ(load.files.moduleSource, path("music/tune.xm"));
}

TEST_F(ContentDirTest, TooManyKeptImagesOverAllGroups) {
    // Ten kept images fit one group's limit of ten, so the error comes from adding the images kept
    // by the groups that fall back to the embedded content.
    write("textures/group3.zsrc",
          "textures\nPlasmaOp dest=0 roughness=2 seed=1 colour=#ffffff\nkeep 0 0 0 0 0 0 0 0 0 0\n");
    const ContentLoad load = loadContentDirectory(dir_.string());
    ASSERT_EQ(load.errors.size(), 1u);
    EXPECT_NE(load.errors[0].find("keep"), std::string::npos) << load.errors[0];
}

TEST_F(ContentDirTest, AMissingDirectoryIsAnError) {
    // A path that does not exist gives exactly one error, naming that path.
    const ContentLoad load = loadContentDirectory(path("nowhere"));
    ASSERT_EQ(load.errors.size(), 1u);
    EXPECT_EQ(load.errors[0], path("nowhere") + ": not a directory");
}

TEST_F(ContentDirTest, TheWatchedPathsCoverEveryItem) {
    write("music/extra.xm", "x");
    // contentFilePaths lists each item's possible files whether or not they exist, such as
    // group3.bin and part6.bin here, plus the .xm files actually present.
    const std::vector<std::string> paths = contentFilePaths(dir_.string());
    for (const char* relative : {"textures/group0.zsrc", "textures/group3.bin", "scenes/part1.zsrc", "scenes/part6.bin",
                                 "music/score.txt", "music/extra.xm"})
        EXPECT_NE(std::find(paths.begin(), paths.end(), path(relative)), paths.end()) << relative;
}

// The module list takes regular files whose extension is .xm: not a name that
// is only ".xm" (a hidden file without extension), nor a folder, nor ".xm.txt".
TEST_F(ContentDirTest, TheModuleListTakesXmFilesOnly) {
    write("music/.xm", "x");
    write("music/notes.xm.txt", "x");
    fs::create_directories(dir_ / "music/folder.xm");
    write("music/tune.xm", "x");
    write("music/a.b.xm", "x");
    std::vector<std::string> modules;
    for (const std::string& p : contentFilePaths(dir_.string()))
        if (p.size() > 3 && p.compare(p.size() - 3, 3, ".xm") == 0) modules.push_back(p);
    EXPECT_EQ(modules, (std::vector<std::string>{path("music/a.b.xm"), path("music/tune.xm")}));
}

// A folder given with a separator at its end, or none at all (the working
// folder), names its files as a path joins them.
TEST_F(ContentDirTest, PathsJoinAsTheSystemJoinsThem) {
    // A trailing separator is not doubled, an empty folder gives paths relative to the working
    // folder, and a folder that does not exist still gets its paths; the list starts with
    // group0.zsrc and ends with music/score.txt.
    EXPECT_EQ(contentFilePaths(dir_.string() + "/").front(), path("textures/group0.zsrc"));
    EXPECT_EQ(contentFilePaths("").front(), fs::path("textures/group0.zsrc").make_preferred().string());
    EXPECT_EQ(contentFilePaths("d").back(), (fs::path("d") / "music/score.txt").make_preferred().string());
}

// What the loader sees of a path: a file with its size, a folder, or nothing.
TEST_F(ContentDirTest, PathInfoTellsFilesFromFolders) {
    write("scenes/part2.zsrc", "12345");
    struct Case {
        std::string relative;
        bool file, directory;
        std::uint64_t size;
    };
    // A trailing separator still names the folder, and a missing path reports neither kind, with
    // size 0.
    for (const Case& c : {Case{"scenes/part2.zsrc", true, false, 5}, Case{"scenes", false, true, 0},
                          Case{"scenes/", false, true, 0}, Case{"nothing", false, false, 0}}) {
        const PathInfo info = pathInfo(path(c.relative));
        EXPECT_EQ(info.file, c.file) << c.relative;
        EXPECT_EQ(info.directory, c.directory) << c.relative;
        EXPECT_EQ(info.size, c.size) << c.relative;
    }
}

// A folder where a scene file would be is not a file: the embedded scene stays.
TEST_F(ContentDirTest, AFolderNamedLikeASceneIsPassedOver) {
    fs::create_directories(dir_ / "scenes/part2.zsrc");
    // The folder is passed over rather than reported, and every item still equals the embedded
    // bytes.
    const ContentLoad load = loadContentDirectory(dir_.string());
    ASSERT_TRUE(load.ok()) << load.errors.front();
    expectEmbedded(load.files);
}

// Files above 64 MiB are refused before they are read (a sparse file: no disk space used).
TEST_F(ContentDirTest, AFileAboveTheLimitIsTooLarge) {
    write("scenes/part1.bin", "");
    // 64u << 20 is 64 MiB, so the file is one byte over the limit; resize_file extends it without
    // writing any data.
    fs::resize_file(dir_ / "scenes/part1.bin", (64u << 20) + 1);
    const ContentLoad load = loadContentDirectory(dir_.string());
    ASSERT_EQ(load.errors.size(), 1u);
    EXPECT_EQ(load.errors[0], path("scenes/part1.bin") + ": file too large");
}

}  // namespace
}  // namespace zemb
