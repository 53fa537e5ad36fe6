// The plane's cabin layout and seat addressing, its refusal of indices outside the layout, the seat
// grid, the events of the current waypoint, the animation window, the running occasions and the method
// table "LuaExposed.Skyhaul::Plane".
#include "Src/Flight/Aircraft/sh_Plane.h"

#include "Core/Event/sh_Event.h"
#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/LuaScriptFixture.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_Waypoint.h"
#include "Src/Flight/sh_WaypointSet.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TempDirAssets.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PlaneTests
{
namespace
{
using Skyhaul::Plane;
using Skyhaul::Waypoint;

// Class 1 has 1 + 1 seats, class 2 has 2 + 3, class 3 has 3 + 2; rows 0..3 of class 3, row 1 of class 2.
void BuildLayout(Plane& plane)
{
    // The order matters: the default class sizes and clears the seat table and is what SetRowCount
    // gives to new rows, so it comes before both the row count and the seat counts.
    plane.SetDefaultRowClass(3);
    plane.SetRowCount(4);
    // Classes count from 1 and sides from 0, hence the c - 1 when this table is read.
    const int counts[3][2] = {{1, 1}, {2, 3}, {3, 2}};
    for (int c = 1; c <= 3; ++c)
        for (int side = 0; side < 2; ++side)
            plane.SetSeatCountInRow(c, side, counts[c - 1][side]);
    // Row 1 now has 2 + 3 seats against 3 + 2 in the others. The totals are equal, so only the
    // side a seat falls on shows whose class was used.
    plane.SetRowClass(1, 2);
}

// Kitchen, rows 0..rows-1, then a pantry named "Pantry".
void AddWaypoints(Plane& plane, int rows)
{
    plane.AddWaypoint_Kitchen(Vector3{0, 0, 0, 0});
    // Row r stands at z -1 - r with depth 2 + r, so three rows take z -1 to -3 and depths 2 to 4,
    // all short of the pantry at -9.
    for (int r = 0; r < rows; ++r)
        plane.AddWaypoint_Cabin(Vector3{0, 0, -1.0f - r, 0}, r, 2.0f + r);
    plane.AddWaypoint_Pantry(Vector3{0, 0, -9, 0}, "Pantry");
}

TEST(Plane, RowsTakeTheDefaultClassAndLimitAndTheSeatTableIsResized)
{
    Plane plane(1);
    plane.SetDefaultRowClass(3);
    plane.SetRowCount(5);
    ASSERT_EQ(plane.GetRowCount(), 5);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(plane.GetRowClass(row), 3);
        EXPECT_EQ(plane.GetSeatClassLimit(row), 1);
    }
    plane.SetSeatCountInRow(3, 1, 4);
    EXPECT_EQ(plane.GetSeatCountInRow(3, 1), 4);
    // A new default class replaces the seat table, and only new rows take it.
    plane.SetDefaultRowClass(4);
    EXPECT_EQ(plane.GetSeatCountInRow(3, 1), 0);
    EXPECT_EQ(plane.GetRowClass(0), 3);
    // Setting the row count makes the rows anew even when their number shrinks: row 1 existed with
    // class 3 and now has class 4.
    plane.SetRowCount(2);
    EXPECT_EQ(plane.GetRowClass(1), 4);
}

TEST(Plane, RowWideSeatNumbersCountSideZeroFirstByTheRowsOwnClass)
{
    Plane plane(1);
    BuildLayout(plane);
    // Row 0 has 3 + 2 seats, so seat 4 is 4 - 3 = 1 on side 1. Row 1 has 2 + 3, so there seat 3 is
    // already the first of side 1. Seats start at 1 and end at 5 in both rows, which makes 0 and 6
    // invalid.
    const struct
    {
        int row;
        int seat;
        bool valid;
        int side;
        int seatInSide;
    } cases[] = {
        {0, 1, true, 0, 1}, {0, 3, true, 0, 3}, {0, 4, true, 1, 1}, {0, 5, true, 1, 2},
        {1, 2, true, 0, 2}, {1, 3, true, 1, 1}, {1, 5, true, 1, 3}, {0, 6, false, 0, 0},
        {1, 6, false, 0, 0}, {0, 0, false, 0, 0}, {4, 1, false, 0, 0}, {-1, 1, false, 0, 0},
    };
    TestSupport::LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " seat " << c.seat);
        int side = 0;
        int seatInSide = 0;
        ASSERT_EQ(plane.ToSideSeat(c.row, c.seat, side, seatInSide), c.valid);
        // The two outputs are compared for valid seats only; a refused call promises nothing about
        // them here.
        if (c.valid) {
            EXPECT_EQ(side, c.side);
            EXPECT_EQ(seatInSide, c.seatInSide);
        }
    }
}

