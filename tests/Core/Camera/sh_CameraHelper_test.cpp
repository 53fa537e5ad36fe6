// The camera helper over a real camera manager: what its destructor deletes when a slot it used has
// been emptied and reused by another owner, the cameras its factories make, and the helper's and the
// manager's method tables driven from Lua as a flight script drives them.
#include "Core/Camera/sh_CameraHelper.h"

#include "Core/Camera/sh_AnimatedCameraController.h"
#include "Core/Camera/sh_CameraManager.h"
#include "Core/Camera/sh_FollowingCameraController.h"
#include "Core/Camera/sh_FreeCameraController.h"
#include "Framework/LuaScriptFixture.h"
#include "Plinth/ViewCamera.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace CameraHelperTests
{
namespace
{
using KettleCore::Camera::CameraController;
using KettleCore::Camera::CameraHelper;
using KettleCore::Camera::CameraManager;

// Counts its own deletion, to show who deleted it.
class CountedController : public CameraController
{
public:
    // The counter is borrowed and written in the destructor, so it has to outlive the controller.
    CountedController(CViewCamera* camera, int* deletions) : CameraController(camera), m_Deletions(deletions)
    {}
    ~CountedController() override { ++*m_Deletions; }

private:
    int* m_Deletions;
};

// Puts the same engine camera, manager and helper on top of either a plain test or the Lua
// fixture, so both kinds of test run over one set-up.
template <class Base> class CameraHelperOn : public Base
{
public:
    // Hands the base its arguments: none for a plain test, the script's name for the Lua fixture.
    template <typename... Args> explicit CameraHelperOn(Args... args) : Base(args...) {}

protected:
    void SetUp() override
    {
        Base::SetUp();
        m_Engine = std::make_unique<CViewCamera>(CViewCamera::kAspectModeFixed, 0.9f, 1.0f, 100.0f, 1.5f);
        // The pose (3, 3, 3) differs from where the factories' cameras start, so a test can see
        // whether moving one of those disturbs this one.
        m_Engine->LookAt(Plinth::V3{3.0f, 3.0f, 3.0f}, Plinth::V3{0.0f, 0.0f, 0.0f},
                         Plinth::V3{0.0f, 0.0f, 1.0f});
        // Made current before the manager is constructed; the tests count on the manager's default
        // camera, id 0, being this one.
        CViewCamera::SetCurrent(m_Engine.get());
        m_Manager = std::make_unique<CameraManager>();
        m_Helper = std::make_unique<CameraHelper>(m_Manager.get());
    }
    void TearDown() override
    {
        // The helper goes first because its destructor still empties slots in the manager. The
        // current camera is a static pointer and is cleared before m_Engine is deleted, or it
        // would dangle into the next test.
        m_Helper.reset();
        m_Manager.reset();
        CViewCamera::SetCurrent(nullptr);
        Base::TearDown();
    }

    // Declared in order of dependence, so that the members' own destruction would also run from
    // helper to manager to camera.
    std::unique_ptr<CViewCamera> m_Engine;
    std::unique_ptr<CameraManager> m_Manager;
    std::unique_ptr<CameraHelper> m_Helper;
};

using CameraHelperTest = CameraHelperOn<::testing::Test>;

class CameraTablesScript : public CameraHelperOn<LuaScriptFixture>
{
protected:
    CameraTablesScript() : CameraHelperOn<LuaScriptFixture>("CameraTables") {}

    void SetUp() override
    {
        // The objects must exist before their pointers become globals. The fixture keeps
        // ownership, so the globals are valid only until TearDown deletes helper and manager.
        CameraHelperOn<LuaScriptFixture>::SetUp();
        SetGlobal("helper", m_Helper.get());
        SetGlobal("manager", m_Manager.get());
    }
};

TEST_F(CameraHelperTest, DestructorLeavesAReusedSlotToItsNewOwner)
{
    // Both counters are declared ahead of the controllers that write to them, so they are still
    // alive when the last local controller is destroyed.
    int helperDeletions = 0;
    int ownDeletions = 0;
    // The helper's first controller is taken out by game code, whose own controller then gets the slot.
    auto* removed = new CountedController(
        new CViewCamera(CViewCamera::kAspectModeFixed, 0.9f, 1.0f, 10.0f, 1.0f), &helperDeletions);
    // The clone is a new camera that goes to the helper together with its controller once
    // AddCamera takes them.
    auto* kept = new CountedController(m_Helper->CloneViewCamera(), &helperDeletions);
    const int32_t reusedId = m_Helper->AddCamera(removed);
    const int32_t keptId = m_Helper->AddCamera(kept);
    // Removing empties the slot without deleting anything: removed stays valid and is deleted by
    // hand at the end.
    m_Manager->RemoveCamera(reusedId);
    // Game code owns this pair through unique_ptrs, so a deletion by the helper would be counted
    // here and then happen a second time.
    auto ownCamera = std::make_unique<CViewCamera>(CViewCamera::kAspectModeFixed, 0.9f, 1.0f, 10.0f, 1.0f);
    auto own = std::make_unique<CountedController>(ownCamera.get(), &ownDeletions);
    // An assertion that stops the test, since the rest proves nothing unless the new controller
    // really got the freed id.
    ASSERT_EQ(m_Manager->AddCamera(ownCamera.get(), own.get()), reusedId);
    // Makes the helper's remaining camera the current one, so the destructor also has to deal with
    // deleting a camera in use.
    m_Manager->SwitchToCamera(keptId);

    // The destructor must compare what a slot holds now with what the helper put there; going by
    // the remembered ids alone would delete own.
    m_Helper.reset();

    EXPECT_EQ(ownDeletions, 0);
    EXPECT_EQ(m_Manager->GetCameraController(reusedId), own.get());
    // The one deletion is kept, whose slot is now empty; removed had left its slot and was not
    // touched.
    EXPECT_EQ(helperDeletions, 1);
    EXPECT_EQ(m_Manager->GetCameraController(keptId), nullptr);
    // The deleted camera was current: the manager went back to the default one first.
    EXPECT_EQ(CViewCamera::GetCurrent(), m_Engine.get());

    // Out of its slot, the first controller is no longer the helper's.
    delete removed->GetViewCamera();
    // The camera went first because it is reached through the controller.
    delete removed;
    // Empties the slot before own and its camera go out of scope, so the manager is not left with
    // pointers to deleted objects.
    m_Manager->RemoveCamera(reusedId);
}

TEST_F(CameraHelperTest, FactoriesGiveTheDefaultProjectionOnAnIndependentCamera)
{
    // This clone is never given to the helper, so the test owns it.
    const std::unique_ptr<CViewCamera> clone(m_Helper->CloneViewCamera());
    EXPECT_NEAR(clone->GetFov(), 0.9f, 1e-6f);
    // Each row makes one kind of controller through a common signature, so the loop can check all
    // three in the same way.
    const struct
    {
        const char* kind;
        std::function<CameraController*(CameraHelper&)> create;
        // Attaching resets the controller, which puts the camera at the initial pose and fov; an
        // animated controller without a track has nothing to put it at.
        bool placed;
    } factories[] = {
        {"following", [](CameraHelper& h) { return h.CreateFollowingCameraController(); }, true},
        {"free", [](CameraHelper& h) { return h.CreateFreeCameraController(); }, true},
        {"animated", [](CameraHelper& h) { return h.CreateAnimatedCameraController(); }, false},
    };
    for (const auto& factory : factories) {
        SCOPED_TRACE(factory.kind);
        CameraController* controller = factory.create(*m_Helper);
        // Hands the controller over for the helper to delete in TearDown; without this step
        // nothing here would free it.
        m_Helper->AddCamera(controller);
        CViewCamera* camera = controller->GetViewCamera();
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(camera, m_Engine.get());
        EXPECT_EQ(camera->GetAspectMode(), CViewCamera::kAspectModeFixed);
        EXPECT_FLOAT_EQ(camera->GetAspect(), 1.5f);
        // The near and far planes are not those of the engine camera, which has 1 and 100.
        EXPECT_FLOAT_EQ(camera->GetNear(), 0.1f);
        EXPECT_FLOAT_EQ(camera->GetFar(), 15.0f);
        // A placed camera has its controller's initial fov; the animated one keeps the 0.9 taken
        // from the default camera.
        EXPECT_NEAR(camera->GetFov(), factory.placed ? controller->GetInitialFov() : 0.9f, 1e-6f);
        // Without a track the animated camera sits at the origin, so the projection was taken over
        // from the default camera but not its position of (3, 3, 3).
        const Plinth::V4 expected =
            factory.placed ? controller->GetInitialPosition() : Plinth::V4{0.0f, 0.0f, 0.0f, 0.0f};
        EXPECT_FLOAT_EQ(camera->GetPosition().x, expected.x);
        EXPECT_FLOAT_EQ(camera->GetPosition().z, expected.z);
        // Its own pose: moving it leaves the default camera where it is.
        camera->LookAt(Plinth::V3{-5.0f, 1.0f, 1.0f}, Plinth::V3{0.0f, 0.0f, 0.0f});
        EXPECT_FLOAT_EQ(m_Engine->GetPosition().x, 3.0f);
        EXPECT_FLOAT_EQ(m_Engine->GetPosition().z, 3.0f);
    }
}

TEST_F(CameraTablesScript, ScriptsMakeAddCastAndSwitchCameras)
{
    // The casts work with a dot as well as with a colon, and give nil when the controller is of
    // another kind. Slot 0 is the default camera's, so the first id is 1 and the free camera gets
    // 2; id 7 was never given out and yields nil.
    Run(R"(
        local following = helper:CreateFollowingCameraController()
        local id = helper:AddCamera(following:GetBaseController())
        assert(id == 1, id)
        local base = helper:GetCameraControler(id)
        assert(helper.CastToFollowingCameraController(base) == following)
        assert(helper:CastToFreeCameraController(base) == nil)
        assert(helper.CastToAnimatedCameraController(base) == nil)
        assert(helper:GetCameraControler(7) == nil)
        local free = helper:CreateFreeCameraController()
        manager:SetFreeCameraID(helper:AddCamera(free:GetBaseController()))
        manager:SetFollowingCameraID(id)
        manager:SetCartCameraID(id)
        manager:Reset()
    )");
    EXPECT_EQ(m_Manager->GetFreeCameraID(), 2);
    EXPECT_EQ(m_Manager->GetFollowingCameraID(), 1);
    // Reset switched to id 1, which both the following and the cart camera have here, and not to
    // the free camera, 2.
    EXPECT_EQ(m_Manager->GetCurrentCameraID(), 1);
    Run("manager:SwitchToCamera(2)");
    EXPECT_EQ(m_Manager->GetCurrentCameraID(), 2);
    Run("manager:SwitchToDefaultCamera()");
    EXPECT_EQ(m_Manager->GetCurrentCameraID(), 0);
    EXPECT_EQ(CViewCamera::GetCurrent(), m_Engine.get());
}

TEST_F(CameraTablesScript, TwoFreeControllersKeepTheirOwnHandlesIdsAndCasts)
{
    // rawequal shows that one controller always comes back as the same Lua table, whether from its
    // factory, its slot or a cast, and that two controllers of one kind never share a table.
    // Scripts can therefore compare handles.
    Run(R"(
        local a = helper:CreateFreeCameraController()
        local b = helper.CreateFreeCameraController(helper)
        assert(not rawequal(a, b))
        local baseA, baseB = a:GetBaseController(), b:GetBaseController()
        assert(rawequal(baseA, a:GetBaseController()))
        assert(not rawequal(baseA, baseB))
        assert(getmetatable(baseA).__type == 'KettleCore::Camera::CameraController')
        local idA, idB = helper:AddCamera(baseA), helper:AddCamera(baseB)
        assert(idA == 1 and idB == 2, idA .. ' ' .. idB)
        assert(rawequal(helper:GetCameraControler(idB), baseB))
        assert(rawequal(helper.CastToFreeCameraController(baseA), a))
        assert(rawequal(helper:CastToFreeCameraController(baseB), b))
        assert(helper.CastToFollowingCameraController(baseB) == nil)
        -- Slots 0 to 2 are taken: -1 and the slot count name no camera.
        assert(helper:GetCameraControler(-1) == nil)
        assert(helper:GetCameraControler(3) == nil)
        manager:SwitchToCamera(idB)
        manager:SwitchToCamera(-1)
        manager:SwitchToCamera(3)
    )");
    // The switches to -1 and 3 were ignored without an error and left the camera chosen before
    // them.
    EXPECT_EQ(m_Manager->GetCurrentCameraID(), 2);
}

TEST_F(CameraTablesScript, AddCameraAndTheCastsTakeOnlyABaseHandle)
{
    // A global, because each script below runs as a chunk of its own and could not see a local.
    Run("free = helper:CreateFreeCameraController()");
    const char* mismatch =
        "Lua parameter mismatch: parameter number 1, expected of type \"KettleCore::Camera::CameraController\"";
    // There are two ways to fail: a handle of another type is reported as a parameter mismatch,
    // while nil or a plain table is no handle at all and fails in the cast, with the chunk name
    // and line in front.
    const struct
    {
        const char* script;
        std::string message;
    } cases[] = {
        {"helper:AddCamera(free)", mismatch},
        {"helper.CastToFreeCameraController(free)", mismatch},
        {"helper:CastToAnimatedCameraController(nil)", "[string \"CameraTables\"]:1: Failed to cast table"},
        {"helper:AddCamera({})", "[string \"CameraTables\"]:1: Failed to cast table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Fail(c.script), c.message);
    }
    // The failed calls added nothing: the first free slot is still 1. Adding it also hands the
    // controller to the helper, which deletes it.
    Run("local id = helper:AddCamera(free:GetBaseController()) assert(id == 1, id)");
}
}
}
