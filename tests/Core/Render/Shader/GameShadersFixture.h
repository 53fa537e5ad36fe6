// The game's shaders as the build packs them: the shader volume and the game's volume mounted in
// front, a resource manager with the shader kind and the game's interface prototypes, and the
// "CustomShaders" group of the custom-shader list loaded. A view camera is current throughout, for
// the members that read it at Apply.
#pragma once

#include "Core/Render/Shader/sh_ShaderInterfaceBasic.h"
#include "Core/Render/Shader/sh_ShaderInterfaces.h"
#include "Framework/Core/Render/Shader/ovShader.h"
#include "Framework/Resources/ResourceList/ovResourceListReader.h"
#include "Framework/Resources/Shader/ovResourceShader.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/ShaderTestGL.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Plinth/ViewCamera.h"

#include <gtest/gtest.h>

#include <memory>

namespace GameShaderTest
{
using namespace ShaderTest;

constexpr const char* kCustomShaderList = "Config/CustomShaders_iOS.res";
constexpr const char* kCustomShaderGroup = "CustomShaders";
constexpr float kCameraNear = 0.5f;
constexpr float kCameraFar = 40.0f;

class GameShaders : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_GL.IsValid());
        namespace VFS = Plinth::VirtualFileSystem;
        VFS::Mount(&m_ShaderVolume, VFS::kMountFront);
        VFS::Mount(&m_GameVolume, VFS::kMountFront);
        m_Manager = std::make_unique<Orvane::CResourceManager>();
        m_Manager->SetRootPath("");
        Orvane::InstallResourceListReader(*m_Manager);
        m_Loader = new Orvane::CResourceShader::CLoader();
        m_Manager->AddLoader(m_Loader);
        KettleCore::Render::RegisterShaderInterfaces(*m_Loader);
        m_Manager->LoadDescriptors(kCustomShaderList, kCustomShaderGroup);
        m_Manager->RequestGroup(kCustomShaderGroup, true, false);
        m_Manager->LoadSyncRequested();

        m_Camera.LookAt(Plinth::V3{1.0f, 2.0f, 3.0f}, Plinth::V3{1.0f, 5.0f, 7.0f});
        CViewCamera::SetCurrent(&m_Camera);
    }
    void TearDown() override
    {
        CViewCamera::SetCurrent(nullptr);
        // Programs go with their resources, while the context still exists.
        m_Manager.reset();
        namespace VFS = Plinth::VirtualFileSystem;
        VFS::Unmount(&m_GameVolume);
        VFS::Unmount(&m_ShaderVolume);
    }

    // The loaded engine shader of a resource of the list; null when absent or not loaded.
    Orvane::CShader* Shader(const char* name) const
    {
        auto* resource = m_Manager->GetResource<Orvane::CResourceShader>(name);
        return resource ? resource->GetShader() : nullptr;
    }
    KettleCore::Render::ShaderInterfaceBasic* Interface(const char* name) const
    {
        Orvane::CShader* shader = Shader(name);
        return shader ? dynamic_cast<KettleCore::Render::ShaderInterfaceBasic*>(shader->GetShaderInterface())
                      : nullptr;
    }

    GLScope m_GL;
    CVolumePkf_Ios m_ShaderVolume{SKYHAUL_TEST_RESOURCE_DIR "VFS/Shader"};
    CVolumePkf_Ios m_GameVolume{SKYHAUL_TEST_RESOURCE_DIR "VFS/Data-iOS"};
    std::unique_ptr<Orvane::CResourceManager> m_Manager;
    Orvane::CResourceShader::CLoader* m_Loader = nullptr;
    CViewCamera m_Camera{CViewCamera::kAspectModeFixed, 1.0f, kCameraNear, kCameraFar, 1.0f};
};

// Compares element by element within a few ulps: uploads are exact, but the expected camera direction
// comes out of a normalisation.
inline void ExpectFloats(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "element " << i;
}
}
