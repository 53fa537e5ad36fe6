// The JPT data loader. The alpha plane is laid over the colour image pixel by pixel before the flip,
// while both still run top to bottom.
#include "Framework/Resources/Texture/ovDataLoaderJpt.h"

#include "Framework/Resources/Texture/ovJpegDecoder.h"
#include "Framework/Resources/Texture/ovMemoryInflate.h"
#include "Plinth/PxVM_Data.h"
#include "Plinth/PxVM_Image.h"

#include <vector>

namespace Orvane
{
namespace VM = Plinth::VideoMemory;

namespace
{
// Joins a JPEG colour image and a separate alpha plane into one RGBA picture. Decode checks the
// header, locates both parts with FindPart, decodes the colour and then writes the alpha over its
// fourth channel, from either a zlib stream or a second JPEG. The work happens in a local picture
// that is moved to the caller only on success. Each failure returns false with its reason in
// problem.
constexpr size_t kFlagAt = 6;
constexpr size_t kColourAt = 8;
constexpr size_t kAlphaAt = 16;
constexpr size_t kModeAt = 24;

uint32_t U32(const uint8_t* at)
{
    // Built byte by byte, so neither the alignment of the address nor the byte order of the
    // machine matters: 01 02 00 00 gives 1 + 2 * 256 = 513.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// A part of the file: its offset and size fields, checked against the file's size.
bool FindPart(const uint8_t* bytes, size_t count, size_t fieldsAt, const char* name, const uint8_t** part,
              size_t* size, std::string& problem)
{
    // Held in 64 bits so that the sum below cannot wrap: offset 0xFFFFFFF0 with length 0x20 would
    // come out as 0x10 in 32 bits and pass the check.
    const uint64_t offset = U32(bytes + fieldsAt);
    const uint64_t length = U32(bytes + fieldsAt + 4);
    if (offset + length > count) {
        problem = std::string(name) + " at offset " + std::to_string(offset) + " of " +
                  std::to_string(length) + " bytes runs past the end of the " + std::to_string(count) +
                  "-byte file";
        return false;
    }
    *part = bytes + offset;
    *size = size_t(length);
    return true;
}

std::string SizeText(uint32_t width, uint32_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}
}

CDataLoaderJpt::CDataLoaderJpt(const CJpegDecoder* decoder) : CDataLoader("JPT"), m_Decoder(decoder) {}

VM::CData* CDataLoaderJpt::Load(const char* path, bool mipmaps)
{
    return VM::LoadImageFile(path, mipmaps,
                             [this](const uint8_t* bytes, size_t count, VM::CDecodedImage& image,
                                    std::string& problem) { return Decode(bytes, count, image, problem); });
}

bool CDataLoaderJpt::Decode(const uint8_t* bytes, size_t count, VM::CDecodedImage& image,
                            std::string& problem) const
{
    // Must come first, since the flag and both pairs of part fields lie within these 24 bytes.
    if (count < kHeaderSize) {
        problem = "file of " + std::to_string(count) + " bytes ends inside its header";
        return false;
    }
    const bool extended = (bytes[kFlagAt] | bytes[kFlagAt + 1]) != 0;
    if (extended && count < kExtendedHeaderSize) {
        problem = "file of " + std::to_string(count) + " bytes ends inside its mode word";
        return false;
    }
    // The flag is tested first, so a plain file of 24 bytes is never read at 24. Other mode bits
    // are ignored.
    const bool zlibAlpha = extended && (U32(bytes + kModeAt) & kZlibAlpha) != 0;

    const uint8_t* colour = nullptr;
    const uint8_t* alpha = nullptr;
    size_t colourSize = 0;
    size_t alphaSize = 0;
    if (!FindPart(bytes, count, kColourAt, "colour image", &colour, &colourSize, problem) ||
        !FindPart(bytes, count, kAlphaAt, "alpha data", &alpha, &alphaSize, problem))
        return false;

    VM::CDecodedImage picture;
    if (!m_Decoder->Decode(colour, colourSize, picture, problem)) {
        // The prefix tells which of the two JPEGs was rejected.
        problem = "colour image: " + problem;
        return false;
    }
    const uint32_t width = picture.GetWidth();
    const uint32_t height = picture.GetHeight();
    // Widened before the multiplication, so the product is formed in size_t.
    const size_t pixelCount = size_t(width) * height;
    uint8_t* pixels = picture.GetPixels();

    if (zlibAlpha) {
        std::vector<uint8_t> plane(pixelCount);
        if (!InflateMemory(alpha, alphaSize, plane.data(), uint32_t(pixelCount))) {
            problem = "zlib alpha plane is damaged or ends before " + SizeText(width, height) + " bytes";
            return false;
        }
        // Alpha is the last of four bytes: pixel 2 has its alpha at byte 2 * 4 + 3 = 11.
        for (size_t i = 0; i < pixelCount; ++i)
            pixels[i * 4 + 3] = plane[i];
    } else {
        VM::CDecodedImage alphaImage;
        if (!m_Decoder->Decode(alpha, alphaSize, alphaImage, problem)) {
            problem = "alpha image: " + problem;
            return false;
        }
        // The loop below uses one index for both images. Comparing pixel counts would not do: 4 x
        // 2 and 2 x 4 both have 8 pixels, but their rows differ.
        if (alphaImage.GetWidth() != width || alphaImage.GetHeight() != height) {
            problem = "alpha image of " + SizeText(alphaImage.GetWidth(), alphaImage.GetHeight()) +
                      " pixels does not match the colour image of " + SizeText(width, height);
            return false;
        }
        const uint8_t* red = alphaImage.GetPixels();
        for (size_t i = 0; i < pixelCount; ++i)
            pixels[i * 4 + 3] = red[i * 4];
    }

    // A single flip after the merge turns colour and alpha together.
    picture.FlipRows();
    image = std::move(picture);
    return true;
}
}