TEST(Plane, IndicesOutsideTheLayoutAreLoggedAndAnswerZero)
{
    Plane plane(1);
    BuildLayout(plane);
    const struct
    {
        const char* what;
        // One signature serves getters and setters alike. A setter's lambda returns 0 by itself,
        // or 1 if the refused call changed the row's class, so the loop can expect 0 throughout.
        std::function<int(Plane&)> call;
        const char* log;
    } cases[] = {
        {"GetRowClass(4)", [](Plane& p) { return p.GetRowClass(4); }, "GetRowClass: row 4 is outside 0..3"},
        {"GetRowClass(-1)", [](Plane& p) { return p.GetRowClass(-1); }, "row -1 is outside 0..3"},
        {"GetSeatClassLimit(9)", [](Plane& p) { return p.GetSeatClassLimit(9); }, "row 9 is outside"},
        {"SetRowClass(4, 1)",
         [](Plane& p) {
             p.SetRowClass(4, 1);
             return 0;
         },
         "SetRowClass: row 4"},
        {"SetRowClass(0, 4)",
         [](Plane& p) {
             // The row is valid and the class is one past the table's end, so the row has to keep
             // class 3.
             p.SetRowClass(0, 4);
             return p.GetRowClass(0) == 3 ? 0 : 1;
         },
         "SetRowClass: class 4 is outside 1..3"},
        {"SetRowClass(0, 0)",
         [](Plane& p) {
             p.SetRowClass(0, 0);
             return p.GetRowClass(0) == 3 ? 0 : 1;
         },
         "class 0 is outside 1..3"},
        {"SetSeatClassLimit(-2, 5)",
         [](Plane& p) {
             p.SetSeatClassLimit(-2, 5);
             return 0;
         },
         "SetSeatClassLimit: row -2"},
        {"GetSeatCountInRow(4, 0)", [](Plane& p) { return p.GetSeatCountInRow(4, 0); }, "class 4 is outside"},
        {"GetSeatCountInRow(1, 2)", [](Plane& p) { return p.GetSeatCountInRow(1, 2); }, "side 2"},
        {"SetSeatCountInRow(0, 0, 3)",
         [](Plane& p) {
             p.SetSeatCountInRow(0, 0, 3);
             return 0;
         },
         "SetSeatCountInRow: class 0"},
        {"GeneratePassenger(0, 6, 0)", [](Plane& p) { return p.GeneratePassenger(0, 6, 0) ? 1 : 0; },
         "seat 6 is outside 1..5 of row 0"},
        {"GeneratePassenger(7, 1, 0)", [](Plane& p) { return p.GeneratePassenger(7, 1, 0) ? 1 : 0; },
         "GeneratePassenger: row 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture per case keeps a message from an earlier call from satisfying this one.
        TestSupport::LogCapture log;
        EXPECT_EQ(c.call(plane), 0);
        EXPECT_TRUE(log.Contains(c.log)) << log.Text();
    }
    // Nothing valid was touched.
    EXPECT_EQ(plane.GetRowClass(1), 2);
    EXPECT_EQ(plane.GetSeatCountInRow(1, 0), 1);

    // Rows keep their class when a smaller default class shrinks the seat table.
    plane.SetDefaultRowClass(2);
    TestSupport::LogCapture log;
    EXPECT_FALSE(plane.GeneratePassenger(0, 1, 0));
    EXPECT_TRUE(log.Contains("GeneratePassenger: class 3 is outside 1..2")) << log.Text();
}

TEST(Plane, TheSeatGridNeedsACabinWaypointForEveryRow)
{
    Plane plane(1);
    BuildLayout(plane);
    // Without waypoints there is nothing to place seats at, so the call leaves the plane without a
    // grid.
    plane.SetupPassengers();
    EXPECT_FALSE(plane.HasSeatGrid());

    AddWaypoints(plane, 3);
    {
        TestSupport::LogCapture log;
        plane.SetupPassengers();
        EXPECT_TRUE(log.Contains("SetupPassengers: 3 cabin waypoints for 4 rows; skipped")) << log.Text();
    }
    EXPECT_FALSE(plane.HasSeatGrid());

    // The missing row is added after the pantry. The skipped attempt left nothing behind that
    // would stop a second one from building the grid.
    plane.AddWaypoint_Cabin(Vector3{0, 0, -4, 0}, 3, 5.0f);
    plane.SetupPassengers();
    ASSERT_TRUE(plane.HasSeatGrid());
    // Every row has places for every class, whatever its own class.
    const struct
    {
        // Seats are numbered within their side here, not across the row: class 3 has seats 1 to 3
        // on side 0 and 1 to 2 on side 1. Row 1 is of class 2, yet seat 3 of class 3 exists there.
        int row, seatClass, side, seat;
        bool exists;
    } seats[] = {
        {0, 3, 0, 3, true},  {0, 3, 0, 4, false}, {0, 3, 1, 2, true},  {1, 3, 0, 3, true},
        {1, 2, 1, 3, true},  {3, 1, 1, 1, true},  {3, 1, 1, 2, false}, {4, 1, 0, 1, false},
        {0, 4, 0, 1, false}, {0, 0, 0, 1, false}, {0, 1, 2, 1, false}, {0, 1, 0, 0, false},
    };
    for (const auto& s : seats)
        EXPECT_EQ(plane.IsSeat(s.row, s.seatClass, s.side, s.seat), s.exists)
            << s.row << " " << s.seatClass << " " << s.side << " " << s.seat;
}

// The names of the events the bus sends while it lives.
class SentEvents : public Skyhaul::EventHandler
{
public:
    SentEvents() : EventHandler("SentEvents")
    {
        RegisterAsEventHandler();
        for (const char* name : {"EnterKitchen", "EnterCabin", "EnterPantry"})
            SubscribeToEvent(name);
    }
    // The bus must not keep a handler that is gone, so the listener unregisters itself and has to
    // be destroyed while the bus is still there.
    ~SentEvents() override { UnregisterAsEventHandler(); }
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        // The cast relies on the three subscribed events arriving as Skyhaul::Event; the base
        // class is all the signature offers.
        names.push_back(static_cast<const Skyhaul::Event&>(event).GetName());
        return 1;
    }
    std::vector<std::string> names;
};

