// The game context's construction, Init, update and teardown orders, seen through the stand-ins of the
// components that have not landed yet and the managers list.
#include "Src/sh_GameContext.h"

#include "Core/Render/RenderObject/sh_ResourceObj.h"
#include "Core/Render/sh_RenderData.h"
#include "Core/Render/sh_RenderDataManager.h"
#include "Core/Render/sh_RenderStateHooks.h"
#include "Src/Flight/sh_FlightState.h"

#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/ChallengeRig.h"
#include "Src/Network/Privacy/sh_PrivacyAdmob.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Profile/sh_ProfileManager.h"
#include "Src/Quests/EventManagerRig.h"
#include "Src/Quests/sh_DailyQuestManager.h"
#include "Src/Quests/sh_NimbrelEventManager.h"
#include "Src/Quests/sh_NimbrelRewardManager.h"
#include "Src/ScopedUserDefaults.h"
#include "Src/Social/sh_FriendsManager.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/TournamentRig.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/sh_GameConfigs.h"
#include "Src/sh_GameData.h"
#include "Src/sh_GameManager.h"
#include "Src/sh_Manager.h"
#include "Src/Shop/sh_RefundManager.h"
#include "Src/sh_StateChanger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Fails unless the log holds the calls in this order, others allowed between them.
void ExpectInOrder(const std::vector<std::string>& expected)
{
    // One forward scan matches expected as a subsequence of the log: next moves on only when the
    // entry it points at turns up. With expected {A, B} and a log of B, A, the B comes too early
    // to count, next stops at 1 and the failure names B. An empty expected list passes with any
    // log.
    const std::vector<std::string>& calls = Skyhaul::StandInLog::GetCalls();
    size_t next = 0;
    for (const std::string& call : calls)
        if (next < expected.size() && call == expected[next])
            ++next;
    // On success next is one past the last entry, so the message indexes expected only after
    // checking the bound.
    EXPECT_EQ(next, expected.size()) << "missing or out of order: "
                                     << (next < expected.size() ? expected[next] : std::string());
}

// The managers list's position of the class's member; Init, Update and teardown follow the list.
template <typename T> size_t ListIndex()
{
    // The dynamic_cast matches T or a class derived from it, and the first match wins. When no
    // entry matches, the result is the list's size, which is no valid index.
    const auto& list = Skyhaul::Manager::GetList();
    for (size_t i = 0; i < list.size(); ++i)
        if (dynamic_cast<T*>(list[i].get()))
            return i;
    return list.size();
}

class GameContextOrderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Skyhaul::StateChanger::ResetStates();
        Skyhaul::StandInLog::Clear();
    }
    void TearDown() override
    {
        Skyhaul::StateChanger::ResetStates();
        Skyhaul::Nimbrel_Helper::ResetAnswers();
    }
    // As a fixture member it is built before SetUp and destroyed after TearDown, so it spans the
    // whole life of the contexts that the tests create as locals.
    TestSupport::ScopedUserDefaults m_UserDefaults;
};

