/*
 * Builds the mode list once from the default adapter and keeps the selection and check box state.
 * The constructor enumerates every adapter mode, lists only those with a non-zero bitsPerPixelOf,
 * and records each entry's adapter mode index in modeTable_. pressGo looks up the selected entry's
 * recorded index and enumerates that mode again to fill the settings, so entries_ and modeTable_
 * must stay in step.
 */
#include "app/shell/setup_dialog_model.h"

#include <algorithm>
#include <cstdio>

namespace zemb {

std::string modeText(const D3DDISPLAYMODE& mode, int bitsPerPixel) {
    char text[64];
    // A 640 x 480 mode at 32 bits and 60 Hz gives "640x480:32bpp 60hz"; snprintf cuts longer text
    // at 63 characters.
    std::snprintf(text, sizeof text, "%dx%d:%dbpp %dhz", static_cast<int>(mode.Width), static_cast<int>(mode.Height),
                  bitsPerPixel, static_cast<int>(mode.RefreshRate));
    return text;
}

namespace {
bool sameMode(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
    return a.Width == b.Width && a.Height == b.Height && a.RefreshRate == b.RefreshRate && a.Format == b.Format;
}
}  // namespace

SetupDialogModel::SetupDialogModel(IDirect3D8& d3d, bool fullscreen) : d3d_(d3d), fullscreen_(fullscreen) {
    D3DDISPLAYMODE desktop{};
    const bool haveDesktop = d3d_.GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop) == D3D_OK;
    int desktopEntry = -1;
    const UINT count = d3d_.GetAdapterModeCount(D3DADAPTER_DEFAULT);
    // One slot per adapter mode, so writing at entries_.size() stays in range even when every mode
    // is listed.
    modeTable_.assign(count, 0);
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode{};
        d3d_.EnumAdapterModes(D3DADAPTER_DEFAULT, i, &mode);
        const int bpp = bitsPerPixelOf(mode.Format);
        // Skipped modes make entry numbers and adapter indices differ, which is what modeTable_
        // records.
        if (bpp == 0) continue;
        modeTable_[entries_.size()] = i;
        entries_.push_back(modeText(mode, bpp));
        const int entry = static_cast<int>(entries_.size()) - 1;
        // Each later 640 x 480 mode overrides the earlier one, leaving the last selected.
        if (mode.Width == 640 && mode.Height == 480) selection_ = entry;
        // Only the first mode matching the desktop in size, refresh rate and format is kept.
        if (haveDesktop && desktopEntry < 0 && sameMode(mode, desktop)) desktopEntry = entry;
    }
    // Without a 640 x 480 mode "go" must still choose something.
    if (selection_ < 0 && !entries_.empty()) selection_ = desktopEntry >= 0 ? desktopEntry : 0;
}

void SetupDialogModel::select(int entry) {
    if (entry >= 0 && entry < static_cast<int>(entries_.size())) selection_ = entry;
}

void SetupDialogModel::moveSelection(int delta) {
    if (entries_.empty()) return;
    if (selection_ < 0) {
        selection_ = 0;
        return;
    }
    // Clamped to the list: with 10 entries, selection 8 moved by 16 stops at 9.
    selection_ = std::clamp(selection_ + delta, 0, static_cast<int>(entries_.size()) - 1);
}

bool SetupDialogModel::pressGo(DisplaySettings& settings) {
    if (selection_ < 0) return false;
    D3DDISPLAYMODE mode{};
    // The mode is read again through its recorded adapter index, not parsed from the entry text.
    d3d_.EnumAdapterModes(D3DADAPTER_DEFAULT, adapterModeOf(selection_), &mode);
    settings.width = static_cast<std::int32_t>(mode.Width);
    settings.height = static_cast<std::int32_t>(mode.Height);
    settings.bitsPerPixel = bitsPerPixelOf(mode.Format);
    settings.fullscreen = fullscreenChecked() ? 1 : 0;
    settings.waitForRetrace = waitForRetrace_ ? 1 : 0;
    return true;
}

}  // namespace zemb
