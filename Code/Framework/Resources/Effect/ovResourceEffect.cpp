// The effect resource and its loader's shared cache and file list.
#include "Framework/Resources/Effect/ovResourceEffect.h"

#include "Framework/Core/Particles/ovEffectFile.h"
#include "Framework/Resources/Buffer/ovResourceBuffer.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Plinth/Log.h"
#include "Sdk/Particles/Particles.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Orvane
{
namespace
{
constexpr int32_t kKitAxis = 0;
constexpr float kKitTimeScale = 1.0f;

// Keeps the trailing separator, so a file name can be appended directly: "Effects/Fire.ptc" gives
// "Effects/". A path without a separator gives an empty string.
std::string DirectoryOf(const CString& path)
{
    const std::string text = path.CStr();
    const size_t slash = text.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
}
}

// Compares the digests of file contents, so two resources with the same bytes find the same entry
// whatever their paths.
CResourceEffect::DataCache::Entry*
CResourceEffect::DataCache::Find(const uint8_t (&digest)[Plinth::MD5::kDigestSize])
{
    for (Entry& entry : m_Entries) {
        if (std::memcmp(entry.digest, digest, sizeof(digest)) == 0)
            return &entry;
    }
    return nullptr;
}

// Drop holds a file but no digest, so it searches by pointer.
CResourceEffect::DataCache::Entry*
CResourceEffect::DataCache::FindFile(const MagicParticles::EffectFile* file)
{
    for (Entry& entry : m_Entries) {
        if (entry.file == file)
            return &entry;
    }
    return nullptr;
}

// The count starts at 1 for the resource that has just loaded the file. Duplicates are not
// checked, so callers try Find first.
void CResourceEffect::DataCache::Add(MagicParticles::EffectFile* file,
                                     const uint8_t (&digest)[Plinth::MD5::kDigestSize])
{
    Entry entry{file, {}, 1};
    std::memcpy(entry.digest, digest, sizeof(digest));
    m_Entries.push_front(entry);
}

// Forgets the entry without deleting the file; that is left to the caller.
void CResourceEffect::DataCache::Remove(const MagicParticles::EffectFile* file)
{
    m_Entries.remove_if([file](const Entry& entry) { return entry.file == file; });
}

void CResourceEffect::FileList::Append(MagicParticles::EffectFile* file)
{
    if (std::find(m_Files.begin(), m_Files.end(), file) == m_Files.end())
        m_Files.push_back(file);
    Renumber();
}

void CResourceEffect::FileList::Remove(MagicParticles::EffectFile* file)
{
    m_Files.erase(std::remove(m_Files.begin(), m_Files.end(), file), m_Files.end());
    Renumber();
}

// Gives the files consecutive texture ranges in list order: with 3, 2 and 4 textures the bases are
// 0, 3 and 5. Removing a file shifts the bases of those behind it, so each change of the list ends
// with this call.
void CResourceEffect::FileList::Renumber()
{
    int32_t base = 0;
    for (MagicParticles::EffectFile* file : m_Files) {
        file->SetTextureBase(base);
        base += file->GetTextureCount();
    }
}

CResourceEffect::CLoader::CLoader(uint32_t textureGroup) : m_TextureGroup(textureGroup)
{
    SetTypeName(kKindName);
    SetExtension(".ptc");
    Ptk::SetAxis(kKitAxis);
    Ptk::SetTimeScale(kKitTimeScale);
}

CResourceEffect::CLoader::~CLoader()
{
    // Walks a copy, because Remove changes the list itself. The files are deleted whatever their
    // count, so the effect resources must have dropped theirs before the loader goes.
    for (MagicParticles::EffectFile* file : std::vector<MagicParticles::EffectFile*>(m_Files.Files())) {
        m_Files.Remove(file);
        m_Cache.Remove(file);
        delete file;
    }
}

void CResourceEffect::CLoader::ReadAttributes(const tinyxml2::XMLElement* element, CParams& params) const
{
    params.generateMipmap = IsXmlAttributeTrue(element, "GenerateMipmap");
    params.zipped = IsXmlAttributeTrue(element, "Zipped");
}

CResourceEffect* CResourceEffect::CLoader::NewResource(const CString&, const CString& fileName,
                                                       const CParams& params)
{
    auto* resource = new CResourceEffect(MakeResourcePath(fileName, params), params, GetManager(), this);
    resource->SetFileListPath(MakeFileListPath(kKindName, fileName, params).CStr());
    return resource;
}

CResourceEffect::CResourceEffect(const CString& path, const CParams& params, CResourceManager* manager,
                                 CLoader* loader)
    : CResourceBase(path, manager), m_Params(params), m_Loader(loader)
{}

CResourceEffect::~CResourceEffect()
{
    m_Destroying = true;
    Unload();
}

// Gives back one share of a file. With two resources on the same content the count is 2: the first
// call lowers it to 1, the second deletes the file. A file without a cache entry is deleted at
// once. The caller's pointer is set to null, so dropping it again does nothing.
void CResourceEffect::Drop(MagicParticles::EffectFile*& file)
{
    if (!file)
        return;
    DataCache::Entry* entry = m_Loader->GetDataCache().FindFile(file);
    if (!entry || entry->count <= 1) {
        // The cache and the list must forget the file before it is deleted, as a later Find could
        // hand it out and Renumber calls into every listed file.
        m_Loader->GetDataCache().Remove(file);
        m_Loader->GetFileList().Remove(file);
        delete file;
    } else {
        --entry->count;
    }
    file = nullptr;
}

// Each of the two pointers, when set, stands for one share in the cache, so both are given back.
void CResourceEffect::OnUnload()
{
    Drop(m_File);
    Drop(m_Pending);
}

// Nothing is read here; reading, cache lookup and texture creation all happen in OnLoadFinished.
bool CResourceEffect::OnLoad()
{
    return true;
}

void CResourceEffect::OnLoadFinished()
{
    // A file already held is kept; going on would take a second share that OnUnload does not give
    // back.
    if (m_File)
        return;
    uint32_t size = 0;
    uint8_t* bytes = ReadResourceFile(kKindName, GetPath(), m_Params.zipped, &size);
    // A file that cannot be read leaves the resource without an effect file, and GetMemorySize
    // then gives 0.
    if (!bytes)
        return;
    // The digest of the whole content is the cache key, so it has to be complete before the
    // lookup.
    Plinth::MD5 md5;
    md5.Init();
    md5.Update(bytes, int32_t(size));
    uint8_t digest[Plinth::MD5::kDigestSize];
    md5.Final(digest);

    DataCache& cache = m_Loader->GetDataCache();
    if (DataCache::Entry* entry = cache.Find(digest)) {
        // Takes this resource's share of the cached file, the counterpart of one Drop.
        ++entry->count;
        m_Pending = entry->file;
    } else {
        const std::string directory = DirectoryOf(GetPath());
        auto* file = new MagicParticles::EffectFile(GetPath().CStr(), directory.c_str(), bytes, size,
                                                    m_Loader->GetTextureGroup(), m_Params.generateMipmap,
                                                    m_Params.zipped, false, GetManager());
        if (!file->IsOpen()) {
            // A file the kit refused would be a loaded resource with nothing in it.
            delete file;
            std::free(bytes);
            return;
        }
        // Appending numbers the textures, so the file has its texture base by the time
        // CreateTextures runs below.
        m_Loader->GetFileList().Append(file);
        cache.Add(file, digest);
        m_Pending = file;
    }
    // The buffer belongs to this method, and both the new and the cached case pass here; the
    // refused case has released it already.
    std::free(bytes);
    // Also called for a file from the cache. Until it returns, the share sits in m_Pending, where
    // OnUnload can find it; m_File is set only afterwards.
    m_Pending->CreateTextures();
    m_File = m_Pending;
    m_Pending = nullptr;
}

// A shared file is counted in full by each resource that holds it, so a sum over resources can
// exceed the memory in use.
size_t CResourceEffect::GetMemorySize() const
{
    return m_File ? m_File->GetMemorySize() : 0;
}
}