TEST_F(GameContextOrderTest, ContextRunsItsComponentsInTheirFixedOrders)
{
    // The bridge's client, whose event module the event manager listens to once initialised.
    TestSupport::MemoryPlatform platform;
    TestSupport::NullManagerListener listener;
    // Declared before the context, so the client is still alive while the context is torn down,
    // even if the test leaves early on a failed ASSERT.
    Nimbrel::Manager client(&listener, platform);
    // The client has to be in place before Init, the step at which the event manager starts to
    // listen to its event module.
    Skyhaul::Nimbrel_Helper::SetManager(&client);
    // Puts an event straight into the client's module, as a change on that side would. Whether the
    // event manager then knows the id shows whether it is listening: "before" must be missed and
    // "after" must be found.
    const auto addEvent = [&client](const char* id) {
        client.GetModule<Nimbrel::Modules::Event>()->AddOrUpdate(
            {{{"eid", id}, {"code", 5}, {"action", 1}, {"flag", "coins"}, {"value", 1}}});
    };
    auto context = std::make_unique<Skyhaul::GameContext>(0, nullptr);
    EXPECT_EQ(Skyhaul::GameContext::GetInstance(), context.get());
    // Kept in a local because the same object is asked again after Init: construction publishes
    // it, and Init registers it as an event handler.
    Skyhaul::AchievementManager* achievements = Skyhaul::AchievementManager::GetInstance();
    ASSERT_NE(achievements, nullptr) << "published by the constructor";
    EXPECT_FALSE(achievements->IsRegisteredAsEventHandler()) << "until Init";
    ASSERT_NE(context->GetDailyQuestManager(), nullptr);
    EXPECT_FALSE(context->GetDailyQuestManager()->IsRegisteredAsEventHandler()) << "until Init";
    ASSERT_NE(Skyhaul::FriendsManager::GetInstance(), nullptr) << "published by the constructor";
    EXPECT_FALSE(Skyhaul::FriendsManager::GetInstance()->IsRegisteredAsEventHandler()) << "until Init";
    Skyhaul::TournamentManager* tournaments = Skyhaul::TournamentManager::GetInstance();
    ASSERT_NE(tournaments, nullptr) << "published by the constructor";
    EXPECT_FALSE(tournaments->IsRegisteredAsEventHandler()) << "until Init";
    ASSERT_NE(Skyhaul::OfferManager::GetInstance(), nullptr) << "published by the constructor";
    EXPECT_FALSE(Skyhaul::OfferManager::GetInstance()->IsRegisteredAsEventHandler()) << "until Init";
    ASSERT_NE(context->GetRefundManager(), nullptr);
    EXPECT_FALSE(context->GetRefundManager()->IsRegisteredAsEventHandler()) << "until Init";
    // SetUp emptied the log, so both entries stem from the construction above.
    ExpectInOrder({"ChallengeManager::ChallengeManager()", "PrivacyAdmob::PrivacyAdmob()"});
    ASSERT_EQ(Skyhaul::Manager::GetList().size(), 4u);
    // The reward manager is made right after the event manager: the list's Init, Update and Deinit
    // reach it next.
    EXPECT_EQ(ListIndex<Skyhaul::NimbrelEventManager>() + 1, ListIndex<Skyhaul::NimbrelRewardManager>());
    addEvent("before");
    EXPECT_EQ(Skyhaul::Manager::Find<Skyhaul::NimbrelEventManager>()->FindEvent("before"), nullptr)
        << "not listening before Init";
    ASSERT_NE(Skyhaul::GameData::GetInstance(), nullptr);
    EXPECT_NE(Skyhaul::GameManager::GetInstance(), nullptr);
    EXPECT_NE(Skyhaul::GameConfigs::GetInstance(), nullptr);
    ASSERT_NE(context->GetProfileManager(), nullptr);
    EXPECT_EQ(Skyhaul::ProfileManager::GetInstance(), context->GetProfileManager());
    // Gives Init something to erase: the 500 coins must read 0 afterwards, which a balance that
    // started at 0 could not show.
    Skyhaul::GameData::GetInstance()->SetCoins(500, true);

    // Drops the constructor's entries so that the next order check sees Init's calls alone.
    Skyhaul::StandInLog::Clear();
    EXPECT_FALSE(Skyhaul::GameContext::IsInitialised());
    context->Init();
    EXPECT_TRUE(Skyhaul::GameContext::IsInitialised());
    EXPECT_EQ(Skyhaul::GameData::GetInstance()->GetCoins(), 0) << "the player data is reset";
    EXPECT_EQ(Skyhaul::GameData::GetInstance()->GetLocationCount(), 1);
    EXPECT_TRUE(achievements->IsRegisteredAsEventHandler());
    EXPECT_TRUE(context->GetDailyQuestManager()->IsRegisteredAsEventHandler());
    EXPECT_TRUE(Skyhaul::FriendsManager::GetInstance()->IsRegisteredAsEventHandler());
    EXPECT_TRUE(tournaments->IsRegisteredAsEventHandler());
    EXPECT_TRUE(Skyhaul::OfferManager::GetInstance()->IsRegisteredAsEventHandler());
    EXPECT_TRUE(context->GetRefundManager()->IsRegisteredAsEventHandler());
    ExpectInOrder({"ChallengeManager::Init()", "PrivacyAdmob::Init()"});
    addEvent("after");
    EXPECT_NE(Skyhaul::Manager::Find<Skyhaul::NimbrelEventManager>()->FindEvent("after"), nullptr);
    EXPECT_EQ(context->GetTouchActionIds().held, 49);
    EXPECT_EQ(context->GetTouchActionIds().pressed, 43);
    EXPECT_EQ(context->GetTouchActionIds().released, 44);

    Skyhaul::StandInLog::Clear();
    context->Update(0.5f);
    // The time step is part of the logged text, so this match also shows that the context hands
    // its 0.5 on unchanged.
    ExpectInOrder({"ChallengeManager::Update(0.5)"});

    Skyhaul::StandInLog::Clear();
    // Destroys the context in mid-test, while the client is still set and alive, so that the state
    // left behind can be examined.
    context.reset();
    // The instances are published as plain pointers. Teardown has to clear them, or a later
    // GetInstance would hand out a destroyed object.
    EXPECT_EQ(Skyhaul::GameContext::GetInstance(), nullptr);
    EXPECT_EQ(Skyhaul::TournamentManager::GetInstance(), nullptr);
    EXPECT_FALSE(Skyhaul::GameContext::IsInitialised());
    EXPECT_TRUE(Skyhaul::Manager::GetList().empty());
    EXPECT_EQ(Skyhaul::GameData::GetInstance(), nullptr);
    EXPECT_EQ(Skyhaul::GameManager::GetInstance(), nullptr);
    EXPECT_EQ(Skyhaul::GameConfigs::GetInstance(), nullptr);
    EXPECT_EQ(Skyhaul::ProfileManager::GetInstance(), nullptr);
    // The module's lists held the event manager's listeners weakly: they went with it.
    addEvent("gone");
    // The client is a local of this test, so the helper must let go of its address before the
    // scope ends.
    Skyhaul::Nimbrel_Helper::SetManager(nullptr);
    EXPECT_EQ(Skyhaul::OfferManager::GetInstance(), nullptr);
    EXPECT_EQ(Skyhaul::AchievementManager::GetInstance(), nullptr);
}

