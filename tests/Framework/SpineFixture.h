// Shared set-up of the Spine animation tests: a GL context with video memory, a temporary directory
// mounted in front, the engine's runtime hooks, the shipped default shader, and a recorder of every
// indexed draw with the blend function and texture it ran with. Skeletons are small JSON files of
// our own over a two-page atlas (4 x 4 BMP pages: "page1.bmp" red with the regions "red" and "red2",
// "page2.bmp" green with the region "green").
#pragma once

#include "Framework/Core/Render/Shader/ovDrawIndexedTriangles.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/Spine/ovSpineRuntimeHooks.h"
#include "Framework/SimpleShaderFixture.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/PxVM_Texture.h"
#include "Plinth/VideoMemoryFixture.h"
#include "support/BmpFile.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace SpineTest
{
using Orvane::CSpineAnimation;
namespace VM = Plinth::VideoMemory;

struct SDraw
{
    GLint blendSource;
    GLint blendDestination;
    GLint texture;
    std::vector<CSpineAnimation::SVertex> vertices;
    std::vector<uint16_t> indices;
};

inline std::vector<SDraw>& Draws()
{
    static std::vector<SDraw> draws;
    return draws;
}

inline void RecordDraw(const void* vertices, uint32_t vertexCount, uint32_t stride, const uint16_t* indices,
                       uint32_t indexCount)
{
    SDraw draw{};
    glGetIntegerv(GL_BLEND_SRC_RGB, &draw.blendSource);
    glGetIntegerv(GL_BLEND_DST_RGB, &draw.blendDestination);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &draw.texture);
    EXPECT_EQ(stride, sizeof(CSpineAnimation::SVertex));
    const auto* first = static_cast<const CSpineAnimation::SVertex*>(vertices);
    draw.vertices.assign(first, first + vertexCount);
    draw.indices.assign(indices, indices + indexCount);
    Draws().push_back(std::move(draw));
}

// A region attachment entry of a skin.
inline std::string Region(const char* path, float width = 20, float height = 20, float x = 0, float y = 0)
{
    return std::string("{\"path\": \"") + path + "\", \"x\": " + std::to_string(x) +
           ", \"y\": " + std::to_string(y) + ", \"width\": " + std::to_string(width) +
           ", \"height\": " + std::to_string(height) + "}";
}

// A skeleton with the bones root and body (10 units right of root) and one region slot per entry
// of (slot name, region, blend mode) on body, in draw order.
struct SSlot
{
    const char* name;
    const char* region;
    const char* blend;
};
inline std::string FlatSkeleton(const std::vector<SSlot>& slots)
{
    std::string slotList;
    std::string skin;
    for (const SSlot& slot : slots) {
        if (!slotList.empty()) {
            slotList += ",";
            skin += ",";
        }
        slotList += std::string("{\"name\": \"") + slot.name + "\", \"bone\": \"body\", \"attachment\": \"" +
                    slot.region + "\", \"blend\": \"" + slot.blend + "\"}";
        skin += std::string("\"") + slot.name + "\": {\"" + slot.region + "\": " + Region(slot.region) + "}";
    }
    return std::string(
               "{\"skeleton\": {\"spine\": \"3.6.53\"},\n"
               "\"bones\": [{\"name\": \"root\"}, {\"name\": \"body\", \"parent\": \"root\", \"x\": 10}],\n"
               "\"slots\": [") +
           slotList + "],\n\"skins\": {\"default\": {" + skin + "}}}\n";
}

// The fuller skeleton: body (x 10) carries "torso" (region "red" offset by (4, 2), 20 x 10); arm (30
// along body, turned 90 degrees) carries "hand" (a 10 x 10 mesh on "green"); "empty" shows nothing.
// The skin "blue" swaps torso's attachment for the region "red2". "walk" (2 s) turns body from 0 to
// 90 degrees and fires "hit" (int 5) at 1 s; "idle" (1 s) moves body up by 10.
inline const char* const kHeroJson = R"({
"skeleton": {"spine": "3.6.53", "width": 60, "height": 60},
"bones": [
  {"name": "root"},
  {"name": "body", "parent": "root", "x": 10},
  {"name": "arm", "parent": "body", "x": 30, "rotation": 90}
],
"slots": [
  {"name": "torso", "bone": "body", "attachment": "red"},
  {"name": "hand", "bone": "arm", "attachment": "patch"},
  {"name": "empty", "bone": "body"}
],
"skins": {
  "default": {
    "torso": {"red": {"x": 4, "y": 2, "width": 20, "height": 10}},
    "hand": {"patch": {"type": "mesh", "path": "green", "uvs": [0, 1, 1, 1, 1, 0, 0, 0],
                       "triangles": [0, 1, 2, 2, 3, 0], "vertices": [-5, -5, 5, -5, 5, 5, -5, 5],
                       "hull": 4, "width": 10, "height": 10}}
  },
  "blue": {
    "torso": {"red": {"path": "red2", "width": 40, "height": 40}}
  }
},
"events": {"hit": {}, "tag": {}},
"animations": {
  "walk": {
    "bones": {"body": {"rotate": [{"time": 0, "angle": 0}, {"time": 2, "angle": 90}]}},
    "events": [{"time": 1, "name": "hit", "int": 5}]
  },
  "idle": {
    "bones": {"body": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 0, "y": 10}]}}
  }
}
})";

