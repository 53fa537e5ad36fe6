// The plane seating the game's own passengers of location 1 in a small cabin on Mesa: the seat places
// the flight manager finds in the sample seat layout (tests/data/flight/SeatRow), the looks the plane
// picks for them under its neighbour and row rules, the type-1 fallback and required requests, the
// accessories and voice group of each seated passenger, and content it logs and skips.
#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_SpineRenderObject.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Render/sh_RenderDataManager.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Sound/ovSoundModule.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Sdk/Spine/SpineSkeleton.h"
#include "Sdk/Spine/SpineSkin.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/Passengers/sh_Passenger.h"
#include "Src/Flight/Passengers/sh_PassengerCharacterTables.h"
#include "Src/Flight/Passengers/sh_PassengerRenderer.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_FlightManager.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_Waypoint.h"
#include "Src/GameAssetsRig.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Sound/sh_AmbientMix.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_StateChanger.h"
#include "support/AudioOutput.h"
#include "support/HeadlessGL.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace PlanePassengersTests
{
namespace
{
using KettleCore::Render::ContainerRenderObject;
using KettleCore::Render::IRenderObject;
using KettleCore::Render::SpineRenderObject;
using Skyhaul::Passenger;
using Skyhaul::Plane;

const bool g_NullOutput = TestSupport::UseNullAudioOutput();

constexpr const char* kSeatResources = R"(<Resources>
    <Directory Path="Test\Seats\" ExplicitDir="True">
        <Layout2D Name="Layout2D:SeatGroup" FileName="SeatGroup"/>
        <Layout2D Name="Layout2D:SeatRow" FileName="SeatRow"/>
    </Directory>
</Resources>
)";
// The sample flight script's cabin: six rows of the default class 3, three seats a side.
constexpr int kRows = 6;
constexpr int kClass = 3;
// Row-wide seats of a class-3 row that have a place in the seat layout: 1 and 2 on side 0, 1 and 2 on
// side 1. Seat 3 of either side has none; the place without a class range ("Unclassed") has no seat.
const std::vector<int> kPlacedSeats = {1, 2, 4, 5};
const std::vector<int> kEmptySeats = {3, 6};

// A seed whose first draw of the C generator lies in the lowest quarter.
unsigned LowDrawSeed()
{
    for (unsigned seed = 1;; ++seed) {
        std::srand(seed);
        if (std::rand() < RAND_MAX / 4)
            return seed;
    }
}

std::string ReadTestFile(const char* name)
{
    std::ifstream file(std::string(SKYHAUL_TEST_DATA) + "flight/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class PlanePassengers : public testing::Test, protected TestSupport::HeadlessGameRig
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_GL.IsValid());
        m_GL.MakeCurrent();
        Skyhaul::StateChanger::ResetStates();
        m_Dir.WriteFile("Config/SeatTest.res", kSeatResources);
        m_Dir.WriteFile("Test/Seats/SeatRow.2dl", ReadTestFile("SeatRow.2dl"));
        m_Dir.WriteFile("Test/Seats/SeatGroup.2dl", ReadTestFile("SeatGroup.2dl"));
        WriteOverrides();
        ASSERT_NO_FATAL_FAILURE(SetUpGame());
        LoadGroups({{"Config/ResourceList_SyncLoad.res", "ResourcesSync"},
                    {"Config/ResourceList.res", "Resources"},
                    {"Environments/Location_01/Characters/ResourceList.res", "Loc01_ResourcesCharacters"},
                    {"Environments/Location_01/Resources.res", "Loc01_Resources"},
                    {"Config/SeatTest.res", "SeatTest"}});
        m_Sound.SetContext(nullptr, &m_SoundDispatcher);
        m_Sound.Init();
        m_Sound.StopTicker();
        m_RenderData = std::make_unique<KettleCore::Render::RenderDataManager>();

        m_GameContext = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        m_GameContext->Init();
        m_GameContext->SetGameplayManager(&m_Gameplay);
        m_GameContext->GetScriptManager()->EnterFlightEnvironment();
        m_GameContext->GetOrCreateLocationContext(1);
        TestSupport::LogCapture setUpLog;
        m_Flight = std::make_unique<Skyhaul::FlightManager>();
        m_Flight->Setup(m_GameContext.get(), nullptr);
        // The sample script builds the plane: its rows, classes, seat counts, stops and seat grid.
        m_Flight->Init();
        m_SetUpLog = setUpLog.Text();
        ASSERT_TRUE(Cabin().HasSeatGrid());
        auto* row = m_Resources->GetResource<Orvane::CResourceLayout2D>("Layout2D:SeatRow");
        ASSERT_TRUE(row && row->GetLayout());
        for (int r = 0; r < kRows; ++r) {
            m_Rows.push_back(std::make_unique<ContainerRenderObject>(
                row->GetLayout(), IRenderObject::Transform2D(), Vector3{0.0f, 0.0f, -1.2f * (r + 1), 0.0f},
                nullptr, KettleCore::Render::RenderObjectSettings::DesignSpace, true));
            m_Nodes.push_back(std::make_unique<KettleCore::Render::RenderDataNode>("Row"));
            KettleCore::Render::BuildRenderInstances(m_Rows.back().get(), m_Nodes.back().get());
            m_Flight->ParseSeatsLayout(m_Rows.back().get(), r);
        }
    }
    void TearDown() override
    {
        // The passengers hand their seats back to the containers, so they go first.
        m_Flight.reset();
        m_Nodes.clear();
        m_Rows.clear();
        if (m_GameContext) {
            Skyhaul::ScriptManager* scripts = m_GameContext->GetScriptManager();
            scripts->ClearFlightObjects();
            scripts->LeaveFlightEnvironment();
            scripts->ResumeGlobalEnvironment();
            m_GameContext->SetGameplayManager(nullptr);
        }
        m_GameContext.reset();
        m_RenderData.reset();
        m_Sound.Shutdown();
        TearDownGame();
        Skyhaul::StateChanger::ResetStates();
    }

    // Files of the test's folder that replace the game's before it starts; none by default.
    virtual void WriteOverrides() {}

    Plane& Cabin() { return *m_Flight->GetPlane(); }
    // The place at a row-wide seat of a class-3 row; null when the layout has none there.
    Passenger* Place(int row, int seat)
    {
        int32_t side = 0;
        int32_t inSide = 0;
        EXPECT_TRUE(Cabin().ToSideSeat(row, seat, side, inSide));
        return Cabin().GetSeatPassenger(row, kClass, side, inSide);
    }
    static std::string Skin(const Passenger* passenger)
    {
        return passenger && passenger->GetSpineAnimation() ? passenger->GetSkinName() : "";
    }
    // The attachment names of the skeleton's current skin at the slot, in the skin's order.
    static std::vector<std::string> Worn(const Passenger& passenger, const char* slot)
    {
        Orvane::CSpineAnimation* animation = passenger.GetSpineAnimation();
        const Spine::Skin* skin = animation->GetSkeleton()->GetSkin();
        std::vector<std::string> names;
        skin->GetAttachmentNames(animation->FindSlotIndex(slot), names);
        return names;
    }
    void SeatEveryone(int type = 0)
    {
        for (int row = 0; row < kRows; ++row)
            for (int seat : kPlacedSeats)
                EXPECT_TRUE(Cabin().GeneratePassenger(row, seat, type)) << row << " " << seat;
    }

    TestSupport::HeadlessGL m_GL;
    Orvane::CEventDispatcher m_SoundDispatcher;
    Orvane::CSoundModule m_Sound;
    std::unique_ptr<KettleCore::Render::RenderDataManager> m_RenderData;
    Skyhaul::GameplayManager m_Gameplay;
    std::unique_ptr<Skyhaul::GameContext> m_GameContext;
    std::vector<std::unique_ptr<ContainerRenderObject>> m_Rows;
    std::vector<std::unique_ptr<KettleCore::Render::RenderDataNode>> m_Nodes;
    std::unique_ptr<Skyhaul::FlightManager> m_Flight;
    // What the plane and the flight logged while they were made.
    std::string m_SetUpLog;
};

