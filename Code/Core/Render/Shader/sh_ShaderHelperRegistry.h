// The owner of the game's shader helpers, one per shader resource by its full name
// ("Shader:Shaders.Simple", ASCII case ignored). It listens to the shader resources that the
// custom-shader list names and attaches each helper while its shader is loaded, so render objects
// may keep helper pointers across loads and unloads until the registry is destroyed. The first
// registry constructed is the process-wide one until it is destroyed. Main thread.
#pragma once

#include "Framework/Resources/ovResourceBase.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace Orvane
{
class CResourceManager;
class CResourceShader;
}

namespace KettleCore::Render
{
class ShaderHelperBasic;

class ShaderHelperRegistry : public Orvane::ResourceLoadingListener
{
public:
    ShaderHelperRegistry();
    // Clear.
    ~ShaderHelperRegistry() override;
    ShaderHelperRegistry(const ShaderHelperRegistry&) = delete;
    ShaderHelperRegistry& operator=(const ShaderHelperRegistry&) = delete;

    // Null while none exists.
    static ShaderHelperRegistry* GetInstance();

    // Takes ownership. The first helper of a name stays: a later one of that name is deleted at
    // once.
    void Register(const char* name, ShaderHelperBasic* helper);
    // The helper of a registered shader while it is loaded, else null.
    ShaderHelperBasic* GetHelper(const char* name) const;

    // Listens to every shader resource that the resource list at the path names (the entries of its
    // groups, two levels below the root), through the running resource manager. A helper whose
    // shader is loaded already is attached at once. A missing file does nothing; a file that does
    // not parse, an entry without "Name" and a name without a shader resource are logged and
    // skipped.
    void LoadCustomShaders(const char* path);
    void LoadCustomShaders(const char* path, Orvane::CResourceManager& manager);

    // Stops listening, deletes every helper (loaded or not) and forgets every name.
    void Clear();

    void OnLoadStarted(Orvane::CResourceBase* resource) override;
    // Attaches the shader of a loaded "Shader" resource to the helper of its name.
    void OnLoadFinished(Orvane::CResourceBase* resource) override;
    void OnUnloadStarted(Orvane::CResourceBase* resource) override;
    // Detaches the helper of an unloaded "Shader" resource; a resource being deleted is forgotten.
    void OnUnloadFinished(Orvane::CResourceBase* resource) override;

private:
    void Listen(Orvane::CResourceShader* resource);

    // Folded keys; registered helpers are owned.
    std::unordered_map<std::string, ShaderHelperBasic*> m_RegisteredHelpers;
    std::unordered_map<std::string, ShaderHelperBasic*> m_LoadedHelpers;
    std::vector<Orvane::CResourceShader*> m_Listened;
};

// The game's helpers of the shaders of "Shader:Shaders.": the render-target helper for the two
// render-target blurs, the primitive helper for ".Primitive" and ".Instanced.SimpleBasic", the basic
// helper for every other shader the game draws with.
void RegisterGameShaderHelpers(ShaderHelperRegistry& registry);
}
