// Pictures of game controls over the game's real data: a headless screen of a small size, the system,
// shader and game volumes with a folder of the test's own in front of them, a layout resource of the
// game data loaded with everything it declares, a control of a factory the test registers made on a
// copy of that layout, fixed-step frames of the control and the layout, and the layout drawn and read
// back for a golden image; or a unit of a type the test names over such a layout, updated and drawn in
// the same way. A layout named "Layout2D:A.B.Name" is read from A\B\Name.2dl, so a test
// may write a layout of its own into the front folder and load it the same way.
#pragma once

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovLayout2DRenderer.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Framework/UI/ovUI_Unit.h"
#include "Plinth/DrawingScreen.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Plinth/SimpleGeometry.h"
#include "support/GoldenImage.h"
#include "support/TempDir.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{
// RGBA rows of the layout drawn on black, top row first, as the game's 2D pass draws the units:
// blended by alpha, so that transparent texels stay clear.
inline std::vector<uint8_t> DrawLayoutOnBlack(Orvane::Layout::CLayout2D* layout,
                                              const DrawingScreenTest::DrawingScreen& screen)
{
    Orvane::CLayout2DRenderer renderer(layout);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Plinth::Render::EnableBlending();
    Plinth::Render::SetBlendAlpha();
    renderer.Render();
    sgFlush();
    Plinth::Render::DisableBlending();
    return screen.ReadRows();
}

class ControlPictureRig
{
public:
    static constexpr const char* kGroup = "ControlPicture";

    ControlPictureRig() = default;
    ~ControlPictureRig() { TearDownPicture(); }
    ControlPictureRig(const ControlPictureRig&) = delete;
    ControlPictureRig& operator=(const ControlPictureRig&) = delete;

    // The screen first: the context reads its size, and the text objects lay out for it.
    void SetUpPicture(int width, int height)
    {
        m_Width = width;
        m_Height = height;
        m_Screen = std::make_unique<DrawingScreenTest::DrawingScreen>(width, height);
        ASSERT_TRUE(m_Screen->IsValid());
        namespace VFS = Plinth::VirtualFileSystem;
        VFS::Mount(&m_System, VFS::kMountFront);
        VFS::Mount(&m_Shaders, VFS::kMountFront);
        VFS::Mount(&m_Game, VFS::kMountFront);
        VFS::Mount(&m_Front, VFS::kMountFront);
        m_Mounted = true;
        m_Context = std::make_unique<Orvane::CAppContext>();
        m_Assets = std::make_unique<Orvane::CAssetModule>("");
        m_Assets->SetContext(m_Context.get(), &m_Dispatcher);
        ASSERT_TRUE(m_Assets->Init());
        m_Resources = m_Assets->GetResourceManager();
    }

    // The unit and the control first, which hold the layout's objects, then the layout, the resources and
    // the screen.
    void TearDownPicture()
    {
        m_Unit.reset();
        m_Control.reset();
        m_Layout.reset();
        if (m_Assets) {
            for (const std::string& group : m_Groups)
                m_Resources->ReleaseGroup(group.c_str(), true, false);
            m_Assets->Shutdown();
        }
        m_Groups.clear();
        m_Assets.reset();
        m_Resources = nullptr;
        m_Context.reset();
        if (m_Mounted) {
            namespace VFS = Plinth::VirtualFileSystem;
            VFS::Unmount(&m_Front);
            VFS::Unmount(&m_Game);
            VFS::Unmount(&m_Shaders);
            VFS::Unmount(&m_System);
        }
        m_Mounted = false;
        m_Screen.reset();
    }

    template <typename T> void RegisterControl(const char* name)
    {
        m_Registry.RegisterControlFactory(name, new Orvane::GenericTypedFactory<Orvane::UI::Control, T>());
    }

    // A file in front of the game's volume, at its path there (folders with "/").
    void AddFile(const std::string& path, const std::string& text) const { m_Dir.WriteFile(path, text); }

    // Loads the layout resource with what it declares, and makes the control of the factory on a copy of
    // its layout. Null, with a failure added, when the layout does not load or the factory is missing.
    Orvane::UI::Control* Build(const char* layoutName, const char* factoryName)
    {
        m_Unit.reset();
        m_Control.reset();
        m_Layout.reset();
        Orvane::CResourceLayout2D* resource = LoadLayout(layoutName);
        if (!resource)
            return nullptr;
        Orvane::UI::Registry::ControlFactory* factory = m_Registry.GetControlFactory(factoryName);
        if (!factory) {
            ADD_FAILURE() << "no control factory " << factoryName;
            return nullptr;
        }
        m_Layout.reset(resource->GetLayout()->Clone());
        m_Control.reset(factory->Create());
        m_Control->Init(m_Layout.get(), &m_Ids, &m_Registry);
        return m_Control.get();
    }