TEST_F(PlanePassengers, TheSeatLayoutsPlacesBecomePassengersAtTheirSeatsInEveryClassOfTheirRange)
{
    // Five places a row, the unclassed one among them, none of them drawn until someone sits there.
    EXPECT_EQ(Cabin().GetPassengersCount(), 5 * kRows);
    const struct
    {
        int seatClass;
        int side;
        int seat;
        const char* place;
    } cases[] = {
        {1, 0, 1, "Seat1A"}, {1, 1, 1, "Seat1B"}, {2, 0, 1, "Seat1A"}, {2, 0, 2, "Seat2A"},
        {2, 1, 2, "Seat2B"}, {3, 0, 2, "Seat2A"}, {3, 1, 1, "Seat1B"}, {3, 0, 3, nullptr},
    };
    for (int row : {0, 5})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(row) + " " + std::to_string(c.seatClass) + " " +
                         std::to_string(c.side) + " " + std::to_string(c.seat));
            Passenger* passenger = Cabin().GetSeatPassenger(row, c.seatClass, c.side, c.seat);
            if (!c.place) {
                EXPECT_EQ(passenger, nullptr);
                continue;
            }
            ASSERT_NE(passenger, nullptr);
            EXPECT_STREQ(passenger->GetRenderer()->GetPlaceholder()->GetName(), c.place);
            EXPECT_FALSE(passenger->GetRenderer()->GetPlaceholder()->IsVisible());
            EXPECT_EQ(passenger->GetRow(), row);
            EXPECT_EQ(passenger->GetWaypointIndex(), Cabin().FindWaypointByRowNr(row)->GetData()->index);
        }
    // One place per seat: the same passenger stands at its seat in all three classes.
    EXPECT_EQ(Cabin().GetSeatPassenger(2, 1, 1, 1), Cabin().GetSeatPassenger(2, 3, 1, 1));
}

