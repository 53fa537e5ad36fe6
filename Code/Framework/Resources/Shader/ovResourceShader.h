// The "Shader" resource kind: a shader configuration file (".shcfg" in the kind's folder
// "Shaders\\") names a program's source files and the class name of its shader interface; loading
// clones the registered interface prototype and builds the program on the main thread.
//
//   <Shader>
//     <CompiledShader Path="Textured.bin"/>     (stored only; nothing reads it)
//     <VertexShader Path="Textured.vert"/>
//     <PixelShader Path="Textured.frag"/>
//     <ShaderInterface ClassName="VS_mat_PS_tex"/>
//   </Shader>
//
// The root element's name is free; the four children are found by name in any order and all are
// required. Each Path is relative to the configuration file's directory and appended to it as
// written; a Path that is absolute or has a ".." component is refused. ClassName is matched
// without regard to ASCII case.
#pragma once

#include "Framework/Core/ovNameTable.h"
#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceKindLoader.h"
#include "Plinth/CString.h"

#include <atomic>

namespace Orvane
{
class CShader;
class IShaderInterface;

class CResourceShader : public CResourceBase
{
public:
    static constexpr const char* kKindName = "Shader";

    // No attributes of its own.
    class CParams : public CResourceParams
    {
    };

    // Kind "Shader", folder "Shaders\\", extension ".shcfg". Holds the registry of shader-interface
    // prototypes, filled on the main thread at start-up and only read afterwards (also by loads on
    // the background loader's thread).
    class CLoader : public CResourceKindLoader<CResourceShader, CParams>
    {
    public:
        CLoader();
        // Deletes every registered prototype.
        ~CLoader() override;

        // The loader owns the prototype from now on. An existing name is not looked for: a second
        // prototype under a registered name is never found.
        void RegisterShaderInterface(const char* className, IShaderInterface* prototype);
        // The first prototype registered under the name (ASCII case ignored), or null.
        const IShaderInterface* FindShaderInterface(const char* className) const;
        // Every registration counts, a repeated name too.
        size_t GetShaderInterfaceCount() const { return m_Interfaces.Size(); }

    private:
        // The resource's path is the loaders' common one; its shader directory is that path up to
        // and including the last separator.
        CResourceShader* NewResource(const CString& name, const CString& fileName,
                                     const CParams& params) override;

        CNameTable<IShaderInterface*> m_Interfaces;
    };

    CResourceShader(const CString& path, const CString& shaderDirectory, const CParams& params,
                    CResourceManager* manager);
    ~CResourceShader() override;

    // Deletes the finished and the pending shader and forgets the paths. Main thread.
    void OnUnload() override;
    // Reads the configuration and prepares a pending shader with a clone of the named interface.
    // Touches no GL, so it may run on the loader thread. False, logged, with nothing pending, when
    // the file cannot be read or parsed, an element or attribute is missing, a Path is refused or
    // no interface of the class name is registered.
    bool OnLoad() override;
    // Builds the pending shader's program (fatal "No such file: %s" for a missing source) and makes
    // it the finished shader. Main thread.
    void OnLoadFinished() override;
    bool IsLoaded() const override { return m_Shader.load() != nullptr; }
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return false; }

    // Null while not loaded. Each load makes a new shader.
    CShader* GetShader() const { return m_Shader.load(); }
    const CString& GetShaderDirectory() const { return m_ShaderDirectory; }
    // Set by the load step; empty before it and after an unload.
    const CString& GetCompiledShaderPath() const { return m_CompiledShaderPath; }
    const CString& GetVertexShaderPath() const { return m_VertexShaderPath; }
    const CString& GetPixelShaderPath() const { return m_PixelShaderPath; }
    // The configuration's interface ClassName as written; set and emptied with the paths.
    const CString& GetInterfaceClassName() const { return m_InterfaceClassName; }
    // True during the unload that the destructor runs, for listeners that must forget the resource.
    bool IsBeingDestroyed() const { return m_Destroying.load(); }

private:
    CParams m_Params;
    // Read by the background loader's IsLoaded test while the main thread finishes or unloads.
    std::atomic<CShader*> m_Shader{nullptr};
    CShader* m_Pending = nullptr;
    CString m_ShaderDirectory;
    CString m_CompiledShaderPath;
    CString m_VertexShaderPath;
    CString m_PixelShaderPath;
    CString m_InterfaceClassName;
    std::atomic<bool> m_Destroying{false};
};

// Registers the nine built-in interfaces, each on its own textured vertex configuration, in the
// order "VS_mat_PS", "VS_mat_PS_tex", "VS_mat_PS_tex_f", "VS_mat_PS_tex_2f", "VS_mat_PS_tex_3f",
// "VS_mat_PS_tex_4f", "VS_mat_PS_2tex_f", "VS_mat_PS_2tex_col", "VS_mat_PS_3tex".
void RegisterBuiltinShaderInterfaces(CResourceShader::CLoader& loader);
}
