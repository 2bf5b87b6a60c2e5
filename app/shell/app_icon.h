// The class icon: shown by the window and drawn on the loading screen.
#pragma once

#include "app/shell/painter.h"

namespace zemb {

// Our own 32 x 32 icon, made in code: a rounded tile with a diagonal "Z".
const Icon& classIcon();

}  // namespace zemb
