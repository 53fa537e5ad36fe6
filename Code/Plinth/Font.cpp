// The bitmap print font's file and glyph sheet. Sizes from the file are checked against what is left
// of it before anything is allocated for them.
#include "Plinth/Font.h"

#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxVFS/InflateReader.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVM_Data.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace
{
namespace VFS = Plinth::VirtualFileSystem;
namespace VM = Plinth::VideoMemory;

constexpr uint32_t kOldGlyphCount = 224;
constexpr uint32_t kFlagNoEmbeddedImage = 0x1;
constexpr uint32_t kBmpHeaderSize = 30;

uint16_t ReadU16(VFS::CFile* file)
{
    uint8_t b[2];
    VFS::Read(file, b, 2, true);
    return uint16_t(b[0] | b[1] << 8);
}

uint32_t ReadU32(VFS::CFile* file)
{
    uint8_t b[4];
    VFS::Read(file, b, 4, true);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Closed however the reading ends.
struct ScopedFile
{
    explicit ScopedFile(const char* path) : file(VFS::Open(path)) {}
    ~ScopedFile()
    {
        if (file != nullptr)
            VFS::Close(file);
    }
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;

    VFS::CFile* file;
};

struct FreePixels
{
    void operator()(uint8_t* pixels) const { std::free(pixels); }
};
using Pixels = std::unique_ptr<uint8_t, FreePixels>;

uint32_t Remaining(VFS::CFile* file)
{
    const uint32_t size = VFS::GetSize(file);
    const uint32_t position = VFS::Tell(file);
    return size > position ? size - position : 0;
}

uint32_t GlyphEntrySize(uint32_t version)
{
    const uint32_t code = version >= 0x200 ? 4 : 0;
    if (version < 0x101)
        return code + 9;
    if (version < 0x201)
        return code + 14;
    return code + 28;
}

Pixels AllocPixels(size_t count, const char* path)
{
    Pixels pixels(static_cast<uint8_t*>(std::calloc(count, 4)));
    if (!pixels)
        PLINTH_FATAL("Font %s: no memory for its glyph sheet", path);
    return pixels;
}

// The 32-bit sheet "<path>.BMP", rows turned over and BGRA turned into RGBA; null when there is none.
Pixels ReadBmpSheet(const std::string& bmpPath, uint32_t width, uint32_t height)
{
    const ScopedFile bmp(bmpPath.c_str());
    VFS::CFile* file = bmp.file;
    if (file == nullptr)
        return nullptr;
    const char* path = bmpPath.c_str();
    uint8_t magic[2] = {};
    if (VFS::GetSize(file) >= kBmpHeaderSize)
        VFS::Read(file, magic, 2, true);
    if (magic[0] != 'B' || magic[1] != 'M')
        PLINTH_FATAL("%s Not a BMP", path);
    ReadU32(file);
    ReadU32(file);
    const uint32_t dataOffset = ReadU32(file);
    ReadU32(file);
    const uint32_t bmpWidth = ReadU32(file);
    const uint32_t bmpHeight = ReadU32(file);
    ReadU16(file);
    const uint16_t bits = ReadU16(file);
    if (bmpWidth != width)
        PLINTH_FATAL("BMP %s width doesn't match font %d!=%d", path, int(bmpWidth), int(width));
    if (bmpHeight != height)
        PLINTH_FATAL("BMP %s height doesn't match font %d!=%d", path, int(bmpHeight), int(height));
    if (bits != 32)
        PLINTH_FATAL("%s is %d bits: Only 32-bit RGBA bitmaps are accepted", path, int(bits));
    const uint64_t rowBytes = uint64_t(width) * 4;
    const uint64_t bytes = rowBytes * height;
    if (dataOffset > uint32_t(INT32_MAX) || uint64_t(dataOffset) + bytes > VFS::GetSize(file))
        PLINTH_FATAL("BMP %s is cut short", path);
    Pixels pixels = AllocPixels(size_t(width) * height, path);
    VFS::SeekSet(file, int32_t(dataOffset));
    VFS::Read(file, pixels.get(), int32_t(bytes), true);
    std::vector<uint8_t> row(rowBytes);
    for (uint32_t y = 0; y < height / 2; ++y) {
        uint8_t* top = pixels.get() + y * rowBytes;
        uint8_t* bottom = pixels.get() + (height - 1 - y) * rowBytes;
        std::memcpy(row.data(), top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row.data(), rowBytes);
    }
    for (uint64_t i = 0; i < bytes; i += 4)
        std::swap(pixels.get()[i], pixels.get()[i + 2]);
    return pixels;
}

// Two white pixels per byte, the low nibble first; alpha = nibble x 17.
Pixels ExpandAlpha(const std::vector<uint8_t>& alpha, uint32_t width, uint32_t height, const char* path)
{
    const size_t count = size_t(width) * height;
    Pixels pixels = AllocPixels(count, path);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t byte = alpha[i / 2];
        const uint8_t nibble = (i % 2 == 0) ? (byte & 0x0F) : (byte >> 4);
        uint8_t* pixel = pixels.get() + i * 4;
        pixel[0] = pixel[1] = pixel[2] = 0xFF;
        pixel[3] = uint8_t(nibble * 17);
    }
    return pixels;
}
}

