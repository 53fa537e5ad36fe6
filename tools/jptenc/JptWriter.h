// Writers of baseline JPEG files and of JPT files: a JPEG colour image followed by an alpha plane,
// stored as a grey JPEG or as a zlib stream of one byte per pixel.
//
// JPT layout (little-endian):
//   0   6  not read by the engine; written as zeros
//   6   2  extension flag: non-zero when the mode word at 24 is present
//   8   4  colour image offset          12  4  colour image size
//   16  4  alpha data offset            20  4  alpha data size
//   24  4  mode, only with the extension flag: bit 0 set = zlib alpha plane, clear = JPEG alpha
// Both planes run top row first. Parts follow the header in the order colour, alpha.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace JptWriter
{
enum class AlphaStorage
{
    // Extension flag 0: no mode word, the alpha is a JPEG image.
    JpegWithoutMode,
    // Extension flag 1, mode 0: a JPEG image.
    JpegWithMode,
    // Extension flag 1, mode 1: a zlib stream of width x height bytes.
    Zlib,
};

constexpr int kDefaultQuality = 90;

// A baseline JPEG of width x height pixels, top row first, each pixel pixelBytes apart. With colour
// the first three bytes of a pixel are R, G, B (YCbCr without chroma subsampling); without it the
// first byte is one grey sample. Throws std::invalid_argument for a size the format cannot hold
// (each side 1 to 65500) or a quality outside 1 to 100.
std::string EncodeJpeg(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t pixelBytes,
                       bool colour, int quality = kDefaultQuality);

// The zlib stream (best compression) of the bytes.
std::string Deflate(const uint8_t* bytes, size_t size);

// A JPT file of the given parts: the header with the offsets and sizes, then colour, then alpha.
std::string AssembleJpt(const std::string& colourJpeg, const std::string& alphaData, AlphaStorage storage);

// A JPT file of width x height RGBA 8888 pixels, top row first: colour and alpha JPEGs at the quality,
// or a lossless zlib alpha plane.
std::string EncodeJpt(const uint8_t* rgba, uint32_t width, uint32_t height, AlphaStorage storage,
                      int quality = kDefaultQuality);
}
