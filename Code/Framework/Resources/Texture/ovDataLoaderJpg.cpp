// The JPG data loader.
#include "Framework/Resources/Texture/ovDataLoaderJpg.h"

#include "Framework/Resources/Texture/ovJpegDecoder.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxVM_Data.h"
#include "Plinth/PxVM_Image.h"

#include <vector>

namespace Orvane
{
namespace VM = Plinth::VideoMemory;

CDataLoaderJpg::CDataLoaderJpg(const CJpegDecoder* decoder) : CDataLoader("JPG"), m_Decoder(decoder) {}

VM::CData* CDataLoaderJpg::Load(const char* path, bool mipmaps)
{
    std::vector<uint8_t> bytes;
    if (!VM::ReadImageFile(path, bytes))
        PLINTH_FATAL("No such file: %s", path);
    if (bytes.empty())
        PLINTH_FATAL("File \"%s\" is empty!", path);
    VM::CDecodedImage image;
    std::string problem;
    if (!Decode(bytes.data(), bytes.size(), image, problem))
        VM::RefuseImage(path, problem);
    return image.TakeData(mipmaps);
}

bool CDataLoaderJpg::Decode(const uint8_t* bytes, size_t count, VM::CDecodedImage& image,
                            std::string& problem) const
{
    if (!m_Decoder->Decode(bytes, count, image, problem))
        return false;
    image.FlipRows();
    return true;
}
}
