// Decodes the fuzzer's input as a BMP file, then, when the verdict is one the loader answers without
// its fatal path (a picture, or no data for a file that is not a bitmap), loads the same bytes as a
// file through the registered loader. Damaged files and unsupported depths end a load through the
// fatal path, which aborts by design: the harness asks the decoder the loader runs, which returns
// its verdict instead. A crash, a read beyond the input, a picture of the wrong size, or a load that
// disagrees with the decoder is a finding.
#include "FuzzSupport.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/PxVM_BMP.h"
#include "Plinth/PxVM_Data.h"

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
    g_Dir = FuzzSupport::MountTempDir("bmp");
    // Data keeps the picture's own size, so that its pixels compare byte for byte.
    VM::SetNonPowerOfTwoAllowed(true);
}

using FuzzSupport::Check;

int32_t S32(const std::vector<uint8_t>& bytes, size_t at)
{
    return int32_t(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                   uint32_t(bytes[at + 3]) << 24);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (Setup(), true);
    (void)ready;
    // A buffer of the input's exact size, so that any read past it is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    VM::SBmpDecoding decoding = VM::DecodeBmp(bytes.data(), bytes.size());
    Check((decoding.verdict == VM::BmpVerdict::Decoded) != decoding.image.IsEmpty());
    if (decoding.verdict == VM::BmpVerdict::Damaged)
        Check(!decoding.problem.empty());
    if (decoding.verdict != VM::BmpVerdict::Decoded && decoding.verdict != VM::BmpVerdict::NotBmp)
        return 0;

    if (decoding.verdict == VM::BmpVerdict::Decoded) {
        const int64_t height = S32(bytes, 22);
        Check(int64_t(decoding.image.GetWidth()) == S32(bytes, 18));
        Check(int64_t(decoding.image.GetHeight()) == (height < 0 ? -height : height));
        Check(decoding.image.GetWidth() <= VM::kMaxImageSide &&
              decoding.image.GetHeight() <= VM::kMaxImageSide);
        if (decoding.bitsPerPixel == 24) {
            for (size_t i = 3; i < decoding.image.GetByteCount(); i += 4)
                Check(decoding.image.GetPixels()[i] == 255);
        }
    }

    FILE* out = std::fopen((g_Dir + "f.bmp").c_str(), "wb");
    if (!out || std::fwrite(data, 1, size, out) != size)
        std::abort();
    std::fclose(out);
    const std::unique_ptr<VM::CData> loaded(VM::LoadData("f.bmp", false, false));
    if (decoding.verdict == VM::BmpVerdict::NotBmp) {
        Check(loaded == nullptr);
        return 0;
    }
    Check(loaded != nullptr);
    Check(loaded->GetWidth() == decoding.image.GetWidth() &&
          loaded->GetHeight() == decoding.image.GetHeight());
    Check(std::memcmp(loaded->GetPixels(), decoding.image.GetPixels(), decoding.image.GetByteCount()) == 0);
    return 0;
}