class PlaneEvents : public testing::Test
{
protected:
    PlaneEvents()
    {
        // The listener is handed no bus when it registers, so the bus has to be initialised before
        // the listener is made.
        m_Bus.Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
        m_Listener = std::make_unique<SentEvents>();
        m_Plane = std::make_unique<Plane>(1);
        AddWaypoints(*m_Plane, 3);
        // A second pantry makes moves between two pantries possible, and shows that the stops are
        // told apart by name.
        m_Plane->AddWaypoint_Pantry(Vector3{0, 0, -10, 0}, "Storeroom");
    }
    ~PlaneEvents() override
    {
        // Plane and listener go first, while the bus and the Lua state still exist. The current
        // Lua state is cleared last, before m_Lua itself is destroyed.
        m_Plane.reset();
        m_Listener.reset();
        Orvane::LuaState::SetCurrent(nullptr);
    }

    // "Kitchen", "Row0".."Row2", "Pantry", "Storeroom".
    Waypoint* At(const std::string& name) const
    {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. Rows are looked up by number because their waypoints all bear the name "Cabin";
        // "Row2" becomes row 2.
        if (name.rfind("Row", 0) == 0)
            return m_Plane->FindWaypointByRowNr(std::stoi(name.substr(3)));
        return m_Plane->FindWaypointByName(name.c_str());
    }

    // Members are destroyed in reverse order, so the Lua state and the dispatcher outlive the bus
    // that was given the dispatcher.
    Orvane::LuaState m_Lua{true};
    Orvane::CEventDispatcher m_Dispatcher;
    Skyhaul::EventHelper m_Bus;
    std::unique_ptr<SentEvents> m_Listener;
    std::unique_ptr<Plane> m_Plane;
};

