// Location 1's level rules, its "Gameplay" controller as the game ships it, over the gameplay manager's
// rig: the request manager hands it a small level's time line, the manager's updates run its clock and
// its input table carries the taps. A stand-in flight script keeps the bubbles it is told to show.
#include "Src/Flight/GameplayManagerRig.h"

#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Plinth/ScreenMetrics.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_WaypointSet.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_Waypoint.h"

#include <gtest/gtest.h>

#include <string>

namespace LevelRulesTests
{
namespace
{
using GameplayManagerTests::GameplayManagerTest;

constexpr const char* kLevelResources = R"(<Resources>
    <Directory Path="Environments\Location_01\Levels\" ExplicitDir="True">
        <XmlFile Name="XmlFile:Environments.Location_01.Levels.Level_001" FileName="Level_001"/>
        <XmlFile Name="XmlFile:Environments.Location_01.Levels.Level_002" FileName="Level_002"/>
    </Directory>
</Resources>
)";

// Two requests from the passenger in 1A, the second only after the first; one from 2D with an item the
// location has not beside coffee; one for a seat the plane's rows have not.
constexpr const char* kLevel = R"(<Level>
    <TimeLine>
        <Request Time="1" Seat="1A" Duration="4"><Item>Coffee</Item></Request>
        <Request Time="0" Seat="1A" Duration="4"><Item>Meal</Item></Request>
        <Request Time="1" Seat="2D" Duration="10"><Item>Tea</Item><Item>Coffee</Item></Request>
        <Request Time="0" Seat="1C" Duration="10"><Item>Coffee</Item></Request>
    </TimeLine>
</Level>
)";

// A passenger more patient than level 2 is long.
constexpr const char* kPatientLevel = R"(<Level>
    <TimeLine>
        <Request Time="1" Seat="3B" Duration="100"><Item>Postcard</Item></Request>
    </TimeLine>
</Level>
)";

// Keeps each seat's bubble: its item, or nil once hidden; the sides refused; and the cart's load as it
// shows it. A tap falls on the row "rowAt" names (nil: on none). No item holder script takes a press.
constexpr const char* kFlight = R"(Flight = { bubbles = {}, refused = {}, cart = "" }
ItemHolder = { pressTaken = false }
function Flight:ShowBubble(row, side, seat, item, share)
    self.bubbles[row .. ":" .. side .. ":" .. seat] = item
end
function Flight:RefuseAt(row, side) self.refused[#self.refused + 1] = row .. ":" .. side end
function Flight:ShowCart(items) self.cart = table.concat(items, " ") end
function Flight:RowAt(x, y, cartRow) return self.rowAt end
local function Find(number)
    for _, request in ipairs(GameplayRequests.requests) do
        if request.number == number then return request end
    end
end
function StateOf(number) local request = Find(number) return request and request.state or "none" end
function NamesOf(number) return table.concat(Find(number).names, " ") end
)";

constexpr int32_t kPressed = 43;
constexpr int32_t kReleased = 44;

class LevelRulesTest : public GameplayManagerTest
{
protected:
    LevelRulesTest() { m_ExtraResources = kLevelResources; }

    void WriteFiles() override
    {
        m_Dir.WriteFile("Environments/Location_07/Config/Gameplay.lua",
                        TestSupport::ReadFile(SKYHAUL_TEST_SOURCE_DATA
                                              "/../Data-iOS/Environments/Location_01/Config/Gameplay.lua"));
        m_Dir.WriteFile("Environments/Location_07/Config/Flight.lua", kFlight);
        m_Dir.WriteFile("Environments/Location_01/Levels/Level_001.xml", kLevel);
        m_Dir.WriteFile("Environments/Location_01/Levels/Level_002.xml", kPatientLevel);
    }

    void SetUp() override
    {
        GameplayManagerTest::SetUp();
        Plinth::ScreenMetrics::SetScreenSize(1200, 900);
        KettleCore::Render::MatrixUpdater::SetDirty(true);
        KettleCore::Render::MatrixUpdater::RecomputeMatrices();
        // Three rows with two seats either side of the aisle, the galley in front of them.
        Skyhaul::Plane& plane = *m_Flight->GetPlane();
        plane.SetDefaultRowClass(1);
        plane.SetSeatCountInRow(1, 0, 2);
        plane.SetSeatCountInRow(1, 1, 2);
        plane.SetRowCount(3);
        plane.AddWaypoint_Kitchen(Vector3{0.0f, 0.0f, 0.0f, 0.0f});
        for (int32_t row = 0; row < 3; ++row)
            plane.AddWaypoint_Cabin(Vector3{0.0f, 0.0f, -1.0f - float(row), 0.0f}, row, 1.0f + float(row));
        plane.OnWaypointsAddFinish();
        SetLevel(1);
        RunLevel();
    }

