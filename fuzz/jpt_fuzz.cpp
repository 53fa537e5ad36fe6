// Decodes the fuzzer's input as a JPT file (header, JPEG colour image, JPEG or zlib alpha plane) and,
// when it decodes, loads the same bytes as a file through the registered JPT loader. A damaged file
// ends a load through the fatal path, which aborts by design: the harness asks the decoder the
// loader runs, which returns its refusal instead. A crash, a hang, a read beyond the input, a picture
// outside the size limit or of no pixels, or a load that disagrees with the decoder is a finding.
#include "Framework/Resources/Texture/ovDataLoaderJpt.h"
#include "Framework/Resources/Texture/ovJpegDecoder.h"
#include "FuzzSupport.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/PxVM_Data.h"
#include "Plinth/PxVM_Image.h"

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
Orvane::CJpegDecoder g_Decoder;
Orvane::CDataLoaderJpt* g_Loader = nullptr;

void Setup()
{
    g_Dir = FuzzSupport::MountTempDir("jpt");
    g_Loader = new Orvane::CDataLoaderJpt(&g_Decoder);
    // Data keeps the picture's own size, so that its pixels compare byte for byte.
    VM::SetNonPowerOfTwoAllowed(true);
}

using FuzzSupport::Check;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (Setup(), true);
    (void)ready;
    // A buffer of the input's exact size, so that any read past it is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    VM::CDecodedImage image;
    std::string problem;
    const bool decoded = g_Loader->Decode(bytes.data(), bytes.size(), image, problem);
    Check(decoded != image.IsEmpty());
    Check(decoded == problem.empty());
    if (!decoded)
        return 0;
    Check(VM::IsImageSizeAllowed(image.GetWidth(), image.GetHeight()));

    FILE* out = std::fopen((g_Dir + "f.jpt").c_str(), "wb");
    if (!out || std::fwrite(data, 1, size, out) != size)
        std::abort();
    std::fclose(out);
    const std::unique_ptr<VM::CData> loaded(VM::LoadData("f.jpt", false, false));
    Check(loaded != nullptr);
    Check(loaded->GetWidth() == image.GetWidth() && loaded->GetHeight() == image.GetHeight());
    Check(std::memcmp(loaded->GetPixels(), image.GetPixels(), image.GetByteCount()) == 0);
    return 0;
}
