// Fixtures of the plane render manager's tests on Mesa: six rows (three in front of the pantry,
// three behind it) along a waypoint set, a manager over them whose layers log what they draw, the
// manager reachable from scripts as "manager", and layout resources of one sprite each.
#pragma once

#include "Src/Render/sh_PlaneRenderManager.h"

#include "Core/Camera/sh_CameraManager.h"
#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_ObjModel.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderData.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Render/ovSceneMaterial.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/LuaScriptFixture.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/SceneFixture.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/ViewCamera.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_Waypoint.h"
#include "Src/Flight/sh_WaypointSet.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Render/sh_GraphicsQualityProbe.h"
#include "Src/Saves/SaveSlotFixture.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

namespace PlaneRenderManagerTests
{
using KettleCore::Render::ObjModel;
using Skyhaul::PlaneRenderManager;

// Logs the name of each node it draws.
class LoggingMaterial : public Orvane::ISceneMaterial
{
public:
    explicit LoggingMaterial(SceneTest::Log& log) : ISceneMaterial("Logging"), m_Log(log) {}
    void BeginPass(int32_t, Orvane::ISceneNode& node) override { m_Log.Add(node.GetName().CStr()); }
    void EndPass(int32_t, Orvane::ISceneNode&) override {}

private:
    SceneTest::Log& m_Log;
};

// Waypoint indices of the fixture's set.
enum Stop : size_t
{
    kKitchen = 0,
    kRow0,
    kRow1,
    kRow2,
    kPantry,
    kRow3,
    kRow4,
    kRow5,
};

class PlaneRenderManagerTest : public SceneTest::GLSuite
{
protected:
    void SetUp() override
    {
        GLSuite::SetUp();
        CViewCamera::SetCurrent(&m_Camera);
        m_Cameras = std::make_unique<KettleCore::Camera::CameraManager>();
        m_Cameras->SwitchToDefaultCamera();

        // The galley in front at z 10, rows 0-2 at z 9-7, the pantry, rows 3-5 at z 5-3.
        const auto at = [](float z) { return Vector3{0.0f, 0.0f, z, 0.0f}; };
        m_Set.AddBack(Skyhaul::CreateKitchenWaypoint(at(10.0f)));
        for (int32_t row = 0; row < 3; ++row)
            m_Set.AddBack(Skyhaul::CreateCabinWaypoint(at(9.0f - row), row, 9.0f - row));
        m_Set.AddBack(Skyhaul::CreatePantryWaypoint(at(6.0f), "Pantry"));
        for (int32_t row = 3; row < 6; ++row)
            m_Set.AddBack(Skyhaul::CreateCabinWaypoint(at(8.0f - row), row, 8.0f - row));
        m_Cart.SetupWaypoints(&m_Set, Skyhaul::Cart::RowOffsets{});

        m_Manager = std::make_unique<PlaneRenderManager>();
        m_Manager->Setup();
        // The part matrices are the program's; a flight run before leaves them set.
        const Vector3 none{0.0f, 0.0f, 0.0f, 0.0f};
        m_Manager->SetPlaneTransform(none, 1.0f, 0.0f);
        m_Manager->SetKitchenTransform(none, 1.0f, 0.0f);
        m_Manager->SetPantryTransform(none, 1.0f, 0.0f);
        m_Manager->SetCameraManager(m_Cameras.get());
        m_Manager->SetCart(&m_Cart);
        m_Manager->CreateRowNodes(6);
        m_Manager->SetFrontRowCount(3);
        for (int32_t i = 0; i < PlaneRenderManager::kLayerCount; ++i)
            m_Manager->GetNode(i)->SetMaterial(new LoggingMaterial(m_Drawn));
    }

    void TearDown() override
    {
        m_Manager.reset();
        m_Cameras.reset();
        CViewCamera::SetCurrent(nullptr);
    }

    // Puts the cart on the waypoint (passing the ones before, as a move would) and the camera's near
    // plane at viewZ, then runs the per-frame visibility update.
    void Frame(const std::vector<size_t>& path, float viewZ)
    {
        const Plinth::V3 position{0.0f, -5.0f, viewZ + m_Camera.GetNear()};
        m_Camera.LookAt(position, Plinth::V3{0.0f, 0.0f, position.z});
        for (size_t index : path) {
            m_Cart.ResetToWaypoint(m_Set.GetWaypoints().at(index));
            m_Manager->UpdateRowVisibility(nullptr);
        }
    }

    static bool Drawn(const Orvane::ISceneNode* node) { return (node->GetFlags() & 1u) != 0; }

    // '1' per row whose two nodes are drawn, '0' per row whose nodes are not; '?' when they differ.
    std::string RowNodes() const
    {
        std::string out;
        for (int32_t row = 0; row < 6; ++row) {
            const bool front = Drawn(m_Manager->GetFrontToBackNode(row));
            const bool back = Drawn(m_Manager->GetBackToFrontNode(row));
            out += front != back ? '?' : (front ? '1' : '0');
        }
        return out;
    }

    CViewCamera m_Camera{0, 1.0f, 0.1f, 100.0f, 1.0f};
    std::unique_ptr<KettleCore::Camera::CameraManager> m_Cameras;
    Skyhaul::WaypointSet m_Set;
    Skyhaul::Cart m_Cart;
    std::unique_ptr<PlaneRenderManager> m_Manager;
    SceneTest::Log m_Drawn;
};

class PlaneRenderManagerScripts : public LuaScriptsOn<PlaneRenderManagerTest>
{
protected:
    PlaneRenderManagerScripts() : LuaScriptsOn("planeRender") {}

    void SetUp() override
    {
        LuaScriptsOn::SetUp();
        SetGlobal("manager", m_Manager.get());
    }

    std::string Active() const { return m_Manager->GetActiveNode()->GetName().CStr(); }
};

// Layout resources of one sprite each in the running resource manager, loaded on this thread.
class PlaneRenderManagerLayouts : public PlaneRenderManagerScripts
{
protected:
    void SetUp() override
    {
        PlaneRenderManagerScripts::SetUp();
        Plinth::VirtualFileSystem::Mount(&m_Volume, Plinth::VirtualFileSystem::kMountFront);
        ASSERT_TRUE(m_Assets.Init());
        Orvane::CResourceManager* resources = m_Assets.GetResourceManager();
        resources->SetRootPath("Root\\");
        auto* loader = static_cast<Orvane::CResourceLayout2D::CLoader*>(resources->FindLoader("Layout2D"));
        for (const char* name : {"Cabin", "Galley", "Pantry", "Wall", "Floor"}) {
            m_Dir.WriteFile(std::string("Root/") + name + ".2dl",
                            "<Layout><Version>1.8</Version><Objects><Object Type=\"Sprite2D\" Name=\"S\">"
                            "<Properties></Properties></Object></Objects></Layout>");
            Orvane::CResourceLayout2D::CParams params;
            const std::string full = std::string("Layout2D:") + name;
            Orvane::CResourceBase* resource = loader->Create(full.c_str(), name, params);
            resources->AddResource(full.c_str(), resource);
            resource->Load();
            resource->FinishLoad();
        }
    }
    void TearDown() override
    {
        PlaneRenderManagerScripts::TearDown();
        m_Assets.Shutdown();
        Plinth::VirtualFileSystem::Unmount(&m_Volume);
    }

    static Orvane::Layout::CLayout2D* Layout(const char* name)
    {
        return Orvane::CAssetModule::FindResourceManager()
            ->GetResource<Orvane::CResourceLayout2D>(name)
            ->GetLayout();
    }

    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    Orvane::CAssetModule m_Assets{""};
};
}