TEST_F(PlanePassengers, ACabinIsSeatedWithDistinctSkinsPerRowAndNoNeighbourTwinsAtTheSameSeat)
{
    std::srand(61);
    const std::set<std::string> defaults = {"Anna", "Boris", "Chloe", "Dana", "Eli", "Fay", "Gus", "Ivy"};
    // Several levels, so that chance alone would have made twins of some neighbours.
    for (int level = 0; level < 5; ++level) {
        Cabin().RemovePassengers();
        Cabin().ResetForLevel();
        SeatEveryone();
        for (int row = 0; row < kRows; ++row) {
            SCOPED_TRACE(std::to_string(level) + " " + std::to_string(row));
            std::set<std::string> inRow;
            for (int seat : kPlacedSeats) {
                Passenger* passenger = Place(row, seat);
                ASSERT_NE(passenger, nullptr);
                const std::string skin = Skin(passenger);
                EXPECT_EQ(defaults.count(skin), 1u) << skin;
                EXPECT_TRUE(inRow.insert(skin).second) << skin << " twice in the row";
                if (row > 0)
                    EXPECT_NE(skin, Skin(Place(row - 1, seat))) << "seat " << seat;
                // The character's skeleton stands in the seat under the placeholder's entry, in the skin.
                SpineRenderObject* spine = passenger->GetRenderer()->GetSpineRenderObject();
                ASSERT_NE(spine, nullptr);
                EXPECT_EQ(spine->GetParentContainer(), m_Rows[row].get());
                const std::vector<IRenderObject*>& children = m_Rows[row]->GetChildren();
                EXPECT_EQ(std::count(children.begin(), children.end(), spine), 1);
                EXPECT_EQ(
                    std::count(children.begin(), children.end(), passenger->GetRenderer()->GetPlaceholder()),
                    0);
                EXPECT_EQ(passenger->GetCharacter(),
                          Cabin().GetCharacterTables().FindCharacter(passenger->GetSkinName()));
                EXPECT_TRUE(passenger->IsRegisteredAsEventHandler());
            }
            for (int seat : kEmptySeats)
                EXPECT_FALSE(Cabin().GeneratePassenger(row, seat, 0)) << seat;
        }
    }
}

TEST_F(PlanePassengers, ASeatedTravellerWearsTheRunningOccasionsPillowAndSpeaksInItsRowsGroup)
{
    std::srand(7);
    SeatEveryone();
    int travellers = 0;
    for (int row = 0; row < kRows; ++row)
        for (int seat : kPlacedSeats) {
            Passenger& passenger = *Place(row, seat);
            SCOPED_TRACE(passenger.GetSkinName());
            const bool traveller = std::string(passenger.GetCharacter()->resource->GetName()) ==
                                   "SpineAnim:Characters.Spine.Traveller";
            travellers += traveller;
            // "Everyday" is always running and picks its one group for every Traveller; the skeleton's
            // own skin of the name stays without it.
            const std::vector<std::string> neck = Worn(passenger, "neck");
            EXPECT_EQ(neck.size(), traveller ? 1u : 0u);
            Orvane::CSpineAnimation& animation = *passenger.GetSpineAnimation();
            const Spine::Skin* own = animation.FindSkin(passenger.GetSkinName());
            ASSERT_NE(own, nullptr);
            EXPECT_NE(animation.GetSkeleton()->GetSkin(), own);
            std::vector<std::string> ownNeck;
            if (traveller)
                own->GetAttachmentNames(animation.FindSlotIndex("neck"), ownNeck);
            EXPECT_TRUE(ownNeck.empty());

            // "Thanks" plays for a chance draw below 0.8; the line goes to the row's group.
            std::srand(LowDrawSeed());
            Skyhaul::AmbientMix::Get().rowLevels[static_cast<size_t>(row)] = 1.0f;
            passenger.PlaySound("Thanks");
            const Orvane::CSoundModule::Handle voice = passenger.GetVoice();
            ASSERT_TRUE(m_Sound.IsPlaying(voice));
            m_Sound.PauseGroup(Skyhaul::AmbientMix::kFirstRowGroup + row + 1);
            EXPECT_TRUE(m_Sound.IsPlaying(voice));
            m_Sound.PauseGroup(Skyhaul::AmbientMix::kFirstRowGroup + row);
            EXPECT_TRUE(m_Sound.IsPaused(voice));
            passenger.StopSound();
        }
    EXPECT_GT(travellers, 0);
}

