// zembtool release end to end: the released program plays its content exactly
// as `zemb --content DIR` does, --content still wins, a release of a release
// replaces the content, damage is refused with exit 2, and bad content or a
// missing program writes nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/run_command.h"

namespace zemb {
namespace {

namespace fs = std::filesystem;
using test::builtProgram;
using test::runCommand;
using test::slurp;

// The source tree's content folder, from which SetUp builds the two content folders each test
// releases.
const fs::path kContentRoot = fs::path(ZEMB_SOURCE_DIR) / "content";

// Writes the bytes in binary mode, replacing any earlier file.
void spit(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Each test gets a temporary folder with mine/ (only part 2's scene, recoloured) and shipped/ (a
// full copy of textures, scenes and music).
class Release : public ::testing::Test {
protected:
    void SetUp() override {
        zemb_ = builtProgram("zemb");
        tool_ = builtProgram("zembtool");
        if (!std::ifstream(zemb_) || !std::ifstream(tool_)) GTEST_SKIP() << "zemb is not built";
        dir_ = fs::temp_directory_path() / ("zemb-release-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        // The fixture of the --content tests: part 2's scene with every diffuse colour changed.
        fs::create_directories(dir_ / "mine/scenes");
        // mine/ holds only this one scene; every other file comes from the embedded content, as
        // with zemb --content.
        const std::string part2 = slurp(kContentRoot / "scenes/part2.zsrc");
        spit(dir_ / "mine/scenes/part2.zsrc",
             std::regex_replace(part2, std::regex("diffuse #[0-9a-fA-F]{8}"), "diffuse #ffff00ff"));
        fs::create_directories(dir_ / "shipped");
        for (const char* sub : {"textures", "scenes", "music"})
            fs::copy(kContentRoot / sub, dir_ / "shipped" / sub, fs::copy_options::recursive);
    }
    void TearDown() override {
        // SetUp may skip before dir_ is set, so an empty path means there is nothing to remove.
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // The extra options in more are appended unchanged, so each must start with a space; without
    // --program zembtool releases the zemb beside it.
    test::CommandResult release(const std::string& content, const fs::path& out, const std::string& more = "") {
        return runCommand("timeout 120 " + tool_ + " release " + content + " --out " + out.string() + more);
    }
    // A few frames of part 2 at 320x240, past its fade-in, with the music.
    test::CommandResult capture(const std::string& program, const std::string& out, const std::string& more = "") {
        // more goes right after the program path; 0.2 s at 30 fps gives six frames, frame_00000 to
        // frame_00005, plus music.wav.
        return runCommand("timeout 300 " + program + more + " --capture " + out +
                          " --size 320x240 --fps 30 --seconds 0.2 --start-part 2 --start-time 5");
    }
    // The frames and music.wav of two captures, file by file.
    void expectSameCapture(const fs::path& a, const fs::path& b, const char* what) {
        // The first loop compares every file of a with the same name in b, and the second checks
        // that b has no file a lacks, so both folders must hold the same set of identical files.
        int frames = 0;
        for (const auto& entry : fs::directory_iterator(a)) {
            const std::string name = entry.path().filename().string();
            ++frames;
            // The comparison is wrapped in EXPECT_TRUE because EXPECT_EQ would print both PNGs'
            // bytes on failure.
            EXPECT_TRUE(slurp(entry.path()) == slurp(b / name)) << what << ": " << name << " differs";
        }
        EXPECT_EQ(frames, 7) << what << ": six frames and music.wav";
        for (const auto& entry : fs::directory_iterator(b))
            EXPECT_TRUE(fs::exists(a / entry.path().filename())) << what << ": " << entry.path().filename();
    }

    std::string zemb_, tool_;
    fs::path dir_;
};

TEST_F(Release, TheReleasedProgramPlaysItsContentAsContentDirDoes) {
    const fs::path released = dir_ / "released";
    const auto made = release((dir_ / "mine").string(), released);  // the zemb beside zembtool
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // zembtool release reports programBytes, contentBytes and items as JSON on standard output.
    const auto report = nlohmann::json::parse(made.out);
    EXPECT_EQ(report["programBytes"], fs::file_size(zemb_));
    // The released file is exactly the program's size plus the content's, e.g. a 1000-byte zemb
    // with 300 content bytes gives 1300 bytes.
    EXPECT_EQ(fs::file_size(released), fs::file_size(zemb_) + report["contentBytes"].get<std::uintmax_t>());
    EXPECT_NE(fs::status(released).permissions() & fs::perms::owner_exec, fs::perms::none) << "executable";

    // The reference: the plain program reading mine/ from disk, which the released program must
    // match with no options at all.
    const auto fromDir = capture(zemb_, (dir_ / "fromDir").string(), " --content " + (dir_ / "mine").string());
    ASSERT_EQ(fromDir.exitCode, 0) << fromDir.err;
    const auto inside = capture(released.string(), (dir_ / "inside").string());
    ASSERT_EQ(inside.exitCode, 0) << inside.err;
    expectSameCapture(dir_ / "inside", dir_ / "fromDir", "released vs --content");

    // The unmodified program plays the shipped demo, and --content wins over the
    // content inside a released one: both equal the shipped sources.
    const auto plain = capture(zemb_, (dir_ / "plain").string());
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    // frame_00005 is the last frame; the recoloured scene must differ from the shipped one, so the
    // matches above are not between two identical defaults.
    EXPECT_FALSE(slurp(dir_ / "plain/frame_00005.png") == slurp(dir_ / "inside/frame_00005.png"))
        << "the content changed the frame";
    // A released program given --content shipped must play exactly what the unmodified zemb plays.
    const auto overridden =
        capture(released.string(), (dir_ / "overridden").string(), " --content " + (dir_ / "shipped").string());
    ASSERT_EQ(overridden.exitCode, 0) << overridden.err;
    expectSameCapture(dir_ / "overridden", dir_ / "plain", "--content on a released program");
}

TEST_F(Release, AReleaseOfAReleaseReplacesItsContent) {
    const fs::path first = dir_ / "first", second = dir_ / "second";
    ASSERT_EQ(release((dir_ / "mine").string(), first, " --program " + zemb_).exitCode, 0);
    // The second release starts from the first released program; programBytes equal to zemb's size
    // shows the first content was stripped, not kept beneath the new one.
    const auto again = release((dir_ / "shipped").string(), second, " --program " + first.string());
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const auto report = nlohmann::json::parse(again.out);
    EXPECT_EQ(report["programBytes"], fs::file_size(zemb_)) << "the first content is dropped";
    EXPECT_EQ(fs::file_size(second), fs::file_size(zemb_) + report["contentBytes"].get<std::uintmax_t>());
    EXPECT_EQ(report["items"].size(), 11u) << report.dump();
    // Released onto itself: the same file, the content replaced in place.
    ASSERT_EQ(release((dir_ / "mine").string(), second, " --program " + second.string()).exitCode, 0);
    EXPECT_TRUE(slurp(second) == slurp(first)) << "released onto itself";
}

TEST_F(Release, ADamagedPayloadIsRefusedWithExitTwo) {
    const fs::path released = dir_ / "released";
    ASSERT_EQ(release((dir_ / "mine").string(), released).exitCode, 0);
    // The undamaged released bytes, from which each damaged variant is made.
    const std::string sound = slurp(released);
    const std::size_t programSize = fs::file_size(zemb_);
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    std::string flipped = sound;
    // One bit is flipped 100 bytes into the content that follows the program's bytes.
    flipped[programSize + 100] ^= 1;
    // 400 bytes are removed just ahead of the final 32, which are kept; the wrong-length case
    // shows those final bytes hold the payload length.
    std::string truncated = sound.substr(0, sound.size() - 400 - 32) + sound.substr(sound.size() - 32);
    std::string wrongLength = sound;
    // Flipping bit 1 of the length's low byte changes the length by 2 either way.
    wrongLength[sound.size() - 24] ^= 2;  // the low byte of the payload length
    // Each case pairs damaged bytes with a word the error must contain; cutting the last 3 bytes
    // is reported as cut short rather than as a checksum failure.
    const Case cases[] = {
        {"flipped", flipped, "checksum"},
        {"truncated", truncated, "checksum"},
        {"wrong-length", wrongLength, "checksum"},
        {"cut", sound.substr(0, sound.size() - 3), "cut short"},
    };
    for (const Case& c : cases) {
        const fs::path file = dir_ / c.name;
        spit(file, c.bytes);
        // spit creates the file without the execute bit, so it is added before the file is run.
        fs::permissions(file, fs::perms::owner_all);
        const auto run = capture(file.string(), (dir_ / (std::string(c.name) + "-out")).string());
        EXPECT_EQ(run.exitCode, 2) << c.name << ": " << run.err;
        // The error must begin with the damaged file's path and a colon.
        EXPECT_EQ(run.err.rfind(file.string() + ": ", 0), 0u) << c.name << ": the message names the file: " << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.name << ": " << run.err;
        EXPECT_FALSE(fs::exists(dir_ / (std::string(c.name) + "-out"))) << c.name << ": nothing is written";
        // A damaged program is no program to release from.
        const auto again = release((dir_ / "mine").string(), dir_ / "again", " --program " + file.string());
        EXPECT_EQ(again.exitCode, 2) << c.name;
        EXPECT_FALSE(fs::exists(dir_ / "again")) << c.name;
    }
}

TEST_F(Release, BadContentOrAMissingProgramWritesNothing) {
    const fs::path out = dir_ / "released";
    // The output path already holds "earlier", so each refusal can be checked to leave it
    // untouched.
    spit(out, "earlier");
    std::ofstream(dir_ / "mine/scenes/part2.zsrc", std::ios::app) << "object broken\n  generator NoSuchOp\nend\n";
    const auto refused = release((dir_ / "mine").string(), out);
    EXPECT_EQ(refused.exitCode, 2);
    // zemb --content on the same broken folder; release must start its error with zemb's first
    // stderr line.
    const auto asZemb = runCommand("timeout 60 " + zemb_ + " --content " + (dir_ / "mine").string() + " --capture " +
                                   (dir_ / "x").string());
    // The newline is included; with no newline, npos + 1 wraps to 0, the line is empty and the
    // NoSuchOp check fails.
    const std::string firstLine = asZemb.err.substr(0, asZemb.err.find('\n') + 1);
    EXPECT_NE(firstLine.find("NoSuchOp"), std::string::npos) << asZemb.err;
    EXPECT_EQ(refused.err.rfind(firstLine, 0), 0u) << "the message of zemb --content:\n" << refused.err;
    EXPECT_EQ(slurp(out), "earlier") << "the earlier file is left alone";

    // The shipped content is valid, so each case below fails only because of its program options.
    const std::string shipped = (dir_ / "shipped").string();
    struct Case {
        const char* what;
        std::string more;
        int exitCode;
        const char* message;
    };
    // out holds the text "earlier", so as --program it is not a Linux program; --windows wants a
    // Windows program, and by default zemb.exe beside zembtool.
    const Case cases[] = {
        {"missing program", " --program " + (dir_ / "nothing").string(), 2, "no program to copy"},
        {"not a Linux program", " --program " + out.string(), 2, "is not a Linux program"},
        {"a Linux program as zemb.exe", " --windows --program " + zemb_, 2, "is not a Windows program"},
        {"zemb.exe missing beside zembtool", " --windows", 2, "zemb.exe"},
    };
    for (const Case& c : cases) {
        const auto r = release(shipped, out, c.more);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(slurp(out), "earlier") << c.what;
    }
    // A folder that does not exist: the write fails, no temporary file is left.
    const auto unwritable = release(shipped, dir_ / "no/such/folder/zemb");
    EXPECT_EQ(unwritable.exitCode, 1) << unwritable.err;
    // No parent folders are created for the output.
    EXPECT_FALSE(fs::exists(dir_ / "no"));
    // No entry of the test folder has .tmp in its name, so no temporary file is left from the
    // failed write.
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace zemb
