// What the particle-effect tests share: a GL context with video memory, a temporary directory
// mounted in front, and a resource manager with the shader kind (and "Shader:System.Shaders.Simple"
// loaded) and the effect kind. Effects are written below "Fx/"; Add registers one as
// "Effect:<name>".
#pragma once

#include "Framework/Resources/Effect/ovResourceEffect.h"
#include "Framework/Resources/Shader/ovResourceShader.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/VideoMemoryFixture.h"
#include "ShaderTestGL.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <string>

namespace EffectTest
{
using namespace Orvane;

// One particle every 100 ms flying right at 100 units per second for 1 s; births stop at 300 ms.
inline const char* const kLineEffect = R"(ptk 1
texture Spark.png
emitter Line
  duration 300
  marker 150
  layer
    rate 10
    life 1000 1000
    speed 100 100
    size 10 10
    colour ff000080 0000ff00
  end
end
)";

class EffectResources : public VideoMemoryTest::VideoMemoryGL
{
protected:
    void SetUp() override
    {
        VideoMemoryGL::SetUp();
        Plinth::VirtualFileSystem::Mount(&m_Volume, Plinth::VirtualFileSystem::kMountFront);
        auto* shaders = new CResourceShader::CLoader();
        manager.AddLoader(shaders);
        RegisterBuiltinShaderInterfaces(*shaders);
        m_Dir.WriteFile("Shaders/Simple.vert", ShaderTest::kVertexSource);
        m_Dir.WriteFile("Shaders/Simple.frag", ShaderTest::kTexturedPixelSource);
        m_Dir.WriteFile("Shaders/Simple.shcfg", "<Shader><CompiledShader Path=\"Simple.bin\"/>"
                                                "<VertexShader Path=\"Simple.vert\"/>"
                                                "<PixelShader Path=\"Simple.frag\"/>"
                                                "<ShaderInterface ClassName=\"VS_mat_PS_tex\"/></Shader>");
        CResourceBase* shader =
            shaders->ParseParams(CResourceEffectTestShaderName(), "Simple", nullptr, false);
        manager.AddResource(CResourceEffectTestShaderName(), shader);
        shader->Load();
        shader->FinishLoad();
        ASSERT_TRUE(shader->IsLoaded());
        m_Effects = new CResourceEffect::CLoader(m_Group);
        manager.AddLoader(m_Effects);
        // A 2 x 2 bitmap for every texture the effects name.
        WriteTexture("Fx/Spark.bmp");
    }
    void TearDown() override
    {
        m_Capture.reset();
        m_Manager.reset();
        Plinth::VirtualFileSystem::Unmount(&m_Volume);
        VideoMemoryGL::TearDown();
    }

    static const char* CResourceEffectTestShaderName() { return "Shader:System.Shaders.Simple"; }

    void Write(const std::string& path, const std::string& bytes) { m_Dir.WriteFile(path, bytes); }
    void WriteTexture(const std::string& path)
    {
        std::string bmp = "BM";
        const uint32_t header[] = {70, 0, 54, 40, 2, 2, 0x00180001u, 0, 16, 2835, 2835, 0, 0};
        bmp.append(reinterpret_cast<const char*>(header), sizeof(header));
        bmp.append(16, '\x7f');
        m_Dir.WriteFile(path, bmp);
    }
    // A registered effect of the file "Fx/<file>.ptc".
    CResourceEffect* Add(const std::string& name, const std::string& file, const char* attributes = "")
    {
        m_Entry.Parse((std::string("<Effect ") + attributes + "/>").c_str());
        const std::string fullName = "Effect:" + name;
        CResourceBase* resource = m_Effects->ParseParams(fullName.c_str(), ("Fx/" + file).c_str(),
                                                         m_Entry.FirstChildElement(), true);
        manager.AddResource(fullName.c_str(), resource);
        return static_cast<CResourceEffect*>(resource);
    }
    // "Effect:Line" of kLineEffect with its textures read as bitmaps, loaded.
    CResourceEffect* AddLoadedLine()
    {
        Write("Fx/Line.ptc", kLineEffect);
        Write("Fx/Line.xml", "<Effect><TextureType>Bmp</TextureType></Effect>");
        CResourceEffect* line = Add("Line", "Line");
        Load(line);
        return line;
    }
    static bool Load(CResourceBase* resource)
    {
        resource->Load();
        resource->FinishLoad();
        return resource->IsLoaded();
    }

    void CaptureLog() { m_Capture = std::make_unique<TestSupport::LogCapture>(); }
    std::string TakeLog()
    {
        std::string log = m_Capture ? m_Capture->Take() : std::string();
        m_Capture.reset();
        return log;
    }

    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    std::unique_ptr<CResourceManager> m_Manager = std::make_unique<CResourceManager>();
    CResourceManager& manager = *m_Manager;
    CResourceEffect::CLoader* m_Effects = nullptr;
    tinyxml2::XMLDocument m_Entry;
    std::unique_ptr<TestSupport::LogCapture> m_Capture;
};
}
