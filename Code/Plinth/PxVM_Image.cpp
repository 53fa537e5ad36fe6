// Decoded pictures, the decoders' size limit, whole-file reads and the loads built on them.
#include "Plinth/PxVM_Image.h"

#include "Plinth/Plinth.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVM_Data.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Plinth::VideoMemory
{
namespace
{
constexpr size_t kBytesPerPixel = 4;
}

CDecodedImage::~CDecodedImage()
{
    std::free(m_Pixels);
}

CDecodedImage::CDecodedImage(CDecodedImage&& other) noexcept
    : m_Pixels(std::exchange(other.m_Pixels, nullptr)), m_Width(std::exchange(other.m_Width, 0)),
      m_Height(std::exchange(other.m_Height, 0))
{}

CDecodedImage& CDecodedImage::operator=(CDecodedImage&& other) noexcept
{
    if (this != &other) {
        std::free(m_Pixels);
        m_Pixels = std::exchange(other.m_Pixels, nullptr);
        m_Width = std::exchange(other.m_Width, 0);
        m_Height = std::exchange(other.m_Height, 0);
    }
    return *this;
}

bool CDecodedImage::Allocate(uint32_t width, uint32_t height)
{
    uint8_t* pixels = static_cast<uint8_t*>(std::calloc(size_t(width) * height, kBytesPerPixel));
    if (!pixels)
        return false;
    std::free(m_Pixels);
    m_Pixels = pixels;
    m_Width = width;
    m_Height = height;
    return true;
}

void CDecodedImage::FlipRows()
{
    const size_t rowBytes = size_t(m_Width) * kBytesPerPixel;
    std::vector<uint8_t> spare(rowBytes);
    for (uint32_t top = 0; top < m_Height / 2; ++top) {
        uint8_t* upper = m_Pixels + rowBytes * top;
        uint8_t* lower = m_Pixels + rowBytes * (m_Height - 1 - top);
        std::memcpy(spare.data(), upper, rowBytes);
        std::memcpy(upper, lower, rowBytes);
        std::memcpy(lower, spare.data(), rowBytes);
    }
}

CDataRGBA* CDecodedImage::TakeData(bool mipmaps)
{
    auto* data = new CDataRGBA(m_Pixels, true, m_Width, m_Height, m_Width, m_Height, mipmaps);
    m_Pixels = nullptr;
    m_Width = 0;
    m_Height = 0;
    return data;
}

bool IsImageSizeAllowed(int64_t width, int64_t height, std::string* problem)
{
    if (width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide)
        return true;
    if (problem) {
        char text[128];
        std::snprintf(text, sizeof(text), "picture of %" PRId64 " x %" PRId64 " pixels (each side 1 to %u)",
                      width, height, kMaxImageSide);
        *problem = text;
    }
    return false;
}

bool ReadImageFile(const char* path, std::vector<uint8_t>& bytes)
{
    VirtualFileSystem::CFile* file = VirtualFileSystem::Open(path);
    if (!file)
        return false;
    const uint32_t size = VirtualFileSystem::GetSize(file);
    if (size > uint32_t(INT32_MAX)) {
        VirtualFileSystem::Close(file);
        RefuseImage(path, "file of " + std::to_string(size) + " bytes is too large to read");
    }
    bytes.resize(size);
    if (size > 0)
        VirtualFileSystem::Read(file, bytes.data(), int32_t(size), true);
    VirtualFileSystem::Close(file);
    return true;
}

void RefuseImage(const char* path, const std::string& problem)
{
    PLINTH_FATAL("Cannot decode \"%s\": %s", path, problem.c_str());
}

CDataRGBA* LoadImageFile(const char* path, bool mipmaps, const ImageDecoder& decode)
{
    std::vector<uint8_t> bytes;
    if (!ReadImageFile(path, bytes))
        PLINTH_FATAL("No such file: %s", path);
    CDecodedImage image;
    std::string problem;
    if (!decode(bytes.data(), bytes.size(), image, problem))
        RefuseImage(path, problem);
    return image.TakeData(mipmaps);
}
}
