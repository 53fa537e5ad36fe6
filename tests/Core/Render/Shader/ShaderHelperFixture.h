// What the shader-helper tests share: a GL context with video memory, a directory volume holding
// the shader files, a resource manager with the "Shader" kind, the interface prototypes the files
// name ("Basic", the game's base; "Recording", a base that keeps what it is given; "GaussianBlur",
// the blur, keeping instance values it is handed), and helpers that count their deletion.
#pragma once

#include "Core/Render/Shader/sh_ShaderHelperBasic.h"
#include "Core/Render/Shader/sh_ShaderInterfaceGaussianBlur.h"
#include "Framework/Core/Render/Shader/ovShader.h"
#include "Framework/Resources/Shader/ovResourceShader.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/VideoMemoryFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ShaderHelperTest
{
using KettleCore::Render::ShaderHelperBasic;
using KettleCore::Render::ShaderInterfaceBasic;
using KettleCore::Render::ShaderInterfaceGaussianBlur;

// Declares and uses every uniform of the base interface.
inline const char* const kBasicVertex = R"(#version 300 es
in vec3 a_Position;
uniform mat4 paramMatrix;
uniform mat4 renderMatrix;
uniform mat4 worldMatrix;
void main() { gl_Position = paramMatrix * renderMatrix * worldMatrix * vec4(a_Position, 1.0); })";
inline const char* const kBasicPixel = R"(#version 300 es
precision mediump float;
uniform sampler2D paramTexture;
out vec4 o_Color;
void main() { o_Color = texture(paramTexture, vec2(0.5)); })";
// The same for the blur's, over the game's textured vertex.
inline const char* const kBlurVertex = R"(#version 300 es
in vec4 a_Position;
in vec2 a_TexCoord;
in vec4 a_Color;
uniform mat4 paramMatrix;
uniform mat4 renderMatrix;
out vec2 v_TexCoord;
out vec4 v_Color;
void main()
{
    v_TexCoord = a_TexCoord;
    v_Color = a_Color;
    gl_Position = paramMatrix * renderMatrix * a_Position;
})";
inline const char* const kBlurPixel = R"(#version 300 es
precision highp float;
in vec2 v_TexCoord;
in vec4 v_Color;
uniform sampler2D paramTexture;
uniform sampler2D depthTexture;
uniform float tapOffset;
uniform float nearPlane;
uniform float farPlane;
out vec4 o_Color;
void main()
{
    vec2 at = v_TexCoord + vec2(tapOffset, nearPlane / farPlane);
    o_Color = v_Color * (texture(paramTexture, at) + texture(depthTexture, at));
})";

// The base, keeping the last instance values it was handed and counting its per-instance uploads.
class RecordingInterface : public ShaderInterfaceBasic
{
public:
    RecordingInterface() : ShaderInterfaceBasic(nullptr) {}
    Orvane::IShaderInterface* Clone() const override { return new RecordingInterface(*this); }
    void SetInstanceValues(const float* values) override { m_Values = values; }
    int32_t GetInstanceValueCount() const override { return 2; }
    float* CreateInstanceValues() const override { return new float[2]{1.0f, 0.25f}; }
    void ApplyInstance(Orvane::CShader*) override { ++m_Instances; }

    const float* m_Values = nullptr;
    int m_Instances = 0;
};

class RecordingBlur : public ShaderInterfaceGaussianBlur
{
public:
    Orvane::IShaderInterface* Clone() const override { return new RecordingBlur(); }
    void SetInstanceValues(const float* values) override { m_Values = values; }

    const float* m_Values = nullptr;
};

// Counts its deletion.
template <class Helper> class Counted : public Helper
{
public:
    explicit Counted(int& deleted) : m_Deleted(deleted) {}
    ~Counted() override { ++m_Deleted; }

private:
    int& m_Deleted;
};

class ShaderFiles : public VideoMemoryTest::VideoMemoryGL
{
protected:
    void SetUp() override
    {
        VideoMemoryGL::SetUp();
        Plinth::VirtualFileSystem::Mount(&m_Volume, Plinth::VirtualFileSystem::kMountFront);
        m_Manager = std::make_unique<Orvane::CResourceManager>();
        m_Manager->SetRootPath("Root\\");
        m_Loader = new Orvane::CResourceShader::CLoader();
        m_Loader->RegisterShaderInterface("Basic", new ShaderInterfaceBasic(nullptr));
        m_Loader->RegisterShaderInterface("Recording", new RecordingInterface());
        m_Loader->RegisterShaderInterface("GaussianBlur", new RecordingBlur());
        m_Manager->AddLoader(m_Loader);
        m_Dir.WriteFile("Root/Shaders/Basic.vert", kBasicVertex);
        m_Dir.WriteFile("Root/Shaders/Basic.frag", kBasicPixel);
        m_Dir.WriteFile("Root/Shaders/Blur.vert", kBlurVertex);
        m_Dir.WriteFile("Root/Shaders/Blur.frag", kBlurPixel);
    }
    void TearDown() override
    {
        // Programs go with their resources, while the context lives.
        m_Manager.reset();
        Plinth::VirtualFileSystem::Unmount(&m_Volume);
        VideoMemoryGL::TearDown();
    }

    // An unloaded shader resource of that full name over the interface class.
    Orvane::CResourceShader* Shader(const std::string& fullName, const char* className = "Basic")
    {
        const std::string file = "S" + std::to_string(++m_Files);
        const std::string sources = std::string(className) == "GaussianBlur" ? "Blur" : "Basic";
        m_Dir.WriteFile("Root/Shaders/" + file + ".shcfg",
                        "<Shader><CompiledShader Path=\"x.bin\"/><VertexShader Path=\"" + sources +
                            ".vert\"/><PixelShader Path=\"" + sources +
                            ".frag\"/><ShaderInterface ClassName=\"" + className + "\"/></Shader>");
        auto* resource = static_cast<Orvane::CResourceShader*>(
            m_Loader->ParseParams(fullName.c_str(), file.c_str(), nullptr, false));
        m_Manager->AddResource(fullName.c_str(), resource);
        return resource;
    }
    static void Load(Orvane::CResourceBase& resource)
    {
        ASSERT_TRUE(resource.Load());
        resource.FinishLoad();
        ASSERT_TRUE(resource.IsLoaded());
    }
    // A loaded shader's interface as its class; null for another class.
    template <class I> static I* InterfaceOf(const Orvane::CResourceShader& resource)
    {
        return dynamic_cast<I*>(resource.GetShader()->GetShaderInterface());
    }

    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    std::unique_ptr<Orvane::CResourceManager> m_Manager;
    Orvane::CResourceShader::CLoader* m_Loader = nullptr;
    int m_Files = 0;
};
}