TEST_F(PlaneEvents, EachMoveSendsTheEventOfItsDestination)
{
    // EnterCabin is expected for the step from the kitchen to the first row, EnterKitchen on
    // arrival from the first as well as the last row, and EnterPantry on arrival from a row or
    // from the other pantry.
    const struct
    {
        const char* from;
        const char* to;
        const char* event;
    } cases[] = {
        {"Kitchen", "Row0", "EnterCabin"},     {"Row0", "Kitchen", "EnterKitchen"},
        {"Row2", "Kitchen", "EnterKitchen"},   {"Row1", "Pantry", "EnterPantry"},
        {"Storeroom", "Pantry", "EnterPantry"}, {"Pantry", "Row0", ""},
        {"Row1", "Row0", ""},                  {"Kitchen", "Row1", ""},
        {"Kitchen", "Kitchen", ""},            {"Row0", "Row0", ""},
        {"Pantry", "Storeroom", ""},           {"Kitchen", "Storeroom", ""},
    };
    m_Plane->SetWaypointEventsEnabled(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        // The start is set with events off, whatever stop the last case ended at, so only the move
        // under test can send something. It also becomes the previous waypoint that is checked
        // below.
        m_Plane->SetWaypointEventsEnabled(false);
        m_Plane->SetCurrentWaypoint(At(c.from));
        m_Plane->SetWaypointEventsEnabled(true);
        m_Listener->names.clear();
        m_Plane->SetCurrentWaypoint(At(c.to));
        EXPECT_EQ(m_Plane->GetCurrentWaypoint(), At(c.to));
        EXPECT_EQ(m_Plane->GetPreviousWaypoint(), At(c.from));
        const std::vector<std::string> expected =
            *c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{};
        EXPECT_EQ(m_Listener->names, expected);
    }
}

TEST_F(PlaneEvents, NothingIsSentWhileTheEventsAreOffAndTheFirstWaypointIsItsOwnPrevious)
{
    // Finishing the waypoints makes the kitchen current and, as nothing came before it, previous
    // too, so neither pointer is null afterwards.
    m_Plane->OnWaypointsAddFinish();
    EXPECT_EQ(m_Plane->GetCurrentWaypoint(), At("Kitchen"));
    EXPECT_EQ(m_Plane->GetPreviousWaypoint(), At("Kitchen"));
    // With events on, these two moves would send EnterCabin and EnterKitchen. The empty list shows
    // that a new plane starts with them off.
    m_Plane->SetCurrentWaypoint(At("Row0"));
    m_Plane->SetCurrentWaypoint(At("Kitchen"));
    EXPECT_TRUE(m_Listener->names.empty());
}

TEST_F(PlaneEvents, TheUpdateFollowsTheMovingCartWithTheCurrentWaypoint)
{
    Skyhaul::Cart* cart = m_Plane->GetCart();
    // Before a waypoint is current the row is -1 and the part has no name. The row number alone
    // does not tell this from the kitchen, which has row -1 as well.
    EXPECT_EQ(m_Plane->GetCurrentRowNr(), -1);
    EXPECT_EQ(m_Plane->GetCurrentRowPartName(), nullptr);
    cart->SetupWaypoints(m_Plane->GetWaypoints());
    m_Plane->OnWaypointsAddFinish();
    EXPECT_STREQ(m_Plane->GetCurrentRowPartName(), "Kitchen");
    m_Plane->SetWaypointEventsEnabled(true);

    // False makes the cart travel instead of jump, so it passes row 0 on its way to row 1.
    ASSERT_TRUE(cart->MoveToWaypoint(At("Row1"), false));
    std::vector<std::string> current{"Kitchen-1"};
    // 600 frames are ten seconds at 60 per second; a cart that does not stop then fails the check
    // below instead of hanging the test. Only the plane is updated, so its Update has to move the
    // cart too.
    for (int frame = 0; frame < 600 && cart->IsMoving(); ++frame) {
        m_Plane->Update(1.0f / 60.0f);
        const std::string name = m_Plane->GetCurrentWaypoint()->GetData()->name.CStr() +
                                 std::to_string(m_Plane->GetCurrentWaypoint()->GetData()->rowNr);
        // A name is recorded only when it differs from the last, which turns many frames into the
        // short list of stops.
        if (current.back() != name)
            current.push_back(name);
    }
    EXPECT_FALSE(cart->IsMoving());
    EXPECT_EQ(current, (std::vector<std::string>{"Kitchen-1", "Cabin0", "Cabin1"}));
    // The event belongs to the step from the kitchen to row 0; going on to row 1 adds nothing.
    EXPECT_EQ(m_Listener->names, (std::vector<std::string>{"EnterCabin"}));
    EXPECT_EQ(m_Plane->GetCurrentRowNr(), 1);

    // The current waypoint is moved by hand while the cart stays at row 1. The level reset takes
    // the cart's stop as the truth and sets both current and previous from it.
    m_Plane->SetCurrentWaypoint(At("Pantry"));
    m_Plane->ResetForLevel();
    EXPECT_EQ(m_Plane->GetCurrentWaypoint(), At("Row1"));
    EXPECT_EQ(m_Plane->GetPreviousWaypoint(), At("Row1"));
}

