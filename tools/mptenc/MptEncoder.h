// mptenc: writers of the engine's texture files, MPT containers with every chunk kind and DCTZ bodies
// of every version (forward DCT, quantisation, the block map from the alpha channel, both coefficient
// layouts), built from the same format tables as the engine's readers. Shared by the command-line tool,
// the tests, the fuzz seeds and the benchmarks; it needs zlib and Zstandard but not the engine.
#pragma once

#include "Plinth/PxVM_DCTZFormat.h"
#include "Plinth/PxVM_MPTFormat.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace MptEnc
{
// R, G, B, A bytes per pixel; rows in texture order, row 0 the bottom of the picture.
struct Picture
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;

    Picture() = default;
    Picture(uint32_t w, uint32_t h) : width(w), height(h), rgba(size_t(w) * h * 4, 0) {}
    uint8_t* At(uint32_t x, uint32_t y) { return rgba.data() + (size_t(y) * width + x) * 4; }
    const uint8_t* At(uint32_t x, uint32_t y) const { return rgba.data() + (size_t(y) * width + x) * 4; }
};

// Synthetic pictures of our own.
enum class Pattern
{
    // A disc of four coloured quarters (red upper left, green upper right, blue lower left, yellow lower
    // right) in a white ring, on transparent corners.
    Disc,
    // Opaque and photograph-like: smooth gradients, soft shapes, fine texture and a few hard edges.
    Photo,
};
Picture MakePattern(Pattern pattern, uint32_t width, uint32_t height);
// "disc" or "photo"; false for another name.
bool ParsePattern(const std::string& name, Pattern* pattern);

struct DctzOptions
{
    uint16_t version = Plinth::VideoMemory::DCTZ::kVersionBlockMap;
    // From 0x102: an alpha plane with a block map made from the alpha channel. Versions 0x100 and
    // 0x101 always store alpha, without a map.
    bool alpha = true;
    // 1..100, as JPEG encoders scale their tables: the tables QA and QB up to 0x102 (AC entries among
    // those that store a zero term exactly, so the finest step is 1.25 T); 0x103 turns it into the
    // planes' qualities (odd values up to 255, for the same reason).
    int quality = 80;
    // Used instead of the quality when set.
    bool explicitTables = false;
    std::array<uint8_t, 64> tableA{};
    std::array<uint8_t, 64> tableB{};
    bool explicitQualities = false;
    std::array<uint8_t, 4> qualities{};
};

// A DCTZ body (no magic) of the picture. The picture is padded by repeating its edges to 8 or a
// multiple of 16 on each side, and its size is stored as the used size; version 0x100, which has no
// used size, needs a picture of such sides. Empty, with the reason in *error, when the picture or the
// options cannot be written.
std::string EncodeDctzBody(const Picture& picture, const DctzOptions& options, std::string* error);
// A whole ".dctz" file: the magic and the body.
std::string DctzFile(const std::string& body);

// A body from its parts, for hand-made cases: the header fields as given (used size and alpha flag
// only where the version has them, the qualities only in 0x103) and the inflated stream, which is
// deflated here.
struct RawDctz
{
    uint16_t version = Plinth::VideoMemory::DCTZ::kVersionFirst;
    uint16_t width = 8;
    uint16_t height = 8;
    uint16_t usedWidth = 8;
    uint16_t usedHeight = 8;
    uint8_t alphaFlag = 0;
    std::array<uint8_t, 4> qualities{};
    std::string stream;
};
std::string PackDctzBody(const RawDctz& raw);

// MPT chunks (the bytes at an entry's offset).
std::string RgbzChunk(const Picture& picture);
std::string RgbsChunk(const Picture& picture);
// A 12-byte header in container version 0x101 (the skipped word is written as 0), 8 bytes in 0x100.
std::string RgbaChunk(const Picture& picture, uint16_t containerVersion);
// PVRTC levels of the picture, whose sides must be powers of two: every block takes its mean colour, so
// the decoded picture is the block grid bilinearly upscaled. fourBitsPerPixel sets flags bit 2
// (4 x 4 blocks); clear, the levels use the 8 x 4 blocks of 2 bits per pixel. With mipmaps the chain
// down to 1 x 1 follows level 0. Empty, with *error, for sides that are not powers of two.
std::string PvrzChunk(const Picture& picture, bool fourBitsPerPixel, bool mipmaps, std::string* error);
// A PVRZ chunk from its parts.
std::string PvrzChunkRaw(uint16_t width, uint16_t height, uint16_t usedWidth, uint16_t usedHeight,
                         uint8_t flags, uint32_t totalSize, const std::string& levels);

struct MptEntry
{
    uint32_t tag;
    std::string chunk;
};
// The file: header, directory and the chunks in entry order, each entry pointing at its own chunk.
std::string BuildMpt(uint16_t version, const std::vector<MptEntry>& entries);
uint32_t TagOf(Plinth::VideoMemory::MPT::EChunk kind);

// Building blocks, also for the tests' damaged files.
std::string Deflate(const std::string& bytes);
std::string ZstdCompress(const std::string& bytes);
// Each byte from the fifth on becomes its difference to the byte four places before.
std::string DeltaFilter(const std::string& bytes);
void PutU16(std::string* out, uint32_t value);
void PutU32(std::string* out, uint32_t value);
}
