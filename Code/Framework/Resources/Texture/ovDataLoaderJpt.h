// The data loader of the extension "JPT": a JPEG colour image with a separate alpha plane, decoded
// into RGBA data, rows flipped into texture order (first row = bottom of the picture).
//
// Layout (little-endian):
//   0   4  not interpreted
//   4   2  not interpreted
//   6   2  extension flag: non-zero when the mode word at 24 is present
//   8   4  colour image offset (from the start of the file)
//   12  4  colour image size
//   16  4  alpha data offset
//   20  4  alpha data size
//   24  4  mode, only with the extension flag: bit 0 set = the alpha data is a zlib stream of
//          width x height alpha bytes; clear = the alpha data is a JPEG image
// Without the mode word the alpha data is a JPEG image, whose red channel is the alpha. The colour
// image is a baseline JPEG file; the alpha plane has the colour image's size and its rows run top to
// bottom like the JPEG's.
#pragma once

#include "Plinth/PlinthVideoMemory.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Plinth::VideoMemory
{
class CDecodedImage;
}

namespace Orvane
{
class CJpegDecoder;

class CDataLoaderJpt : public Plinth::VideoMemory::CDataLoader
{
public:
    static constexpr size_t kHeaderSize = 24;
    static constexpr size_t kExtendedHeaderSize = 28;
    static constexpr uint32_t kZlibAlpha = 1;

    // The decoder is not owned and must outlive the loader.
    explicit CDataLoaderJpt(const CJpegDecoder* decoder);

    // New RGBA data of the picture's size, pixels owned, mipmaps as asked. Fatal "No such file: %s"
    // when the file cannot be opened and "Cannot decode \"%s\": ..." for a damaged one.
    Plinth::VideoMemory::CData* Load(const char* path, bool mipmaps) override;

    // The picture of a whole file held in memory, bottom row first. False, with the reason in
    // problem, when the header or a part lies outside the file, a JPEG is rejected, the alpha image
    // differs in size from the colour image or the zlib alpha plane ends before width x height bytes.
    [[nodiscard]] bool Decode(const uint8_t* bytes, size_t count, Plinth::VideoMemory::CDecodedImage& image,
                              std::string& problem) const;

private:
    const CJpegDecoder* m_Decoder;
};
}
