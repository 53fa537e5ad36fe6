// The whole-frame benchmark's scene: its generated layout loads with every sprite and line of text and
// their resources, its script turns each sprite by its own speed every frame, and the frame shows them.
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Plinth/DrawingGL.h"
#include "frame/FrameScene.h"
#include "support/LogCapture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using Orvane::Layout::IObject;

// The script's angle of sprite i after the given time: it starts at i / 100 and turns at 0.5 + (i mod 7)
// / 4 radians a second.
float ExpectedAngle(int i, float time)
{
    return i * 0.01f + (0.5f + (i % 7) * 0.25f) * time;
}

TEST(FrameScene, LoadsAndTheScriptTurnsEverySprite)
{
    DrawingGL::Prepare();
    TestSupport::LogCapture log;
    FrameScene::CFrameScene scene(SKYHAUL_FRAME_VFS_DIR, SKYHAUL_FRAME_SCENE_DIR, SKYHAUL_FRAME_SCRIPT);
    ASSERT_EQ(scene.GetError(), "");
    // A resource or object the loaders cannot find is logged and left out: the scene would still load.
    EXPECT_EQ(log.Text(), "");
    const Orvane::Layout::CLayout2D* layout = scene.GetLayout();
    ASSERT_NE(layout, nullptr);

    int sprites = 0;
    int lines = 0;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        const IObject* object = layout->GetObject(static_cast<int>(i));
        sprites += object->GetTypeID() == IObject::TypeSprite ? 1 : 0;
        lines += object->GetTypeID() == IObject::TypeText ? 1 : 0;
        EXPECT_TRUE(object->ResourcesAvailable()) << object->GetName();
    }
    EXPECT_EQ(sprites, FrameScene::kSprites);
    EXPECT_EQ(lines, FrameScene::kLines);

    const float steps[] = {0.25f, 0.5f};
    float time = 0;
    for (float step : steps) {
        scene.Frame(step);
        time += step;
        for (int i : {1, 2, 7, 1000, FrameScene::kSprites}) {
            const std::string path = "root/Sprite" + std::to_string(i);
            const IObject* sprite = layout->FindObject(path.c_str());
            ASSERT_NE(sprite, nullptr) << path;
            EXPECT_NEAR(sprite->GetEffectiveAngle(), ExpectedAngle(i, time), 1e-4) << path << " at " << time;
        }
    }

    // The last frame is still in the back buffer: the sprites cover a good part of the clear colour.
    std::vector<unsigned char> pixels(size_t(FrameScene::kWidth) * FrameScene::kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, FrameScene::kWidth, FrameScene::kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    size_t drawn = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        drawn += std::abs(int(pixels[i]) - 25) > 24 || std::abs(int(pixels[i + 1]) - 25) > 24 ? 1 : 0;
    EXPECT_GT(drawn, pixels.size() / 4 / 10) << "pixels other than the clear colour";
}
}