    void TearDown() override
    {
        Plinth::ScreenMetrics::SetScreenSize(0, 0);
        KettleCore::Render::MatrixUpdater::SetDirty(true);
        GameplayManagerTest::TearDown();
    }

    // The manager's updates for that many seconds of the level.
    void Play(float seconds)
    {
        for (float t = 0.0f; t < seconds - 0.001f; t += GameplayManagerTests::kDt)
            m_Gameplay->Update(GameplayManagerTests::kDt);
    }

    // The cart stands at the row (-1: the galley).
    void CartAt(int32_t row)
    {
        Skyhaul::Cart* cart = m_Flight->GetPlane()->GetCart();
        Skyhaul::WaypointSet* waypoints = cart->GetWaypoints();
        Skyhaul::Waypoint* waypoint =
            row < 0 ? waypoints->GetWaypoints().front() : waypoints->FindByRowNr(row);
        ASSERT_NE(waypoint, nullptr);
        cart->SetCurrentWaypoint(waypoint, true, false);
    }

    // A press and its release at x, left (below 0) or right of the aisle.
    void Tap(float x)
    {
        for (int32_t action : {kPressed, kReleased}) {
            Orvane::CMappedInput input;
            input.AddPointer(action, {x, 0.0f});
            m_Gameplay->CheckInput(input, 0.0f, 0.0f);
        }
    }

    std::string State(int number) const { return Eval("StateOf(" + std::to_string(number) + ")"); }
    Skyhaul::PlayContext& Play() const { return *m_Flight->GetPlayContext(); }
};

TEST_F(LevelRulesTest, RequestsOpenAtTheirTimesOneAtATimePerSeatAndPassengersLeaveWhenPatienceRunsOut)
{
    EXPECT_EQ(Eval("NamesOf(3)"), "Coffee") << "the item the location has not is dropped";
    EXPECT_EQ(State(4), "none") << "the request for a seat the plane has not is dropped";

    const struct
    {
        float until;
        const char* states;
        const char* bubbles;
        int lost;
        bool ended;
    } steps[] = {
        {0.9f, "waiting waiting waiting", "nil nil", 0, false},
        // The second request of 1A is due at 1 s too, but waits for the first.
        {1.1f, "open waiting waiting", "Coffee nil", 0, false},
        {2.1f, "open waiting open", "Coffee Coffee", 0, false},
        // The first passenger's patience of 4 s runs out; their next request opens.
        {5.2f, "left open open", "Meal Coffee", 1, false},
        {9.2f, "left left open", "nil Coffee", 2, false},
        // With every request done the level ends before its time.
        {12.2f, "left left left", "nil nil", 3, true},
    };
    float at = 0.0f;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.until);
        Play(step.until - at);
        at = step.until;
        EXPECT_EQ(State(1) + " " + State(2) + " " + State(3), step.states);
        EXPECT_EQ(Eval("Flight.bubbles['0:0:1']") + " " + Eval("Flight.bubbles['1:1:1']"), step.bubbles);
        EXPECT_EQ(Play().GetCustomersLost(), step.lost);
        EXPECT_EQ(m_Recorder.Heard("OnLevelFinish"), step.ended);
    }
    EXPECT_TRUE(m_Recorder.Heard("RequestActivated"));
    EXPECT_TRUE(m_Recorder.Heard("RequestFinished"));
    EXPECT_EQ(Play().GetLevelCoins(), 0);
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

