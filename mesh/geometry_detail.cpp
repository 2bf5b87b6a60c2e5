/*
 * Holds the process-wide low-detail byte behind a getter and a setter.
 */
#include "mesh/geometry_detail.h"

namespace zemb {

namespace {
std::uint8_t lowDetail = 0;
}

std::uint8_t lowGeometryDetail() { return lowDetail; }

void setLowGeometryDetail(std::uint8_t value) { lowDetail = value; }

}  // namespace zemb