inline std::string AtlasPage(const char* image, const std::vector<const char*>& regions)
{
    std::string text =
        std::string("\n") + image + "\nsize: 4,4\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n";
    for (const char* region : regions)
        text += std::string(region) +
                "\n  rotate: false\n  xy: 0, 0\n  size: 4, 4\n  orig: 4, 4\n  offset: 0, 0\n  index: -1\n";
    return text;
}

inline std::string TwoPageAtlas()
{
    return AtlasPage("page1.bmp", {"red", "red2"}) + AtlasPage("page2.bmp", {"green"});
}

// A 4 x 4 32-bit BMP of one colour (bytes in B, G, R, A order).
inline std::string Page(uint8_t r, uint8_t g, uint8_t b)
{
    TestSupport::SBmpFields fields;
    fields.width = 4;
    fields.height = 4;
    fields.bitsPerPixel = 32;
    for (int i = 0; i < 16; ++i) {
        fields.rows += static_cast<char>(b);
        fields.rows += static_cast<char>(g);
        fields.rows += static_cast<char>(r);
        fields.rows += '\xff';
    }
    return TestSupport::BmpFile(fields);
}

class SpineScene : public VideoMemoryTest::VideoMemoryGL
{
protected:
    void SetUp() override
    {
        VideoMemoryGL::SetUp();
        Plinth::VirtualFileSystem::Mount(&m_Volume, Plinth::VirtualFileSystem::kMountFront);
        Orvane::InstallSpineRuntimeHooks();
        m_Shader = std::make_unique<ShaderTest::SimpleShader>();
        ASSERT_NE(m_Shader->Get(), nullptr);
        Draws().clear();
        KettleCore::Render::SetDrawIndexedTrianglesObserver(&RecordDraw);
        WritePages("Spine");
        glEnable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override
    {
        KettleCore::Render::SetDrawIndexedTrianglesObserver(nullptr);
        m_Capture.reset();
        m_Shader.reset();
        Plinth::VirtualFileSystem::Unmount(&m_Volume);
        glDisable(GL_BLEND);
        VideoMemoryGL::TearDown();
    }

    void WritePages(const std::string& folder)
    {
        m_Dir.WriteFile(folder + "/page1.bmp", Page(255, 0, 0));
        m_Dir.WriteFile(folder + "/page2.bmp", Page(0, 255, 0));
    }

    // Spine/<name>.json with the two-page atlas Spine/<name>.atlas, as a prototype with its textures.
    std::unique_ptr<CSpineAnimation> Make(const std::string& name, const std::string& json,
                                          bool mipmaps = false)
    {
        m_Dir.WriteFile("Spine/" + name + ".json", json);
        m_Dir.WriteFile("Spine/" + name + ".atlas", TwoPageAtlas());
        const std::string skeleton = "Spine/" + name + ".json";
        const std::string atlas = "Spine/" + name + ".atlas";
        return std::make_unique<CSpineAnimation>(skeleton.c_str(), atlas.c_str(),
                                                 static_cast<int32_t>(m_Group), mipmaps, true,
                                                 &m_Shader->Manager());
    }
    std::unique_ptr<CSpineAnimation> MakeHero() { return Make("Hero", kHeroJson); }

    // The GL name of the cached texture of a page image ("Spine/page1.bmp"); 0 when not cached.
    GLint PageTexture(const char* path) const
    {
        VM::CTextureBase* texture = VM::FindTexture(m_Group, path);
        if (!texture)
            return 0;
        const GLint name = static_cast<GLint>(VM::CTexture::GetGLName(texture));
        VM::ReleaseTexture(m_Group, texture);
        return name;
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
    std::unique_ptr<ShaderTest::SimpleShader> m_Shader;
    std::unique_ptr<TestSupport::LogCapture> m_Capture;
};
}
