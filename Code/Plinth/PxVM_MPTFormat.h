// The constants of the MPT texture container, shared by the reader and by the encoder tool.
// Header only, standard library only.
//
// Layout (little-endian): u32 magic "MPT ", u16 version (0x100 or 0x101), u16 entry count N, then N
// directory entries of a 4-byte tag and the u32 absolute offset of that chunk. Chunks:
//   "DCTZ"  a DCTZ body (PxVM_DCTZFormat.h), without the file magic
//   "RGBZ"  u32 width, u32 height, a zlib stream of width x height x 4 delta-filtered bytes
//   "RGBS"  u32 width, u32 height, u32 length L, L bytes of one Zstandard frame of the same bytes
//   "RGBA"  u32 width, u32 height, in version 0x101 a u32 the reader skips, width x height x 4 bytes
//   "PVRZ"  u16 width, u16 height, u16 used width, u16 used height, u8 flags, u32 total size, a zlib
//           stream of the PVRTC levels, level 0 first
// Pixels are R, G, B, A, the first row the bottom of the picture. The delta filter stores each byte
// from the fifth on as its difference (modulo 256) to the byte four places before it.
#pragma once

#include <cstdint>

namespace Plinth::VideoMemory::MPT
{
// "MPT " as a little-endian u32.
constexpr uint32_t kMagic = 0x2054504D;
constexpr uint16_t kVersionFirst = 0x100;
// Adds the skipped word of RGBA chunks.
constexpr uint16_t kVersionRGBAExtra = 0x101;
constexpr uint16_t kVersionLast = kVersionRGBAExtra;

constexpr uint32_t kHeaderSize = 8;
constexpr uint32_t kEntrySize = 8;

constexpr uint32_t Tag(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}

// The kinds a reader knows, in the order it compares an entry's tag with them.
enum EChunk : uint8_t
{
    ChunkDCTZ,
    ChunkRGBZ,
    ChunkRGBS,
    ChunkRGBA,
    ChunkPVRZ,
    kChunkKindCount,
};
constexpr uint32_t kChunkTags[kChunkKindCount] = {Tag('D', 'C', 'T', 'Z'), Tag('R', 'G', 'B', 'Z'),
                                                  Tag('R', 'G', 'B', 'S'), Tag('R', 'G', 'B', 'A'),
                                                  Tag('P', 'V', 'R', 'Z')};

// PVRZ flags bit 2: set, RGBA PVRTC at 4 bits per pixel; clear, RGBA PVRTC at 2 bits per pixel, the
// layout the level sizes of such files are computed with.
constexpr uint8_t kPVRZFourBitsPerPixel = 0x4;

constexpr uint32_t kBytesPerPixel = 4;
}
