/*
 * Pairs shader helpers with shaders as these load and unload. Helpers are registered by resource
 * name first; an XML list then names the shaders to listen to. When one finishes loading, its
 * helper receives the shader and becomes visible to GetHelper, and when it unloads the helper is
 * detached and hidden but kept for the next load. The map of registered helpers owns them, while
 * the map of loaded ones only points at them.
 */
#include "Core/Render/Shader/sh_ShaderHelperRegistry.h"

#include "Core/Render/Shader/sh_ShaderHelperBasic.h"
#include "Core/Render/Shader/sh_ShaderHelperPrimitive.h"
#include "Core/Render/Shader/sh_ShaderHelperRenderTarget.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Shader/ovResourceShader.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Plinth/PxVFS/PxVFS.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace KettleCore::Render
{
namespace
{
// The first registry constructed while this is null; a further one works on its own but does not
// replace it.
ShaderHelperRegistry* g_Instance = nullptr;

// Resource names ignore ASCII case everywhere in the engine.
std::string Key(const char* name)
{
    // A null name becomes the empty key.
    std::string key(name ? name : "");
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// Compares the resource's type name, with case; the callers still cast before they use the
// shader's own methods.
bool IsShader(const Orvane::CResourceBase* resource)
{
    return resource && std::strcmp(resource->GetTypeName().CStr(), Orvane::CResourceShader::kKindName) == 0;
}

// Put in front of the names below: "Depth.DepthSimple" is registered as
// "Shader:Shaders.Depth.DepthSimple" and stored in lower case.
constexpr const char* kShaderPrefix = "Shader:Shaders.";
constexpr const char* const kBasicShaders[] = {
    "Simple",
    "SimpleHSBC",
    "Spine",
    "SpineHSBC",
    "Model",
    "Depth.DepthSimple",
    "Depth.DepthModel",
    "Depth.DepthSpine",
    "AlphaFade.Simple",
    "AlphaFade.SimpleHSBC",
    "AlphaFade.Spine",
    "AlphaFade.SpineHSBC",
    "AlphaFade.Model",
    "BackgroundShadow.BGShadow",
    "BackgroundShadow.BackgroundBlur_V",
    "BackgroundShadow.BackgroundBlur_H",
    "Instanced.Simple",
    "Instanced.AlphaFade.Simple",
    "Instanced.SimpleHSBC",
    "Instanced.AlphaFade.SimpleHSBC",
    "Instanced.Model",
    "Instanced.AlphaFade.Model",
};
constexpr const char* const kRenderTargetShaders[] = {"RTBlur.RTBlur_H", "RTBlur.RTBlur_V"};
constexpr const char* const kPrimitiveShaders[] = {"Primitive", "Instanced.SimpleBasic"};

// Creates a separate helper for each name, since a helper holds the state of one shader. Ownership
// passes to the registry.
template <class Helper, size_t N>
void RegisterAll(ShaderHelperRegistry& registry, const char* const (&names)[N])
{
    for (const char* name : names)
        registry.Register((std::string(kShaderPrefix) + name).c_str(), new Helper());
}
}

ShaderHelperRegistry::ShaderHelperRegistry()
{
    if (!g_Instance)
        g_Instance = this;
}

ShaderHelperRegistry::~ShaderHelperRegistry()
{
    Clear();
    if (g_Instance == this)
        g_Instance = nullptr;
}

ShaderHelperRegistry* ShaderHelperRegistry::GetInstance()
{
    return g_Instance;
}

// Takes ownership of the helper in either case: the first one registered under a name stays, and a
// later one for the same name, in whatever case, is deleted at once. The caller must not use its
// pointer afterwards without knowing that the name was new.
void ShaderHelperRegistry::Register(const char* name, ShaderHelperBasic* helper)
{
    if (!helper)
        return;
    if (!m_RegisteredHelpers.emplace(Key(name), helper).second)
        delete helper;
}

// Finds only helpers whose shader is loaded; one that is registered but waiting gives null. The
// registry keeps ownership.
ShaderHelperBasic* ShaderHelperRegistry::GetHelper(const char* name) const
{
    auto found = m_LoadedHelpers.find(Key(name));
    return found == m_LoadedHelpers.end() ? nullptr : found->second;
}

void ShaderHelperRegistry::LoadCustomShaders(const char* path)
{
    Orvane::CResourceManager* manager = Orvane::CAssetModule::FindResourceManager();
    if (!manager) {
        Plinth::Log("ShaderHelperRegistry: no resource manager for \"%s\"\n", path);
        return;
    }
    LoadCustomShaders(path, *manager);
}

// Reads two levels below the root: groups, then entries with a Name attribute. Element names are
// not looked at. A bad entry is logged and skipped so that the rest still load, and a file that
// does not exist is passed over silently.
void ShaderHelperRegistry::LoadCustomShaders(const char* path, Orvane::CResourceManager& manager)
{
    if (!Plinth::VirtualFileSystem::Exists(path))
        return;
    tinyxml2::XMLDocument document;
    // The reader has logged why.
    if (Orvane::LoadXmlDocument(path, document) != tinyxml2::XML_SUCCESS)
        return;
    const tinyxml2::XMLElement* root = document.RootElement();
    // A document without a root element skips the loop.
    for (const tinyxml2::XMLElement* group = root ? root->FirstChildElement() : nullptr; group;
         group = group->NextSiblingElement()) {
        for (const tinyxml2::XMLElement* entry = group->FirstChildElement(); entry;
             entry = entry->NextSiblingElement()) {
            const char* name = entry->Attribute("Name");
            if (!name) {
                Plinth::Log("ShaderHelperRegistry: an entry of \"%s\" (line %d) has no Name\n", path,
                            entry->GetLineNum());
                continue;
            }
            Orvane::CResourceBase* resource = manager.GetResource(name);
            if (!resource) {
                Plinth::Log("ShaderHelperRegistry: no resource \"%s\" of \"%s\"\n", name, path);
                continue;
            }
            // Only a shader resource tells its listeners that it is being deleted.
            auto* shader = dynamic_cast<Orvane::CResourceShader*>(resource);
            if (!shader) {
                Plinth::Log("ShaderHelperRegistry: \"%s\" of \"%s\" is not a shader\n", name, path);
                continue;
            }
            Listen(shader);
        }
    }
}

// The engine tells listeners only of loads that happen after they are added, and the resource
// lists may have loaded the shader already.
void ShaderHelperRegistry::Listen(Orvane::CResourceShader* resource)
{
    // A shader named twice in the lists is listened to once, so Clear and the unload path have a
    // single entry to remove.
    if (std::find(m_Listened.begin(), m_Listened.end(), resource) != m_Listened.end())
        return;
    m_Listened.push_back(resource);
    // Added before the loaded state is tested, so a load that ends between the two steps is not
    // missed. Handling the same load twice does no harm: the same shader is set again and the map
    // keeps its entry.
    resource->AddLoadingListener(this);
    if (resource->IsLoaded())
        OnLoadFinished(resource);
}

// Stops listening before the helpers are deleted, so that no load or unload reaches a deleted one.
// Helper pointers obtained from GetHelper are invalid afterwards.
void ShaderHelperRegistry::Clear()
{
    for (Orvane::CResourceBase* resource : m_Listened)
        resource->RemoveLoadingListener(this);
    m_Listened.clear();
    for (auto& entry : m_RegisteredHelpers)
        delete entry.second;
    m_RegisteredHelpers.clear();
    // These point at the helpers just deleted, so they are dropped without another delete.
    m_LoadedHelpers.clear();
}

void ShaderHelperRegistry::OnLoadStarted(Orvane::CResourceBase*) {}

void ShaderHelperRegistry::OnLoadFinished(Orvane::CResourceBase* resource)
{
    if (!IsShader(resource))
        return;
    auto* shaderResource = dynamic_cast<Orvane::CResourceShader*>(resource);
    // A load that failed finishes too, without a shader.
    if (!shaderResource || !shaderResource->GetShader())
        return;
    const std::string key = Key(resource->GetName());
    auto registered = m_RegisteredHelpers.find(key);
    // Shaders without a registered helper may be listened to as well; they are left alone.
    if (registered == m_RegisteredHelpers.end())
        return;
    registered->second->SetShader(shaderResource->GetShader());
    // Adds nothing if the name is already present, which is right because it is the same helper,
    // now holding the new shader.
    m_LoadedHelpers.emplace(key, registered->second);
}

void ShaderHelperRegistry::OnUnloadStarted(Orvane::CResourceBase*) {}

// Called with the resource's listener lock held: a resource being deleted is forgotten without
// unregistering, since its listener list goes with it.
void ShaderHelperRegistry::OnUnloadFinished(Orvane::CResourceBase* resource)
{
    if (!IsShader(resource))
        return;
    auto* shaderResource = dynamic_cast<Orvane::CResourceShader*>(resource);
    if (!shaderResource)
        return;
    // Done before the helper lookup, which returns early for shaders that have no helper; their
    // pointers must leave the list too, or Clear would call into a deleted resource.
    if (shaderResource->IsBeingDestroyed())
        m_Listened.erase(std::remove(m_Listened.begin(), m_Listened.end(), shaderResource), m_Listened.end());
    auto loaded = m_LoadedHelpers.find(Key(resource->GetName()));
    if (loaded == m_LoadedHelpers.end())
        return;
    // Detached before it leaves the map, so code still holding the helper finds no shader in it.
    // The helper itself stays registered for a later load.
    loaded->second->SetShader(nullptr);
    m_LoadedHelpers.erase(loaded);
}

// Call this before LoadCustomShaders: a shader that finishes loading while its name has no helper
// is ignored, and registering the helper later does not attach it until the next load.
void RegisterGameShaderHelpers(ShaderHelperRegistry& registry)
{
    RegisterAll<ShaderHelperBasic>(registry, kBasicShaders);
    RegisterAll<ShaderHelperRenderTarget>(registry, kRenderTargetShaders);
    RegisterAll<ShaderHelperPrimitive>(registry, kPrimitiveShaders);
}
}
