// The engine's default shader "Shader:System.Shaders.Simple" as shipped: the packed "VFS/Shader"
// volume mounted in front, a resource manager with the shader kind and the built-in interfaces,
// and the resource loaded and finished. Make it while a GL context is current; it unloads the
// shader and unmounts the volume when it goes.
#pragma once

#include "Framework/Core/Render/Shader/ovShader.h"
#include "Framework/Resources/Shader/ovResourceShader.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"

#include <memory>

namespace ShaderTest
{
class SimpleShader
{
public:
    static constexpr const char* kName = "Shader:System.Shaders.Simple";

    SimpleShader()
    {
        Plinth::VirtualFileSystem::Mount(&m_Archive, Plinth::VirtualFileSystem::kMountFront);
        m_Manager->SetRootPath("");
        auto* loader = new Orvane::CResourceShader::CLoader();
        m_Manager->AddLoader(loader);
        Orvane::RegisterBuiltinShaderInterfaces(*loader);
        m_Resource =
            static_cast<Orvane::CResourceShader*>(loader->ParseParams(kName, "Simple", nullptr, false));
        m_Manager->AddResource(kName, m_Resource);
        m_Resource->Load();
        m_Resource->FinishLoad();
    }
    ~SimpleShader()
    {
        m_Manager.reset();
        Plinth::VirtualFileSystem::Unmount(&m_Archive);
    }
    SimpleShader(const SimpleShader&) = delete;
    SimpleShader& operator=(const SimpleShader&) = delete;

    Orvane::CResourceManager& Manager() { return *m_Manager; }
    Orvane::CResourceShader* Resource() const { return m_Resource; }
    Orvane::CShader* Get() const { return m_Resource->GetShader(); }

private:
    CVolumePkf_Ios m_Archive{SKYHAUL_TEST_RESOURCE_DIR "VFS/Shader"};
    std::unique_ptr<Orvane::CResourceManager> m_Manager{new Orvane::CResourceManager()};
    Orvane::CResourceShader* m_Resource = nullptr;
};
}
