// The friends manager: the service's friend list and the configuration's reward table read from
// outside input, and the collect of a friend's reward through the bridge to the local peer.
#include "Src/Social/sh_FriendsManager.h"

#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/BridgeFixture.h"
#include "Src/Offers/OfferScriptsRig.h"
#include "Src/Offers/sh_OfferData.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::FriendsManager;

// Counts the friends manager's updates for as long as it exists: the constructor registers and
// subscribes, and the destructor takes the handler off again.
class UpdatesHeard : public Skyhaul::EventHandler
{
public:
    UpdatesHeard() : EventHandler("UpdatesHeard")
    {
        RegisterAsEventHandler();
        SubscribeToEvent(FriendsManager::kUpdatedEvent);
    }
    ~UpdatesHeard() override { UnregisterAsEventHandler(); }
    // The event is not examined, since this handler subscribes to a single kind.
    int32_t HandleEvent(const Orvane::CEvent&) override
    {
        ++count;
        return 1;
    }
    int count = 0;
};

// The avatar is derived from the index, so Friend(2, "Bo", true, 15) has avatar 3 and is listed as
// "2:Bo:c:15:3: ".
json Friend(int index, const char* nick, bool claimed, int reward)
{
    return {{"nick", nick},
            {"isRewardClaimed", claimed},
            {"reward", reward},
            {"avatarId", index + 1},
            {"index", index}};
}

// The entry is taken by value, here and in With, so the anna and bo that the cases share stay as
// they were.
json Without(json entry, const char* key)
{
    entry.erase(key);
    return entry;
}

json With(json entry, const char* key, json value)
{
    entry[key] = std::move(value);
    return entry;
}

class FriendsManagerTest : public TestSupport::BridgeFixture
{
protected:
    void SetUp() override
    {
        BridgeFixture::SetUp();
        m_Updates = std::make_unique<UpdatesHeard>();
        FriendsManager::SetInstance(&m_Friends);
        // Five rewards mean five invitation slots, the number from which the available invitations
        // in the cases below are counted.
        Configure({{"referrerRewards", {5, 10, 15, 20, 25}}, {"refereeRewardLevel", 6}});
    }
    void TearDown() override
    {
        // The instance points at a member of this fixture, so it is cleared before that member is
        // destroyed. The listener is then removed while the base fixture is still up, the reverse
        // of SetUp.
        FriendsManager::SetInstance(nullptr);
        m_Updates.reset();
        BridgeFixture::TearDown();
    }
    // The manager takes its table from the game configuration, so the new one has to be set before
    // LoadConfig is called.
    void Configure(json config)
    {
        Skyhaul::GameData::SetGameConfig(config);
        m_Friends.LoadConfig();
    }
    // "index:nick:claimed:reward:avatar:facebook" per friend.
    std::string Listed() const
    {
        std::string text;
        for (const auto& [index, record] : m_Friends.GetFriends())
            text += std::to_string(index) + ":" + record.nick + ":" + (record.isRewardClaimed ? "c" : "u") +
                    ":" + std::to_string(record.reward) + ":" + std::to_string(record.avatarId) + ":" +
                    record.facebookId + " ";
        return text;
    }

    FriendsManager m_Friends;
    std::unique_ptr<UpdatesHeard> m_Updates;
};