TEST(Plane, PassengersWithinTwoWaypointsAheadOfTheCartAreAnimated)
{
    // For a cart at 4 the window is 4 to 6, both ends included. Passengers behind the cart, such
    // as 3, are outside, and so is 7, three ahead.
    const struct
    {
        int passenger;
        bool animated;
    } cases[] = {{2, false}, {3, false}, {4, true}, {5, true}, {6, true}, {7, false}};
    for (const auto& c : cases)
        EXPECT_EQ(Plane::IsInAnimationWindow(c.passenger, 4), c.animated) << c.passenger;
}

namespace VFS = Plinth::VirtualFileSystem;

class PlaneOccasions : public testing::Test, protected TestSupport::TempDirAssets
{
protected:
    void SetUp() override { StartAssets(); }
    void TearDown() override { StopAssets(); }
    void RegisterOccasions(const std::string& text)
    {
        Orvane::CResourceManager* resources = m_Assets.GetResourceManager();
        m_Dir.WriteFile("Occasions.xml", text);
        auto* xml = new Orvane::CResourceXmlFile("Occasions.xml", Orvane::CResourceXmlFile::CParams(), resources);
        // The resource goes in under the plane's own key, because the plane is given no file name
        // and looks the occasions up itself.
        resources->AddResource(Plane::kOccasionsResource, xml);
        // Messages from loading the file are caught here, apart from the capture the test starts
        // afterwards for the plane's own reports.
        TestSupport::LogCapture quiet;
        xml->Load();
        xml->FinishLoad();
    }
};

TEST_F(PlaneOccasions, OnlyOccasionsRunningNowAreTakenAndIncompleteOnesAreReported)
{
    RegisterOccasions(R"(<Occasions>
    <Occasion Name="Always" Start="2000-01-01 00:00:00" End="2200.12.31 23:59:59"/>
    <Occasion Name="Past" Start="2001-01-01 00:00:00" End="2001-02-01 00:00:00"/>
    <Occasion Name="Future" Start="2199-01-01 00:00:00" End="2199-02-01 00:00:00"/>
    <Occasion Name="ThisYear" Start="0-1-1 0:0:0" End="2200:1:1:0:0:0"/>
    <Occasion Name="NoEnd" Start="2000-01-01 00:00:00"/>
    <Occasion Name="NoSecond" Start="2000-01-01 00:00" End="2200-01-01 00:00:00"/>
    <Occasion Name="Words" Start="2000-01-01 00:00:00" End="soon"/>
</Occasions>)");
    TestSupport::LogCapture log;
    Plane plane(1);
    EXPECT_EQ(plane.GetRunningOccasions(), (std::vector<std::string>{"Always", "ThisYear"}));
    for (const char* skipped : {"NoEnd", "NoSecond", "Words"})
        EXPECT_TRUE(log.Contains(std::string("occasion \"") + skipped + "\"")) << log.Text();
    // An occasion that is complete but over is passed by without a message; only unreadable ones
    // are reported.
    EXPECT_FALSE(log.Contains("occasion \"Past\""));
}

