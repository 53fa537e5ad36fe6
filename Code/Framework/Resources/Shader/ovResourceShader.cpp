// The shader resource: the configuration is read and the interface cloned on the loading thread;
// the program is compiled on the main thread when the load finishes.
#include "Framework/Resources/Shader/ovResourceShader.h"

#include "Framework/Core/Render/Shader/ovShader.h"
#include "Framework/Core/Render/Shader/ovShaderInterface.h"
#include "Framework/Core/Render/Shader/ovShaderVertexConfig.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"

#include <cstdio>

namespace Orvane
{
namespace
{
// Where the configuration's directory ends: after its last separator, 0 when it has none.
size_t DirectoryLength(const CString& path)
{
    const char* text = path.CStr();
    size_t length = 0;
    for (size_t i = 0; text[i]; ++i)
        if (text[i] == '\\' || text[i] == '/')
            length = i + 1;
    return length;
}

// The named attribute of the root's named child, or null (logged).
const char* ChildAttribute(const tinyxml2::XMLElement* root, const char* element, const char* attribute,
                           const CString& path)
{
    const tinyxml2::XMLElement* child = root->FirstChildElement(element);
    // The returned text belongs to the XML document, so it must be used or copied before that
    // document is destroyed.
    const char* value = child ? child->Attribute(attribute) : nullptr;
    if (!value)
        Plinth::Log("Shader: \"%s\" has no %s with a %s\n", path.CStr(), element, attribute);
    return value;
}

// Directory + Path; false (logged) when the Path would leave the directory.
bool MakeSourcePath(const CString& directory, const char* relative, const CString& configPath, CString& out)
{
    // The check is made on the Path as written, before it is joined to the directory. An accepted
    // "Textured.vert" under "Shaders\" becomes "Shaders\Textured.vert"; a refused one leaves the
    // output untouched.
    if (!Plinth::VirtualFileSystem::Volume::IsSafeRelativePath(relative)) {
        Plinth::Log("Shader: \"%s\" refuses the path \"%s\"\n", configPath.CStr(), relative);
        return false;
    }
    out = directory + relative;
    return true;
}
}

CResourceShader::CLoader::CLoader()
{
    SetTypeName(kKindName);
    SetFolder("Shaders\\");
    SetExtension(".shcfg");
}

CResourceShader::CLoader::~CLoader()
{
    // The table holds plain pointers, so each entry is deleted by hand. A prototype registered
    // under a repeated name has its own entry and is freed here too, although no lookup returns
    // it. The same prototype must therefore not be registered twice.
    for (auto& entry : m_Interfaces)
        delete entry.value;
}

void CResourceShader::CLoader::RegisterShaderInterface(const char* className, IShaderInterface* prototype)
{
    m_Interfaces.Add(className, prototype);
}

const IShaderInterface* CResourceShader::CLoader::FindShaderInterface(const char* className) const
{
    // Find yields the address of the stored pointer, hence the extra dereference; an unknown name
    // gives null.
    IShaderInterface* const* found = m_Interfaces.Find(className);
    return found ? *found : nullptr;
}

CResourceShader* CResourceShader::CLoader::NewResource(const CString&, const CString& fileName,
                                                       const CParams& params)
{
    const CString path = MakeResourcePath(fileName, params);
    // The directory is taken from the finished path, not from the entry's file name, so that it
    // includes whatever folders MakeResourcePath put in front.
    const CString directory = path.Mid(0, static_cast<uint32_t>(DirectoryLength(path)));
    return new CResourceShader(path, directory, params, GetManager());
}

CResourceShader::CResourceShader(const CString& path, const CString& shaderDirectory, const CParams& params,
                                 CResourceManager* manager)
    : CResourceBase(path, manager), m_Params(params), m_ShaderDirectory(shaderDirectory)
{}

CResourceShader::~CResourceShader()
{
    // Set before Unload, so that anything called during the unload already sees IsBeingDestroyed
    // answer true.
    m_Destroying = true;
    Unload();
}

void CResourceShader::OnUnload()
{
    // The pointer is swapped to null before the shader is deleted, so IsLoaded on another thread
    // stops reporting it before it is gone.
    delete m_Shader.exchange(nullptr);
    delete m_Pending;
    m_Pending = nullptr;
    m_CompiledShaderPath.Empty();
    m_VertexShaderPath.Empty();
    m_PixelShaderPath.Empty();
    m_InterfaceClassName.Empty();
}

bool CResourceShader::OnLoad()
{
    // A shader prepared by an earlier load that was never finished is dropped first. This also
    // means that a failure further down leaves nothing pending for OnLoadFinished to build.
    delete m_Pending;
    m_Pending = nullptr;

    tinyxml2::XMLDocument document;
    if (LoadXmlDocument(GetPath().CStr(), document) != tinyxml2::XML_SUCCESS)
        return false;
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root) {
        Plinth::Log("Shader: \"%s\" has no root element\n", GetPath().CStr());
        return false;
    }
    // All four lookups run before the test below, so one attempt logs every missing element or
    // attribute instead of just the first.
    const char* compiled = ChildAttribute(root, "CompiledShader", "Path", GetPath());
    const char* vertex = ChildAttribute(root, "VertexShader", "Path", GetPath());
    const char* pixel = ChildAttribute(root, "PixelShader", "Path", GetPath());
    const char* className = ChildAttribute(root, "ShaderInterface", "ClassName", GetPath());
    if (!compiled || !vertex || !pixel || !className)
        return false;

