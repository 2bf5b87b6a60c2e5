// The set-up dialog's state, apart from its drawing and events: the list of
// display modes (32, 16 and 15 bits per pixel), the list-to-mode table, the
// selection, the two check boxes and what "go" stores.
#pragma once

#include <string>
#include <vector>

#include "app/shell/display_settings.h"
#include "platform/d3d/render_device.h"

namespace zemb {

// "%dx%d:%dbpp %dhz" of a mode with a listable format.
std::string modeText(const D3DDISPLAYMODE& mode, int bitsPerPixel);

class SetupDialogModel {
public:
    // Fills the list from the default adapter's modes and preselects the last
    // 640 x 480 entry; without one, the desktop's current mode, else the first
    // entry. `fullscreen` is what the fixed "fullscreen" box shows (unticked
    // for --windowed).
    explicit SetupDialogModel(IDirect3D8& d3d, bool fullscreen = true);

    const std::vector<std::string>& entries() const { return entries_; }
    // Adapter mode index recorded for list entry k.
    UINT adapterModeOf(int entry) const { return modeTable_[static_cast<std::size_t>(entry)]; }
    // Selected entry, or -1.
    int selection() const { return selection_; }
    void select(int entry);
    // Arrow keys: moves the selection by `delta`, clamped to the list (from none: the first).
    void moveSelection(int delta);

    // "fullscreen" is disabled: it cannot change here.
    bool fullscreenChecked() const { return fullscreen_; }
    bool waitForRetraceChecked() const { return waitForRetrace_; }
    void toggleWaitForRetrace() { waitForRetrace_ = !waitForRetrace_; }

    // "go": reads the selected mode again and fills `settings`. With no entry
    // selected the press is ignored and false returned.
    bool pressGo(DisplaySettings& settings);

private:
    IDirect3D8& d3d_;
    std::vector<std::string> entries_;
    std::vector<UINT> modeTable_;  // one slot per adapter mode; the first entries_.size() are used
    int selection_ = -1;
    bool fullscreen_ = true;
    bool waitForRetrace_ = false;
};

}  // namespace zemb