TEST_F(PlanePassengers, TypeOneTakesTheBusinessSkinOnceAndThenFallsBackToTheDefaultType)
{
    std::srand(3);
    EXPECT_TRUE(Cabin().GeneratePassenger(0, 1, 1));
    EXPECT_EQ(Skin(Place(0, 1)), "PB_Grace");
    // The row has used its one business skin: the next type-1 passenger gets a default one.
    EXPECT_TRUE(Cabin().GeneratePassenger(0, 2, 1));
    const std::string fallback = Skin(Place(0, 2));
    EXPECT_NE(fallback, "PB_Grace");
    EXPECT_EQ(Cabin().GetCharacterTables().FindCharacter(fallback)->typeName, "Default");
    // The seat is taken now.
    EXPECT_FALSE(Cabin().GeneratePassenger(0, 2, 1));
    EXPECT_EQ(Skin(Place(0, 2)), fallback);
}

TEST_F(PlanePassengers, RowsKeepTheirUsedSkinsUntilTheLevelResetsAndRequestsRequiredSkipIvy)
{
    // Four seats, eight default skins: two rounds in row 0 use every one of them, then none is left.
    std::set<std::string> used;
    for (int round = 0; round < 2; ++round) {
        for (int seat : kPlacedSeats) {
            int32_t side = 0;
            int32_t inSide = 0;
            Cabin().ToSideSeat(0, seat, side, inSide);
            // Ivy's character makes no requests, so she only sits where they are not required.
            ASSERT_TRUE(Cabin().AddPassenger(0, 0, inSide, side, round == 0)) << round << " " << seat;
            used.insert(Skin(Place(0, seat)));
        }
        if (round == 0)
            EXPECT_EQ(used.count("Ivy"), 0u);
        Cabin().RemovePassengers();
        EXPECT_EQ(Place(0, 1)->GetSpineAnimation(), nullptr);
        EXPECT_FALSE(Place(0, 1)->IsRegisteredAsEventHandler());
    }
    EXPECT_EQ(used.size(), 8u);
    {
        TestSupport::LogCapture log;
        EXPECT_FALSE(Cabin().GeneratePassenger(0, 1, 0));
        EXPECT_TRUE(log.Contains("Looks like there are not enough different passenger skins to fill up row. "
                                 "(Passenger type: Default)"))
            << log.Text();
    }
    // Another row has its own skins; the level's reset gives row 0 its skins back.
    EXPECT_TRUE(Cabin().GeneratePassenger(1, 1, 0));
    Cabin().ResetForLevel();
    EXPECT_TRUE(Cabin().GeneratePassenger(0, 1, 0));
}

TEST_F(PlanePassengers, TheScriptsHearOfEveryLookWithItsNineValuesAndOfTheirRemoval)
{
    std::srand(5);
    ASSERT_TRUE(Cabin().GeneratePassenger(3, 5, 0));
    const Passenger* passenger = Place(3, 5);
    EXPECT_EQ(Eval("#PassengerSystem.passengers"), "1");
    EXPECT_EQ(Eval("PassengerSystem.passengers[1].row .. ' ' .. PassengerSystem.passengers[1].side .. ' ' .. "
                   "PassengerSystem.passengers[1].seat"),
              "3 1 2");
    EXPECT_EQ(Eval("PassengerSystem.passengers[1].skin"), passenger->GetSkinName());
    EXPECT_EQ(Eval("PassengerSystem.passengers[1].requestsEnabled"),
              passenger->GetCharacter()->requestsEnabled ? "true" : "false");
    for (const char* field : {"spineObject", "animation", "handler", "passenger"})
        EXPECT_EQ(Eval(std::string("type(PassengerSystem.passengers[1].") + field + ")"), "userdata")
            << field;
    // The passenger handle speaks through its own table; the handler handle through the base's.
    EXPECT_EQ(Eval("type(PassengerSystem.passengers[1].passenger.PlaySound)"), "function");
    EXPECT_EQ(Eval("type(PassengerSystem.passengers[1].handler.SubscribeToEvent)"), "function");
    EXPECT_EQ(Eval("PassengerSystem.passengers[1].spineObject:GetAnimation() == "
                   "PassengerSystem.passengers[1].animation"),
              "true");
    Cabin().RemovePassengers();
    EXPECT_EQ(Eval("#PassengerSystem.passengers"), "0");
}