    // The paths are built in locals and copied to the members only after the last check has
    // passed, so a failed load does not leave a mixture of old and new paths behind.
    CString compiledPath;
    CString vertexPath;
    CString pixelPath;
    if (!MakeSourcePath(m_ShaderDirectory, compiled, GetPath(), compiledPath) ||
        !MakeSourcePath(m_ShaderDirectory, vertex, GetPath(), vertexPath) ||
        !MakeSourcePath(m_ShaderDirectory, pixel, GetPath(), pixelPath))
        return false;

    // The prototypes live in the kind's loader, which is found through the manager. No manager, no
    // loader under the kind name or a loader of another type all end as a null prototype and so as
    // the logged failure below.
    const CLoader* loader =
        GetManager() ? dynamic_cast<const CLoader*>(GetManager()->FindLoader(kKindName)) : nullptr;
    const IShaderInterface* prototype = loader ? loader->FindShaderInterface(className) : nullptr;
    if (!prototype) {
        Plinth::Log("Shader: \"%s\" names the unregistered interface \"%s\"\n", GetPath().CStr(), className);
        return false;
    }

    m_CompiledShaderPath = compiledPath;
    m_VertexShaderPath = vertexPath;
    m_PixelShaderPath = pixelPath;
    m_InterfaceClassName = className;
    // The shader gets its own clone because the prototype stays in the registry and is shared by
    // every configuration that names the same class. The program is not built yet: that is left to
    // OnLoadFinished on the main thread.
    m_Pending = new CShader(prototype->Clone());
    return true;
}

void CResourceShader::OnLoadFinished()
{
    // After a failed load there is nothing to build, and the current shader, if there is one,
    // stays in place.
    if (!m_Pending)
        return;
    // The program is created before the exchange, so GetShader and IsLoaded do not see the new
    // shader until Create has returned. The exchange hands back the previous shader, which is
    // deleted only once the new one has taken its place.
    m_Pending->Create(m_VertexShaderPath.CStr(), m_PixelShaderPath.CStr());
    delete m_Shader.exchange(m_Pending);
    m_Pending = nullptr;
}

void RegisterBuiltinShaderInterfaces(CResourceShader::CLoader& loader)
{
    // The loader takes ownership of each interface made here. Call this once per loader: a second
    // call would raise the count from 9 to 18 with entries that no lookup returns.
    loader.RegisterShaderInterface("VS_mat_PS", new ShaderInterface_VS_mat_PS(new TexturedVertexConfig()));
    loader.RegisterShaderInterface("VS_mat_PS_tex",
                                   new ShaderInterface_VS_mat_PS_tex(new TexturedVertexConfig()));
    loader.RegisterShaderInterface("VS_mat_PS_tex_f",
                                   new ShaderInterface_VS_mat_PS_tex_f(new TexturedVertexConfig()));
    loader.RegisterShaderInterface("VS_mat_PS_tex_2f",
                                   new ShaderInterface_VS_mat_PS_tex_2f(new TexturedVertexConfig()));
    loader.RegisterShaderInterface("VS_mat_PS_tex_3f",
                                   new ShaderInterface_VS_mat_PS_tex_3f(new TexturedVertexConfig()));
    loader.RegisterShaderInterface("VS_mat_PS_tex_4f",
                                   new ShaderInterface_VS_mat_PS_tex_4f(new TexturedVertexConfig()));
    loader.RegisterShaderInterface("VS_mat_PS_2tex_f",
                                   new ShaderInterface_VS_mat_PS_2tex_f(new TexturedVertexConfig()));
    loader.RegisterShaderInterface("VS_mat_PS_2tex_col",
                                   new ShaderInterface_VS_mat_PS_2tex_col(new TexturedVertexConfig()));
    loader.RegisterShaderInterface("VS_mat_PS_3tex",
                                   new ShaderInterface_VS_mat_PS_3tex(new TexturedVertexConfig()));
}
}
