// The engine's Spine runtime hooks: skeleton and atlas files through the virtual file system, and
// atlas page images decoded into pixel data, turned into cached textures later on the main thread.
#include "Framework/Resources/Spine/ovSpineRuntimeHooks.h"

#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxVFS/InflateReader.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVM_Data.h"
#include "Sdk/Spine/SpineAtlas.h"
#include "Sdk/Spine/SpineHost.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Orvane
{
namespace
{
namespace VFS = Plinth::VirtualFileSystem;
namespace VM = Plinth::VideoMemory;

// Connects the Spine runtime to the engine in two stages. The installed hooks read files into
// strings and decode each page image into an SAtlasPageRecord kept in the page's renderer object.
// CreateAtlasPageTextures later trades the record's pixel data for a texture, which
// GetRegionTexture then hands out. The dispose hook accepts a record in either stage. The atlas's
// own renderer object supplies the texture group, so those settings have to outlive its pages.
constexpr const char* kCompressedSuffix = ".z";
constexpr size_t kCompressedSuffixLength = 2;
// The virtual file system reads at most INT32_MAX bytes at a time.
constexpr uint32_t kMaxPlainSize = 0x7fffffffu;

// Compares only the tail and with regard to case: "hero.skel.z" matches, "hero.skel.Z" does not.
bool IsCompressedPath(const char* path)
{
    const size_t length = std::strlen(path);
    return length >= kCompressedSuffixLength &&
           std::strcmp(path + length - kCompressedSuffixLength, kCompressedSuffix) == 0;
}

// The cast is unchecked, so an atlas read with these hooks must carry an SAtlasPageSettings or
// null as its renderer object.
const SAtlasPageSettings* SettingsOf(const Spine::Atlas* atlas)
{
    return atlas ? static_cast<const SAtlasPageSettings*>(atlas->GetRendererObject()) : nullptr;
}

// The caller owns the copy and frees it with delete[]; text must not be null.
char* CopyOf(const char* text)
{
    const size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}
}

bool ReadSpineFile(const char* path, std::string& contents)
{
    VFS::CFile* file = path ? VFS::Open(path) : nullptr;
    if (file == nullptr) {
        Plinth::Log("Spine: No such file: %s\n", path ? path : "(null)");
        contents.clear();
        return false;
    }
    bool read = false;
    if (IsCompressedPath(path)) {
        // Checks the stated length against what the stream can give before allocating for it.
        uint32_t size = 0;
        if (uint8_t* bytes = VFS::ReadCompressedFile(file, &size)) {
            // Assigned with an explicit size, since binary skeleton data may contain zero bytes.
            contents.assign(reinterpret_cast<const char*>(bytes), size);
            // The buffer is released with std::free, not delete[].
            std::free(bytes);
            read = true;
        } else {
            Plinth::Log("Spine: \"%s\" is not a readable compressed file\n", path);
        }
    } else {
        const uint32_t size = VFS::GetSize(file);
        if (size > kMaxPlainSize) {
            Plinth::Log("Spine: \"%s\" is too large (%u bytes)\n", path, size);
        } else {
            contents.assign(size, '\0');
            // A short read is not fatal here: the returned count is compared with the size, so a
            // truncated file becomes a logged failure.
            read = VFS::Read(file, contents.data(), int32_t(size), false) == int32_t(size);
            if (!read)
                Plinth::Log("Spine: \"%s\" ended before its %u bytes\n", path, size);
        }
    }
    VFS::Close(file);
    // A partial read has already filled the string, so it is emptied to keep a failure from
    // leaving half a file behind.
    if (!read)
        contents.clear();
    return read;
}

void CreateAtlasPageTexture(Spine::AtlasPage& page, const char* path)
{
    std::string name(path ? path : "");
    for (char& c : name) {
        if (c == '\\')
            c = '/';
    }
    // Reset before the early returns, so a page whose image is missing or cannot be decoded ends
    // with no record and a size of 0 by 0.
    page.rendererObject = nullptr;
    page.width = 0;
    page.height = 0;
    if (!VFS::Exists(name.c_str()))
        return;
    const SAtlasPageSettings* settings = SettingsOf(page.atlas);
    // Without settings the image is still decoded, just without mipmaps; the settings become
    // mandatory once a texture is acquired.
    const bool mipmaps = settings != nullptr && settings->generateMipmaps != 0;
    VM::CData* data = VM::LoadDataF(name.c_str(), mipmaps, false);
    if (data == nullptr)
        return;
    auto* record = new SAtlasPageRecord();
    record->path = CopyOf(name.c_str());
    record->data = data;
    page.rendererObject = record;
    // Taken now because the pixel data is handed over later, while the page keeps its size.
    page.width = int(data->GetUsedWidth());
    page.height = int(data->GetUsedHeight());
}

void DisposeAtlasPageTexture(Spine::AtlasPage& page)
{
    auto* record = static_cast<SAtlasPageRecord*>(page.rendererObject);
    if (record == nullptr)
        return;
    // Only a page that went through CreateAtlasPageTextures has a texture, and it goes back to the
    // same group it was acquired for.
    if (record->texture != nullptr) {
        const SAtlasPageSettings* settings = SettingsOf(page.atlas);
        PLINTH_ASSERT(settings != nullptr);
        VM::ReleaseTexture(uint32_t(settings->textureGroup), record->texture);
    }
    // After the hand-over data and path are null and these deletes do nothing; before it they free
    // what the record still owns.
    delete record->data;
    delete[] record->path;
    delete record;
    page.rendererObject = nullptr;
}

void InstallSpineRuntimeHooks()
{
    Spine::HostHooks hooks;
    hooks.readFile = ReadSpineFile;
    hooks.createPageTexture = CreateAtlasPageTexture;
    hooks.disposePageTexture = DisposeAtlasPageTexture;
    Spine::SetHostHooks(hooks);
}

// Can be called again for the same atlas: pages that have their texture, or never had a record,
// are skipped.
void CreateAtlasPageTextures(const Spine::Atlas& atlas)
{
    const SAtlasPageSettings* settings = SettingsOf(&atlas);
    for (const std::unique_ptr<Spine::AtlasPage>& page : atlas.GetPages()) {
        auto* record = static_cast<SAtlasPageRecord*>(page->rendererObject);
        if (record == nullptr || record->data == nullptr || record->texture != nullptr)
            continue;
        PLINTH_ASSERT(settings != nullptr);
        // The cache owns the data from here, or deletes it when the page's image is cached already.
        record->texture =
            VM::AcquireTexture(uint32_t(settings->textureGroup), record->path, record->data, true);
        // Has to be cleared after the hand-over, or DisposeAtlasPageTexture would delete data the
        // record no longer owns.
        record->data = nullptr;
        delete[] record->path;
        record->path = nullptr;
    }
}

VM::CTextureBase* GetRegionTexture(const Spine::AtlasRegion* region)
{
    if (region == nullptr || region->page == nullptr)
        return nullptr;
    const auto* record = static_cast<const SAtlasPageRecord*>(region->page->rendererObject);
    return record ? record->texture : nullptr;
}
}