class PlaneScripts : public LuaScriptFixture
{
protected:
    // The name becomes the chunk name, which is why the error messages below begin with [string
    // "plane"].
    PlaneScripts() : LuaScriptFixture("plane") {}

    void SetUp() override
    {
        LuaScriptFixture::SetUp();
        m_Plane = std::make_unique<Plane>(1);
        SetGlobal("plane", m_Plane.get());
        // The cart is a valid handle of another class, for the tests that pass the wrong object.
        SetGlobal("cart", m_Plane->GetCart());
    }
    void TearDown() override
    {
        // Destroying the plane changes the Lua registry, so it has to happen before the base class
        // tears the state down.
        m_Plane.reset();
        LuaScriptFixture::TearDown();
    }

    std::unique_ptr<Plane> m_Plane;
};

TEST_F(PlaneScripts, TheScriptBuildsTheCabinThroughItsHandle)
{
    // Setters must return no value at all, not even nil, and counts must arrive as Lua integers.
    // The stops are added out of order and some positions leave out x and y, which the binding has
    // to accept.
    Run(R"(
        assert(getmetatable(plane).__type == 'Skyhaul::Plane')
        assert(select('#', plane:SetDefaultRowClass(2)) == 0)
        plane:SetRowCount(3)
        plane:SetFrontRowCount(1)
        plane:SetRowClassesCount(2)
        plane:SetSeatCountInRow(1, 0, 2); plane:SetSeatCountInRow(1, 1, 2)
        plane:SetSeatCountInRow(2, 0, 3); plane:SetSeatCountInRow(2, 1, 3)
        plane:SetRowClass(0, 1)
        plane:SetSeatClassLimit(2, 7)
        assert(math.type(plane:GetRowCount()) == 'integer' and plane:GetRowCount() == 3)
        assert(plane:GetRowClassesCount() == 2 and plane:GetDefaultRowClass() == 2)
        assert(plane:GetRowClass(0) == 1 and plane:GetRowClass(1) == 2)
        assert(plane:GetSeatClassLimit(2) == 7 and plane:GetSeatCountInRow(2, 1) == 3)
        assert(plane:GetCurrentRowPartName() == nil and plane:GetCurrentRowNr() == -1)
        assert(plane:GetKitchenWaypoint() == nil)
        plane:AddWaypoint_Cabin({x = 0, y = 0, z = -1}, 0, 1.5)
        plane:AddWaypoint_Kitchen({x = 0, y = 1, z = 0})
        plane:AddWaypoint_Cabin({z = -2}, 1, 2.5)
        plane:AddWaypoint_Pantry({z = -3}, 'Pantry')
        plane:AddWaypoint_Cabin({z = -4}, 2, 3.5)
        plane:OnWaypointsAddFinish()
    )");
    // The cart takes over the set between the two scripts, once all five stops have been added.
    m_Plane->GetCart()->SetupWaypoints(m_Plane->GetWaypoints());
    // The last line passes one argument too many: parameters are read from the end of the call, so
    // GetRowClass(7, 2) asks for row 2 and gets its class 2, while row 7 would be refused with 0.
    Run(R"(
        plane:SetupLayoutPosition({x = 4, y = 5, z = 6})
        plane:AddPlanePartPosition(1, 'Kitchen', 'Node')
        plane:SetupPassengers()
        assert(plane:GetPassengersCount() == 0)
        local kitchen = plane:GetKitchenWaypoint()
        assert(getmetatable(kitchen).__type == 'Skyhaul::Waypoint' and kitchen:GetPosition().y == 1)
        assert(plane:GetCurrentRowPartName() == 'Kitchen' and plane:GetCurrentRowNr() == -1)
        assert(plane:GetFirstCabinWaypoint():GetPosition().z == -1)
        assert(plane:GetPantryWaypoint('Pantry'):GetPosition().z == -3)
        assert(plane:GetPantryWaypoint('Galley') == nil)
        plane:SetCurrentWaypoint(plane:GetFirstCabinWaypoint())
        assert(plane:GeneratePassenger(0, 4, 0) == false)
        assert(plane:GetRowClass(7, 2) == 2)
    )");
    EXPECT_EQ(m_Plane->GetFrontRowCount(), 1);
    EXPECT_EQ(m_Plane->GetLayoutPosition().z, 6.0f);
    EXPECT_TRUE(m_Plane->HasSeatGrid());
    EXPECT_EQ(m_Plane->GetCurrentWaypoint(), m_Plane->GetFirstCabinWaypoint());
    ASSERT_EQ(m_Plane->GetWaypoints()->GetWaypoints().size(), 5u);
    // The kitchen was added second but comes first in the set, so the order does not follow the
    // calls.
    EXPECT_EQ(m_Plane->GetWaypoints()->GetFirst(), m_Plane->GetKitchenWaypoint());
    EXPECT_EQ(m_Plane->GetFirstCabinWaypoint()->GetDepth(), 1.5f);
}