// The context hands back the same location context while the location stays the same, and the one
// made last is the current one.
TEST_F(GameContextOrderTest, LocationContextIsKeptPerLocation)
{
    Skyhaul::GameContext context(0, nullptr);
    Skyhaul::LocationContext* first = context.GetOrCreateLocationContext(1);
    EXPECT_EQ(context.GetOrCreateLocationContext(1), first);
    Skyhaul::LocationContext* second = context.GetOrCreateLocationContext(2);
    // Asking for location 2 makes its context current without a separate call. The test doesn't
    // touch first after this point.
    EXPECT_EQ(context.GetLocationContext(), second);
    // The second call finds nothing left to release and must be harmless.
    context.ReleaseLocationContext();
    context.ReleaseLocationContext();
    EXPECT_EQ(context.GetLocationContext(), nullptr);
}

// Goes from empty managers to one tournament in location 3 and one challenge, and checks what the
// context answers at each step.
TEST_F(GameContextOrderTest, TournamentAndChallengeAnswersReachTheScriptMethods)
{
    Skyhaul::GameContext context(0, nullptr);
    // The answers for "nothing there" differ by method: false for the tournament, level 0 for its
    // playing level, but -1 for the challenge's.
    EXPECT_FALSE(context.IsActiveTournamentInLocation(3));
    EXPECT_EQ(context.GetTournamentPlayingLevel(3), 0);
    EXPECT_EQ(context.GetChallengePlayingLevel(), -1);

    EXPECT_FALSE(context.PlayerMeetsTournamentRequirements(3)) << "no tournament";
    // The rig works on the manager that the context's constructor published, so what it places is
    // what the context's methods see.
    TestSupport::TournamentRig tourneys(*Skyhaul::TournamentManager::GetInstance());
    TestSupport::TournamentRig::Competition week;
    week.location = 3;
    week.lid = "trn_3_week";
    week.section = {{"min_level_unlocked", 5}};
    tourneys.Place(week);
    EXPECT_TRUE(context.IsActiveTournamentInLocation(3));
    EXPECT_EQ(context.GetTournamentPlayingLevel(3), 1) << "not joined yet";
    // The level is stored under the tournament's lid, not its location; the context gets from
    // location 3 to "trn_3_week" and then reads 12 instead of the 1 given before joining.
    Skyhaul::TournamentManager::SetPlayingLevel("trn_3_week", 12);
    EXPECT_EQ(context.GetTournamentPlayingLevel(3), 12);
    // The tournament asks for stars on level 5 of the location.
    Skyhaul::GameData& data = *Skyhaul::GameData::GetInstance();
    // Three stars on each of levels 1 to 4 make 12 in total, and the requirement of 5 is still not
    // met: the sum doesn't count, level 5 itself does.
    for (int32_t level = 1; level <= 4; ++level)
        data.SetLevelStars(3, level, 3);
    EXPECT_FALSE(context.PlayerMeetsTournamentRequirements(3));
    // A single star on level 5 is enough.
    data.SetLevelStars(3, 5, 1);
    EXPECT_TRUE(context.PlayerMeetsTournamentRequirements(3));
    EXPECT_FALSE(context.IsActiveTournamentInLocation(4));

    Skyhaul::ChallengeManager* challenges = Skyhaul::ChallengeManager::GetInstance();
    ASSERT_NE(challenges, nullptr);
    ASSERT_NE(challenges->AddChallenge(
                  TestSupport::ChallengeBoard("ch-7", {{"cid", 7}, {"locations", {3}}}, 0, 2000000000000)),
              nullptr);
    challenges->SelectChallenge("ch-7");
    // The answer is the selected challenge's cid, here 7, and not its location, 3.
    EXPECT_EQ(context.GetChallengePlayingLevel(), 7);
}

