// The cart camera over a real cart, tracks from the track writer and the settings record: the cabin
// placement kept relative to the cart, two animations adding up, the camera-movement option off, the
// screen fit on narrow and wide screens, the camera placed in the same frame on an instant cart move,
// animations started, restarted and stopped, and the method table with the camera helper's casts.
#include "Src/Flight/sh_CartCameraController.h"

#include "Core/Camera/sh_CameraHelper.h"
#include "Core/Camera/sh_CameraManager.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/LuaScriptFixture.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/ViewCamera.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_Waypoint.h"
#include "Src/Flight/sh_WaypointSet.h"
#include "Src/Saves/SaveSlotFixture.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "trackwriter/TrackWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CartCameraControllerTests
{
namespace
{
using Skyhaul::CartCameraController;
using Skyhaul::SavesHelper;
using TrackWriter::Track;

// Pi over 3, the field of view the cabin track holds at both of its keys. Expected views below are
// written as this value plus the animations' offsets.
constexpr float kSixtyDegrees = 1.0471976f;
// The sine and cosine of 45 degrees. In a quaternion, which stores the half angle, it makes a
// quarter turn; in an up vector it is the tilt left by an eighth of a turn.
constexpr float kHalf = 0.70710678f;

float Degrees(float radians)
{
    return radians * 57.29578f;
}

// Holds one cart on two waypoints and a controller that writes to a real view camera, so the tests
// read the outcome from the camera as well as from the controller. The cart stands on the first
// waypoint once its waypoints are set up, which is why a test that moves nothing expects the cabin
// view unchanged.
class CartCamera : public LuaScriptsOn<TestSupport::SaveSlotFixture>
{
protected:
    // This name is also the chunk name that Lua puts in front of its error messages, so the
    // failure texts expected in the method table test depend on it.
    CartCamera() : LuaScriptsOn("CartCamera") {}

    void SetUp() override
    {
        LuaScriptsOn::SetUp();
        m_Settings.Init();
        // The option is reached through static calls and one test turns it off, so the starting
        // value is set here rather than assumed.
        SavesHelper::SetCameraMovementEnabled(true);
        // At 1600x900 the screen fit leaves 60 degrees as it is, so a test that picks no screen of
        // its own can compare fields of view without allowing for the fit.
        UseScreen(1600, 900);
        // The tests name the tracks without a directory, so they are found through this mount. It
        // refers to a member of the fixture and has to be undone before that member goes.
        Plinth::VirtualFileSystem::Mount(&m_Volume, Plinth::VirtualFileSystem::kMountFront);
        // Tracks whose rotation is none look down -z, y up, target_distance ahead. The cabin view: from
        // (1, 2, 3) at (1, 2, 1), 60 degrees.
        m_Dir.WriteFile("Cabin.atp",
                        TrackWriter::TrackPack({
                            Track{"fov", TrackWriter::kFloat, {0, 1}, {kSixtyDegrees, kSixtyDegrees}},
                            Track{"target_distance", TrackWriter::kFloat, {0}, {2}},
                            Track{"clip_distance", TrackWriter::kFloat, {0}, {15}},
                            Track{"pos", TrackWriter::kVector, {0}, {1, 2, 3}},
                            Track{"rot", TrackWriter::kQuaternion, {0}, {0, 0, 0, 1}},
                        }));
        // One second: up by 1, fov 0.5 to 0.7, rolled a quarter turn to +x all along.
        m_Dir.WriteFile("Lift.atp", TrackWriter::TrackPack({
                                        Track{"fov", TrackWriter::kFloat, {0, 1}, {0.5f, 0.7f}},
                                        Track{"target_distance", TrackWriter::kFloat, {0}, {1}},
                                        Track{"clip_distance", TrackWriter::kFloat, {0}, {15}},
                                        Track{"pos", TrackWriter::kVector, {0, 1}, {0, 0, 0, 0, 1, 0}},
                                        Track{"rot", TrackWriter::kQuaternion, {0}, {0, 0, -kHalf, kHalf}},
                                    }));
        // Two seconds: along x by 2 while looking 1 to 3 ahead, a quarter roll about z (up turns to -x),
        // fov 0.5 to 0.3.
        m_Dir.WriteFile("Roll.atp",
                        TrackWriter::TrackPack({
                            Track{"fov", TrackWriter::kFloat, {0, 2}, {0.5f, 0.3f}},
                            Track{"target_distance", TrackWriter::kFloat, {0, 2}, {1, 3}},
                            Track{"clip_distance", TrackWriter::kFloat, {0}, {15}},
                            Track{"pos", TrackWriter::kVector, {0, 2}, {0, 0, 0, 2, 0, 0}},
                            Track{"rot", TrackWriter::kQuaternion, {0, 2}, {0, 0, 0, 1, 0, 0, kHalf, kHalf}},
                        }));

        // The event helper is in place before the cart and the controller are created, and
        // TearDown destroys it after both.
        m_Bus = std::make_unique<Skyhaul::EventHelper>();
        m_Bus->Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
        m_Waypoints = std::make_unique<Skyhaul::WaypointSet>();
        // The waypoint at x 1 is the reference for the cabin track: (1, 2, 3) less (1, 0, 0)
        // leaves the camera (0, 2, 3) from the cart. The second waypoint lies 2 further along -z,
        // so a move between them should change z alone.
        m_Waypoints->AddBack(Skyhaul::CreateKitchenWaypoint({1, 0, 0, 0}));
        m_Waypoints->AddBack(Skyhaul::CreateCabinWaypoint({1, 0, -2, 0}, 0, -2));
        m_Cart = std::make_unique<Skyhaul::Cart>();
        m_Cart->SetupWaypoints(m_Waypoints.get(), Skyhaul::Cart::RowOffsets{});
        m_Controller = std::make_unique<CartCameraController>();
        // The controller gets a plain pointer to a member camera, and the controller is destroyed
        // in TearDown while that member is still alive.
        m_Controller->SetViewCamera(&m_Camera);
    }

    void TearDown() override
    {
        // Users go before what they use: the controller was given the cart, the cart was given the
        // waypoints, and the event helper outlasts all three. Reordering these resets could leave
        // a pointer to a destroyed object during a destructor.
        m_Controller.reset();
        m_Cart.reset();
        m_Waypoints.reset();
        m_Bus.reset();
        Plinth::VirtualFileSystem::Unmount(&m_Volume);
        // Screen metrics and matrices are static state that outlives the test. Clearing the size
        // and marking the matrices dirty keeps a narrow screen from leaking into the next test.
        Plinth::ScreenMetrics::SetScreenSize(0, 0);
        KettleCore::Render::MatrixUpdater::SetDirty(true);
        LuaScriptsOn::TearDown();
    }

    // Changing the size does not by itself refresh the matrices here: they are marked dirty and
    // recomputed at once, so the next Update already works with the new screen.
    static void UseScreen(uint32_t width, uint32_t height)
    {
        Plinth::ScreenMetrics::SetScreenSize(width, height);
        KettleCore::Render::MatrixUpdater::SetDirty(true);
        KettleCore::Render::MatrixUpdater::RecomputeMatrices();
    }

    // Index 0 is the galley and 1 the cabin row. The bounds-checked access throws on a wrong index
    // instead of reading past the list.
    Skyhaul::Waypoint* At(size_t index) const { return m_Waypoints->GetWaypoints().at(index); }

    // The camera keeps the cabin view's placement relative to the galley: (0, 2, 3) from the cart,
    // looking at (0, 2, 1) from it.
    void FollowFromTheCabin()
    {
        // The waypoint passed here is the place the track was made for. The controller keeps the
        // difference between the two, which it then adds to wherever the cart stands.
        m_Controller->SetupCabinAnimation("Cabin.atp", At(0));
        m_Controller->SetCart(m_Cart.get());
    }

    // Compares the view camera itself, so a controller that computed the right pose but did not
    // hand it over would fail. The tolerance leaves room for float error from interpolating and
    // adding the tracks.
    void ExpectPose(const Plinth::V3& position, const Plinth::V3& target)
    {
        EXPECT_NEAR(m_Camera.GetPosition().x, position.x, 1e-4f);
        EXPECT_NEAR(m_Camera.GetPosition().y, position.y, 1e-4f);
        EXPECT_NEAR(m_Camera.GetPosition().z, position.z, 1e-4f);
        EXPECT_NEAR(m_Camera.GetTarget().x, target.x, 1e-4f);
        EXPECT_NEAR(m_Camera.GetTarget().y, target.y, 1e-4f);
        EXPECT_NEAR(m_Camera.GetTarget().z, target.z, 1e-4f);
    }

    SavesHelper m_Settings;
    // Declared before the volume because members are initialised in declaration order and the
    // volume is built from this directory's path.
    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    Orvane::CEventDispatcher m_Dispatcher;
    std::unique_ptr<Skyhaul::EventHelper> m_Bus;
    std::unique_ptr<Skyhaul::WaypointSet> m_Waypoints;
    std::unique_ptr<Skyhaul::Cart> m_Cart;
    CViewCamera m_Camera{CViewCamera::kAspectModeFixed, 1.0f, 0.25f, 50.0f, 1.5f};
    std::unique_ptr<CartCameraController> m_Controller;
};

TEST_F(CartCamera, TwoRunningAnimationsAddUpAndTheSecondGivesTheUpVector)
{
    FollowFromTheCabin();
    // The returned number is the index that starting and querying take, counted from 0 in the
    // order of adding.
    EXPECT_EQ(m_Controller->AddCameraAnimation("Lift.atp"), 0);
    EXPECT_EQ(m_Controller->AddCameraAnimation("Roll.atp"), 1);
    m_Controller->StartCameraAnimation(0);
    m_Controller->StartCameraAnimation(1);

    // Lift at its end: raised by 1, fov +0.2, up +x. Roll half way: x +1, looking 1 further ahead, fov
    // -0.1, rolled an eighth turn; its up is the one that counts.
    m_Controller->Update(1.0f);
    // Up is (0, 1) turned by 45 degrees about z, giving (-0.707, 0.707). Had Lift's constant roll
    // counted, it would be (1, 0), so the two tracks cannot be confused.
    const Plinth::V4& up = m_Controller->GetUpDirection();
    EXPECT_NEAR(up.x, -kHalf, 1e-4f);
    EXPECT_NEAR(up.y, kHalf, 1e-4f);
    EXPECT_NEAR(m_Controller->GetAnimationAngle(), 0.7853982f, 1e-4f);
    // An animation adds its change since its first key, not its absolute value: Lift gives 0.7 -
    // 0.5 = 0.2 and Roll gives 0.4 - 0.5 = -0.1, together 0.1.
    EXPECT_NEAR(m_Controller->GetFovOffset(), 0.1f, 1e-5f);
    // The offsets (0, 1, 0) and (1, 0, 0) move both points. The target goes one further along -z,
    // from 1 to 0, because Roll's target distance has grown from 1 to 2.
    ExpectPose({2, 3, 3}, {2, 3, 0});
    EXPECT_NEAR(m_Camera.GetUp().x, -kHalf, 1e-4f);
    EXPECT_NEAR(m_Camera.GetFov(), kSixtyDegrees + 0.1f, 1e-5f);

    // Lift has ended; Roll alone goes on.
    m_Controller->Update(0.5f);
    // Roll is at 1.5 of its 2 seconds: x is 1 + 1.5, the target distance has grown by 1.5 so the
    // target's z is 1 - 1.5, and y is back at 2 without Lift.
    ExpectPose({2.5f, 2, 3}, {2.5f, 2, -0.5f});
    EXPECT_NEAR(m_Camera.GetFov(), kSixtyDegrees - 0.15f, 1e-5f);
}

TEST_F(CartCamera, WithCameraMovementOffTheCameraOnlyFollowsTheCart)
{
    // A narrow screen is chosen so that the fit has a visible effect, which shows that the option
    // switches off the animations and not the whole field of view step.
    UseScreen(1200, 900);
    FollowFromTheCabin();
    m_Controller->AddCameraAnimation("Lift.atp");
    m_Controller->StartCameraAnimation(0);
    SavesHelper::SetCameraMovementEnabled(false);
    // These planes differ from the ones expected below and are set right before Update, so the
    // later check proves that Update writes them even with the animations held.
    m_Camera.SetNearFar(0.25f, 50.0f);

    m_Controller->Update(0.5f);
    EXPECT_EQ(m_Controller->GetPositionOffset().y, 0.0f);
    EXPECT_EQ(m_Controller->GetFovOffset(), 0.0f);
    // Lift is rolled to +x from its first key, so an up vector of +y shows that the rotation is
    // held back along with the position.
    EXPECT_EQ(m_Controller->GetUpDirection().y, 1.0f);
    ExpectPose({1, 2, 3}, {1, 2, 1});
    EXPECT_NEAR(Degrees(m_Camera.GetFov()), 75.18f, 0.01f) << "the screen fit still applies";
    // The flight cameras' planes replace what the camera had.
    EXPECT_FLOAT_EQ(m_Camera.GetNear(), 0.1f);
    EXPECT_FLOAT_EQ(m_Camera.GetFar(), 15.0f);

    // The animation waited where it was.
    SavesHelper::SetCameraMovementEnabled(true);
    m_Controller->Update(0.5f);
    // Half a second of play gives 0.5. If the time spent with the option off had counted, Lift
    // would be at its end with 1.0.
    EXPECT_NEAR(m_Controller->GetPositionOffset().y, 0.5f, 1e-5f);
}

// The horizontal view of a 16:9 screen is kept. At 4:3 the tangent of the half angle grows by 16/9
// over 4/3: 0.577 * 1.333 = 0.770, which is 37.59 degrees, or 75.18 for the full angle. A wider
// screen keeps 60.
TEST_F(CartCamera, TheScreenFitWidensTheViewOnlyOnScreensNarrowerThanTheDesign)
{
    FollowFromTheCabin();
    const struct
    {
        uint32_t width;
        uint32_t height;
        float degrees;
    } screens[] = {{1200, 900, 75.18f}, {1600, 900, 60.0f}, {1950, 900, 60.0f}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height);
        UseScreen(screen.width, screen.height);
        // A step of zero advances nothing but still places the camera, so the new screen is picked
        // up without any time passing.
        m_Controller->Update(0.0f);
        EXPECT_NEAR(Degrees(m_Camera.GetFov()), screen.degrees, 0.01f);
    }
}

TEST_F(CartCamera, AnInstantCartMovePlacesTheCameraInTheSameFrame)
{
    FollowFromTheCabin();
    m_Controller->AddCameraAnimation("Lift.atp");
    m_Controller->StartCameraAnimation(0);
    m_Controller->Update(0.5f);
    ExpectPose({1, 2.5f, 3}, {1, 2.5f, 1});

    // No Update follows before the pose is checked, so the camera must have been placed during the
    // move itself. The cart goes from z 0 to z -2, and the camera from 3 to 1.
    ASSERT_TRUE(m_Cart->MoveToWaypoint(At(1), true));
    ExpectPose({1, 2.5f, 1}, {1, 2.5f, -1});
    EXPECT_NEAR(m_Controller->GetPositionOffset().y, 0.5f, 1e-5f) << "the animation did not advance";

    // Other events leave the camera where it is; every event lets the dispatch go on.
    m_Cart->ResetToWaypoint(At(0));
    EXPECT_EQ(m_Controller->HandleEvent(Orvane::CEvent(Orvane::EventViewportChanged)), 3);
    ExpectPose({1, 2.5f, 1}, {1, 2.5f, -1});
}

TEST_F(CartCamera, ARunningAnimationIsNotRestartedAndAFinishedOnePlaysAgain)
{
    FollowFromTheCabin();
    Orvane::CMappedInput press;
    press.AddButton(CartCameraController::kStartAnimationAction);
    // Pressed while no animation has been added. This must be harmless, and the first step below
    // shows that the press is not remembered for the animation added next.
    m_Controller->CheckInput(press);
    ASSERT_EQ(m_Controller->AddCameraAnimation("Lift.atp"), 0);
    // Lift's last key is at 1 second. It rises by 1 in that time, so in the steps below the height
    // offset equals the time played.
    EXPECT_FLOAT_EQ(m_Controller->GetCameraAnimationLength(0), 1.0f);

    const auto pressButton = [&] { m_Controller->CheckInput(press); };
    const auto start = [&] { m_Controller->StartCameraAnimation(0); };
    // The steps share one controller and run in order, each going on from the state the last one
    // left, so one cannot be moved or dropped without reworking those after it.
    const struct
    {
        const char* what;
        std::function<void()> action;
        float dt;
        float offsetY;
    } steps[] = {
        {"nothing started yet", [] {}, 0.5f, 0.0f},
        {"button 16 starts it", pressButton, 0.5f, 0.5f},
        {"neither a start nor the button restarts it",
         [&] {
             // Both ways of starting are tried in the middle of play. A restart would leave the
             // offset at 0.25 after this step instead of 0.75.
             start();
             pressButton();
         },
         0.25f, 0.75f},
        {"it counts on its last frame", [] {}, 0.25f, 1.0f},
        {"and then ends", [] {}, 0.25f, 0.0f},
        {"a start plays it again", start, 0.25f, 0.25f},
        {"stopping ends it where it is", [&] { m_Controller->StopCameraAnimations(); }, 0.25f, 0.0f},
        {"the button plays it again", pressButton, 0.25f, 0.25f},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // The action comes before the time step, so an animation started here already plays for
        // the whole of this step's dt.
        step.action();
        m_Controller->Update(step.dt);
        EXPECT_NEAR(m_Controller->GetPositionOffset().y, step.offsetY, 1e-5f);
        EXPECT_NEAR(m_Camera.GetPosition().y, 2.0f + step.offsetY, 1e-4f);
    }
}

TEST_F(CartCamera, TheMethodTableDrivesTheControllerAndItsTwoHandles)
{
    KettleCore::Camera::CameraManager cameras;
    KettleCore::Camera::CameraHelper helper(&cameras);
    // The globals stand for objects that C++ owns: the controller and cart belong to the fixture,
    // the helper to this test.
    SetGlobal("camera", m_Controller.get());
    SetGlobal("helper", &helper);
    SetGlobal("cart", m_Cart.get());
    SetGlobal("waypoint", At(0));
    // Capturing begins before the script because the calls with bad indices do not raise a Lua
    // error; the log line is the trace they leave.
    TestSupport::LogCapture log;
    // The offset is deliberately a Lua global, as the second script compares the same object again
    // after an Update. It is still zero here although both animations have been started, because
    // starting alone does not compute a pose.
    Run(R"(
        local function Type(value) return value and getmetatable(value).__type end
        assert(Type(camera) == 'Skyhaul::CartCameraController')
        assert(camera:AddCameraAnimation('Lift.atp') == 0)
        assert(camera:AddCameraAnimation('Roll.atp') == 1)
        assert(camera:GetCameraAnimationLength(1) == 2)
        assert(Type(camera:GetCameraAnimationController(1)) == 'KettleCore::Camera::AnimatedCameraController')

        -- The base handle is its own, and the helper's casts see that it is none of their kinds.
        local base = camera:GetBaseController()
        assert(Type(base) == 'KettleCore::Camera::CameraController' and rawequal(base, camera:GetBaseController()))
        assert(camera.GetInitialFov == nil and base.AddCameraAnimation == nil)
        for _, cast in ipairs({'CastToAnimatedCameraController', 'CastToFollowingCameraController',
                               'CastToFreeCameraController'}) do
            assert(helper[cast](base) == nil, cast)
        end
        local cabin = camera:GetCabinCameraBaseController()
        assert(Type(cabin) == 'KettleCore::Camera::CameraController' and not rawequal(cabin, base))
        assert(Type(helper.CastToAnimatedCameraController(cabin)) == 'KettleCore::Camera::AnimatedCameraController')

        -- Indices that AddCameraAnimation did not return.
        assert(camera:GetCameraAnimationController(2) == nil and camera:GetCameraAnimationController(-1) == nil)
        assert(camera:GetCameraAnimationLength(2) == 0)
        camera:StartCameraAnimation(-1)

        camera:SetupCabinAnimation('Cabin.atp', waypoint)
        camera:SetCart(cart)
        camera:StartCameraAnimation(0)
        camera:StartCameraAnimation(1)
        offset = camera:GetCameraAnimationOffset()
        assert(offset.x == 0 and offset.y == 0 and offset.z == 0)
    )");
    const std::string logged = log.Take();
    // Searched as parts of the log, so each entry can leave off the end of the message.
    for (const char* line :
         {"GetCameraAnimationController: no camera animation 2 (2 added)",
          "GetCameraAnimationController: no camera animation -1",
          "GetCameraAnimationLength: no camera animation 2", "StartCameraAnimation: no camera animation -1"})
        EXPECT_NE(logged.find(line), std::string::npos) << line << " in\n" << logged;

    // The same second of Lift and Roll as in the first test, so the script can expect the same
    // sums: position (1, 1, 0), an angle of pi / 4 and 0.1 on the field of view.
    m_Controller->Update(1.0f);
    // The first assertion holds the handle to its identity: the offset taken earlier shows the new
    // values without being fetched again. The last two calls pass nil for the cart and for the
    // waypoint, which both methods accept.
    Run(R"(
        local function Near(a, b) return math.abs(a - b) < 1e-4 end
        assert(rawequal(camera:GetCameraAnimationOffset(), offset))
        assert(Near(offset.x, 1) and Near(offset.y, 1) and Near(offset.z, 0))
        assert(Near(camera:GetAnimationPosOffsetX(), 1) and Near(camera:GetAnimationPosOffsetY(), 1))
        assert(Near(camera:GetAnimationLookAtOffsetX(), 1) and Near(camera:GetAnimationLookAtOffsetY(), 1))
        assert(Near(camera:GetAnimationUpDirX(), -0.70710678) and Near(camera:GetAnimationUpDirY(), 0.70710678))
        assert(Near(camera:GetAnimationAngle(), math.pi / 4))
        assert(Near(camera:GetCamFovOffset(), 0.1))
        camera:SetCart(nil)
        camera:SetupCabinAnimation('Lift.atp', nil)
    )");
    EXPECT_EQ(m_Controller->GetCart(), nullptr);
    // The follower keeps the cart. The lift starts at the origin, so the camera now sits on the cart
    // looking 1 ahead.
    m_Controller->StopCameraAnimations();
    // Resetting the cart does not place the camera by itself, so the zero step after it is what
    // brings the camera along.
    m_Cart->ResetToWaypoint(At(1));
    m_Controller->Update(0.0f);
    ExpectPose({1, 0, -2}, {1, 0, -3});

    // The number counts the arguments after the object itself: the cart of SetCart is 1 and the
    // waypoint of SetupCabinAnimation is 2.
    const auto mismatch = [](int number, const char* type) {
        return "Lua parameter mismatch: parameter number " + std::to_string(number) +
               ", expected of type \"" + type + "\"";
    };
    const std::string notAHandle = "[string \"CartCamera\"]:1: Failed to cast table";
    // Two kinds of refusal: a value that is no handle at all, such as the 0 that the dot call
    // passes as the object or an empty table, fails the cast, while a handle of the wrong class is
    // reported as a parameter mismatch.
    const struct
    {
        const char* script;
        std::string message;
    } failures[] = {
        {"camera.StartCameraAnimation(0)", notAHandle},
        {"camera:SetCart(waypoint)", mismatch(1, "Skyhaul::Cart")},
        {"camera:SetCart({})", notAHandle},
        {"camera:SetupCabinAnimation('Cabin.atp', cart)", mismatch(2, "Skyhaul::Waypoint")},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.script);
        EXPECT_EQ(Fail(failure.script), failure.message);
    }
}
}
}
