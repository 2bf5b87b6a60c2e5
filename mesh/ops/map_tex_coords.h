// Pieces of MapTexCoordsOp that tests reach directly.
#pragma once

namespace zemb {

// Raises v values of one triangle by 1 where they lie across the spherical
// seam, in six fixed steps, each seeing the results of the steps before.
void correctSphericalSeam(float& v0, float& v1, float& v2);

}  // namespace zemb
