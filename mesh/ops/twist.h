// The rotation table of TwistOp.
#pragma once

namespace zemb {

// Matrices in the process-wide twist table; a twist below 30 radians needs at most 477 + 3.
constexpr int kTwistTableSize = 480;

// n = trunc(|tau x 15.915495|): the twist is cut into n + 1 segments and
// built from n + 3 rotations. tau must lie strictly between -30 and 30.
int twistSteps(float tau);

}  // namespace zemb