    // Loads the layout resource with what it declares and makes a unit of the type over it, with the
    // rig's registry for its controls; the test activates it. Null, with a failure added, when the layout
    // does not load. The unit then takes the place of the control in Frames and Draw.
    template <typename T> T* BuildUnit(const char* layoutName, const char* unitName)
    {
        m_Unit.reset();
        m_Control.reset();
        m_Layout.reset();
        if (!LoadLayout(layoutName))
            return nullptr;
        auto unit = std::make_unique<T>();
        T* built = unit.get();
        m_Unit = std::move(unit);
        m_Unit->Init(unitName, layoutName, m_Resources, &m_Registry, &m_Ids);
        return built;
    }

    // Each frame updates the control, then the layout, as a unit does; a unit updates itself.
    void Frames(int count, float frameTime)
    {
        for (int i = 0; i < count; ++i) {
            if (m_Unit) {
                m_Unit->Update(frameTime);
                continue;
            }
            if (m_Control)
                m_Control->Update(frameTime);
            if (m_Layout)
                m_Layout->Update(frameTime);
        }
    }

    // RGBA rows of the layout on black, top row first.
    std::vector<uint8_t> Draw()
    {
        return DrawLayoutOnBlack(m_Unit ? m_Unit->GetLayout() : m_Layout.get(), *m_Screen);
    }

    // Draws and compares with the golden image, or writes it when updating them.
    void ExpectLikeGolden(const std::string& path, const SGoldenTolerance& tolerance)
    {
        ExpectLikeGoldenImage(Draw(), m_Width, m_Height, path, tolerance);
    }

    Orvane::Layout::CLayout2D* GetLayout() const { return m_Layout.get(); }
    Orvane::UI::Control* GetControl() const { return m_Control.get(); }
    // Loads the resources of a list's body ("<Directory ...>...</Directory>") written to the front
    // folder, into the rig's group.
    void LoadResources(const std::string& entries)
    {
        // A group of its own: a group already requested would not load what a later list adds.
        const std::string group = kGroup + std::to_string(++m_Lists);
        const std::string list = group + ".res";
        AddFile(list, "<Resources>" + entries + "</Resources>");
        m_Resources->LoadDescriptors(list.c_str(), group.c_str());
        m_Resources->RequestGroup(group.c_str(), true, false);
        m_Resources->LoadSyncRequested();
        m_Groups.push_back(group);
    }

    Orvane::UI::Registry& GetRegistry() { return m_Registry; }
    Orvane::UI::InputIds& GetInputIds() { return m_Ids; }

private:
    // A resource list of the one layout in the front folder, so that no list of the game's must name it.
    Orvane::CResourceLayout2D* LoadLayout(const char* layoutName)
    {
        const std::string name = layoutName;
        const size_t kind = name.find(':');
        const size_t last = name.rfind('.');
        if (kind == std::string::npos || last == std::string::npos || last < kind) {
            ADD_FAILURE() << "a layout name of the form Layout2D:Folder.Name is needed, not " << name;
            return nullptr;
        }
        std::string folder = name.substr(kind + 1, last - kind);
        for (char& c : folder)
            if (c == '.')
                c = '\\';
        LoadResources("<Directory Path=\"" + folder + "\" ExplicitDir=\"True\"><Layout2D Name=\"" + name +
                      "\" FileName=\"" + name.substr(last + 1) + "\"/></Directory>");
        auto* resource = m_Resources->GetResource<Orvane::CResourceLayout2D>(layoutName);
        if (!resource || !resource->IsLoaded() || !resource->GetLayout()) {
            ADD_FAILURE() << "the layout " << name << " did not load";
            return nullptr;
        }
        return resource;
    }

    int m_Width = 0;
    int m_Height = 0;
    std::unique_ptr<DrawingScreenTest::DrawingScreen> m_Screen;
    CVolumePkf_Ios m_System{SKYHAUL_TEST_RESOURCE_DIR "VFS/SystemData"};
    CVolumePkf_Ios m_Shaders{SKYHAUL_TEST_RESOURCE_DIR "VFS/Shader"};
    CVolumePkf_Ios m_Game{SKYHAUL_TEST_RESOURCE_DIR "VFS/Data-iOS"};
    TempDir m_Dir;
    CVolumeDir_Ios m_Front{m_Dir.Path().c_str()};
    bool m_Mounted = false;
    Orvane::CEventDispatcher m_Dispatcher;
    std::unique_ptr<Orvane::CAppContext> m_Context;
    std::unique_ptr<Orvane::CAssetModule> m_Assets;
    Orvane::CResourceManager* m_Resources = nullptr;
    std::vector<std::string> m_Groups;
    int m_Lists = 0;
    Orvane::UI::Registry m_Registry;
    Orvane::UI::InputIds m_Ids;
    std::unique_ptr<Orvane::Layout::CLayout2D> m_Layout;
    std::unique_ptr<Orvane::UI::Control> m_Control;
    std::unique_ptr<Orvane::UI::Unit> m_Unit;
};
}