CFont::CFont(uint32_t group, const char* path, bool mipmaps, bool createTexture)
    : m_Group(group), m_Name(path ? path : "")
{
    const char* name = m_Name.c_str();
    std::vector<uint8_t> alpha;
    {
        const ScopedFile font(name);
        VFS::CFile* file = font.file;
        if (file == nullptr)
            PLINTH_FATAL("Font file %s not found", name);
        ReadU32(file);
        const uint32_t version = ReadU16(file);
        if (version > 0x101)
            ReadU16(file);
        const uint32_t flags = version > 0x201 ? ReadU32(file) : 0;
        const uint32_t glyphs = version >= 0x200 ? ReadU32(file) : kOldGlyphCount;
        // The glyph table serves printing; the sheet behind it is what is read here.
        const uint64_t tableBytes = uint64_t(glyphs) * GlyphEntrySize(version);
        if (tableBytes > Remaining(file) || tableBytes > uint64_t(INT32_MAX))
            PLINTH_FATAL("Font file %s is too short for its %u glyphs", name, glyphs);
        VFS::SeekCur(file, int32_t(tableBytes));
        m_SheetWidth = ReadU16(file);
        m_SheetHeight = ReadU16(file);
        if (m_SheetWidth > kMaxSheetSize || m_SheetHeight > kMaxSheetSize)
            PLINTH_FATAL("Font file %s: its glyph sheet of %ux%u is larger than %u pixels a side", name,
                         m_SheetWidth, m_SheetHeight, kMaxSheetSize);
        const uint32_t alphaBytes = m_SheetWidth * m_SheetHeight / 2;
        if ((flags & kFlagNoEmbeddedImage) == 0) {
            // One byte more for an odd pixel count, whose last pixel the file leaves out: it stays clear.
            alpha.assign(alphaBytes + 1, 0);
            if (version > 0x201) {
                VFS::CInflateReader reader(file);
                if (!reader.Read(alpha.data(), alphaBytes))
                    PLINTH_FATAL("Font file %s: its glyph sheet does not inflate", name);
            } else {
                if (alphaBytes > Remaining(file))
                    PLINTH_FATAL("Font file %s is too short for its glyph sheet", name);
                VFS::Read(file, alpha.data(), int32_t(alphaBytes), true);
            }
        }
    }

    const auto rgba = [&](Pixels pixels) {
        return new VM::CDataRGBA(pixels.release(), true, m_SheetWidth, m_SheetHeight, m_SheetWidth,
                                 m_SheetHeight, mipmaps);
    };
    if (Pixels pixels = ReadBmpSheet(m_Name + ".BMP", m_SheetWidth, m_SheetHeight))
        m_SheetData = rgba(std::move(pixels));
    if (m_SheetData == nullptr)
        m_SheetData = VM::LoadData(name, mipmaps, true);
    if (m_SheetData == nullptr && !alpha.empty() && m_SheetWidth > 0 && m_SheetHeight > 0)
        m_SheetData = rgba(ExpandAlpha(alpha, m_SheetWidth, m_SheetHeight, name));
    if (m_SheetData == nullptr)
        Plinth::Log("Font %s has no glyph sheet\n", name);
    if (createTexture)
        CreateTexture();
}

CFont::~CFont()
{
    for (SImage& image : m_Images) {
        if (image.texture != nullptr && (image.flags & kImageOwned) != 0)
            VM::ReleaseTexture(m_Group, image.texture);
    }
    if (m_Texture != nullptr)
        VM::ReleaseTexture(m_Group, m_Texture);
    delete m_SheetData;
}

void CFont::CreateTexture()
{
    if (m_SheetData == nullptr)
        return;
    // The sheet is named after the font file: fonts of one file share one texture.
    m_Texture = VM::AcquireTexture(m_Group, m_Name.c_str(), std::exchange(m_SheetData, nullptr), true);
}

void CFont::SetImage(uint32_t code, Plinth::VideoMemory::CTextureBase* texture, uint32_t flags, float scale,
                     float xOffset, float yOffset)
{
    if (code == 0)
        PLINTH_FATAL("0 not supported");
    if (code >= kImageSlots)
        PLINTH_FATAL("Image code %u is not a character code 1-255", code);
    SImage& image = m_Images[code];
    if (image.texture != nullptr && (image.flags & kImageOwned) != 0)
        VM::ReleaseTexture(m_Group, image.texture);
    image = {texture, flags, scale, xOffset, yOffset};
}

const CFont::SImage* CFont::GetImage(uint32_t code) const
{
    return code != 0 && code < kImageSlots ? &m_Images[code] : nullptr;
}
