// Registration of the fifteen texture operator classes (types 0..14).
#pragma once

namespace zemb {

// Puts PlasmaOp .. TintOp in the operator factory's table.
void registerTextureOperators();

}  // namespace zemb
