// The engine module that owns the resource system: it creates the one resource manager,
// registers the resource kinds in their fixed order, loads the system resource list and lets the
// manager finish background loads every frame.
#pragma once

#include "Framework/Core/ovModule.h"
#include "Plinth/CString.h"

#include <memory>

namespace Plinth::VideoMemory
{
class CTextureGroup;
}

namespace Orvane
{
class CDataLoaderJpg;
class CDataLoaderJpt;
class CDataLoaderWebp;
class CJpegDecoder;
class CResourceManager;

class CAssetModule : public IModule, public TModuleInstance<CAssetModule>
{
public:
    // The resource list every run loads into the group "System".
    static constexpr const char* kSystemResourceList = "System/Configs/SystemResources.res";
    static constexpr const char* kSystemGroup = "System";

    explicit CAssetModule(const char* rootPath = "");
    ~CAssetModule() override;

    bool Init() override;
    bool Shutdown() override;
    void Update() override;

    CResourceManager* GetResourceManager() const { return m_ResourceManager.get(); }
    // The running resource manager: null before the modules exist, before Init and after Shutdown.
    static CResourceManager* FindResourceManager()
    {
        CAssetModule* module = GetInstance();
        return module ? module->GetResourceManager() : nullptr;
    }
    int32_t GetTextureGroup() const { return m_TextureGroup; }
    // The engine's default texture group (empty root), alive from Init to Shutdown, else null.
    static Plinth::VideoMemory::CTextureGroup* GetDefaultTextureGroup();
    void SetRootPath(const char* path);
    const CString& GetRootPath() const { return m_RootPath; }

private:
    CString m_RootPath;
    // Shared by the JPG and JPT loaders.
    std::unique_ptr<CJpegDecoder> m_JpegDecoder;
    std::unique_ptr<CResourceManager> m_ResourceManager;
    std::unique_ptr<CDataLoaderJpg> m_JpgLoader;
    std::unique_ptr<CDataLoaderJpt> m_JptLoader;
    std::unique_ptr<CDataLoaderWebp> m_WebpLoader;
    int32_t m_TextureGroup = -1;
};
}
