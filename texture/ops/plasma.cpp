// PlasmaOp: recursive midpoint subdivision noise on a wrapping 256 × 256 grid.
#include <algorithm>

#include "ops/operator_classes.h"
#include "platform/random/random.h"
#include "texture/ops/op_support.h"
#include "texture/scratch_buffers.h"

namespace zemb {

namespace {

class PlasmaGrid {
public:
    PlasmaGrid(std::uint8_t* map, int roughness) : map_(map), roughness_(roughness) {}
    void subdivide(int x0, int y0, int x1, int y1);

private:
    // Sets an unset point from the average of u and v plus a random offset in
    // [-a, a); points already set keep their value and draw no number.
    void setPoint(int x, int y, int u, int v, int a) {
        std::uint8_t& point = map_[pixelIndex(x, y)];
        if (point != 0) return;
        const int value = rand() % (2 * a) + (u + v) / 2 - a;
        point = static_cast<std::uint8_t>(value > 255 ? 255 : value < 1 ? 1 : value);
    }
    int at(int x, int y) const { return map_[pixelIndex(x, y)]; }

    std::uint8_t* map_;
    int roughness_;
};

// The square's right and bottom sides wrap to the image's left and top when
// it touches the edge. The bottom-right quadrant is handled by the loop.
void PlasmaGrid::subdivide(int x0, int y0, int x1, int y1) {
    if (x1 - x0 <= 1) return;
    const int right = x1 & 255, bottom = y1 & 255;
    do {
        const int size = x1 - x0;
        const int a = roughness_ * size;
        const int xm = x0 + size / 2, ym = y0 + (y1 - y0) / 2;
        const int A = at(x0, y0), B = at(right, y0), C = at(x0, bottom), D = at(right, bottom);
        setPoint(xm, y0, A, B, a);
        setPoint(xm, bottom, C, D, a);
        setPoint(x0, ym, A, C, a);
        setPoint(right, ym, B, D, a);
        setPoint(xm, ym, (A + B) / 2, (C + D) / 2, a);
        subdivide(x0, y0, xm, ym);
        subdivide(xm, y0, x1, ym);
        subdivide(x0, ym, xm, y1);
        x0 = xm;
        y0 = ym;
    } while (x1 - x0 > 1);
}

}  // namespace

void PlasmaOp::execute(float) {
    ImageSlot* destination = slotParam(*this, 0);
    if (!destination) return;
    const int roughness = paramByte(1) ? paramByte(1) : 1;
    srand(paramByte(2));
    std::uint8_t* map = byteMap().values;
    std::fill(map, map + kPixelCount, std::uint8_t{0});
    map[0] = 128;
    PlasmaGrid(map, roughness).subdivide(0, 0, 256, 256);
    colourise(*destination, colourParam(*this, 3));
}

}  // namespace zemb