TEST_F(PlanePassengers, OnlyThePassengersOfTheCartsRowAndTheTwoAfterItAnimate)
{
    std::srand(9);
    SeatEveryone();
    Plane& plane = Cabin();
    plane.GetCart()->MoveToRow(1);
    for (int frame = 0; frame < 600 && plane.GetCart()->IsMoving(); ++frame)
        plane.Update(1.0f / 30.0f);
    ASSERT_EQ(plane.GetCurrentRowNr(), 1);
    const int cartIndex = plane.FindWaypointByRowNr(1)->GetData()->index;
    for (const auto& passenger : plane.GetPassengers()) {
        if (!passenger->GetSpineAnimation())
            continue;
        SpineRenderObject* spine = passenger->GetRenderer()->GetSpineRenderObject();
        const int index = passenger->GetWaypointIndex();
        EXPECT_EQ(spine->GetUpdateMesh(), index >= cartIndex && index <= cartIndex + 2) << index;
    }
}

// Content the plane meets in downloaded packages: each problem is logged, and the seat, the character
// or the group list is skipped while the flight goes on.
struct ContentCase
{
    const char* name;
    const char* file;
    const char* text;
    const char* logged;
    int type;
    // Whether seat 1 of row 0 still gets a look.
    bool seated;
};

class PlanePassengersContent : public PlanePassengers, public testing::WithParamInterface<ContentCase>
{
protected:
    void WriteOverrides() override { m_Dir.WriteFile(GetParam().file, GetParam().text); }
};

TEST_P(PlanePassengersContent, IsLoggedAndSkipped)
{
    std::srand(11);
    TestSupport::LogCapture log;
    EXPECT_EQ(Cabin().GeneratePassenger(0, 1, GetParam().type), GetParam().seated);
    EXPECT_TRUE(log.Contains(GetParam().logged) || m_SetUpLog.find(GetParam().logged) != std::string::npos)
        << m_SetUpLog << log.Text();
}

// Location 1's scene without the business passenger's skeleton, which its resources still declare.
constexpr const char* kSceneWithoutExecutive = R"(<Layout><Version>1.8</Version><Resources>
<Directory Path="Characters\Spine\" ExplicitDir="True">
<SpineAnim Name="SpineAnim:Characters.Spine.Traveller" FileName="Traveller"/>
<SpineAnim Name="SpineAnim:Characters.Spine.Youngster" FileName="Youngster"/>
<SpineAnim Name="SpineAnim:Characters.Spine.Executive" FileName="Executive"/>
</Directory></Resources><Objects>
<Object Type="SpineAnim" Name="Passengers/Traveller"><Properties>
<Asset Type="Asset">SpineAnim:Characters.Spine.Traveller</Asset></Properties></Object>
<Object Type="SpineAnim" Name="Passengers/Youngster"><Properties>
<Asset Type="Asset">SpineAnim:Characters.Spine.Youngster</Asset></Properties></Object>
</Objects></Layout>)";

const ContentCase kContentCases[] = {
    {"SkinsRunOut", "Environments/Location_01/Characters/PassengersList.xml",
     "<Passengers><Passenger Name=\"PB_Grace\"/></Passengers>",
     "Looks like there are not enough different passenger skins to fill up row. (Passenger type: Default)", 0,
     false},
    // The business passenger cannot be drawn, so type 1 falls back to a default skin.
    {"SkeletonNotInTheScene", "Environments/Location_01/Passengers.2dl", kSceneWithoutExecutive,
     "SpineAnimation not found SpineAnim:Characters.Spine.Executive", 1, true},
    {"GroupListOfUnknownType", "Characters/PassengerAccessories.xml",
     "<Accessories><Passenger Name=\"SpineAnim:Characters.Spine.Traveller\"><RandomGroups>"
     "<GroupList Name=\"Hats\" Type=\"Some\"><Group><Attachment Name=\"cap\" SlotName=\"hat\" "
     "SlotEntry=\"hat\"/></Group></GroupList></RandomGroups></Passenger></Accessories>",
     "Some name type incorrect", 0, true},
};
INSTANTIATE_TEST_SUITE_P(Content, PlanePassengersContent, testing::ValuesIn(kContentCases),
                         [](const testing::TestParamInfo<ContentCase>& info) { return info.param.name; });
}
}
