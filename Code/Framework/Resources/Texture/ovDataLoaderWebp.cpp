// The WebP data loader.
#include "Framework/Resources/Texture/ovDataLoaderWebp.h"

#include "Plinth/PxVM_Data.h"
#include "Plinth/PxVM_Image.h"

#include <webp/decode.h>

#include <cstring>

namespace Orvane
{
namespace VM = Plinth::VideoMemory;

// Decodes WebP data with libwebp, checking the size before the full decode, then copies the pixels
// into an image of the engine's own and flips it. Decode needs no loader state, so Load passes it
// directly as the callback.
CDataLoaderWebp::CDataLoaderWebp() : CDataLoader("WEBP") {}

VM::CData* CDataLoaderWebp::Load(const char* path, bool mipmaps)
{
    return VM::LoadImageFile(path, mipmaps, &CDataLoaderWebp::Decode);
}

bool CDataLoaderWebp::Decode(const uint8_t* bytes, size_t count, VM::CDecodedImage& image,
                             std::string& problem)
{
    // The header gives the size before anything is allocated for it.
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(bytes, count, &features);
    if (status != VP8_STATUS_OK) {
        problem = "WebP data rejected (status " + std::to_string(int(status)) + ")";
        return false;
    }
    // The check fills in problem itself.
    if (!VM::IsImageSizeAllowed(features.width, features.height, &problem))
        return false;
    int width = 0;
    int height = 0;
    uint8_t* decoded = WebPDecodeRGBA(bytes, count, &width, &height);
    if (!decoded) {
        problem = "WebP data rejected";
        return false;
    }
    VM::CDecodedImage picture;
    const bool allocated = picture.Allocate(uint32_t(width), uint32_t(height));
    // WebPDecodeRGBA returns rows without padding, so one copy takes the whole picture.
    if (allocated)
        std::memcpy(picture.GetPixels(), decoded, picture.GetByteCount());
    // The buffer belongs to libwebp's allocator. Freeing it before allocated is tested covers both
    // outcomes.
    WebPFree(decoded);
    if (!allocated) {
        problem = "no memory for the picture";
        return false;
    }
    picture.FlipRows();
    // Reached only on success, so a failure leaves the caller's image as it was.
    image = std::move(picture);
    return true;
}
}
