// The "Effect" resource kind: a particle-effect file (".ptc", no folder of its own) loaded into an
// effect file of the particle kit. Identical file bytes are loaded once: the loader keeps a cache of
// loaded files by the MD5 digest of their bytes with a count of the resources using each, and a list
// of the loaded files in load order that numbers their textures (each file's texture base is the
// number of textures of the files before it). The whole load runs on the main thread in
// OnLoadFinished, since it makes GPU textures.
#pragma once

#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceKindLoader.h"
#include "Plinth/CString.h"
#include "Plinth/MD5.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

namespace Orvane
{
namespace MagicParticles
{
class EffectFile;
}

class CResourceEffect : public CResourceBase
{
public:
    static constexpr const char* kKindName = "Effect";

    class CParams : public CResourceParams
    {
    public:
        // Attributes GenerateMipmap="True" and Zipped="True" (the file is read from path + ".z").
        bool generateMipmap = false;
        bool zipped = false;
    };

    // Loaded files by the digest of their bytes, newest first.
    class DataCache
    {
    public:
        struct Entry
        {
            MagicParticles::EffectFile* file;
            uint8_t digest[Plinth::MD5::kDigestSize];
            int32_t count;
        };
        // Null when absent.
        Entry* Find(const uint8_t (&digest)[Plinth::MD5::kDigestSize]);
        Entry* FindFile(const MagicParticles::EffectFile* file);
        void Add(MagicParticles::EffectFile* file, const uint8_t (&digest)[Plinth::MD5::kDigestSize]);
        void Remove(const MagicParticles::EffectFile* file);
        size_t Size() const { return m_Entries.size(); }

    private:
        std::list<Entry> m_Entries;
    };

    // The loaded files in load order, each once.
    class FileList
    {
    public:
        void Append(MagicParticles::EffectFile* file);
        void Remove(MagicParticles::EffectFile* file);
        const std::vector<MagicParticles::EffectFile*>& Files() const { return m_Files; }

    private:
        void Renumber();
        std::vector<MagicParticles::EffectFile*> m_Files;
    };

    // Kind "Effect", no folder, extension ".ptc". Sets the kit's axis orientation (0) and its global
    // time scale (1.0). Files still loaded when it goes are deleted with it.
    class CLoader : public CResourceKindLoader<CResourceEffect, CParams>
    {
    public:
        explicit CLoader(uint32_t textureGroup);
        ~CLoader() override;

        uint32_t GetTextureGroup() const { return m_TextureGroup; }
        DataCache& GetDataCache() { return m_Cache; }
        FileList& GetFileList() { return m_Files; }

    private:
        void ReadAttributes(const tinyxml2::XMLElement* element, CParams& params) const override;
        // The path by the common rule; the file-list path root + "AssetFiles/Effect-" + the dotted
        // directory and name + ".filelist".
        CResourceEffect* NewResource(const CString& name, const CString& fileName,
                                     const CParams& params) override;

        uint32_t m_TextureGroup;
        DataCache m_Cache;
        FileList m_Files;
    };

    CResourceEffect(const CString& path, const CParams& params, CResourceManager* manager, CLoader* loader);
    ~CResourceEffect() override;

    // Gives the file back to the cache; the last user's unload deletes it. Main thread.
    void OnUnload() override;
    // Nothing: the load needs the main thread.
    bool OnLoad() override;
    // Reads the bytes, shares or opens the effect file and creates its textures. A missing file or
    // one the kit refuses leaves the resource unloaded, logged. Main thread.
    void OnLoadFinished() override;
    bool IsLoaded() const override { return m_File != nullptr; }
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return false; }
    // The file's texture memory; 0 when not loaded.
    size_t GetMemorySize() const override;

    // Null while not loaded.
    MagicParticles::EffectFile* GetEffectFile() const { return m_File; }
    // True during the unload that the destructor runs.
    bool IsBeingDestroyed() const { return m_Destroying; }

private:
    void Drop(MagicParticles::EffectFile*& file);

    CParams m_Params;
    MagicParticles::EffectFile* m_File = nullptr;
    MagicParticles::EffectFile* m_Pending = nullptr;
    CLoader* m_Loader;
    bool m_Destroying = false;
};
}
