// The face choice of a rasteriser that loads its face on first use and forgets
// it when the choice changes (FreeType, GDI): one State per process, with
// `mutex`, `choice` and `info` beside the backend's own handles.
#pragma once

#include <mutex>

#include "platform/font/text_rasteriser.h"

namespace zemb {

// setFaceChoice: records `choice`; a different one has `unload` forget the face.
template <class State, class Unload>
void changeFaceChoice(State& s, FaceChoice choice, Unload unload) {
    std::lock_guard lock(s.mutex);
    if (s.choice == choice) return;
    s.choice = choice;
    unload(s);
}

// activeFace: what `load` loaded (once) for the current choice.
template <class State, class Load>
FaceInfo loadedFaceInfo(State& s, Load load) {
    std::lock_guard lock(s.mutex);
    load(s);
    return s.info;
}

}  // namespace zemb