TEST_F(LevelRulesTest, ATapServesWhatTheCartHoldsToItsSideOfTheRowAndRefusesOtherwise)
{
    Play(2.1f);
    CartAt(-1);
    EXPECT_EQ(Eval("Gameplay:LoadCart('Meal')"), "true");
    CartAt(0);
    EXPECT_EQ(Eval("Gameplay:LoadCart('Coffee')"), "false") << "only in the galley";

    // Row 0: the right side has nobody waiting; the left wants coffee, which the cart lacks.
    Tap(0.5f);
    EXPECT_EQ(Eval("#Flight.refused"), "0") << "a tap on nobody is no refusal";
    Tap(-0.5f);
    EXPECT_EQ(Eval("table.concat(Flight.refused, ' ')"), "0:0");
    EXPECT_EQ(State(1), "open");
    EXPECT_EQ(Eval("GameplayCart:Describe()"), "Meal");

    CartAt(-1);
    for (const char* item : {"Coffee", "Coffee"})
        EXPECT_EQ(Eval(std::string("Gameplay:LoadCart('") + item + "')"), "true");
    EXPECT_EQ(Eval("Gameplay:LoadCart('Coffee')"), "false") << "three items fill the cart";
    EXPECT_EQ(Eval("Flight.cart"), "Meal Coffee Coffee");

    CartAt(0);
    Tap(-0.5f);
    EXPECT_EQ(State(1), "served");
    EXPECT_EQ(Eval("Flight.bubbles['0:0:1']"), "nil");
    EXPECT_EQ(Play().GetLevelCoins(), 40);
    EXPECT_EQ(Play().GetCustomersServed(), 1);
    EXPECT_EQ(Play().GetLevelSmiles(), 1) << "served with most of the patience left";
    for (const char* event : {"Serve", "ServeRequestItem", "SmilesEarned", "RequestFinished"})
        EXPECT_TRUE(m_Recorder.Heard(event)) << event;
    EXPECT_EQ(Eval("GameplayCart:Describe()"), "Meal, Coffee");
    EXPECT_EQ(Eval("Flight.cart"), "Meal Coffee") << "the cart shows what it still holds";

    // The same passenger's next request opens on the next update and takes the meal.
    Play(0.1f);
    EXPECT_EQ(State(2), "open");
    Tap(-0.5f);
    EXPECT_EQ(State(2), "served");
    EXPECT_EQ(Play().GetLevelCoins(), 100);

    // Row 1's right side: coffee, the only item of its request the location has.
    CartAt(1);
    Tap(0.5f);
    EXPECT_EQ(State(3), "served");
    EXPECT_EQ(Play().GetCustomersServed(), 3);
    EXPECT_EQ(Eval("GameplayCart:Describe()"), "nothing");
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

// The level's clock reaches the play context, which the HUD's timer and the tasks read, and the level
// ends when its time is up even with a request still open.
TEST_F(LevelRulesTest, LevelTwoEndsWhenItsTimeIsUpWithARequestStillOpen)
{
    SetLevel(2);
    RunLevel();
    EXPECT_EQ(Play().GetLevelDuration(), 55.0f);
    Play(54.9f);
    EXPECT_NEAR(Play().GetTimeElapsed(), 54.9f, 0.05f);
    EXPECT_EQ(State(1), "open");
    EXPECT_FALSE(m_Recorder.Heard("OnLevelFinish"));
    Play(0.2f);
    EXPECT_TRUE(m_Recorder.Heard("OnLevelFinish"));
    EXPECT_EQ(State(1), "open");
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

// A tutorial's step holds the level's clock while the manager says time is frozen: no request opens
// and no patience runs, but the meal the tutorial brings forward opens at once; once the tutorial lets
// time run, the level goes on from where it stood.
TEST_F(LevelRulesTest, ATutorialStepHoldsTheLevelsClockAndTheBroughtForwardMealOpensAtOnce)
{
    Run("frozen = true\n"
        "TutorialManager = { manager = { TimeUnfrozen = function() return not frozen end } }\n"
        "GameplayRequests:BringForward('Meal')");
    Play(3.0f);
    EXPECT_EQ(State(1) + " " + State(2) + " " + State(3), "waiting open waiting");
    EXPECT_EQ(Eval("Gameplay.elapsed"), "0");
    EXPECT_EQ(Play().GetCustomersLost(), 0);

    Run("frozen = false");
    // The meal's patience of 4 s runs from the clock's start; the coffee of 2D opens at 2 s.
    Play(2.1f);
    EXPECT_EQ(State(2) + " " + State(3), "open open");
    Play(2.0f);
    EXPECT_EQ(State(2), "left");
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

// A tap on another row's seats sends the cart there without serving; one on the cart's row, or on no
// row, serves that side of the cart's row; from the galley or while the cart moves a tap does nothing.
TEST_F(LevelRulesTest, ATapOnAnotherRowSendsTheCartThereAndOneOnItsOwnRowServes)
{
    Play(2.1f);
    Skyhaul::Cart* cart = m_Flight->GetPlane()->GetCart();
    const struct
    {
        int32_t cartRow;
        const char* rowAt;
        int32_t target;
        const char* refused;
    } cases[] = {
        {0, "2", 2, ""}, {1, "0", 0, ""}, {0, "0", -1, "0:0"}, {0, "nil", -1, "0:0"}, {-1, "1", -1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cartRow) + " " + c.rowAt);
        cart->Reset();
        CartAt(c.cartRow);
        Run(std::string("Flight.refused = {} Flight.rowAt = ") + c.rowAt);
        Tap(-0.5f);
        EXPECT_EQ(cart->IsMoving(), c.target >= 0);
        if (c.target >= 0) {
            ASSERT_NE(cart->GetTargetWaypoint(), nullptr);
            EXPECT_EQ(cart->GetTargetWaypoint()->GetData()->rowNr, c.target);
            // Still on its way: a tap is on nothing.
            Run("Flight.rowAt = nil");
            Tap(-0.5f);
        }
        EXPECT_EQ(Eval("table.concat(Flight.refused, ' ')"), c.refused);
        EXPECT_EQ(State(1), "open");
    }
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}
}
}
