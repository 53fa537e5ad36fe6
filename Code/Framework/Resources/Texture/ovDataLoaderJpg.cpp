// The JPG data loader.
#include "Framework/Resources/Texture/ovDataLoaderJpg.h"

#include "Framework/Resources/Texture/ovJpegDecoder.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxVM_Data.h"
#include "Plinth/PxVM_Image.h"

namespace Orvane
{
namespace VM = Plinth::VideoMemory;

// Loads a JPEG through LoadImageFile, which passes the file's bytes to the lambda in Load and so
// to Decode.
CDataLoaderJpg::CDataLoaderJpg(const CJpegDecoder* decoder) : CDataLoader("JPG"), m_Decoder(decoder) {}

VM::CData* CDataLoaderJpg::Load(const char* path, bool mipmaps)
{
    return VM::LoadImageFile(
        path, mipmaps,
        [this, path](const uint8_t* bytes, size_t count, VM::CDecodedImage& image, std::string& problem) {
            // Stops here with its own message, before the decoder sees the empty data.
            if (count == 0)
                PLINTH_FATAL("File \"%s\" is empty!", path);
            return Decode(bytes, count, image, problem);
        });
}

bool CDataLoaderJpg::Decode(const uint8_t* bytes, size_t count, VM::CDecodedImage& image,
                            std::string& problem) const
{
    // The decoder writes straight into the caller's image, so after false its content is not to be
    // used.
    if (!m_Decoder->Decode(bytes, count, image, problem))
        return false;
    image.FlipRows();
    return true;
}
}
