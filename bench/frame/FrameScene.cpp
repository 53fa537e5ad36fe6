/*
 * Brings one animated layout up in a fixed order (GL, render state, mounted volumes, asset module,
 * resources, scripts), plays it a frame at a time, and takes it down again. A step that fails in
 * the constructor stores a message in m_Error and returns, so the object exists but the later
 * parts stay null. Frame therefore does nothing once an error is set, and the destructor tests how
 * far the start got. The platform, the mounts and the current Lua state are process-wide and point
 * into Impl, so the destructor detaches them before Impl is freed.
 */
#include "FrameScene.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Application/ovLayoutAnimation.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Core/Script/ovScriptManager.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovLayout2DRenderer.h"
#include "Framework/Layout/ovLayoutHelper.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Multiview_private.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/SimpleGeometry.h"
#include "Plinth/Thread.h"
#include "support/HeadlessGL.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <cstdlib>

namespace FrameScene
{
using namespace Orvane;

namespace
{
constexpr const char* kGroup = "Frame";
constexpr const char* kFont = "Font:System.Fonts.Main";
constexpr const char* kSystemList = "System/Configs/SystemResources.res";
constexpr const char* kSceneList = "Frame.res";

// A platform whose screen is the scene's and which can always draw.
class ScenePlatform : public Plinth::Platform::CNullPlatform
{
public:
    bool BeginFrame() override { return true; }
    bool HasGLContext() const override { return true; }
    int GetScreenWidth() const override { return kWidth; }
    int GetScreenHeight() const override { return kHeight; }
};
}

struct CFrameScene::Impl
{
    // The names are appended without a separator, so vfsDir must end in a slash: "VFS/" gives
    // "VFS/SystemData" and "VFS/Shader".
    Impl(const std::string& vfsDir, const std::string& sceneDir)
        : system((vfsDir + "SystemData").c_str()), shaders((vfsDir + "Shader").c_str()),
          scene(sceneDir.c_str())
    {}

