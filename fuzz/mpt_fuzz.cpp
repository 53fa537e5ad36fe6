// Decodes the fuzzer's input as a texture file through a directory volume: an MPT container when it
// starts with "MPT " (with and without mipmaps), else a ".dctz" file, and the same bytes as a bare
// DCTZ body (the "DCTZ" chunk of MPT files). The harness calls the decoders that report failures
// instead of the loaders, whose container errors (wrong magic or version, no known entry) are fatal
// by design; everything a damaged file can cause is thus refused without the fatal path. A crash, an
// out-of-bounds access, a result that disagrees with its status, a data object that is not sound, or
// two block kernels that decode differently is a finding.
//
// Seeds in corpus/mpt_fuzz/ were written by tools/mptenc: small pictures (8 x 8 to 32 x 16) in each
// chunk kind and body version, named after what they hold.
#include "FuzzSupport.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/PxVM_DCTZ.h"
#include "Plinth/PxVM_DCTZ_private.h"
#include "Plinth/PxVM_Data.h"
#include "Plinth/PxVM_ImageInput.h"
#include "Plinth/PxVM_MPT.h"
#include "Plinth/PxVM_PVRTC.h"
#include "Plinth/PxVM_Texture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace VFS = Plinth::VirtualFileSystem;
namespace VM = Plinth::VideoMemory;

std::string g_Dir;

void Setup()
{
    g_Dir = FuzzSupport::MountTempDir("mpt");
}

using FuzzSupport::Check;

using Decoder = VM::CData* (*)(VFS::CFile*, bool, VM::CImageStatus*);

// Decodes the file from its start; the result agrees with the status and is a sound data object
// whose every byte is read (so the sanitizer sees its whole buffer).
std::unique_ptr<VM::CData> Decode(Decoder decoder, bool mipmaps, uint32_t skip)
{
    VFS::CFile* file = VFS::Open("f.bin");
    Check(file != nullptr);
    VFS::SeekSet(file, static_cast<int32_t>(skip));
    VM::CImageStatus status;
    std::unique_ptr<VM::CData> data(decoder(file, mipmaps, &status));
    VFS::Close(file);
    Check((data != nullptr) == status.IsOk());
    Check(data != nullptr || status.GetMessage()[0] != '\0');
    if (!data)
        return nullptr;
    Check(data->GetUsedWidth() >= 1 && data->GetUsedWidth() <= data->GetWidth());
    Check(data->GetUsedHeight() >= 1 && data->GetUsedHeight() <= data->GetHeight());
    Check(data->GetWidth() <= 2 * VM::kMaxImageSide && data->GetHeight() <= 2 * VM::kMaxImageSide);
    size_t bytes = 0;
    if (data->GetFormat() == VM::FormatPVRTC) {
        const auto& pvrtc = static_cast<const VM::CDataPVRTC&>(*data);
        bytes = pvrtc.GetByteCount();
        Check(bytes >= VM::PVRTCLevelSize(data->GetWidth(), data->GetHeight(), pvrtc.IsTwoBitsPerPixel()));
        const volatile uint8_t* p = pvrtc.GetBytes();
        uint32_t sum = 0;
        for (size_t i = 0; i < bytes; ++i)
            sum += p[i];
        (void)sum;
        return data;
    }
    Check(data->GetFormat() == VM::FormatRGBA8888);
    bytes = size_t(data->GetWidth()) * data->GetHeight() * 4;
    const volatile uint8_t* p = data->GetPixels();
    uint32_t sum = 0;
    for (size_t i = 0; i < bytes; ++i)
        sum += p[i];
    (void)sum;
    return data;
}

// Every kernel must give the bytes of the portable one.
void CompareKernels(Decoder decoder, uint32_t skip, const VM::CData& portable)
{
    namespace DCTZ = VM::DCTZ;
    const DCTZ::EKernel previous = DCTZ::GetKernel();
    for (DCTZ::EKernel kernel : {DCTZ::EKernel::SSE2, DCTZ::EKernel::SSE41}) {
        if (!DCTZ::SetKernel(kernel))
            continue;
        std::unique_ptr<VM::CData> other = Decode(decoder, false, skip);
        Check(other != nullptr);
        Check(std::memcmp(other->GetPixels(), portable.GetPixels(),
                          size_t(portable.GetWidth()) * portable.GetHeight() * 4) == 0);
    }
    DCTZ::SetKernel(previous);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (Setup(), true);
    (void)ready;
    FILE* out = std::fopen((g_Dir + "f.bin").c_str(), "wb");
    if (!out || std::fwrite(data, 1, size, out) != size)
        std::abort();
    std::fclose(out);

    namespace DCTZ = VM::DCTZ;
    DCTZ::SetKernel(DCTZ::EKernel::Portable);
    if (size >= 4 && std::memcmp(data, "MPT ", 4) == 0) {
        Decode(VM::DecodeMPT, true, 0);
        std::unique_ptr<VM::CData> plain = Decode(VM::DecodeMPT, false, 0);
        if (plain && plain->GetFormat() == VM::FormatRGBA8888)
            CompareKernels(VM::DecodeMPT, 0, *plain);
    } else {
        std::unique_ptr<VM::CData> file = Decode(VM::DecodeDCTZFile, false, 0);
        if (file)
            CompareKernels(VM::DecodeDCTZFile, 0, *file);
        // The same bytes as a bare body, from the start or after a magic.
        const uint32_t skip = size >= 4 && std::memcmp(data, "DCTZ", 4) == 0 ? 4 : 0;
        std::unique_ptr<VM::CData> body = Decode(VM::DecodeDCTZBody, false, skip);
        if (body)
            CompareKernels(VM::DecodeDCTZBody, skip, *body);
    }
    return 0;
}
