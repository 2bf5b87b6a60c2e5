// The process-wide low geometry detail byte: 0 until the device set-up sets it
// (adapter without hardware transform and lighting). It lowers the
// subdivision limit from 65,535 to 3,000 vertices.
#pragma once

#include <cstdint>

namespace zemb {

std::uint8_t lowGeometryDetail();
void setLowGeometryDetail(std::uint8_t value);

}  // namespace zemb
