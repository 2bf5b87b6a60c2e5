// Paths as users type them for --capture: either separator where the system
// has two, a separator at the end naming the folder itself, and messages
// that keep to the separator the user wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run/capture_paths.h"
#include "platform/system/file_system.h"

namespace zemb {
namespace {

#ifdef _WIN32
// True only in Windows builds. Rows marked windowsOnly are skipped elsewhere, because there a
// backslash is an ordinary character inside a name and those expectations would not hold.
constexpr bool kBackslashSeparates = true;
#else
constexpr bool kBackslashSeparates = false;
#endif

// One path as typed, with what parentDirectory and withoutTrailingSeparator should return for it.
struct PathCase {
    const char* path;
    const char* parent;   // parentDirectory
    const char* trimmed;  // withoutTrailingSeparator
    bool windowsOnly;     // '\' is an ordinary character elsewhere
};

// Trailing separators are dropped before the parent is taken. So "tb/" has parent "." and "lt//"
// trims both slashes to "lt". A root such as "/", "C:\\" or "C:/" keeps its separator and is its
// own parent and its own trimmed form.
TEST(PathLevels, ParentAndTrailingSeparator) {
    const std::vector<PathCase> cases = {
        {"out/zemb.mp4", "out", "out/zemb.mp4", false},
        {"zemb.mp4", ".", "zemb.mp4", false},
        {"tb/", ".", "tb", false},
        {"lt//", ".", "lt", false},
        {"a/tb/", "a", "a/tb", false},
        {"./tb2/", ".", "./tb2", false},
        {"/", "/", "/", false},
        {"/tb/", "/", "/tb", false},
        {"tb\\", ".", "tb", true},
        {".\\tb2\\", ".", ".\\tb2", true},
        {"my.caps\\run1", "my.caps", "my.caps\\run1", true},
        {"a/b\\c\\", "a/b", "a/b\\c", true},
        {"C:\\", "C:\\", "C:\\", true},
        {"C:\\tb\\", "C:\\", "C:\\tb", true},
        {"C:/", "C:/", "C:/", true},
    };
    for (const PathCase& c : cases) {
        if (c.windowsOnly && !kBackslashSeparates) continue;
        EXPECT_EQ(parentDirectory(c.path), c.parent) << c.path;
        EXPECT_EQ(withoutTrailingSeparator(c.path), c.trimmed) << c.path;
    }
    // Checked outside the loop so the '\\' result is tested on every system, not only where the
    // table rows run.
    EXPECT_EQ(isPathSeparator('\\'), kBackslashSeparates);
    EXPECT_TRUE(isPathSeparator('/'));
}

// joinPath reuses the last separator the folder already contains, so "a/b\\c" continues with '\\'.
// With none written it uses the system's separator. An empty folder gives the bare name, and a
// drive like "C:" gets no separator at all.
TEST(PathLevels, JoinKeepsTheFoldersSeparator) {
    struct Case {
        const char* folder;
        const char* joined;  // with "f.png"
        bool windowsOnly;
    };
    const std::vector<Case> cases = {
        {"a/b", "a/b/f.png", false},
        {"a/b/", "a/b/f.png", false},
        {"", "f.png", false},
        {"a\\b", "a\\b\\f.png", true},
        {"a\\b\\", "a\\b\\f.png", true},
        {"a/b\\c", "a/b\\c\\f.png", true},  // the last one the user wrote
        {"a\\b/c", "a\\b/c/f.png", true},
        {"tb", "tb\\f.png", true},  // none written: the system's own
        {"C:", "C:f.png", true},  // the drive's current folder
    };
    for (const Case& c : cases) {
        if (c.windowsOnly && !kBackslashSeparates) continue;
        EXPECT_EQ(joinPath(c.folder, "f.png"), c.joined) << c.folder;
    }
    // The same case as the "tb" row, which is Windows-only: elsewhere the system separator is '/'.
    if (!kBackslashSeparates) {
        EXPECT_EQ(joinPath("tb", "f.png"), "tb/f.png");
    }
}

// captureOutProblem returns an empty string when it accepts the path and a message otherwise. Only
// the last level counts, so "my.caps/run1" passes. A trailing separator makes that level a folder,
// so "frames.v2/" is rejected for its own extension.
TEST(CaptureOut, FoldersWithADotEarlierInThePathOrASeparatorAtTheEnd) {
    struct Case {
        const char* out;
        bool accepted;
        bool windowsOnly;
    };
    const std::vector<Case> cases = {
        {"my.caps/run1", true, false},
        {"lt/", true, false},
        {"tb", true, false},
        {"frames.v2/", false, false},  // the folder's own name has an extension
        {"run.txt", false, false},
        {"out/zemb.mp4", true, false},
        {"my.caps\\run1", true, true},
        {"tb\\", true, true},
        {".\\tb2\\", true, true},
        {"a.b\\c.txt", false, true},
    };
    for (const Case& c : cases) {
        if (c.windowsOnly && !kBackslashSeparates) continue;
        // The message is printed too, so a failing row shows why it was accepted or refused.
        EXPECT_EQ(captureOutProblem(c.out).empty(), c.accepted) << c.out << ": " << captureOutProblem(c.out);
    }
    // Off Windows this is a single name whose text after the dot is "caps\\run1", so a problem is
    // expected.
    if (!kBackslashSeparates) {
        EXPECT_NE(captureOutProblem("my.caps\\run1"), "") << "one name with a '\\' in it, ending in .caps\\run1";
    }
}

// Frame numbers are padded to five digits. partialPath puts a dot before the file name and
// ".partial" after it, in the same folder and with that folder's separator.
TEST(CaptureOut, FrameAndPartialNamesUseTheFoldersSeparator) {
    EXPECT_EQ(captureFramePath("out", 7), kBackslashSeparates ? "out\\frame_00007.png" : "out/frame_00007.png");
    EXPECT_EQ(captureFramePath("x/out", 12345), "x/out/frame_12345.png");
    EXPECT_EQ(partialPath("x/out/frame_00001.png"), "x/out/.frame_00001.png.partial");
    EXPECT_EQ(partialPath("frame_00001.png"), ".frame_00001.png.partial");
    if (kBackslashSeparates) {
        EXPECT_EQ(captureFramePath("x\\out", 3), "x\\out\\frame_00003.png");
        EXPECT_EQ(partialPath("x\\out\\frame_00003.png"), "x\\out\\.frame_00003.png.partial");
    }
}

// A separator at the end makes the folder itself, with either separator
// where both work; a missing parent is named in the user's separators.
TEST(CaptureFolder, TrailingSeparatorIsTheFolderItself) {
    // An empty base means creation failed; stopping here keeps the paths below from being built on
    // it.
    const std::string base = makeTemporaryDirectory("zemb-paths-");
    ASSERT_FALSE(base.empty());
    std::vector<char> separators = {'/'};
    if (kBackslashSeparates) separators.push_back('\\');
    for (char sep : separators) {
        const std::string s(1, sep);
        // Each separator gets its own folder name, "newa" or "newb".
        const std::string folder = base + s + "new" + (sep == '/' ? "a" : "b");
        std::string error;
        // The trailing separator asks for the folder itself, which must come out existing and
        // empty.
        EXPECT_TRUE(prepareFrameFolder(folder + s, false, error)) << folder << s << ": " << error;
        EXPECT_TRUE(isDirectory(folder)) << folder;
        EXPECT_TRUE(directoryEntries(folder).empty());

        error.clear();
        // "no" is never created, so only the last level could be made; the call must fail and name
        // the missing parent in the separator the user typed.
        const std::string missing = base + s + "no" + s + "run";
        EXPECT_FALSE(prepareFrameFolder(missing + s, false, error));
        EXPECT_NE(error.find("the folder " + base + s + "no does not exist"), std::string::npos) << error;
        EXPECT_NE(error.find("last folder level of " + missing + ")"), std::string::npos) << error;
        const char other = sep == '/' ? '\\' : '/';
        // Checked only when base itself has no other separator, since the message repeats base as
        // given.
        if (base.find(other) == std::string::npos) {
            EXPECT_EQ(error.find(other), std::string::npos) << "one kind of separator: " << error;
        }
        // The created folder is removed before base, which must be empty by then.
        removeDirectory(folder);
    }
    removeDirectory(base);
}

}  // namespace
}  // namespace zemb
