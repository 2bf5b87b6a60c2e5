// The process-wide low geometry detail byte: 0 until whoever builds the
// content sets it (the run's runtime, from the device set-up's choice; the
// tools, from their options). It lowers the subdivision limit from 65,535 to
// 3,000 vertices.
#pragma once

#include <cstdint>

namespace zemb {

std::uint8_t lowGeometryDetail();
void setLowGeometryDetail(std::uint8_t value);

}  // namespace zemb
