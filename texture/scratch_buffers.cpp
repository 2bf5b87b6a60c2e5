/*
 * Holds the three scratch buffers as static objects, each reached by reference through its
 * accessor.
 */
#include "texture/scratch_buffers.h"

namespace zemb {

namespace {
ByteMap gByteMap;
ChannelPlanes gChannelPlanes;
ScratchImage gScratchImage;
}  // namespace

ByteMap& byteMap() { return gByteMap; }
ChannelPlanes& channelPlanes() { return gChannelPlanes; }
ScratchImage& scratchImage() { return gScratchImage; }

}  // namespace zemb
