// The JPEG decoder that the JPG and JPT data loaders share. It holds no state; the asset module makes
// one and hands it to both loaders. The codec behind it stays inside its source file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Plinth::VideoMemory
{
class CDecodedImage;
}

namespace Orvane
{
class CJpegDecoder
{
public:
    // Decodes a whole JPEG file held in memory into RGBA 8888 pixels, top row first, every alpha
    // byte 255. False, with image untouched and the reason in problem, for data the codec rejects
    // (damaged or truncated data among it) and for pictures outside the decoders' size limit.
    // Safe on several threads at once.
    [[nodiscard]] bool Decode(const uint8_t* bytes, size_t count, Plinth::VideoMemory::CDecodedImage& image,
                              std::string& problem) const;
};
}
