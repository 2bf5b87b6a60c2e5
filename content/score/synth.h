// The module's instruments, synthesised: drums from noise and swept sines,
// tonal instruments from band-limited oscillators with seamless loops.
#pragma once

#include <string>
#include <vector>

#include "content/score/xm_module.h"

namespace zemb::xmgen {

// Names the score may use; each makes one instrument.
const std::vector<std::string>& synthNames();
// Builds the named instrument (made once, then copied); false when the name is unknown.
bool synthesise(const std::string& name, Instrument& out);

}  // namespace zemb::xmgen