    std::unique_ptr<TestSupport::HeadlessGL> gl;
    // Set once sgInit has run, so that a start without a GL context skips the render shutdown.
    bool render = false;
    ScenePlatform platform;
    CVolumePkf_Ios system;
    CVolumePkf_Ios shaders;
    CVolumeDir_Ios scene;
    bool mounted = false;
    std::unique_ptr<CAppContext> context;
    CEventDispatcher dispatcher;
    std::unique_ptr<CAssetModule> module;
    std::unique_ptr<CScriptManager> scripts;
    Layout::CLayoutHelper helper;
    // Both resources belong to the resource manager; these pointers are valid only while the
    // module lives.
    CResourceFont* font = nullptr;
    CResourceLayout2D* resource = nullptr;
    std::unique_ptr<Layout::CLayout2D> layout;
    std::unique_ptr<CLayout2DRenderer> renderer;
    CScript script;
    CLayoutAnimation animation;
};

CFrameScene::CFrameScene(const std::string& vfsDir, const std::string& sceneDir,
                         const std::string& scriptPath)
    : m_Impl(std::make_unique<Impl>(vfsDir, sceneDir))
{
    Impl& s = *m_Impl;
    s.gl = std::make_unique<TestSupport::HeadlessGL>(kWidth, kHeight);
    if (!s.gl->IsValid()) {
        m_Error = std::string("no GL context: ") + SDL_GetError();
        return;
    }
    // With interval 0 a swap does not wait for the display's refresh, which would otherwise set
    // the frame time.
    SDL_GL_SetSwapInterval(0);

    Plinth::SetMainThread();
    Plinth::Multiview::Detail::Reset();
    Plinth::ScreenMetrics::ResetAspectLimits();
    glViewport(0, 0, kWidth, kHeight);
    Plinth::Render::SetBackBufferSize(kWidth, kHeight, 0);
    Plinth::Platform::SetPlatform(&s.platform);
    Plinth::Render::Init();
    sgInit();
    s.render = true;
    Plinth::VirtualFileSystem::Mount(&s.scene, Plinth::VirtualFileSystem::kMountFront);
    Plinth::VirtualFileSystem::Mount(&s.system, Plinth::VirtualFileSystem::kMountBack);
    Plinth::VirtualFileSystem::Mount(&s.shaders, Plinth::VirtualFileSystem::kMountBack);
    s.mounted = true;

    s.context = std::make_unique<CAppContext>();
    s.dispatcher.AddHandler(s.context.get(), true);
    s.module = std::make_unique<CAssetModule>("");
    s.module->SetContext(s.context.get(), &s.dispatcher);
    if (!s.module->Init()) {
        m_Error = "the asset module did not start";
        return;
    }
    CResourceManager* manager = s.module->GetResourceManager();
    manager->CreateGroup("System");
    manager->LoadDescriptors(kSystemList, "System");
    manager->CreateGroup(kGroup);
    manager->LoadDescriptors(kSceneList, kGroup);
    // The System group is only described, not requested as a whole: of its resources the font
    // alone is asked for, while the scene's group is requested entire. LoadSyncRequested comes
    // after both requests, and the checks below rely on its having run.
    s.font = manager->GetResource<CResourceFont>(kFont);
    if (!s.font) {
        m_Error = std::string("no font ") + kFont;
        return;
    }
    manager->RequestResource(s.font, false, false);
    manager->RequestGroup(kGroup, true, false);
    manager->LoadSyncRequested();
    s.resource = manager->GetResource<CResourceLayout2D>(kLayoutName);
    if (!s.resource || !s.resource->IsLoaded() || !s.resource->GetLayout()) {
        m_Error = std::string("the layout ") + kLayoutName + " did not load from " + sceneDir;
        return;
    }
    // The scene animates a clone it owns, leaving the manager's layout as it was loaded.
    s.layout.reset(s.resource->GetLayout()->Clone());
    s.renderer = std::make_unique<CLayout2DRenderer>(s.layout.get());

    LuaState::SetCurrentId(1);
    s.scripts = std::make_unique<CScriptManager>();
    // Registered before the script is loaded, so the helper is already there for any code that
    // runs on loading.
    s.scripts->SetGlobal(Layout::CLayoutHelper::kGlobalName, &s.helper);
    if (!s.script.LoadFromNativeFile(scriptPath.c_str()) || !s.animation.Load(s.script, scriptPath.c_str())) {
        m_Error = "the script " + scriptPath + " did not load";
        return;
    }
}

// Runs after a failed start too, because the constructor reports errors without throwing.
CFrameScene::~CFrameScene()
{
    Impl& s = *m_Impl;
    s.animation.Reset();
    // The renderer was built on a raw pointer to the layout, so it goes first.
    s.renderer.reset();
    s.layout.reset();
    if (s.scripts) {
        s.scripts->SetGlobal(Layout::CLayoutHelper::kGlobalName, nullptr);
        s.scripts.reset();
        LuaState::SetCurrent(nullptr);
        LuaState::SetCurrentId(0);
    }
    if (s.module) {
        CResourceManager* manager = s.module->GetResourceManager();
        // Group and font are released with the flags they were requested with, and before
        // UnloadUnused, which would otherwise still find them in use.
        manager->ReleaseGroup(kGroup, true, false);
        if (s.font)
            manager->ReleaseResource(s.font, false, false);
        manager->UnloadUnused();
        s.module->Shutdown();
    }
    // The module was given pointers to the context and the dispatcher, and the dispatcher one to
    // the context, hence this order.
    s.module.reset();
    s.dispatcher.Clear();
    s.context.reset();
    if (s.mounted) {
        Plinth::VirtualFileSystem::Unmount(&s.shaders);
        Plinth::VirtualFileSystem::Unmount(&s.system);
        Plinth::VirtualFileSystem::Unmount(&s.scene);
    }
    if (s.render) {
        sgExit();
        Plinth::VideoMemory::Shutdown();
        Plinth::Multiview::Detail::Reset();
        Plinth::Platform::SetPlatform(nullptr);
        Plinth::Render::SetBackBufferSize(0, 0, 0);
    }
    // Last, since the render shutdown above still needs the GL context.
    s.gl.reset();
}

void CFrameScene::Frame(float step)
{
    Impl& s = *m_Impl;
    if (!m_Error.empty())
        return;
    // The script moves the layout before the layout's own update, so its changes are drawn in this
    // same frame.
    s.animation.Update(s.layout.get(), step);
    s.layout->Update(step);
    glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    s.renderer->Render();
    // Comes before glFinish so that the wait covers whatever this still sends to GL.
    sgFlush();
    // As the engine's headless platform presents: the offscreen swap neither flushes nor waits, so
    // without the wait the driver would queue frame after frame and draw them when its queue is full.
    glFinish();
    s.gl->Swap();
}

// Null if the start failed before the clone was made, but not if only the script failed, so check
// GetError rather than this pointer. The scene keeps ownership.
Layout::CLayout2D* CFrameScene::GetLayout() const
{
    return m_Impl->layout.get();
}
}
