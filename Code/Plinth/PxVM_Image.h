// What the image decoders share: decoded RGBA pictures on their way to pixel data, the size limit
// every decoder checks before allocating for a file's picture, the vertical flip of decoders that
// deliver the top row first, the whole-file read their loaders start with, and the load of the loaders
// whose file must be there and be whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Plinth::VideoMemory
{
class CDataRGBA;

// The largest side of a picture a decoder accepts: no texture of the supported GPUs is larger, and
// the limit keeps a few header bytes from asking for gigabytes.
constexpr uint32_t kMaxImageSide = 8192;

// A decoded picture: width x height RGBA 8888 pixels (malloc family, owned), rows in the order the
// decoder documents. Move-only; an empty image has no pixels.
class CDecodedImage
{
public:
    CDecodedImage() = default;
    ~CDecodedImage();
    CDecodedImage(CDecodedImage&& other) noexcept;
    CDecodedImage& operator=(CDecodedImage&& other) noexcept;
    CDecodedImage(const CDecodedImage&) = delete;
    CDecodedImage& operator=(const CDecodedImage&) = delete;

    // Zero-filled pixels for a picture of that size, which IsImageSizeAllowed must accept; false
    // (nothing changed) when the memory cannot be had.
    [[nodiscard]] bool Allocate(uint32_t width, uint32_t height);

    uint8_t* GetPixels() const { return m_Pixels; }
    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }
    size_t GetByteCount() const { return size_t(m_Width) * m_Height * 4; }
    bool IsEmpty() const { return m_Pixels == nullptr; }

    // Swaps row r with row height - 1 - r for every r below height / 2.
    void FlipRows();
    // RGBA data over the pixels, which it takes: the image is empty afterwards.
    CDataRGBA* TakeData(bool mipmaps);

private:
    uint8_t* m_Pixels = nullptr;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
};

// Whether both sides are at least 1 and at most kMaxImageSide; otherwise, with problem given, says
// why in it.
bool IsImageSizeAllowed(int64_t width, int64_t height, std::string* problem = nullptr);

// Opens the file and reads the whole of it into bytes; false when no volume has it. A file larger
// than one read can take is refused through RefuseImage.
[[nodiscard]] bool ReadImageFile(const char* path, std::vector<uint8_t>& bytes);

// The fatal end of a load whose file is damaged: "Cannot decode \"path\": problem".
[[noreturn]] void RefuseImage(const char* path, const std::string& problem);

// A decoder of a whole file held in memory: false, with the reason in problem, when it refuses the data.
using ImageDecoder =
    std::function<bool(const uint8_t* bytes, size_t count, CDecodedImage& image, std::string& problem)>;

// Reads the whole file, decodes it and hands its picture over as RGBA data with mipmaps as asked. Fatal
// "No such file: %s" when no volume has the file; a refusal is fatal through RefuseImage.
CDataRGBA* LoadImageFile(const char* path, bool mipmaps, const ImageDecoder& decode);
}