TEST_F(FriendsManagerTest, TheFriendListReplacesTheOldOneAndSkipsWhatItCannotRead)
{
    const json anna = Friend(0, "Anna", false, 5);
    const json bo = Friend(2, "Bo", true, 15);
    const struct
    {
        const char* name;
        json reply;
        // In the case of a repeated index, With changes nothing but the index of bo, so Bo
        // replaces Anna at 0 and keeps avatar 3.
        std::string listed;
        int unclaimed;
        // The five slots less the friends listed: two friends leave 3. An entry that was skipped
        // takes no slot, so Bo alone leaves 4.
        int available;
    } cases[] = {
        {"two friends of five slots", {{"friends", {anna, bo}}}, "0:Anna:u:5:1: 2:Bo:c:15:3: ", 1, 3},
        {"an object's members", {{"friends", {{"b", bo}, {"a", anna}}}}, "0:Anna:u:5:1: 2:Bo:c:15:3: ", 1, 3},
        {"a facebook id",
         {{"friends", json::array({With(anna, "facebookId", "fb7")})}},
         "0:Anna:u:5:1:fb7 ",
         1,
         4},
        {"a facebook id that is no text",
         {{"friends", json::array({With(anna, "facebookId", 7)})}},
         "0:Anna:u:5:1: ",
         1,
         4},
        {"a later entry of the same index",
         {{"friends", {anna, With(bo, "index", 0)}}},
         "0:Bo:c:15:3: ",
         1,
         4},
        {"no friends", json::object(), "", 0, 5},
        {"friends that are a text", {{"friends", "Anna"}}, "", 0, 5},
        {"a reply that is no object", json::array({anna}), "", 0, 5},
        {"an entry without a nick", {{"friends", {Without(anna, "nick"), bo}}}, "2:Bo:c:15:3: ", 0, 4},
        {"an entry without an index", {{"friends", {Without(anna, "index"), bo}}}, "2:Bo:c:15:3: ", 0, 4},
        {"a claim flag that is no bool",
         {{"friends", {With(anna, "isRewardClaimed", 0), bo}}},
         "2:Bo:c:15:3: ",
         0,
         4},
        {"a reward that is a text", {{"friends", {With(anna, "reward", "5"), bo}}}, "2:Bo:c:15:3: ", 0, 4},
        {"an avatar that is missing", {{"friends", json::array({Without(anna, "avatarId")})}}, "", 0, 5},
        {"an entry that is no object", {{"friends", {7, bo}}}, "2:Bo:c:15:3: ", 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A friend at index 9 is listed first, so that each case also proves the old list is gone,
        // even when the reply holds nothing readable.
        m_Friends.OnFriendsReceived({{"friends", json::array({Friend(9, "Old", false, 1)})}});
        // Taken after the seeding, which announces an update of its own. The reply under test must
        // add exactly one more, whether or not any entry was accepted.
        const int heard = m_Updates->count;
        m_Friends.OnFriendsReceived(c.reply);
        EXPECT_EQ(Listed(), c.listed);
        EXPECT_EQ(m_Friends.GetUnclaimedRewardCount(), c.unclaimed);
        EXPECT_EQ(m_Friends.GetAvailableInvitations(), c.available);
        EXPECT_EQ(m_Updates->count, heard + 1);
    }
}

TEST_F(FriendsManagerTest, TheRewardTableAndRefereeLevelComeFromTheConfiguration)
{
    const struct
    {
        const char* name;
        json config;
        // An element that is no number keeps its place as 0, so later slots do not shift: "3",
        // null, 8 gives 0, 0, 8. A fraction is cut, 4.9 to 4, and a table that is an object gives
        // no slots.
        std::vector<int> rewards;
        int level;
    } cases[] = {
        {"an array", {{"referrerRewards", {3, 4.9, 8}}, {"refereeRewardLevel", 9}}, {3, 4, 8}, 9},
        {"elements that are no numbers", {{"referrerRewards", {"3", nullptr, 8}}}, {0, 0, 8}, 6},
        {"an object of rewards", {{"referrerRewards", {{"1", 5}}}, {"refereeRewardLevel", "9"}}, {}, 6},
        {"no keys", json::object(), {}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Six ones are loaded first, so a table that was added to or only partly overwritten would
        // show up in the count or the values.
        Configure({{"referrerRewards", {1, 1, 1, 1, 1, 1}}, {"refereeRewardLevel", 6}});
        Configure(c.config);
        std::vector<int> rewards;
        for (size_t slot = 0; slot < m_Friends.GetReferrerRewardCount(); ++slot)
            rewards.push_back(m_Friends.GetReferrerReward(static_cast<int32_t>(slot)));
        EXPECT_EQ(rewards, c.rewards);
        // The size of the table is the first index past its end. Like -1 below, it has to give 0
        // and not read outside the table.
        EXPECT_EQ(m_Friends.GetReferrerReward(static_cast<int32_t>(c.rewards.size())), 0)
            << "beyond the table";
        EXPECT_EQ(m_Friends.GetReferrerReward(-1), 0);
        EXPECT_EQ(m_Friends.GetRefereeRewardLevel(), c.level);
    }
}

TEST_F(FriendsManagerTest, TheListComesAtSessionOpenAndACollectPaysAndReportsOnce)
{
    // Anna's reward is already claimed and Bo's is open, so the list starts with one reward to
    // collect, worth 40.
    const json reply = {{"friends", {Friend(0, "Anna", true, 5), Friend(1, "Bo", false, 40)}}};
    StartPeer({{"results", {{{"command", "get-friends"}, {"result", reply}}}}});
    // The manager is initialised before the bridge starts, so it is ready when the session opens
    // and the list is requested.
    m_Friends.Init();
    StartBridge();
    // The reply arrives through the bridge while it is pumped. The test stops here if it does not
    // come, since the lines below look up friend 1.
    ASSERT_TRUE(PumpUntil([&] { return m_Friends.GetFriends().size() == 2; }));
    EXPECT_EQ(m_Friends.GetUnclaimedRewardCount(), 1);
    const int gems = m_Data->Data().GetGems();
    const int heard = m_Updates->count;

    m_Friends.ClaimReward(1);
    EXPECT_EQ(m_Data->Data().GetGems(), gems + 40);
    EXPECT_TRUE(m_Friends.GetFriends().at(1).isRewardClaimed);
    EXPECT_EQ(m_Friends.GetUnclaimedRewardCount(), 0);
    EXPECT_EQ(m_Updates->count, heard + 1);
    // Neither a second collect nor a friend the list does not hold pays or reports.
    for (int32_t index : {1, 0, 7})
        m_Friends.ClaimReward(index);
    EXPECT_EQ(m_Data->Data().GetGems(), gems + 40);
    EXPECT_EQ(m_Friends.GetUnclaimedRewardCount(), 0);
    // Asking for an unknown friend must not create an entry for it either.
    EXPECT_EQ(m_Friends.GetFriends().count(7), 0u);
    EXPECT_EQ(m_Updates->count, heard + 1);
    ASSERT_TRUE(PumpUntil([&] { return Telemetry().find("resource_reward") != std::string::npos; }));
    // The whole list of payloads is compared, so the three refused collects are also shown to have
    // sent no command to the peer.
    EXPECT_EQ(Payloads("claim-invited-friend-reward"), (std::vector<json>{{{"findex", 1}}}));
    const std::string events = Telemetry();
    // The fields are searched as literal text, so the compact spacing and the blank inside the
    // resource_id key are part of what has to match.
    for (const char* field : {R"("resource_id ":"GEMS")", R"("amount":40)", R"("referred_friend_no":1)",
                              R"("source_1":"SENDER")", R"("screen_type":"GENERAL")"})
        EXPECT_NE(events.find(field), std::string::npos) << field << " in " << events;
}

TEST_F(FriendsManagerTest, TheInviteOfferIsActiveWhileAnOfferOfItsTypeIsListed)
{
    // The check is static and is asked here before an offer manager has been set, so it has to
    // cope with there being none.
    EXPECT_FALSE(FriendsManager::IsInviteOfferActive()) << "no offer manager";
    Skyhaul::ServerManager server;
    Skyhaul::OfferManager offers;
    Skyhaul::OfferManager::SetInstance(&offers);
    TestSupport::OfferScriptsRig scripts(&offers);
    // Each call runs one more offer through the server and into the manager. The id differs
    // between calls, so the second offer is listed beside the first.
    const auto list = [&server, &offers](int32_t id, const char* type) {
        TestSupport::OfferScriptsRig::Run(server, offers,
                                          TestSupport::OfferScriptsRig::Offer(id, {{"typeName", type}}));
    };
    // An offer of another type shows that it is the type that counts, not merely having an offer
    // listed.
    list(3, "offer_starter");
    EXPECT_FALSE(FriendsManager::IsInviteOfferActive());
    list(4, FriendsManager::kInviteOfferType);
    EXPECT_TRUE(FriendsManager::IsInviteOfferActive());
    // The manager is a local of this test, so the instance is cleared before it goes out of scope;
    // the answer then has to fall back to false.
    Skyhaul::OfferManager::SetInstance(nullptr);
    EXPECT_FALSE(FriendsManager::IsInviteOfferActive());
}
}
