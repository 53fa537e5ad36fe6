// The cart on small waypoint sets, driven with a fixed frame step: move times, the events and listener
// calls of a move and of a turn-back, the limits and part jumps, the galley-to-cabin progress, the sound
// mix at positions worked out by hand, the safe behaviour on odd sets, and the script method table.
#include "Src/Flight/sh_Cart.h"

#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/LuaScriptFixture.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_Waypoint.h"
#include "Src/Flight/sh_WaypointSet.h"
#include "Src/Sound/sh_AmbientMix.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace CartTests
{
namespace
{
using Skyhaul::AmbientMix;
using Skyhaul::Cart;
using Skyhaul::Waypoint;
using Skyhaul::WaypointSet;

// One stop: a kind letter ('K' galley, 'R' row, 'P' pantry), its row and its z.
struct Stop
{
    // Every letter other than 'K' and 'R' ends up as a pantry in MakeSet, and only a pantry uses
    // the name. The row number is passed on for 'R' alone, so the -1 given to galleys and pantries
    // is just a filler.
    char kind;
    int32_t rowNr;
    float z;
    const char* name = "Pantry";
};

// The galley at z 10, rows 0-2, the pantry, rows 3-4: one unit apart, forward toward lower z.
const std::vector<Stop> kPlane = {{'K', -1, 10.0f}, {'R', 0, 9.0f}, {'R', 1, 8.0f}, {'R', 2, 7.0f},
                                  {'P', -1, 6.0f},  {'R', 3, 5.0f}, {'R', 4, 4.0f}};

// Waypoint indices follow the order of the list: in kPlane the galley is 0, rows 0-2 are 1-3, the
// pantry is 4 and rows 3-4 are 5-6. Row number and index therefore differ by one before the pantry
// and by two after it. The caller owns the set and must keep it alive while a cart uses it.
std::unique_ptr<WaypointSet> MakeSet(const std::vector<Stop>& stops)
{
    auto set = std::make_unique<WaypointSet>();
    for (const Stop& stop : stops) {
        // All stops share x 0.5 and y 1.5, so only z changes in a move; the tests check that x
        // stays 0.5 and w stays 0.
        const Vector3 position{0.5f, 1.5f, stop.z, 0.0f};
        if (stop.kind == 'K')
            set->AddBack(Skyhaul::CreateKitchenWaypoint(position));
        else if (stop.kind == 'R')
            set->AddBack(Skyhaul::CreateCabinWaypoint(position, stop.rowNr, stop.z));
        else
            set->AddBack(Skyhaul::CreatePantryWaypoint(position, stop.name));
    }
    return set;
}

// "Name forward row part index" of each cart event, and the listeners' calls, in one log.
class Recorder : public Orvane::IEventHandler
{
public:
    // Keeps a reference, so the log has to outlive the recorder.
    explicit Recorder(std::vector<std::string>& log) : m_Log(log) {}

    // Moving from the galley towards row 0 is logged as "CartMoved F 0 Cabin 1": forward, row 0,
    // the cabin part, waypoint index 1. Events of other types or with other names are skipped, and
    // the return value is 1 either way.
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        const auto* cartEvent = dynamic_cast<const Skyhaul::Event*>(&event);
        if (!cartEvent || std::string(cartEvent->GetName()).compare(0, 4, "Cart") != 0)
            return 1;
        std::string line = cartEvent->GetName();
        // A stop is logged without a direction, so its line is one field shorter than the others:
        // "CartStopped 2 Cabin 3".
        if (line != "CartStopped")
            line += cartEvent->GetArg<bool>("Forward") ? " F" : " B";
        // Row and index travel as float arguments; the cast to int keeps decimals out of the
        // expected strings. A pantry shows row -1.
        line += " " + std::to_string(static_cast<int>(cartEvent->GetArg<float>("RowNr"))) + " " +
                cartEvent->GetArg<const char*>("PlanePart") + " " +
                std::to_string(static_cast<int>(cartEvent->GetArg<float>("RowIndex")));
        m_Log.push_back(line);
        return 1;
    }
    // Takes all event ids, since the choice is made by name in HandleEvent.
    bool AcceptsEvent(uint32_t) override { return true; }

private:
    std::vector<std::string>& m_Log;
};

class CartTest : public LuaScriptFixture
{
protected:
    CartTest() : LuaScriptFixture("cart") {}

    // The bus needs the dispatcher before a cart can send through it. The mix is shared by the
    // whole process, so it is cleared here to keep one test's levels out of the next.
    void SetUp() override
    {
        LuaScriptFixture::SetUp();
        m_Bus = std::make_unique<Skyhaul::EventHelper>();
        m_Bus->Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
        m_Dispatcher.AddHandler(&m_Recorder, true);
        ClearMix();
        Build(kPlane);
    }

    // The cart goes before the set because it was given a raw pointer to it. The recorder is
    // unhooked while the dispatcher still exists, and the bus goes before the dispatcher it was
    // initialised with.
    void TearDown() override
    {
        m_Cart.reset();
        m_Set.reset();
        m_Dispatcher.RemoveHandler(&m_Recorder);
        m_Bus.reset();
        LuaScriptFixture::TearDown();
    }

    // Can be called repeatedly within a test. Each call makes the earlier cart, its listeners, its
    // limits and all pointers from At invalid, so these have to be fetched or set again.
    void Build(const std::vector<Stop>& stops, const Cart::RowOffsets& offsets = {})
    {
        // Assigning the new cart destroys the old one while its set still exists; replacing the
        // set first would leave the old cart with dangling waypoints.
        m_Cart = std::make_unique<Cart>();
        m_Set = MakeSet(stops);
        m_Cart->SetupWaypoints(m_Set.get(), offsets);
        // Cleared last, so that anything sent during setup stays out of the log a test compares.
        m_Log.clear();
    }

    static void ClearMix()
    {
        AmbientMix& mix = AmbientMix::Get();
        mix.groupLevels.clear();
        mix.levelsChanged = false;
        // No volume is negative, so -1 tells a row that was not written from a row written as
        // silent.
        mix.rowLevels.fill(-1.0f);
        mix.rowChanged.fill(false);
    }

    // The bounds-checked access throws on a wrong index instead of handing a stray pointer to the
    // cart. The set keeps ownership.
    Waypoint* At(size_t index) const { return m_Set->GetWaypoints().at(index); }

    // Places the cart on a waypoint without moving and forgets the event.
    void PlaceAt(size_t index)
    {
        // An instant move is refused when the cart is locked or the index lies outside the limits,
        // so both must allow it. A failed ASSERT leaves only this helper; the calling test carries
        // on.
        ASSERT_TRUE(m_Cart->MoveToWaypoint(At(index), true));
        m_Log.clear();
    }

    // Frames of kStep until the cart stands; the seconds they took.
    float RunToStop()
    {
        int frames = 0;
        // The cap of 1000 frames, ten seconds of cart time, turns a cart that does not stop into a
        // failed check rather than an endless loop.
        while (m_Cart->IsMoving() && frames < 1000) {
            m_Cart->Update(kStep);
            ++frames;
        }
        EXPECT_FALSE(m_Cart->IsMoving());
        return frames * kStep;
    }

    static constexpr float kStep = 0.01f;

    // Declared before the recorder, which binds a reference to it in its initialiser; members are
    // built in this order and destroyed in reverse.
    std::vector<std::string> m_Log;
    Recorder m_Recorder{m_Log};
    Orvane::CEventDispatcher m_Dispatcher;
    std::unique_ptr<Skyhaul::EventHelper> m_Bus;
    std::unique_ptr<WaypointSet> m_Set;
    std::unique_ptr<Cart> m_Cart;
};

TEST_F(CartTest, MoveTimeIsTheDistanceUpToAFifthOfItsSpeedLimits)
{
    // The average speed grows with the distance: 0.2 units in 0.2 s is 1 unit a second, 1 unit in
    // 0.4 s is 2.5, and 2 units in 0.5 s is 4.
    const struct
    {
        float distance;
        float seconds;
    } cases[] = {{0.2f, 0.2f}, {1.0f, 0.4f}, {2.0f, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        Build({{'K', -1, 3.0f}, {'R', 0, 3.0f - c.distance}});
        ASSERT_TRUE(m_Cart->MoveToWaypoint(At(1), false));
        // Time is counted in whole frames, so the stop can show up to one frame off; the extra
        // hundredth of a step absorbs float rounding.
        EXPECT_NEAR(RunToStop(), c.seconds, kStep * 1.01f);
        // Compared exactly, because a finished move has to put the cart on the waypoint itself and
        // not merely near it. MakeSet got its z from the same expression.
        EXPECT_EQ(m_Cart->GetPosition()->z, 3.0f - c.distance);
        EXPECT_EQ(m_Cart->GetPosition()->x, 0.5f);
    }
}

TEST_F(CartTest, TheStepEasesOutOnAQuintic)
{
    ASSERT_TRUE(m_Cart->MoveToWaypoint(At(1), false));
    // One unit at 2.5 units a second: after 0.2 s half the time is gone and 1 - 0.5^5 of the way.
    m_Cart->Update(0.2f);
    EXPECT_TRUE(m_Cart->IsMoving());
    // That puts the cart at z 9.03125, where an even pace would have it at 9.5. The sound tests
    // below reuse this 0.96875 for their own one-unit moves.
    EXPECT_NEAR(m_Cart->GetPosition()->z, 10.0f - 0.96875f, 1e-5f);
    EXPECT_EQ(m_Cart->GetPosition()->w, 0.0f);
}

// A longer move is run as a chain of single legs. CartMoved names the waypoint a leg heads for,
// CartReached one that is passed, and the final target gets CartStopped in place of CartReached.
TEST_F(CartTest, AMoveAcrossRowsReachesEachOnTheWayButNotTheTarget)
{
    m_Cart->AddMoveListener([this](bool forward, int32_t rowNr, uint32_t index, std::string_view name) {
        m_Log.push_back("first " + std::to_string(forward) + std::to_string(rowNr) + std::to_string(index) +
                        std::string(name));
    });
    m_Cart->AddMoveListener([this](bool, int32_t rowNr, uint32_t, std::string_view) {
        m_Log.push_back("second " + std::to_string(rowNr));
    });
    m_Cart->MoveToRow(2);
    // The text "101Cabin" is forward 1, row 0, index 1 and the part name run together. Listeners
    // run in the order they were added, and before the event goes out, all within the MoveToRow
    // call.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"first 101Cabin", "second 0", "CartMoved F 0 Cabin 1"}));
    m_Log.clear();
    RunToStop();
    EXPECT_EQ(m_Log,
              (std::vector<std::string>{"CartReached F 0 Cabin 1", "first 112Cabin", "second 1",
                                        "CartMoved F 1 Cabin 2", "CartReached F 1 Cabin 2", "first 123Cabin",
                                        "second 2", "CartMoved F 2 Cabin 3", "CartStopped 2 Cabin 3"}));
    EXPECT_EQ(m_Cart->GetCurrentWaypoint(), At(3));
    // The origin is the start of the last leg, from index 2 to 3, and not the galley where the
    // whole move began.
    EXPECT_EQ(m_Cart->GetOriginWaypoint(), At(2));
    EXPECT_EQ(m_Cart->GetTargetWaypoint(), nullptr);
}

TEST_F(CartTest, ReversingInMidMoveMakesTheOriginCurrentAgain)
{
    PlaceAt(3);
    ASSERT_TRUE(m_Cart->MoveToWaypoint(At(0), false));
    EXPECT_EQ(m_Log, std::vector<std::string>{"CartMoved B 1 Cabin 2"});
    m_Cart->Update(kStep);
    // The first leg runs from z 7 to z 8, so a z below 8 proves that the turn happens between
    // waypoints 3 and 2 and not after one was reached.
    ASSERT_LT(m_Cart->GetPosition()->z, 8.0f);
    m_Log.clear();

    m_Cart->MoveToRow(3);
    EXPECT_TRUE(m_Cart->IsMovingForward());
    // The turn starts a leg back to index 3, the waypoint just left, with index 2 as its origin.
    // The cart then reaches 3 as an ordinary stop on the way and goes on through the pantry to row
    // 3 at index 5.
    EXPECT_EQ(m_Log, std::vector<std::string>{"CartMoved F 2 Cabin 3"});
    EXPECT_EQ(m_Cart->GetOriginWaypoint(), At(2));
    m_Log.clear();
    RunToStop();
    EXPECT_EQ(m_Log, (std::vector<std::string>{"CartReached F 2 Cabin 3", "CartMoved F -1 Pantry 4",
                                               "CartReached F -1 Pantry 4", "CartMoved F 3 Cabin 5",
                                               "CartStopped 3 Cabin 5"}));
}

TEST_F(CartTest, RefusedAndInstantMoves)
{
    PlaceAt(3);
    EXPECT_FALSE(m_Cart->MoveToWaypoint(At(3), false));
    EXPECT_FALSE(m_Cart->MoveToWaypoint(nullptr, false));
    EXPECT_TRUE(m_Log.empty());
    // A normal move to the waypoint the cart stands on is refused, but an instant one is accepted
    // and sends its event again.
    EXPECT_TRUE(m_Cart->MoveToWaypoint(At(3), true));
    EXPECT_EQ(m_Log, std::vector<std::string>{"CartMovedInstant F 2 Cabin 3"});

    m_Cart->SetMovingLocked(true);
    EXPECT_FALSE(m_Cart->MoveToWaypoint(At(0), false));
    EXPECT_FALSE(m_Cart->MoveToWaypoint(At(0), true));
    EXPECT_FALSE(m_Cart->IsMoving());
    EXPECT_EQ(m_Cart->GetCurrentWaypoint(), At(3));
}

TEST_F(CartTest, ResetPutsTheCartBackInTheGalleyStandingAndFree)
{
    m_Cart->MoveToRow(3);
    // The first one-unit leg takes 0.4 s, so after 0.3 s Reset catches the cart between the galley
    // and row 0.
    m_Cart->Update(0.3f);
    m_Cart->SetLimitMinWaypointByRowNr(1);
    m_Cart->SetMovingLocked(true);
    m_Log.clear();
    m_Cart->Reset();
    EXPECT_FALSE(m_Cart->IsMoving());
    EXPECT_TRUE(m_Cart->IsMovingForward());
    EXPECT_FALSE(m_Cart->IsMovingLocked());
    EXPECT_EQ(m_Cart->GetCurrentWaypoint(), At(0));
    EXPECT_EQ(m_Cart->GetTargetWaypoint(), nullptr);
    EXPECT_EQ(m_Cart->GetPosition()->z, 10.0f);
    EXPECT_EQ(m_Cart->GetKitchenCabinTranstionProgress(), 0.0f);
    EXPECT_EQ(m_Cart->GetMinRowIndex(), 0u);
    EXPECT_TRUE(m_Log.empty());
    m_Cart->Update(kStep);
    EXPECT_EQ(m_Cart->GetPosition()->z, 10.0f);
    // This move also proves that the lower limit is gone: row 1 is index 2, so with the limit
    // still set index 1 would be refused.
    EXPECT_TRUE(m_Cart->MoveToWaypoint(At(1), false));
}

TEST_F(CartTest, LimitsBoundTheMovesAndTheSteps)
{
    EXPECT_EQ(m_Cart->GetMinRowIndex(), 0u);
    // Until an upper limit has been set and removed, the maximum reads 99 for this set. Removing a
    // limit sets it to the last index, 6 for kPlane.
    EXPECT_EQ(m_Cart->GetMaxRowIndex(), 99u);

    m_Cart->SetLimitMaxWaypointByRowNr(3);
    EXPECT_EQ(m_Cart->GetMaxRowIndex(), 5u);
    EXPECT_FALSE(m_Cart->MoveToWaypoint(At(6), false));
    PlaceAt(5);
    EXPECT_EQ(m_Cart->MoveForward(), nullptr);
    EXPECT_FALSE(m_Cart->IsMoving());
    m_Cart->RemoveLimitMaxWaypoint();
    EXPECT_EQ(m_Cart->GetMaxRowIndex(), 6u);
    EXPECT_EQ(m_Cart->MoveForward(), At(6));
    EXPECT_TRUE(m_Cart->IsMoving());

    m_Cart->SetLimitMinWaypointByName("Pantry");
    EXPECT_EQ(m_Cart->GetMinRowIndex(), 4u);
    // Limits hold for instant moves too: index 3 is below the pantry's 4. The cart is still
    // heading for index 6 here, so the accepted instant move further down also shows that a move
    // under way can be cut short.
    EXPECT_FALSE(m_Cart->MoveToWaypoint(At(3), true));
    m_Cart->RemoveLimitMinWaypoint();
    EXPECT_EQ(m_Cart->GetMinRowIndex(), 0u);
    EXPECT_TRUE(m_Cart->MoveToWaypoint(At(3), true));

    // Stepping back while heading forward turns back to the waypoint left.
    EXPECT_EQ(m_Cart->MoveForward(), At(4));
    EXPECT_EQ(m_Cart->MoveBackward(), At(3));
    EXPECT_FALSE(m_Cart->IsMovingForward());
}

TEST_F(CartTest, PartJumps)
{
    // MoveToNextPart goes forward only. MoveToPart takes 1 for forward and 0 for backward, and
    // looks for the nearest galley or pantry that way: from row 4 back to the pantry at 4, from
    // the pantry back to the galley at 0.
    enum Jump
    {
        NextPart,
        PartForward,
        PartBackward,
        First
    };
    const struct
    {
        const char* title;
        size_t from;
        Jump jump;
        // The target's index; -1 for no move.
        int target;
    } cases[] = {
        {"next part from the galley steps once", 0, NextPart, 1},
        {"next part from a front row is the pantry", 1, NextPart, 4},
        {"next part from the pantry steps once", 4, NextPart, 5},
        {"next part from a back row does nothing", 5, NextPart, -1},
        {"part forward from a front row", 1, PartForward, 4},
        {"part forward from a back row finds none", 5, PartForward, -1},
        {"part backward from a back row", 6, PartBackward, 4},
        {"part backward from the pantry", 4, PartBackward, 0},
        {"back to the first waypoint", 5, First, 0},
        {"already on the first waypoint", 0, First, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // A fresh cart for each case, since the previous one may still be moving.
        Build(kPlane);
        if (c.from != 0)
            PlaceAt(c.from);
        switch (c.jump) {
        case NextPart:
            m_Cart->MoveToNextPart();
            break;
        case PartForward:
            m_Cart->MoveToPart(1);
            break;
        case PartBackward:
            m_Cart->MoveToPart(0);
            break;
        case First:
            m_Cart->ReturnToFirstWaypoint(2.5f);
            break;
        }
        EXPECT_EQ(m_Cart->IsMoving(), c.target >= 0);
        EXPECT_EQ(m_Cart->GetTargetWaypoint(), c.target >= 0 ? At(c.target) : nullptr);
        // The speed is checked only where a return starts; on the first waypoint already, there is
        // no move to apply it to.
        if (c.jump == First && c.target >= 0)
            EXPECT_EQ(m_Cart->GetSpeed(), 2.5f);
    }
}

TEST_F(CartTest, KitchenCabinProgressFollowsTheCartOutOfTheGalley)
{
    EXPECT_EQ(m_Cart->GetKitchenCabinTranstionProgress(), 0.0f);
    ASSERT_TRUE(m_Cart->MoveToWaypoint(At(1), false));
    m_Cart->Update(0.2f);
    // On the leg out of the galley the progress equals the eased share of the way from z 10 to z
    // 9. From row 0 onward it stays at 1.
    EXPECT_NEAR(m_Cart->GetKitchenCabinTranstionProgress(), 0.96875f, 1e-5f);
    RunToStop();
    EXPECT_EQ(m_Cart->GetKitchenCabinTranstionProgress(), 1.0f);
    m_Cart->MoveToRow(3);
    RunToStop();
    EXPECT_EQ(m_Cart->GetKitchenCabinTranstionProgress(), 1.0f);

    // A standing cart keeps what it had, even placed back in the galley.
    PlaceAt(0);
    m_Cart->Update(kStep);
    EXPECT_EQ(m_Cart->GetKitchenCabinTranstionProgress(), 1.0f);
}

TEST_F(CartTest, RowAndGroupVolumesAtChosenPositions)
{
    // Offsets 2, 1, 1: the galley fades over rows 0-1 (z 10 to 8), the pantry's front over row 2 (7 to 6)
    // and its back over row 3 (6 to 5); the row span is |z(row 2) - z(row 0)| = 2. Each case moves one
    // unit and stops the clock after 0.2 s, 0.96875 units on.
    const struct
    {
        const char* title;
        size_t from;
        size_t to;
        // Falls from 1 in the galley to 0 at the end of its fade: at z 9.03125 it is (9.03125 - 8)
        // / 2 = 0.515625.
        float kitchen;
        // Peaks at 1 in the pantry. Coming from z 7 it is (7 - 6.03125) / 1 = 0.96875, and leaving
        // towards z 5 it is (5.03125 - 5) / 1 = 0.03125. The rows are scaled by what remains up to
        // 1.
        float pantry;
        // Rows 0-4.
        float rows[5];
    } cases[] = {
        // z 9.03125: progress 0.96875 times row 0's (1 - 0.03125) / 2; row 1 is more than a unit away.
        {"leaving the galley", 0, 1, 0.515625f, 0.0f, {0.46923828f, 0.0f, 0.0f, 0.0f, 0.0f}},
        // z 6.03125: the pantry front 0.03125 times row 2's 0.015625.
        {"coming to the pantry", 3, 4, 0.0f, 0.96875f, {0.0f, 0.0f, 0.00048828f, 0.0f, 0.0f}},
        // z 5.03125: the pantry back 0.96875 times row 3's 0.484375.
        {"leaving the pantry", 4, 5, 0.0f, 0.03125f, {0.0f, 0.0f, 0.0f, 0.46923828f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ClearMix();
        Build(kPlane, {2, 1, 1});
        PlaceAt(c.from);
        ASSERT_TRUE(m_Cart->MoveToWaypoint(At(c.to), false));
        m_Cart->Update(0.2f);
        const AmbientMix& mix = AmbientMix::Get();
        EXPECT_NEAR(mix.GetGroupLevel(AmbientMix::kKitchenGroup), c.kitchen, 1e-6f);
        EXPECT_NEAR(mix.GetGroupLevel(AmbientMix::kPantryGroup), c.pantry, 1e-6f);
        EXPECT_TRUE(mix.levelsChanged);
        for (int row = 0; row < 5; ++row) {
            SCOPED_TRACE(row);
            EXPECT_NEAR(mix.rowLevels[row], c.rows[row], 1e-6f);
            // Rows of the set are flagged even when their level is 0; row 5 is not in the set and
            // has to stay unflagged.
            EXPECT_TRUE(mix.rowChanged[row]);
        }
        EXPECT_FALSE(mix.rowChanged[5]);
    }
}

// With a fade of zero rows there is no length to divide by, so the galley group has to be 0 from
// the first frame. Three frames of 0.1 s stay within the 0.4 s leg.
TEST_F(CartTest, NoKitchenFadeWithoutRowsAfterTheKitchen)
{
    Build(kPlane, {0, 1, 1});
    ASSERT_TRUE(m_Cart->MoveToWaypoint(At(1), false));
    for (int frame = 0; frame < 3; ++frame) {
        m_Cart->Update(0.1f);
        EXPECT_EQ(AmbientMix::Get().GetGroupLevel(AmbientMix::kKitchenGroup), 0.0f);
    }
}

TEST_F(CartTest, OddSetsAndNamesAreHandledSafely)
{
    const struct
    {
        const char* title;
        std::vector<Stop> stops;
        Cart::RowOffsets offsets;
    } sets[] = {
        {"no pantry", {{'K', -1, 10.0f}, {'R', 0, 9.0f}, {'R', 1, 8.0f}, {'R', 2, 7.0f}}, {}},
        {"a pantry at the end", {{'K', -1, 10.0f}, {'R', 0, 9.0f}, {'R', 1, 8.0f}, {'P', -1, 7.0f}}, {}},
        {"a pantry under another name",
         {{'K', -1, 10.0f}, {'R', 0, 9.0f}, {'P', -1, 8.0f, "Back"}, {'R', 1, 7.0f}},
         {}},
    };
    for (const auto& c : sets) {
        SCOPED_TRACE(c.title);
        ClearMix();
        Build(c.stops, c.offsets);
        m_Cart->MoveToRow(0);
        m_Cart->Update(0.2f);
        const AmbientMix& mix = AmbientMix::Get();
        // The default offsets fade the galley over one row, z 10 to 9, so at z 9.03125 the level
        // is 0.03125. It is still worked out when the pantry can't be used.
        EXPECT_NEAR(mix.GetGroupLevel(AmbientMix::kKitchenGroup), 0.03125f, 1e-6f);
        EXPECT_EQ(mix.GetGroupLevel(AmbientMix::kPantryGroup), AmbientMix::kFallbackLevel);
        // With no pantry, a pantry with nothing behind it or one under another name, the row
        // levels are not written at all, so the marker from ClearMix survives.
        EXPECT_EQ(mix.rowLevels[0], -1.0f);
        EXPECT_FALSE(mix.rowChanged[0]);
    }

    // An offset of 50 reaches far beyond the seven waypoints and has to be held to the first or
    // last one instead of indexing outside the set.
    SCOPED_TRACE("offsets past either end");
    ClearMix();
    Build(kPlane, {50, 50, 50});
    PlaceAt(2);
    ASSERT_TRUE(m_Cart->MoveToWaypoint(At(3), false));
    m_Cart->Update(0.2f);
    // z 7.03125: the galley fades to the last row (z 4, length 6), the pantry's front from the galley
    // (length 4).
    EXPECT_NEAR(AmbientMix::Get().GetGroupLevel(AmbientMix::kKitchenGroup), 3.03125f / 6.0f, 1e-6f);
    // The pantry is at z 6, so the cart is 1.03125 away on a fade of length 4, which gives
    // 0.7421875.
    EXPECT_NEAR(AmbientMix::Get().GetGroupLevel(AmbientMix::kPantryGroup), 1.0f - 1.03125f / 4.0f, 1e-6f);
}

TEST_F(CartTest, RowsNumberedThirtyOrMoreAreLeftOutOfTheRowTable)
{
    // Rows 30 and 31 sit where the cart is, at full volume: written past the row table, they would land
    // on the changed flags after it.
    Build({{'K', -1, 10.0f},
           {'R', 30, 9.2f},
           {'R', 29, 9.0f},
           {'R', 31, 8.9f},
           {'P', -1, 8.0f},
           {'R', 0, 7.0f}});
    m_Cart->MoveToRow(29);
    m_Cart->Update(0.2f);
    const AmbientMix& mix = AmbientMix::Get();
    EXPECT_NEAR(mix.rowLevels[29], 1.0f, 1e-6f);
    EXPECT_TRUE(mix.rowChanged[29]);
    EXPECT_TRUE(mix.rowChanged[0]);
    // Starts at 1 because row 0 belongs to the set and is rightly flagged. Rows 1-28 do not, so a
    // flag among them would come from a stray write.
    for (int row = 1; row < 29; ++row)
        EXPECT_FALSE(mix.rowChanged[row]) << row;
}

TEST_F(CartTest, LimitSettersThatMatchNothingAndTinySets)
{
    // Valid limits come first, row 2 as index 3 and row 0 as index 1, so the failed lookups that
    // follow would show if they reset or replaced them.
    m_Cart->SetLimitMaxWaypointByRowNr(2);
    m_Cart->SetLimitMinWaypointByRowNr(0);
    m_Cart->SetLimitMaxWaypointByName("Nowhere");
    m_Cart->SetLimitMaxWaypointByRowNr(17);
    m_Cart->SetLimitMinWaypointByName("Nowhere");
    m_Cart->SetLimitMinWaypointByRowNr(-7);
    EXPECT_EQ(m_Cart->GetMaxRowIndex(), 3u);
    EXPECT_EQ(m_Cart->GetMinRowIndex(), 1u);

    // With no waypoint or a single one there is nowhere to go, so even an instant move to the
    // galley itself is refused, unlike on a larger set.
    const std::vector<Stop> tiny[] = {{}, {{'K', -1, 10.0f}}};
    for (const auto& stops : tiny) {
        SCOPED_TRACE(stops.size());
        Build(stops);
        for (Waypoint* waypoint : m_Set->GetWaypoints()) {
            EXPECT_FALSE(m_Cart->MoveToWaypoint(waypoint, false));
            EXPECT_FALSE(m_Cart->MoveToWaypoint(waypoint, true));
        }
        m_Cart->MoveToRow(-1);
        EXPECT_EQ(m_Cart->MoveForward(), nullptr);
        m_Cart->Update(kStep);
        EXPECT_FALSE(m_Cart->IsMoving());
        EXPECT_TRUE(m_Log.empty());
    }
    EXPECT_EQ(m_Cart->GetMinRowIndex(), 0u);
    // Checked after the loop, so it is about the set with just the galley: its maximum is 0, not
    // the 99 that kPlane starts with.
    EXPECT_EQ(m_Cart->GetMaxRowIndex(), 0u);
}
}
}

namespace CartTests
{
namespace
{
class CartScripts : public CartTest
{
protected:
    void SetUp() override
    {
        CartTest::SetUp();
        // The global is bound to this one cart object. A test that calls Build again has to set a
        // global anew, because the old handle then stands for a destroyed cart.
        SetGlobal("cart", m_Cart.get());
    }
};

TEST_F(CartScripts, MethodsAnswerWhatTheCartHolds)
{
    // The table is checked both ways: each listed name must be a function, and no other function
    // may appear unless its name starts with two underscores. Scripts depend on the exact spelling
    // of the names, so adding a method to the binding means adding it here. The select counts show
    // that the setters return nothing, not even nil.
    Run(R"(
        local names = {'IsMoving', 'IsMovingForward', 'IsMovingLocked', 'SetMovingLocked', 'MoveToRow',
            'MoveToNextPart', 'GetCurrentWaypoint', 'GetKitchenCabinTranstionProgress',
            'SetLimitMinWaypointByName', 'SetLimitMinWaypointByRowNr', 'RemoveLimitMinWaypoint',
            'SetLimitMaxWaypointByName', 'SetLimitMaxWaypointByRowNr', 'RemoveLimitMaxWaypoint'}
        local meta = getmetatable(cart)
        assert(meta.__type == 'Skyhaul::Cart')
        local listed = {}
        for _, name in ipairs(names) do
            assert(type(meta[name]) == 'function', name)
            listed[name] = true
        end
        for name, value in pairs(meta) do
            assert(listed[name] or name:sub(1, 2) == '__' or type(value) ~= 'function', name)
        end
        assert(cart.GetKitchenCabinTransitionProgress == nil)

        assert(cart:IsMoving() == false and cart:IsMovingForward() == true and cart:IsMovingLocked() == false)
        local w = cart:GetCurrentWaypoint()
        assert(getmetatable(w).__type == 'Skyhaul::Waypoint' and w:GetPosition().z == 10)
        assert(cart:GetKitchenCabinTranstionProgress() == 0)
        assert(select('#', cart:MoveToRow(2)) == 0)
        assert(cart:IsMoving() == true and cart:IsMovingForward() == true)
        assert(cart:GetCurrentWaypoint():GetPosition().z == 9)
        assert(select('#', cart:SetMovingLocked(true)) == 0 and cart:IsMovingLocked() == true)
        cart:SetLimitMinWaypointByName('Pantry')
        cart:SetLimitMaxWaypointByRowNr(3)
    )");
    // The limits are accepted although the cart is still on its way to row 0, outside them.
    EXPECT_EQ(m_Cart->GetMinRowIndex(), 4u);
    EXPECT_EQ(m_Cart->GetMaxRowIndex(), 5u);
    Run("cart:RemoveLimitMinWaypoint(); cart:RemoveLimitMaxWaypoint(); cart:SetMovingLocked(false)");
    EXPECT_EQ(m_Cart->GetMinRowIndex(), 0u);
    EXPECT_EQ(m_Cart->GetMaxRowIndex(), 6u);

    Run("cart:MoveToRow(3)");
    // Two short frames, 0.04 s of a 0.4 s leg, keep the progress strictly between its ends.
    m_Cart->Update(0.02f);
    m_Cart->Update(0.02f);
    Run("local p = cart:GetKitchenCabinTranstionProgress(); assert(p > 0 and p < 1)");

    m_Cart->SetMovingLocked(false);
    PlaceAt(1);
    Run("cart:MoveToNextPart()");
    EXPECT_EQ(m_Cart->GetTargetWaypoint(), At(4));
    Run("cart:SetLimitMaxWaypointByName('Pantry'); cart:SetLimitMinWaypointByRowNr(1)");
    EXPECT_EQ(m_Cart->GetMaxRowIndex(), 4u);
    EXPECT_EQ(m_Cart->GetMinRowIndex(), 2u);

    Build({});
    // Build has just destroyed the cart behind the first global, so the empty one gets its own.
    // Its missing waypoint arrives in the script as nil.
    SetGlobal("empty", m_Cart.get());
    Run("assert(empty:GetCurrentWaypoint() == nil); empty:MoveToRow(0); assert(empty:IsMoving() == false)");
}

TEST_F(CartScripts, ArgumentMismatchesAreRefused)
{
    // Lua's own loose conversions do not apply to flags: neither 1 nor 'true' passes as a bool.
    // Parameter 1 is the first one after the cart itself.
    const struct
    {
        const char* script;
        const char* type;
    } cases[] = {
        {"cart:SetMovingLocked(1)", "bool"},
        {"cart:SetMovingLocked('true')", "bool"},
        {"cart:MoveToRow('row')", "int"},
        {"cart:MoveToRow({})", "int"},
        {"cart:SetLimitMinWaypointByName({})", "const char*"},
        {"cart:SetLimitMaxWaypointByName(nil)", "const char*"},
        {"cart:SetLimitMinWaypointByRowNr(true)", "int"},
        {"cart:SetLimitMaxWaypointByRowNr()", "int"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Fail(c.script),
                  std::string("Lua parameter mismatch: parameter number 1, expected of type \"") + c.type +
                      "\"");
    }
    // Called with a dot, the method gets no cart, and that fails with a different message,
    // prefixed by the chunk name and line.
    EXPECT_EQ(Fail("cart.IsMoving()"), "[string \"cart\"]:1: Failed to cast table");
    EXPECT_FALSE(m_Cart->IsMovingLocked());
    EXPECT_FALSE(m_Cart->IsMoving());
    // The maximum is still the untouched 99, so a refused call stopped before it reached the cart.
    EXPECT_EQ(m_Cart->GetMaxRowIndex(), 99u);
}

TEST_F(CartScripts, HandleOfADestroyedCartFails)
{
    // The method is fetched while the cart exists, so the later failure comes from the call on the
    // dead handle and not from looking up the name.
    Run("saved = cart; isMoving = cart.IsMoving");
    m_Cart.reset();
    EXPECT_EQ(Fail("isMoving(saved)"), "[string \"cart\"]:1: Failed to cast table");
}

TEST_F(CartScripts, TheControllerIsNamedAndInitialisedWithTheCart)
{
    Run(R"(
        calls = {}
        controller = {
            Init = function(self, object) calls[#calls + 1] = {self = self, object = object} end,
            Enable = function() calls[#calls + 1] = 'Enable' end,
            Disable = function() calls[#calls + 1] = 'Disable' end,
        }
        bare = {}
    )");
    // Pushes the table on the Lua stack, where the index -1 in the next line picks it up; the two
    // lines belong together.
    lua_getglobal(L(), "controller");
    m_Cart->SetController(Orvane::LuaObject(m_State.get(), -1, true));
    lua_getglobal(L(), "bare");
    // This cart has no waypoints, and its controller has no Init: both must be accepted without an
    // error, and the name is still written into the table.
    Cart other;
    other.SetController(Orvane::LuaObject(m_State.get(), -1, true));
    EXPECT_TRUE(m_Errors.empty());
    // A single entry in calls means that Init ran once, and that setting a controller runs neither
    // Enable nor Disable.
    Run(R"(
        assert(#calls == 1)
        assert(calls[1].self == controller and calls[1].object == cart)
        assert(controller.ApparatusName == 'Cart' and bare.ApparatusName == 'Cart')
    )");
}
}
}
