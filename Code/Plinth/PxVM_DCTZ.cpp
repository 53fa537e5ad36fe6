// DCTZ decoding. File layout: u32 magic "DCTZ", then the body of PxVM_DCTZFormat.h.
//
// The stream's length is not stored: the rest of the file is read at once and the stream inflated
// whole before any plane is decoded. Memory per image: the RGBA output, the rest of the file while it
// is inflated, the inflated stream (room for every block coded), one buffer for the decoded luma and
// chroma planes, 7 W bytes of scratch rows for the composition and, with a block map, one byte per
// block. The planes are composed into the output row by row, each output row written once; alpha
// blocks then go straight into their byte of the output pixels. Each block's values, dequantised terms
// and transform stages stay on the stack.
#include "Plinth/PxVM_DCTZ.h"

#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxVFS/InflateReader.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVM_DCTZ_private.h"
#include "Plinth/PxVM_Data.h"
#include "Plinth/PxVM_ImageInput.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace Plinth::VideoMemory
{
namespace VFS = Plinth::VirtualFileSystem;

namespace DCTZ
{
namespace
{
constexpr uint32_t kBytesPerPixel = 4;
constexpr uint8_t kOpaque = 255;
constexpr size_t kComposeScratchRows = 7;

struct SFree
{
    void operator()(void* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<uint8_t, SFree>;

struct SHeader
{
    uint16_t version = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t usedWidth = 0;
    uint16_t usedHeight = 0;
    bool hasMap = false;
    bool hasAlpha = false;
    bool sixteenBit = false;
    uint8_t quality[4] = {};
};

enum EPlane
{
    PlaneY,
    PlaneCb,
    PlaneCr,
    PlaneA,
};

bool ReadHeader(CImageReader& in, SHeader* h)
{
    CImageStatus* status = in.GetStatus();
    if (!in.ReadU16(&h->version, "DCTZ header"))
        return false;
    if (h->version < kVersionFirst || h->version > kVersionLast)
        return status->Fail(EImageFailure::UnsupportedVersion, "DCTZ version 0x%x", h->version);
    if (!in.ReadU16(&h->width, "DCTZ header") || !in.ReadU16(&h->height, "DCTZ header"))
        return false;
    h->usedWidth = h->width;
    h->usedHeight = h->height;
    if (h->version >= kVersionUsedSize &&
        (!in.ReadU16(&h->usedWidth, "DCTZ header") || !in.ReadU16(&h->usedHeight, "DCTZ header")))
        return false;
    uint8_t alphaFlag = 1;
    if (h->version >= kVersionBlockMap && !in.ReadU8(&alphaFlag, "DCTZ header"))
        return false;
    h->hasMap = h->version >= kVersionBlockMap && alphaFlag != 0;
    h->hasAlpha = alphaFlag != 0;
    h->sixteenBit = h->version == kVersionQuality;
    if (h->sixteenBit && !in.ReadBytes(h->quality, sizeof(h->quality), "DCTZ header"))
        return false;

    if (!IsValidSide(h->width) || !IsValidSide(h->height) || h->width > kMaxImageSide ||
        h->height > kMaxImageSide)
        return status->Fail(EImageFailure::Damaged, "DCTZ size %u x %u is not made of whole blocks", h->width,
                            h->height);
    if (h->usedWidth == 0 || h->usedHeight == 0 || h->usedWidth > h->width || h->usedHeight > h->height)
        return status->Fail(EImageFailure::Damaged, "DCTZ used size %u x %u lies outside %u x %u",
                            h->usedWidth, h->usedHeight, h->width, h->height);
    return true;
}

// Where the decoded pixels of a plane go: a plane of their own (step 1) or a byte of each output pixel.
struct SPlaneTarget
{
    uint32_t width;
    uint32_t height;
    // One value per block of the plane, rows of width / 8, or null when every block is coded.
    const uint8_t* map;
    uint8_t mask;
    uint8_t* pixels;
    size_t pixelStep;
    size_t rowStride;
};

// Blocks are gathered this many at a time into transposed values on the stack.
constexpr uint32_t kGatherBlocks = 16;

void DecodePlane(const SKernels& kernels, const uint8_t* stored, uint32_t codedBlocks, bool sixteenBit,
                 const SDequantTables& tables, const SPlaneTarget& target)
{
    alignas(16) uint16_t values[kGatherBlocks * kBlockSize];
    alignas(16) uint8_t block[kBlockSize];
    const uint32_t blocksAcross = target.width / kBlockSide;
    uint32_t coded = 0;
    for (uint32_t by = 0; by < target.height / kBlockSide; ++by) {
        for (uint32_t bx = 0; bx < blocksAcross; ++bx) {
            uint8_t* out = target.pixels + size_t(by) * kBlockSide * target.rowStride +
                           size_t(bx) * kBlockSide * target.pixelStep;
            if (target.map && (target.map[size_t(by) * blocksAcross + bx] & target.mask) == 0) {
                // Uncoded blocks of a plane are cleared; those in the output are set by the block map.
                if (target.pixelStep == 1) {
                    for (uint32_t y = 0; y < kBlockSide; ++y)
                        std::memset(out + y * target.rowStride, 0, kBlockSide);
                }
                continue;
            }
            PLINTH_ASSERT(coded < codedBlocks);
            const uint32_t slot = coded % kGatherBlocks;
            if (slot == 0) {
                const uint32_t count =
                    codedBlocks - coded < kGatherBlocks ? codedBlocks - coded : kGatherBlocks;
                if (!sixteenBit) {
                    kernels.gather(stored, codedBlocks, coded, count, values);
                } else {
                    // Block-major: each block's 64 values in a row.
                    for (uint32_t b = 0; b < count; ++b) {
                        const uint8_t* p = stored + size_t(coded + b) * kBlockSize * 2;
                        for (uint32_t k = 0; k < kBlockSize; ++k)
                            values[b * kBlockSize + (k % kBlockSide) * kBlockSide + k / kBlockSide] =
                                static_cast<uint16_t>(p[2 * k] | p[2 * k + 1] << 8);
                    }
                }
            }
            const uint16_t* blockValues = values + slot * kBlockSize;
            if (target.pixelStep == 1) {
                kernels.block(blockValues, tables, out, target.rowStride);
            } else {
                kernels.block(blockValues, tables, block, kBlockSide);
                for (uint32_t y = 0; y < kBlockSide; ++y)
                    for (uint32_t x = 0; x < kBlockSide; ++x)
                        out[y * target.rowStride + x * target.pixelStep] = block[y * kBlockSide + x];
            }
            ++coded;
        }
    }
}

class CBodyDecoder
{
public:
    CBodyDecoder(VFS::CFile* file, CImageStatus* status)
        : m_In(file, status), m_Status(status), m_Kernels(GetKernels(GetKernel()))
    {}

    CData* Decode(bool mipmaps)
    {
        if (!ReadHeader(m_In, &m_Header) || !CheckStreamLength() || !Allocate() || !InflateStream() ||
            !DecodeStream())
            return nullptr;
        if (!m_Inflated.ended || m_Taken != m_Inflated.size) {
            m_Status->Fail(EImageFailure::Damaged, "DCTZ stream does not end with its last plane");
            return nullptr;
        }
        if (m_Header.hasMap)
            ApplyBlockMap();
        return new CDataRGBA(m_Output.release(), true, m_Header.width, m_Header.height, m_Header.usedWidth,
                             m_Header.usedHeight, mipmaps);
    }

private:
    uint32_t BytesPerValue() const { return m_Header.sixteenBit ? 2 : 1; }
    uint32_t ChromaWidth() const { return ChromaSide(m_Header.width); }
    uint32_t ChromaHeight() const { return ChromaSide(m_Header.height); }
    size_t PixelCount() const { return size_t(m_Header.width) * m_Header.height; }
    size_t ChromaCount() const { return size_t(ChromaWidth()) * ChromaHeight(); }
    size_t BlockCount() const { return PixelCount() / kBlockSize; }

    // The least the stream must inflate to, bounded by what the rest of the file can hold, so that a
    // small damaged file cannot make the decoder allocate for a huge image.
    bool CheckStreamLength()
    {
        uint64_t least = 2 * uint64_t(ChromaCount()) * BytesPerValue();
        if (!m_Header.sixteenBit)
            least += 2 * kTableSize;
        if (m_Header.hasMap)
            least += MapBytes(m_Header.width, m_Header.height);
        else
            least += uint64_t(PixelCount()) * BytesPerValue() * (m_Header.hasAlpha ? 2 : 1);
        return CheckExpandable(least, m_In.Remaining(), kMaxInflateRatio, "DCTZ stream", m_Status);
    }

    // The most the stream may inflate to: every block coded in colour and, with alpha, in alpha.
    size_t StreamCapacity() const
    {
        size_t most = 2 * ChromaCount() * BytesPerValue() + PixelCount() * BytesPerValue();
        if (!m_Header.sixteenBit)
            most += 2 * kTableSize;
        if (m_Header.hasMap)
            most += MapBytes(m_Header.width, m_Header.height);
        if (m_Header.hasAlpha)
            most += PixelCount() * BytesPerValue();
        return most;
    }

    // The output, the inflated stream, the decoded luma and chroma planes (2 W H bytes but for 8 x 8
    // images, whose chroma is not halved) and the composition's scratch rows.
    bool Allocate()
    {
        m_Output.reset(static_cast<uint8_t*>(std::malloc(PixelCount() * kBytesPerPixel)));
        m_Stream.reset(static_cast<uint8_t*>(std::malloc(StreamCapacity())));
        m_Planes.reset(static_cast<uint8_t*>(std::malloc(PixelCount() + 2 * ChromaCount())));
        m_Scratch.reset(static_cast<uint8_t*>(std::malloc(kComposeScratchRows * size_t(m_Header.width))));
        if (m_Header.hasMap)
            m_Map.reset(static_cast<uint8_t*>(std::malloc(BlockCount())));
        if (!m_Output || !m_Stream || !m_Planes || !m_Scratch || (m_Header.hasMap && !m_Map))
            return m_Status->Fail(EImageFailure::NoMemory, "no memory for a DCTZ image of %u x %u",
                                  m_Header.width, m_Header.height);
        return true;
    }

    bool InflateStream()
    {
        if (!VFS::InflateRestOfFile(m_In.GetFile(), m_Stream.get(), StreamCapacity(), &m_Inflated))
            return m_Status->Fail(EImageFailure::NoMemory, "no memory for the %u bytes of a DCTZ stream",
                                  m_In.Remaining());
        return true;
    }

    // The next size bytes of the inflated stream; null once the stream has ended or turned out corrupt.
    const uint8_t* Take(size_t size, const char* what)
    {
        if (m_Inflated.size - m_Taken < size) {
            m_Status->Fail(EImageFailure::Damaged, "DCTZ stream ends early or is corrupt in the %s", what);
            return nullptr;
        }
        const uint8_t* bytes = m_Stream.get() + m_Taken;
        m_Taken += size;
        return bytes;
    }

    bool DecodeStream()
    {
        SDequantTables luma;
        SDequantTables chroma;
        if (m_Header.sixteenBit) {
            MakeQualityDequant(m_Header.quality[PlaneY], &luma);
        } else {
            const uint8_t* tables = Take(2 * kTableSize, "quantisation tables");
            if (!tables)
                return false;
            MakeTableDequant(tables, &luma);
            MakeTableDequant(tables + kTableSize, &chroma);
        }

        uint32_t colourBlocks = static_cast<uint32_t>(BlockCount());
        uint32_t alphaBlocks = colourBlocks;
        if (m_Header.hasMap && !ReadBlockMap(&colourBlocks, &alphaBlocks))
            return false;

        const uint32_t width = m_Header.width;
        uint8_t* lumaPlane = m_Planes.get();
        const SPlaneTarget lumaTarget{width, m_Header.height, m_Map.get(), kMaskColour, lumaPlane, 1, width};
        const uint8_t* stored = Take(size_t(colourBlocks) * kBlockSize * BytesPerValue(), "luma plane");
        if (!stored)
            return false;
        DecodePlane(m_Kernels, stored, colourBlocks, m_Header.sixteenBit, luma, lumaTarget);

        const uint32_t cw = ChromaWidth();
        uint8_t* chromaPlanes[2] = {lumaPlane + PixelCount(), lumaPlane + PixelCount() + ChromaCount()};
        const EPlane chromaKinds[2] = {PlaneCb, PlaneCr};
        for (int c = 0; c < 2; ++c) {
            if (m_Header.sixteenBit)
                MakeQualityDequant(m_Header.quality[chromaKinds[c]], &chroma);
            stored = Take(ChromaCount() * BytesPerValue(), c == 0 ? "Cb plane" : "Cr plane");
            if (!stored)
                return false;
            const SPlaneTarget target{cw, ChromaHeight(), nullptr, 0, chromaPlanes[c], 1, cw};
            DecodePlane(m_Kernels, stored, static_cast<uint32_t>(ChromaCount() / kBlockSize),
                        m_Header.sixteenBit, chroma, target);
        }
        const SPlanes planes{lumaPlane,       chromaPlanes[0],    chromaPlanes[1],    width,
                             m_Header.height, m_Header.usedWidth, m_Header.usedHeight};
        m_Kernels.compose(planes, m_Output.get(), m_Scratch.get());

        if (!m_Header.hasAlpha || alphaBlocks == 0)
            return true;
        SDequantTables& alpha = luma;
        if (m_Header.sixteenBit)
            MakeQualityDequant(m_Header.quality[PlaneA], &alpha);
        stored = Take(size_t(alphaBlocks) * kBlockSize * BytesPerValue(), "alpha plane");
        if (!stored)
            return false;
        const SPlaneTarget alphaTarget{width,
                                       m_Header.height,
                                       m_Map.get(),
                                       kMaskAlpha,
                                       m_Output.get() + PlaneA,
                                       kBytesPerPixel,
                                       size_t(width) * kBytesPerPixel};
        DecodePlane(m_Kernels, stored, alphaBlocks, m_Header.sixteenBit, alpha, alphaTarget);
        return true;
    }

    // Unpacks the map into one value per block and counts the colour- and alpha-coded blocks.
    bool ReadBlockMap(uint32_t* colourBlocks, uint32_t* alphaBlocks)
    {
        const uint8_t* packed = Take(MapBytes(m_Header.width, m_Header.height), "block map");
        if (!packed)
            return false;
        *colourBlocks = 0;
        *alphaBlocks = 0;
        for (size_t b = 0; b < BlockCount(); ++b) {
            const uint8_t value =
                (packed[b / kBlocksPerMapByte] >> (kBitsPerMapEntry * (b % kBlocksPerMapByte))) & 3;
            m_Map.get()[b] = value;
            *colourBlocks += (value & kMaskColour) != 0;
            *alphaBlocks += (value & kMaskAlpha) != 0;
        }
        return true;
    }

    void ApplyBlockMap()
    {
        const uint32_t blocksAcross = m_Header.width / kBlockSide;
        const size_t stride = size_t(m_Header.width) * kBytesPerPixel;
        for (size_t b = 0; b < BlockCount(); ++b) {
            const uint8_t value = m_Map.get()[b];
            if (value != kBlockEmpty && value != kBlockOpaque)
                continue;
            uint8_t* block = m_Output.get() + (b / blocksAcross) * kBlockSide * stride +
                             (b % blocksAcross) * kBlockSide * kBytesPerPixel;
            for (uint32_t y = 0; y < kBlockSide; ++y) {
                uint8_t* row = block + y * stride;
                if (value == kBlockEmpty) {
                    std::memset(row, 0, kBlockSide * kBytesPerPixel);
                } else {
                    for (uint32_t x = 0; x < kBlockSide; ++x)
                        row[x * kBytesPerPixel + 3] = kOpaque;
                }
            }
        }
    }

    CImageReader m_In;
    CImageStatus* m_Status;
    const SKernels& m_Kernels;
    SHeader m_Header;
    Buffer m_Output;
    Buffer m_Stream;
    VFS::SInflated m_Inflated;
    // Bytes of the inflated stream the planes have taken.
    size_t m_Taken = 0;
    Buffer m_Planes;
    Buffer m_Scratch;
    Buffer m_Map;
};
}
}

CData* DecodeDCTZBody(VFS::CFile* file, bool mipmaps, CImageStatus* status)
{
    return DCTZ::CBodyDecoder(file, status).Decode(mipmaps);
}

CData* DecodeDCTZFile(VFS::CFile* file, bool mipmaps, CImageStatus* status)
{
    CImageReader in(file, status);
    uint32_t magic = 0;
    if (!in.ReadU32(&magic, "DCTZ magic"))
        return nullptr;
    if (magic != DCTZ::kFileMagic) {
        status->Fail(EImageFailure::WrongMagic, "no DCTZ magic");
        return nullptr;
    }
    return DecodeDCTZBody(file, mipmaps, status);
}

CData* CDCTZLoader::Load(const char* path, bool mipmaps)
{
    VFS::CFile* file = VFS::Open(path);
    if (!file)
        return nullptr;
    CImageStatus status;
    CData* data = DecodeDCTZFile(file, mipmaps, &status);
    VFS::Close(file);
    switch (status.GetFailure()) {
    case EImageFailure::None:
        break;
    case EImageFailure::WrongMagic:
        PLINTH_FATAL("Not a DCTZ\n");
    case EImageFailure::UnsupportedVersion:
        PLINTH_FATAL("Unsupported version");
    default:
        Log("DCTZ: \"%s\" cannot be decoded: %s\n", path, status.GetMessage());
        break;
    }
    return data;
}
}
