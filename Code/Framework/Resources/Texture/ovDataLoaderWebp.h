// The data loader of the extension "WEBP": a WebP file decoded by libwebp into RGBA data, rows
// flipped into texture order (first row = bottom of the picture).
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
class CDataLoaderWebp : public Plinth::VideoMemory::CDataLoader
{
public:
    CDataLoaderWebp();

    // New RGBA data of the picture's size, pixels owned, mipmaps as asked. Fatal "No such file: %s"
    // when the file cannot be opened and "Cannot decode \"%s\": ..." for data libwebp rejects.
    Plinth::VideoMemory::CData* Load(const char* path, bool mipmaps) override;

    // The picture of a whole file held in memory, bottom row first; false with the reason in problem
    // when libwebp rejects the data or the picture is outside the decoders' size limit.
    [[nodiscard]] static bool Decode(const uint8_t* bytes, size_t count,
                                     Plinth::VideoMemory::CDecodedImage& image, std::string& problem);
};
}
