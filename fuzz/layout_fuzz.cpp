// Reads the fuzzer's input as a 2D layout through a directory volume. The first byte chooses the
// file: even, the rest is the layout's XML text (a companion it names as "c.bil" is a fixed, valid
// one); odd, the rest is the binary companion of a fixed layout file. The layout is loaded,
// cloned, unloaded and loaded again; the layouts it may embed ("Layout2D:Inner", loaded, and
// itself) are declared.
//
// Broken files end in the engine's fatal path, which would end the process. Here the fatal callback
// throws instead, so the input ends there and the harness resets the path for the next one: what
// the fuzzer reports are then memory faults, leaks (also of what the unwinding left behind), hangs
// and aborts outside the fatal path.
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "FuzzSupport.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthTesting.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
namespace VFS = Plinth::VirtualFileSystem;

struct FatalEnd
{
};

std::string g_Dir;
Orvane::CResourceManager* g_Manager = nullptr;
Orvane::CResourceLayout2D* g_Layout = nullptr;

const char* const kInner = "<Layout><Version>1.8</Version><Objects>"
                           "<Object Type=\"Container\" Name=\"Box\"/></Objects></Layout>";
const char* const kFixedLayout = "<Layout><Version>1.8</Version><Objects BinaryFile=\"c.bil\">"
                                 "<Object Type=\"Container\" Name=\"Xml\"/></Objects></Layout>";
// A companion of one container named "c/Panel", version 5, no properties or sets.
const std::string kFixedCompanion = [] {
    std::string bytes("BIL \0\0\5\0\x18\0\0\0\0\0\0\0\x24\0\0\0\0\0\0\0", 24);
    bytes += std::string("\1\0\0\0c/Panel\0", 12);
    bytes += std::string("\1\0\0\0\x0F\0\0\0\0", 9);
    bytes += std::string(2, '\0'); // AnchorType, Anchor
    for (float value : {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 100.0f, 100.0f, -1.0f, 1.0f})
        bytes += std::string(reinterpret_cast<const char*>(&value), 4); // the five vectors
    bytes += std::string("\xFF\xFF\xFF\xFF", 4);                        // Color
    bytes += std::string(4, '\0');                                      // Angle
    bytes += std::string("\1\0", 2);                                    // SameSizeOnRot, UsePixelSize
    bytes += std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8);        // no links
    bytes += std::string(8, '\0');                                      // no properties, no sets
    return bytes;
}();

void WriteFile(const std::string& name, const void* data, size_t size)
{
    FILE* out = std::fopen((g_Dir + name).c_str(), "wb");
    if (!out || std::fwrite(data, 1, size, out) != size)
        std::abort();
    std::fclose(out);
}

[[noreturn]] void ThrowOnFatal(const char*, int, const char*)
{
    throw FatalEnd{};
}

Orvane::CResourceLayout2D* Declare(Orvane::CResourceLoader& loader, const char* name, const char* file)
{
    const Orvane::CResourceLayout2D::CParams params;
    auto* resource = static_cast<Orvane::CResourceLayout2D*>(loader.Create(name, file, params));
    g_Manager->AddResource(name, resource);
    return resource;
}

void Setup()
{
    g_Dir = FuzzSupport::MountTempDir("layout");
    Plinth::SetFatalErrorCallback(&ThrowOnFatal);
    g_Manager = new Orvane::CResourceManager();
    auto* loader = new Orvane::CResourceLayout2D::CLoader(nullptr, nullptr);
    g_Manager->AddLoader(loader);
    WriteFile("Inner.2dl", kInner, std::strlen(kInner));
    Orvane::CResourceLayout2D* inner = Declare(*loader, "Layout2D:Inner", "Inner");
    inner->Load();
    inner->FinishLoad();
    if (!inner->IsLoaded())
        std::abort();
    g_Layout = Declare(*loader, "Layout2D:Fuzz", "f");
}

void LoadOnce()
{
    try {
        g_Layout->Load();
        g_Layout->FinishLoad();
        if (const Orvane::Layout::CLayout2D* layout = g_Layout->GetLayout())
            delete layout->Clone();
    } catch (const FatalEnd&) {
        Plinth::Testing::ResetFatalPath();
    }
    g_Layout->Unload();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (Setup(), true);
    (void)ready;
    if (size == 0)
        return 0;
    const bool binary = (data[0] & 1) != 0;
    if (binary) {
        WriteFile("f.2dl", kFixedLayout, std::strlen(kFixedLayout));
        WriteFile("c.bil", data + 1, size - 1);
    } else {
        WriteFile("f.2dl", data + 1, size - 1);
        WriteFile("c.bil", kFixedCompanion.data(), kFixedCompanion.size());
    }
    LoadOnce();
    LoadOnce();
    return 0;
}
