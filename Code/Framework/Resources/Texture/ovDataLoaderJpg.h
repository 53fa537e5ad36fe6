// The data loader of the extension "JPG": a JPEG file decoded by the shared JPEG decoder into RGBA
// data, rows flipped into texture order (first row = bottom of the picture).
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

class CDataLoaderJpg : public Plinth::VideoMemory::CDataLoader
{
public:
    // The decoder is not owned and must outlive the loader.
    explicit CDataLoaderJpg(const CJpegDecoder* decoder);

    // New RGBA data of the picture's size, pixels owned, mipmaps as asked. Fatal "No such file: %s"
    // when the file cannot be opened, "File \"%s\" is empty!" for an empty one, and "Cannot decode
    // \"%s\": ..." for data the decoder rejects.
    Plinth::VideoMemory::CData* Load(const char* path, bool mipmaps) override;

    // The picture of a whole file held in memory, bottom row first; false with the reason in problem
    // when the decoder rejects it.
    [[nodiscard]] bool Decode(const uint8_t* bytes, size_t count, Plinth::VideoMemory::CDecodedImage& image,
                              std::string& problem) const;

private:
    const CJpegDecoder* m_Decoder;
};
}
