// The "Layout2D" resource kind: a 2D layout file (".2dl", XML) loaded into a layout scene, the
// template that users clone. The file may name a binary companion ("BIL " file) with more objects
// in a compact form, and may list resources in a "Resources" element, which become the resource's
// children and are requested with it.
//
//   <Layout>
//     <Version>1.8</Version>                    ("Dev" files keep their objects in "Layout")
//     <Objects BinaryFile="Menu.bil">           (BinaryFile optional, beside the .2dl)
//       <Object Type="Container" Name="Panel"> properties, conditional sets </Object>
//     </Objects>
//     <Resources> a resource list in the .res syntax </Resources>
//   </Layout>
//
// Companion: "BIL ", u16 unused, u16 version (10 and above reach the loaders as -1), u32 name-table
// offset, u32 unused, u32 object-table offset, u32 unused; name table: u32 count, 0-terminated
// names; object table: u32 count, per object u8 kind id, u32 name index, the kind's record.
//
// Bad files: a layout file that cannot be read or parsed, that has no Version or no objects
// element, or whose named companion is missing or lies outside the layout's directory fails its
// load (logged; the resource stays unloaded). A companion without the magic is ignored (logged).
// Inside the companion, where nothing can be passed over, every fault is fatal: tables or counts
// that do not fit the file, name indexes outside the name table, and records of a kind without
// loader. An XML Object whose Type names no loader is skipped (logged).
#pragma once

#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceKindLoader.h"
#include "Framework/Resources/ovStagedData.h"
#include "Plinth/CString.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Orvane
{
class CAppContext;
class CEventDispatcher;
class CResourceBase;

namespace Layout
{
class CLayout2D;
class CObjectLoaderCollection;
class CPropertyLoaderCollection;
class ShaderHelperFactory;
}

class CResourceLayout2D : public CResourceBase
{
public:
    static constexpr const char* kKindName = "Layout2D";
    // Every object without a shader of its own draws with it (when it is declared).
    static constexpr const char* kDefaultShaderName = "Shader:System.Shaders.Simple";

    class CParams : public CResourceParams
    {
    };

    // Kind "Layout2D", no folder, extension ".2dl". Owns the property loaders, object loaders and
    // shader-helper factory that every layout resource of the manager shares; they are only read
    // after construction, also by loads on the loader's thread.
    class CLoader : public CResourceKindLoader<CResourceLayout2D, CParams>
    {
    public:
        // The context and dispatcher of the application (either may be null in tests).
        CLoader(CAppContext* context, CEventDispatcher* dispatcher);
        ~CLoader() override;

        // "Resources", at the root or one level below it.
        const char* GetChildListStart(const char* path) override;
        int32_t GetChildListMode(const char* path) override;

        Layout::CPropertyLoaderCollection* GetPropertyLoaders() const { return m_PropertyLoaders.get(); }
        Layout::CObjectLoaderCollection* GetObjectLoaders() const { return m_ObjectLoaders.get(); }
        Layout::ShaderHelperFactory* GetShaderHelperFactory() const { return m_ShaderHelperFactory.get(); }

    private:
        CResourceLayout2D* NewResource(const CString& name, const CString& fileName,
                                       const CParams& params) override;

        CAppContext* m_Context;
        CEventDispatcher* m_Dispatcher;
        std::unique_ptr<Layout::CPropertyLoaderCollection> m_PropertyLoaders;
        std::unique_ptr<Layout::CObjectLoaderCollection> m_ObjectLoaders;
        std::unique_ptr<Layout::ShaderHelperFactory> m_ShaderHelperFactory;
    };

    // The collections and the factory belong to the loader.
    CResourceLayout2D(const CString& path, const CParams& params, CResourceManager* manager,
                      CAppContext* context, CEventDispatcher* dispatcher,
                      Layout::CPropertyLoaderCollection* propertyLoaders,
                      Layout::CObjectLoaderCollection* objectLoaders, Layout::ShaderHelperFactory* factory);
    ~CResourceLayout2D() override;

    // Deletes the current layout and any layout being loaded. Main thread.
    void OnUnload() override;
    // Reads the layout file and its companion into a new layout; may run on the loader's thread.
    // False, logged, with nothing staged, when the files do not frame a layout (see above).
    bool OnLoad() override;
    // Connects the new layout to the event dispatcher, applies each top-level object's conditions,
    // refreshes the root and makes the layout current. Main thread.
    void OnLoadFinished() override;
    bool IsLoaded() const override { return m_Layout.Get() != nullptr; }
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return true; }
    // The layout's memory size; 0 when not loaded.
    size_t GetMemorySize() const override;

    // The template scene; null when not loaded. Main thread; users clone it.
    Layout::CLayout2D* GetLayout() const { return m_Layout.Get(); }
    // True from the start of the destructor, while listeners hear the final unload.
    bool IsBeingDestroyed() const { return m_Destroying.load(); }

    // The version number of a Version text: "Dev" 0, "1.0.0.0" 1, "1.0.0.1" 2, "1.3" 3 to "1.8" 8;
    // any other text, and null, -1.
    static int32_t VersionFromText(const char* text);
    // A companion header's version as the loaders see it: 0 to 9 as it is, larger ones -1.
    static int32_t VersionFromHeader(uint16_t headerVersion);
    // The companion's path: the layout's directory, with every '/' turned into '\\', then the name.
    static CString CompanionPath(const CString& layoutPath, const char* binaryFile);
    // An object's name from a stored name: the part after the first '/', or the whole name.
    static const char* ObjectName(const char* stored);

private:
    bool ReadCompanion(Layout::CLayout2D& layout, const char* binaryFile, CResourceBase* defaultShader);

    CParams m_Params;
    CStagedData<std::unique_ptr<Layout::CLayout2D>> m_Layout;
    CAppContext* m_Context;
    CEventDispatcher* m_Dispatcher;
    [[maybe_unused]] Layout::CPropertyLoaderCollection* m_PropertyLoaders;
    Layout::CObjectLoaderCollection* m_ObjectLoaders;
    Layout::ShaderHelperFactory* m_ShaderHelperFactory;
    std::atomic<bool> m_Destroying{false};
};
}
