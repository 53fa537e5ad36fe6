// The whole-frame scene without a window: a GL ES context on SDL's offscreen driver, the engine's
// render state, the packed system and shader volumes, the asset module with the scene's resource list,
// the script environment with the layout helper, and the scene's layout animated by its script. The
// benchmark draws it frame after frame; a test checks that it still loads and turns.
#pragma once

#include <memory>
#include <string>

namespace Orvane::Layout
{
class CLayout2D;
}

namespace FrameScene
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSprites = 2000;
constexpr int kLines = 20;
constexpr const char* kLayoutName = "Layout2D:Frame.Scene";

class CFrameScene
{
public:
    // vfsDir holds the packed volumes (VFS/), sceneDir the generated layout and its resource list,
    // scriptPath the script that moves the scene.
    CFrameScene(const std::string& vfsDir, const std::string& sceneDir, const std::string& scriptPath);
    ~CFrameScene();
    CFrameScene(const CFrameScene&) = delete;
    CFrameScene& operator=(const CFrameScene&) = delete;

    // Empty when the scene is ready; otherwise why it is not.
    const std::string& GetError() const { return m_Error; }
    // One frame: the script's Update with the step, the layout's own update, then the drawing, the wait
    // for the driver to finish it, and the buffer swap.
    void Frame(float step);
    Orvane::Layout::CLayout2D* GetLayout() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
    std::string m_Error;
};
}
