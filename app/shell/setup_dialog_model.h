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
    // Fills the list from the default adapter's modes; the last 640 x 480 entry is selected.
    explicit SetupDialogModel(IDirect3D8& d3d);

    const std::vector<std::string>& entries() const { return entries_; }
    // Adapter mode index recorded for list entry k.
    UINT adapterModeOf(int entry) const { return modeTable_[static_cast<std::size_t>(entry)]; }
    // Selected entry, or -1.
    int selection() const { return selection_; }
    void select(int entry);
    // Arrow keys: moves the selection by `delta`, clamped to the list (from none: the first).
    void moveSelection(int delta);

    // "fullscreen" is checked and disabled: it cannot change.
    bool fullscreenChecked() const { return true; }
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
    bool waitForRetrace_ = false;
};

}  // namespace zemb