TEST_F(PlaneScripts, WrongArgumentsAndSelvesAreRefused)
{
    // The message counts parameters without self, and the type is spelled as the binding declares
    // it, so "Vector3" and "const Vector3" are different texts.
    const auto mismatch = [](int n, const char* type) {
        return "Lua parameter mismatch: parameter number " + std::to_string(n) + ", expected of type \"" +
               type + "\"";
    };
    // Unlike a mismatch, this error carries the chunk name and the line. It is expected when a
    // value is no object at all, as nil or a missing self; an object of the wrong class given as a
    // parameter is a mismatch.
    const std::string castFailed = "[string \"plane\"]:1: Failed to cast table";
    const struct
    {
        const char* script;
        std::string message;
    } cases[] = {
        {"plane:SetRowCount('x')", mismatch(1, "int")},
        {"plane:AddWaypoint_Kitchen(1)", mismatch(1, "Vector3")},
        {"plane:AddWaypoint_Cabin({}, 1, 'deep')", mismatch(3, "float")},
        {"plane:AddWaypoint_Pantry({}, {})", mismatch(2, "const char*")},
        {"plane:SetupLayoutPosition(true)", mismatch(1, "const Vector3")},
        {"plane:AddPlanePartPosition(1, 'a', 2 > 1)", mismatch(3, "const char*")},
        {"plane:SetSeatCountInRow(1, 0, nil)", mismatch(3, "int")},
        {"plane:GeneratePassenger(0, 1, {})", mismatch(3, "int")},
        {"plane:SetCurrentWaypoint(cart)", mismatch(1, "Skyhaul::Waypoint")},
        {"plane:SetCurrentWaypoint(nil)", castFailed},
        {"plane.GetRowCount()", castFailed},
        // Parameters are the last values of the call: one too few leaves self in the first one's place.
        {"plane:SetRowClass(1)", mismatch(1, "int")},
        {"plane.SetRowCount(3)", castFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Fail(c.script), c.message);
    }
    // Two of the refused calls were SetRowCount, so a count still at 0 shows that no argument got
    // through before the error.
    EXPECT_EQ(m_Plane->GetRowCount(), 0);
    // Self of another class: nothing is called and nothing comes back.
    Run("assert(select('#', plane.GetRowCount(cart)) == 0); plane.SetRowCount(cart, 4)");
    EXPECT_EQ(m_Plane->GetRowCount(), 0);
}

TEST_F(PlaneScripts, ADestroyedPlanesHandleFailsAndTheTableComesBackFresh)
{
    // The script keeps both the handle and the method in globals, so they remain reachable after
    // the plane and its method table are gone.
    Run("saved = plane; getRowCount = plane.GetRowCount");
    m_Plane.reset();
    // The method table leaves the registry with the last plane; here that is the only one.
    lua_getfield(L(), LUA_REGISTRYINDEX, "LuaExposed.Skyhaul::Plane");
    EXPECT_TRUE(lua_isnil(L(), -1));
    lua_pop(L(), 1);
    // The saved function can still be called, so the handle itself has to be recognised as dead
    // rather than lead to freed memory.
    EXPECT_EQ(Fail("getRowCount(saved)"), "[string \"plane\"]:1: Failed to cast table");

    Plane next(1);
    SetGlobal("next", &next);
    // A count of 1 shows that the table was made anew for this plane. The old handle must not
    // equal the new one, even if both planes were given the same address.
    Run("assert(getmetatable(next).count == 1); assert(next ~= saved); assert(next:GetRowCount() == 0)");
}
}
}
