// What the GL tests of sprites, image sources and animated sprites share: a GL context with video
// memory and a resource manager that knows textures, atlases and texture animations, a stand-in
// decoder for ".webp" textures whose name picks their pixels (a padded one among them), writers of
// atlas files, and the engine's default shader for drawing.
#pragma once

#include "Framework/Layout/LayoutTestSupport.h"
#include "Framework/Resources/Spine/ovSpineRuntimeHooks.h"
#include "Framework/Resources/TexAnim/ovResourceTexAnim.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Framework/Resources/TextureAtlas/ovResourceTextureAtlas.h"
#include "Framework/SimpleShaderFixture.h"
#include "Framework/TextureFileFixture.h"
#include "support/HeadlessGL.h"

#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

namespace LayoutTest
{
namespace VM = Plinth::VideoMemory;
using TestSupport::Rgba;

// ".webp" images by name: "Padded*" are 100 x 50 red pixels in a 128 x 64 allocation, "Halves*" a red
// pixel left of a blue one, any other 64 x 64 green.
class PatternLoader : public VM::CDataLoader
{
public:
    PatternLoader() : CDataLoader("WEBP") {}
    VM::CData* Load(const char* path, bool) override
    {
        const std::string name(path);
        if (name.find("Padded") != std::string::npos) {
            auto* data = new VideoMemoryTest::TestData(VM::FormatRGBA8888, 128, 64,
                                                       VideoMemoryTest::Solid(128, 64, 0xFF0000FFu));
            data->SetUsedSize(100, 50);
            return data;
        }
        if (name.find("Halves") != std::string::npos)
            return new VideoMemoryTest::TestData(VM::FormatRGBA8888, 2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
        return new VideoMemoryTest::TestData(VM::FormatRGBA8888, 64, 64,
                                             VideoMemoryTest::Solid(64, 64, 0x00FF00FFu));
    }
};

class SpriteTextures : public ResourceTest::TextureFiles
{
protected:
    void SetUp() override
    {
        TextureFiles::SetUp();
        m_Pattern = std::make_unique<PatternLoader>();
        Orvane::InstallSpineRuntimeHooks();
        m_Manager->AddLoader(new Orvane::CResourceTextureAtlas::Loader(m_Group));
        m_Manager->AddLoader(new Orvane::CResourceTexAnim::CLoader());
    }
    void TearDown() override
    {
        m_Shader.reset();
        TextureFiles::TearDown();
        m_Pattern.reset();
    }

    // A registered texture of Root/<fileName>.webp, loaded unless asked not to.
    Orvane::CResourceTexture* Texture(const char* fileName, bool load = true)
    {
        const std::string name = std::string("Texture:") + fileName;
        Write(std::string(fileName) + ".webp", "pixels");
        Orvane::CResourceTexture::CParams params;
        params.format = Orvane::CResourceTexture::FormatWebP;
        auto* texture =
            static_cast<Orvane::CResourceTexture*>(m_TextureLoader->Create(name.c_str(), fileName, params));
        m_Manager->AddResource(name.c_str(), texture);
        if (load) {
            texture->Load();
            texture->FinishLoad();
        }
        return texture;
    }

    // An atlas of one 8 x 8 page (Root/<fileName>.bmp) with regions given as their atlas lines.
    Orvane::CResourceTextureAtlas* Atlas(const char* fileName, const std::vector<std::string>& regions,
                                         bool load = true)
    {
        Write(std::string(fileName) + ".bmp", Bmp(8, 8));
        std::string text = std::string("\n") + fileName +
                           ".bmp\nsize: 8,8\nformat: RGBA8888\n"
                           "filter: Linear,Linear\nrepeat: none\n";
        for (const std::string& region : regions)
            text += region;
        Write(std::string(fileName) + ".atlas", text);
        const std::string name = std::string("TextureAtlas:") + fileName;
        tinyxml2::XMLDocument entry;
        entry.Parse("<TextureAtlas/>");
        Orvane::CResourceBase* resource =
            m_Manager->FindLoader("TextureAtlas")
                ->ParseParams(name.c_str(), fileName, entry.FirstChildElement(), true);
        m_Manager->AddResource(name.c_str(), resource);
        if (load) {
            resource->Load();
            resource->FinishLoad();
        }
        return static_cast<Orvane::CResourceTextureAtlas*>(resource);
    }
    static std::string Region(const char* name, int x, int y, int width, int height, bool rotate = false)
    {
        return std::string(name) + "\n  rotate: " + (rotate ? "true" : "false") +
               "\n  xy: " + std::to_string(x) + ", " + std::to_string(y) +
               "\n  size: " + std::to_string(width) + ", " + std::to_string(height) +
               "\n  orig: " + std::to_string(width) + ", " + std::to_string(height) +
               "\n  offset: 0, 0\n  index: -1\n";
    }

    // The default shader, loaded once asked for.
    Orvane::CResourceShader* Shader()
    {
        if (!m_Shader)
            m_Shader = std::make_unique<ShaderTest::SimpleShader>();
        return m_Shader->Resource();
    }

    std::unique_ptr<PatternLoader> m_Pattern;
    std::unique_ptr<ShaderTest::SimpleShader> m_Shader;
};
}
