// The set-up dialog: mode list, mode table, preselection, "go", keys and clicks.
#include <gtest/gtest.h>

#include "app/shell/setup_dialog.h"
#include "shell_fakes.h"

namespace zemb {
namespace {

using test::FakeDirect3D;

// Adapter modes with two unlisted formats among them.
std::vector<D3DDISPLAYMODE> mixedModes() {
    // Seven adapter modes, of which five are listed. Each mode's position in this vector is the
    // mode number that FakeDirect3D::EnumAdapterModes hands out, so the expected adapter mode of
    // an entry is its index here.
    return {
        {640, 480, 60, D3DFMT_X8R8G8B8},   // 0 -> entry 0
        {640, 480, 60, D3DFMT_R8G8B8},     // 1    24-bit: not listed
        {800, 600, 85, D3DFMT_X8R8G8B8},   // 2 -> entry 1
        {640, 480, 75, D3DFMT_R5G6B5},     // 3 -> entry 2
        {1024, 768, 60, D3DFMT_A8R8G8B8},  // 4    not listed
        {1024, 768, 70, D3DFMT_X1R5G5B5},  // 5 -> entry 3
        {320, 240, 60, D3DFMT_R5G6B5},     // 6 -> entry 4
    };
}

// Each test starts from a fresh FakeDirect3D loaded with mixedModes. Tests that need another list
// overwrite d3d.modes before they construct a model.
struct DialogTest : ::testing::Test {
    FakeDirect3D d3d;
    void SetUp() override { d3d.modes = mixedModes(); }
};

// Texts follow "WxH:Nbpp Fhz". X8R8G8B8 shows as 32bpp, R5G6B5 as 16bpp and X1R5G5B5 as 15bpp,
// while the R8G8B8 and A8R8G8B8 modes produce no entry at all.
TEST_F(DialogTest, ListsOnly32_16And15BitModesWithTheirTexts) {
    SetupDialogModel model(d3d);
    const std::vector<std::string> expected = {
        "640x480:32bpp 60hz", "800x600:32bpp 85hz", "640x480:16bpp 75hz", "1024x768:15bpp 70hz",
        "320x240:16bpp 60hz",
    };
    EXPECT_EQ(model.entries(), expected);
}

// Because adapter modes 1 and 4 are skipped, entry k cannot be used as an adapter index. For
// example, entry 3 maps to mode 5 (1024x768, X1R5G5B5), which is why "go" on it yields 15 bits per
// pixel.
TEST_F(DialogTest, EntriesMapPastSkippedModesToTheirAdapterModes) {
    SetupDialogModel model(d3d);
    const UINT expected[] = {0, 2, 3, 5, 6};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(model.adapterModeOf(k), expected[k]) << "entry " << k;

    DisplaySettings settings;
    model.select(3);
    ASSERT_TRUE(model.pressGo(settings));
    EXPECT_EQ(settings.width, 1024);
    EXPECT_EQ(settings.height, 768);
    EXPECT_EQ(settings.bitsPerPixel, 15);
}

// Entries 0 and 2 are both 640x480. The later one (16bpp, 75hz) is the one preselected, and an
// untouched dialog defaults to fullscreen on and retrace waiting off.
TEST_F(DialogTest, LastListed640x480IsPreselectedAndGoChoosesIt) {
    SetupDialogModel model(d3d);
    EXPECT_EQ(model.selection(), 2);
    DisplaySettings settings;
    ASSERT_TRUE(model.pressGo(settings));
    EXPECT_EQ(settings.width, 640);
    EXPECT_EQ(settings.height, 480);
    EXPECT_EQ(settings.bitsPerPixel, 16);
    EXPECT_EQ(settings.fullscreen, 1);
    EXPECT_EQ(settings.waitForRetrace, 0);
}

// The fake's default desktop mode, 1024x768 at 60hz X8R8G8B8, matches no entry here, so the first
// entry is chosen. A refused "go" leaves the settings untouched, which is why width is still 0.
TEST_F(DialogTest, GoWithNothingToSelectIsIgnored) {
    // A list without 640 x 480 still has a selection (the desktop's mode, else the first entry).
    d3d.modes = {{800, 600, 60, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_R8G8B8}};
    SetupDialogModel model(d3d);
    EXPECT_EQ(model.selection(), 0);
    DisplaySettings settings;

    // Only modes that cannot be listed: nothing to select, "go" does nothing.
    d3d.modes = {{1024, 768, 60, D3DFMT_R8G8B8}};
    SetupDialogModel unlisted(d3d);
    EXPECT_EQ(unlisted.selection(), -1);
    EXPECT_FALSE(unlisted.pressGo(settings));
    EXPECT_EQ(settings.width, 0);

    d3d.modes.clear();
    SetupDialogModel empty(d3d);
    EXPECT_TRUE(empty.entries().empty());
    empty.moveSelection(1);
    EXPECT_FALSE(empty.pressGo(settings));
}

// A click is a MouseDown at the given point, and the lambda returns whatever the dialog's handle
// reports. Clicking "fullscreen" leaves it ticked, while clicking the retrace box turns it on from
// its unticked default.
TEST_F(DialogTest, RetraceBoxTogglesButFullscreenStaysChecked) {
    SetupDialogModel model(d3d);
    SetupDialog dialog(model);
    DisplaySettings settings;
    const auto click = [&](int x, int y) {
        WindowMessage m{WindowMessage::Kind::MouseDown};
        m.x = x;
        m.y = y;
        return dialog.handle(m, settings);
    };
    click(20, 318);  // "fullscreen"
    EXPECT_TRUE(model.fullscreenChecked());
    click(20, 338);  // "w8 4 vert.retrace"
    EXPECT_TRUE(model.waitForRetraceChecked());
    EXPECT_EQ(click(100, 365), SetupDialog::Result::Chosen);  // "go"
    EXPECT_EQ(settings.fullscreen, 1);
    EXPECT_EQ(settings.waitForRetrace, 1);
}

// The selection starts at entry 2, so Up lowers the index by one, to 1. Home, End and the clamps
// then cover both ends of the five entries (0 to 4).
TEST_F(DialogTest, KeysAndClicksMoveTheSelection) {
    SetupDialogModel model(d3d);
    SetupDialog dialog(model);
    DisplaySettings settings;
    const auto key = [&](int vk) { return dialog.handle(WindowMessage{WindowMessage::Kind::KeyDown, vk}, settings); };
    key(kKeyUp);
    EXPECT_EQ(model.selection(), 1);
    key(kKeyHome);
    EXPECT_EQ(model.selection(), 0);
    key(kKeyUp);
    EXPECT_EQ(model.selection(), 0) << "clamped at the top";
    key(kKeyEnd);
    EXPECT_EQ(model.selection(), 4);
    key(kKeyDown);
    EXPECT_EQ(model.selection(), 4) << "clamped at the bottom";

    // Rows of 16 pixels start inside the list's 2-pixel edge at y = 32.
    EXPECT_EQ(dialog.entryAt(50, 32 + 16 + 3), 1);
    // The y of 32 + 80 + 3 = 115 would fall in row 5, but only rows 0 to 4 exist, so entryAt
    // reports -1. By contrast, y = 51 lies in row 1.
    EXPECT_EQ(dialog.entryAt(50, 32 + 5 * 16 + 3), -1) << "below the last entry";
    WindowMessage click{WindowMessage::Kind::MouseDown};
    click.x = 50;
    click.y = 32 + 16 + 3;
    dialog.handle(click, settings);
    EXPECT_EQ(model.selection(), 1);

    // Return acts as "go" on the clicked entry 1, which is 800x600. Escape and a Destroy message
    // both end the dialog with Quit rather than Chosen.
    EXPECT_EQ(key(kKeyReturn), SetupDialog::Result::Chosen);
    EXPECT_EQ(settings.width, 800);
    EXPECT_EQ(key(kKeyEscape), SetupDialog::Result::Quit);
    EXPECT_EQ(dialog.handle(WindowMessage{WindowMessage::Kind::Destroy}, settings), SetupDialog::Result::Quit);
}

// The listed entries are 800x600 (0), 1024x768 at 60hz X8R8G8B8 (1) and 1024x768 at 70hz X1R5G5B5
// (2), because A8R8G8B8 is skipped. A desktop mode equal to entry 2 selects it; a desktop mode
// that is unlisted or unreadable falls back to entry 0. On an empty list the selection is -1.
TEST_F(DialogTest, Without640x480TheDesktopModeElseTheFirstEntryIsPreselected) {
    struct Case {
        const char* name;
        D3DDISPLAYMODE desktop;
        bool desktopFails;
        int selection;
        int width;
    } cases[] = {
        {"desktop mode listed", {1024, 768, 70, D3DFMT_X1R5G5B5}, false, 2, 1024},
        {"desktop mode not listed", {1280, 1024, 60, D3DFMT_X8R8G8B8}, false, 0, 800},
        {"desktop mode unknown", {1024, 768, 70, D3DFMT_X1R5G5B5}, true, 0, 800},
    };
    for (const Case& c : cases) {
        d3d.modes = {{800, 600, 85, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_A8R8G8B8},
                     {1024, 768, 60, D3DFMT_X8R8G8B8}, {1024, 768, 70, D3DFMT_X1R5G5B5}};
        d3d.desktopMode = c.desktop;
        d3d.displayModeFails = c.desktopFails;
        SetupDialogModel model(d3d);
        EXPECT_EQ(model.selection(), c.selection) << c.name;
        DisplaySettings settings;
        EXPECT_TRUE(model.pressGo(settings)) << c.name << ": go must choose a mode";
        EXPECT_EQ(settings.width, c.width) << c.name;
    }
    d3d.modes.clear();
    SetupDialogModel empty(d3d);
    EXPECT_EQ(empty.selection(), -1);
}

// The model's second constructor argument set to false means windowed. The box starts unticked,
// and "go" then writes fullscreen = 0.
TEST_F(DialogTest, WindowedShowsFullscreenUnticked) {
    SetupDialogModel windowed(d3d, false), full(d3d);
    EXPECT_FALSE(windowed.fullscreenChecked());
    EXPECT_TRUE(full.fullscreenChecked());
    DisplaySettings settings;
    ASSERT_TRUE(windowed.pressGo(settings));
    EXPECT_EQ(settings.fullscreen, 0);
}

// Widths 640 to 679 give 40 entries, all of them listed. End selects 39 and scrolls so that rows
// 24 to 39 fill the 16 visible rows. A positive wheel value scrolls back up, stopping at the top.
TEST_F(DialogTest, LongListsScrollToKeepTheSelectionVisible) {
    d3d.modes.clear();
    for (UINT i = 0; i < 40; ++i) d3d.modes.push_back({640 + i, 480, 60, D3DFMT_X8R8G8B8});
    SetupDialogModel model(d3d);
    SetupDialog dialog(model);
    DisplaySettings settings;
    dialog.handle(WindowMessage{WindowMessage::Kind::KeyDown, kKeyEnd}, settings);
    EXPECT_EQ(model.selection(), 39);
    EXPECT_EQ(dialog.topEntry(), 40 - 16) << "16 whole rows fit in the list";
    WindowMessage wheel{WindowMessage::Kind::MouseWheel};
    wheel.wheel = 100;
    dialog.handle(wheel, settings);
    EXPECT_EQ(dialog.topEntry(), 0);
}

// The tested x values equal (width − 260) / 2, clamped at 0; for example, (1024 − 260) / 2 = 382,
// and for a width of 200 the result would be negative, so it becomes 0. Each tested y keeps the
// dialog's bottom within the screen unless the screen is shorter than kSetupHeight; for example,
// 480 − 410 = 70.
TEST_F(DialogTest, WindowIsPlacedAndControlsDrawnAtTheirPositions) {
    EXPECT_EQ(setupDialogX(1024), 382);
    EXPECT_EQ(setupDialogY(768), 309);
    // Kept inside small screens: 410 pixels high on a 480-line screen start at 70.
    struct Case {
        int width, height, x, y;
    } small[] = {{640, 480, 190, 70}, {800, 600, 270, 190}, {320, 240, 30, 0}, {200, 400, 0, 0}};
    for (const Case& c : small) {
        EXPECT_EQ(setupDialogX(c.width), c.x) << c.width;
        EXPECT_EQ(setupDialogY(c.height), c.y) << c.height;
        EXPECT_LE(setupDialogY(c.height) + kSetupHeight, std::max(c.height, kSetupHeight));
    }

    test::FakePlatform platform;
    platform.modes = mixedModes();
    platform.messages.push_back(WindowMessage{WindowMessage::Kind::KeyDown, kKeyReturn});
    // The first log line comes from this createDirect3D call, which is why the dialog window is
    // expected at log[1]. The queued Return then chooses the preselected entry 2, which has 16
    // bits per pixel.
    IDirect3D8* adapter = platform.createDirect3D(220);
    DisplaySettings settings;
    ASSERT_EQ(runSetupDialog(platform, *adapter, settings), SetupOutcome::Chosen);
    EXPECT_EQ(settings.bitsPerPixel, 16);
    EXPECT_EQ(platform.log[1], "createWindow(D3d8 Zemb setup)");
    // beginPaint clears the recorded calls, so these texts come from the last paint only.
    const auto texts = platform.painter.callsStartingWith("TextOutA");
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts.front(), "TextOutA(5, 15, Choose the zembest mode)");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "TextOutA(9, 32, 640x480:32bpp 60hz)"), texts.end());
    // "go" centred in its 246 x 30 button at (5, 350).
    EXPECT_EQ(texts.back(), "TextOutA(120, 357, go)");
}

}  // namespace
}  // namespace zemb
