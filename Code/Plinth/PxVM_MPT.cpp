// MPT reading. File layout: see PxVM_MPTFormat.h.
//
// Every size and offset of the file is checked against what the file holds before anything is
// allocated or read; compressed chunks are bounded by the most their codec can expand the rest of the
// file to.
#include "Plinth/PxVM_MPT.h"

#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxVFS/InflateReader.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVM_DCTZ.h"
#include "Plinth/PxVM_Data.h"
#include "Plinth/PxVM_ImageInput.h"
#include "Plinth/PxVM_MPTFormat.h"
#include "Plinth/PxVM_PVRTC.h"
#include "Plinth/PxVM_Texture.h"

#include <cstdlib>
#include <memory>

namespace Plinth::VideoMemory
{
namespace VFS = Plinth::VirtualFileSystem;

namespace
{
using namespace MPT;

constexpr uint32_t kDeltaDistance = 4;
// The RGBS length field ahead of the frame.
constexpr uint32_t kLengthFieldSize = 4;

struct SFree
{
    void operator()(void* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<uint8_t, SFree>;

bool IsPowerOfTwo(uint32_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

// Each byte from the fifth on holds its difference to the byte four places before; the sum runs per
// channel.
void UndoDeltaFilter(uint8_t* bytes, size_t size)
{
    for (size_t i = kDeltaDistance; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(bytes[i] + bytes[i - kDeltaDistance]);
}

class CChunkReader
{
public:
    CChunkReader(CImageReader& in, uint16_t version, bool mipmaps)
        : m_In(in), m_Status(in.GetStatus()), m_Version(version), m_Mipmaps(mipmaps)
    {}

    CData* Read(EChunk kind)
    {
        switch (kind) {
        case ChunkDCTZ:
            return DecodeDCTZBody(m_In.GetFile(), m_Mipmaps, m_Status);
        case ChunkRGBZ:
            return ReadRGBZ();
        case ChunkRGBS:
            return ReadRGBS();
        case ChunkRGBA:
            return ReadRGBA();
        case ChunkPVRZ:
            return ReadPVRZ();
        default:
            return nullptr;
        }
    }

private:
    bool ReadSize(const char* what, uint32_t* width, uint32_t* height)
    {
        return m_In.ReadU32(width, what) && m_In.ReadU32(height, what) &&
               CheckImageSize(*width, *height, what, m_Status);
    }

    Buffer Allocate(size_t size, const char* what)
    {
        Buffer buffer(static_cast<uint8_t*>(std::malloc(size ? size : 1)));
        if (!buffer)
            m_Status->Fail(EImageFailure::NoMemory, "no memory for the %zu bytes of the %s", size, what);
        return buffer;
    }

    // Inflates the zlib stream at the position, which may be followed by other chunks, into at most
    // capacity bytes; false (the status failed) only without memory for the rest of the file.
    bool InflateRest(uint8_t* output, size_t capacity, VFS::SInflated* inflated, const char* what)
    {
        if (VFS::InflateRestOfFile(m_In.GetFile(), output, capacity, inflated))
            return true;
        return m_Status->Fail(EImageFailure::NoMemory, "no memory for the %u bytes of the %s",
                              m_In.Remaining(), what);
    }

    CData* MakeRGBA(Buffer pixels, uint32_t width, uint32_t height)
    {
        return new CDataRGBA(pixels.release(), true, width, height, width, height, m_Mipmaps);
    }

    CData* ReadRGBZ()
    {
        uint32_t width = 0;
        uint32_t height = 0;
        if (!ReadSize("RGBZ chunk", &width, &height))
            return nullptr;
        const size_t size = size_t(width) * height * kBytesPerPixel;
        if (!CheckExpandable(size, m_In.Remaining(), kMaxInflateRatio, "RGBZ stream", m_Status))
            return nullptr;
        Buffer pixels = Allocate(size, "RGBZ chunk");
        if (!pixels)
            return nullptr;
        VFS::SInflated inflated;
        if (!InflateRest(pixels.get(), size, &inflated, "RGBZ stream"))
            return nullptr;
        if (!inflated.ended || inflated.size != size) {
            m_Status->Fail(EImageFailure::Damaged, "RGBZ stream is corrupt or does not hold %u x %u pixels",
                           width, height);
            return nullptr;
        }
        UndoDeltaFilter(pixels.get(), size);
        return MakeRGBA(std::move(pixels), width, height);
    }

    CData* ReadRGBS()
    {
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t length = 0;
        if (!ReadSize("RGBS chunk", &width, &height) || !m_In.ReadU32(&length, "RGBS chunk"))
            return nullptr;
        if (length > m_In.Remaining()) {
            m_Status->Fail(EImageFailure::Damaged, "RGBS length %u exceeds the %u bytes left", length,
                           m_In.Remaining());
            return nullptr;
        }
        const size_t size = size_t(width) * height * kBytesPerPixel;
        if (!CheckExpandable(size, length, kMaxZstdRatio, "RGBS frame", m_Status))
            return nullptr;
        Buffer pixels = Allocate(size, "RGBS chunk");
        if (!pixels)
            return nullptr;
        // The file system's block reader takes the length field itself.
        VFS::SeekCur(m_In.GetFile(), -static_cast<int32_t>(kLengthFieldSize));
        if (!VFS::ReadZstdBlock(m_In.GetFile(), pixels.get(), size)) {
            m_Status->Fail(EImageFailure::Damaged, "RGBS frame is corrupt or does not hold %u x %u pixels",
                           width, height);
            return nullptr;
        }
        UndoDeltaFilter(pixels.get(), size);
        return MakeRGBA(std::move(pixels), width, height);
    }

    CData* ReadRGBA()
    {
        uint32_t width = 0;
        uint32_t height = 0;
        if (!m_In.ReadU32(&width, "RGBA chunk") || !m_In.ReadU32(&height, "RGBA chunk"))
            return nullptr;
        uint32_t skipped = 0;
        if (m_Version >= kVersionRGBAExtra && !m_In.ReadU32(&skipped, "RGBA chunk"))
            return nullptr;
        if (!CheckImageSize(width, height, "RGBA chunk", m_Status))
            return nullptr;
        const size_t size = size_t(width) * height * kBytesPerPixel;
        if (size > m_In.Remaining()) {
            m_Status->Fail(EImageFailure::Damaged, "RGBA pixels of %u x %u exceed the %u bytes left", width,
                           height, m_In.Remaining());
            return nullptr;
        }
        Buffer pixels = Allocate(size, "RGBA chunk");
        if (!pixels || !m_In.ReadBytes(pixels.get(), static_cast<uint32_t>(size), "RGBA pixels"))
            return nullptr;
        return MakeRGBA(std::move(pixels), width, height);
    }

    CData* ReadPVRZ()
    {
        uint16_t width = 0;
        uint16_t height = 0;
        uint16_t usedWidth = 0;
        uint16_t usedHeight = 0;
        uint8_t flags = 0;
        uint32_t total = 0;
        if (!m_In.ReadU16(&width, "PVRZ chunk") || !m_In.ReadU16(&height, "PVRZ chunk") ||
            !m_In.ReadU16(&usedWidth, "PVRZ chunk") || !m_In.ReadU16(&usedHeight, "PVRZ chunk") ||
            !m_In.ReadU8(&flags, "PVRZ chunk") || !m_In.ReadU32(&total, "PVRZ chunk"))
            return nullptr;
        if (!CheckImageSize(width, height, "PVRZ chunk", m_Status))
            return nullptr;
        if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) {
            m_Status->Fail(EImageFailure::Damaged, "PVRZ size %u x %u is not made of powers of two", width,
                           height);
            return nullptr;
        }
        if (usedWidth == 0 || usedHeight == 0 || usedWidth > width || usedHeight > height) {
            m_Status->Fail(EImageFailure::Damaged, "PVRZ used size %u x %u lies outside %u x %u", usedWidth,
                           usedHeight, width, height);
            return nullptr;
        }
        const bool fourBits = (flags & kPVRZFourBitsPerPixel) != 0;
        const uint8_t variant = fourBits ? CDataPVRTC::kVariantAlpha
                                         : CDataPVRTC::kVariantAlpha | CDataPVRTC::kVariantTwoBitsPerPixel;
        const uint32_t level0 = static_cast<uint32_t>(PVRTCLevelSize(width, height, !fourBits));
        if (!IsWholeLevels(total, width, height, !fourBits)) {
            m_Status->Fail(EImageFailure::Damaged,
                           "PVRZ total size %u is not a whole number of levels of %u x %u", total, width,
                           height);
            return nullptr;
        }
        const uint32_t count = m_Mipmaps ? total : level0;
        if (!CheckExpandable(count, m_In.Remaining(), kMaxInflateRatio, "PVRZ stream", m_Status))
            return nullptr;
        // Room for the whole chain also without mipmaps, so that the stream inflates in one pass; only
        // level 0 is kept then.
        Buffer bytes = Allocate(total, "PVRZ levels");
        if (!bytes)
            return nullptr;
        VFS::SInflated inflated;
        if (!InflateRest(bytes.get(), total, &inflated, "PVRZ stream"))
            return nullptr;
        // Without mipmaps the stream goes on past level 0, so only a whole chain is checked for its end.
        const bool complete =
            count == total ? inflated.ended && inflated.size == total : inflated.size >= count;
        if (!complete) {
            m_Status->Fail(EImageFailure::Damaged, "PVRZ stream is corrupt or does not hold %u bytes", total);
            return nullptr;
        }
        if (count < total) {
            if (uint8_t* kept = static_cast<uint8_t*>(std::realloc(bytes.get(), count))) {
                bytes.release();
                bytes.reset(kept);
            }
        }
        return new CDataPVRTC(width, height, usedWidth, usedHeight, m_Mipmaps, variant, bytes.release(),
                              count);
    }

    // Whether size is the bytes of levels 0 to n of the chain (the upload stops after 1 x 1).
    static bool IsWholeLevels(uint32_t size, uint32_t width, uint32_t height, bool twoBitsPerPixel)
    {
        uint64_t sum = 0;
        for (;;) {
            sum += PVRTCLevelSize(width, height, twoBitsPerPixel);
            if (sum == size)
                return true;
            if (sum > size || (width == 1 && height == 1))
                return false;
            width = (width + 1) >> 1;
            height = (height + 1) >> 1;
        }
    }

    CImageReader& m_In;
    CImageStatus* m_Status;
    uint16_t m_Version;
    bool m_Mipmaps;
};

// The first kind whose tag matches, in the reader's order; kChunkKindCount when none does.
EChunk FindKind(uint32_t tag)
{
    for (uint32_t kind = 0; kind < kChunkKindCount; ++kind) {
        if (kChunkTags[kind] == tag)
            return static_cast<EChunk>(kind);
    }
    return kChunkKindCount;
}
}

CData* DecodeMPT(VFS::CFile* file, bool mipmaps, CImageStatus* status)
{
    CImageReader in(file, status);
    uint32_t magic = 0;
    if (!in.ReadU32(&magic, "MPT header"))
        return nullptr;
    if (magic != kMagic) {
        status->Fail(EImageFailure::WrongMagic, "no MPT magic");
        return nullptr;
    }
    uint16_t version = 0;
    uint16_t count = 0;
    if (!in.ReadU16(&version, "MPT header"))
        return nullptr;
    if (version < kVersionFirst || version > kVersionLast) {
        status->Fail(EImageFailure::UnsupportedVersion, "MPT version 0x%x", version);
        return nullptr;
    }
    if (!in.ReadU16(&count, "MPT header"))
        return nullptr;
    if (uint64_t(count) * kEntrySize > in.Remaining()) {
        status->Fail(EImageFailure::Damaged, "MPT directory of %u entries exceeds the file", count);
        return nullptr;
    }
    // Entries are read in sequence; only the chosen one moves the position.
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t tag = 0;
        uint32_t offset = 0;
        if (!in.ReadU32(&tag, "MPT directory") || !in.ReadU32(&offset, "MPT directory"))
            return nullptr;
        const EChunk kind = FindKind(tag);
        if (kind == kChunkKindCount)
            continue;
        if (!in.Seek(offset, "MPT chunk"))
            return nullptr;
        return CChunkReader(in, version, mipmaps).Read(kind);
    }
    status->Fail(EImageFailure::NoSupportedFormat, "no supported formats");
    return nullptr;
}

CData* CMPTLoader::Load(const char* path, bool mipmaps)
{
    VFS::CFile* file = VFS::Open(path);
    if (!file)
        return nullptr;
    CImageStatus status;
    CData* data = DecodeMPT(file, mipmaps, &status);
    VFS::Close(file);
    switch (status.GetFailure()) {
    case EImageFailure::None:
        break;
    case EImageFailure::WrongMagic:
        PLINTH_FATAL("Not a MPT\n");
    case EImageFailure::UnsupportedVersion:
        PLINTH_FATAL("Unsupported version");
    case EImageFailure::NoSupportedFormat:
        PLINTH_FATAL("No supported formats found in %s", path);
    default:
        Log("MPT: \"%s\" cannot be decoded: %s\n", path, status.GetMessage());
        break;
    }
    return data;
}
}