// Render data is filed under the state current when it was made; leaving a flight drops the flight's.
TEST_F(GameContextOrderTest, RenderDataFollowsTheStateChangerAndTheFlightReleasesItsOwn)
{
    using KettleCore::Render::RenderData;
    // Held by pointer because the test destroys it before the end, to look at the render hooks
    // afterwards.
    auto context = std::make_unique<Skyhaul::GameContext>(0, nullptr);
    KettleCore::Render::RenderDataManager* manager = context->GetRenderDataManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(KettleCore::Render::GetRenderDataManager(), manager);

    // A state that no application numbered leaves under -1.
    Skyhaul::FlightState flight(nullptr, nullptr, context.get());
    // Two separate objects serve as keys, so each one's data can be looked up on its own after the
    // flight has left.
    KettleCore::Render::ResourceObj flightModel("FlightModel", nullptr);
    KettleCore::Render::ResourceObj menuModel("MenuModel", nullptr);
    // The id must be set before AddRenderData, which takes no state argument and files under the
    // current one: -1 for the flight's data, 2 for the menu's.
    Skyhaul::StateChanger::SetCurrentStateId(flight.GetStateId());
    EXPECT_EQ(KettleCore::Render::GetCurrentStateId(), flight.GetStateId());
    manager->AddRenderData(&flightModel, new RenderData());
    Skyhaul::StateChanger::SetCurrentStateId(2);
    manager->AddRenderData(&menuModel, new RenderData());

    // The current state is 2 by now, so Leave has to release by the flight's own id. Going by the
    // current id would drop the menu's data and keep the flight's.
    flight.Leave();
    EXPECT_EQ(manager->FindRenderData(&flightModel, nullptr, false, false), nullptr);
    EXPECT_NE(manager->FindRenderData(&menuModel, nullptr, false, false), nullptr);

    context.reset();
    EXPECT_EQ(KettleCore::Render::GetRenderDataManager(), nullptr);
    // The state changer was last set to 2, so the 0 is what the render side answers once no hook
    // is installed.
    EXPECT_EQ(KettleCore::Render::GetCurrentStateId(), 0) << "the hook goes with the context";
}
}
