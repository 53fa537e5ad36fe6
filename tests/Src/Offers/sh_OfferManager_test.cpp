// The offer manager over the event bus, the server manager's offers and small offer scripts as
// resources. The scripts write what they are told into the global table "journal".
#include "Src/Offers/sh_OfferManager.h"

#include "Src/GameDataRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/OfferScriptsRig.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/sh_ServerManager.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Skyhaul::OfferManager;
using Skyhaul::StandInLog;
using TestSupport::OfferScriptsRig;

// Drives the offer manager by events, direct calls and frames, and reads the result from the
// script journal, the bridge log and the player data. Publish only makes an offer current in the
// server manager, while Run also sets it running, so the choice depends on whether the start
// itself is being checked. The journal lives in the current Lua state and the call log is global;
// the fixture's constructor empties both. Tests that look at a single step empty them again just
// before it.
constexpr const char* kJournalScript = "Script:Offers.Journal";
// Writes its calls, with the offer id it was created for, into the journal.
constexpr const char* kJournalModule = R"(
local M = {}
function M.Created(data, manager) M.id = data.id; journal[#journal + 1] = "Created " .. data.id end
function M.Removed() journal[#journal + 1] = "Removed " .. M.id end
function M.Tick(dt) journal[#journal + 1] = "Tick " .. M.id end
return M
)";

class OfferManagerTest : public testing::Test
{
protected:
    OfferManagerTest()
    {
        // The bridge and the server manager come before Init, and the journal table has to exist
        // before an offer script runs, since the modules append to it without creating it.
        // Clearing the log last leaves out the calls made here.
        Skyhaul::Nimbrel_Helper::SetInstance(&m_Bridge);
        m_Server = std::make_unique<Skyhaul::ServerManager>();
        OfferManager::SetInstance(&m_Offers);
        m_Offers.Init();
        m_Scripts.AddScript(kJournalScript, kJournalModule);
        Lua("journal = {}");
        StandInLog::Clear();
    }
    ~OfferManagerTest() override
    {
        // The offers go while their scripts, the server manager and the bridge are still there,
        // and the manager leaves the event bus before the instance is cleared.
        m_Offers.RemoveAllOffers();
        m_Offers.UnregisterAsEventHandler();
        OfferManager::SetInstance(nullptr);
        m_Server.reset();
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
    }

    static void Lua(const char* chunk)
    {
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        // A failed assertion here ends only this helper; the test is marked as failed but goes on.
        ASSERT_EQ(luaL_dostring(l, chunk), LUA_OK) << lua_tostring(l, -1);
    }
    static std::vector<std::string> Journal()
    {
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        std::vector<std::string> lines;
        lua_getglobal(l, "journal");
        // Reads upwards from 1 until the first entry that is no string. That entry is still on the
        // stack with the journal table below it, hence the two pops.
        for (lua_Integer i = 1; lua_rawgeti(l, -1, i) == LUA_TSTRING; ++i) {
            lines.emplace_back(lua_tostring(l, -1));
            lua_pop(l, 1);
        }
        lua_pop(l, 2);
        return lines;
    }
    static void Send(const char* name, int32_t id) { Skyhaul::EventHelper::SendEvent(name, "ID", id); }
    static void StartSession() { Skyhaul::EventHelper::SendEvent("SessionStarted", "Name", "Map"); }
    // The bridge's sends of the command so far.
    static size_t Sent(const std::string& command)
    {
        size_t count = 0;
        // The bracket and comma around the command keep longer names that contain it from
        // matching; each matching call adds 1.
        for (const std::string& call : StandInLog::GetCalls())
            count += call.find("(" + command + ",") != std::string::npos;
        return count;
    }
    static size_t EndedOfferRequests() { return Sent("get-ended-offers"); }
    // A current offer of the server manager, not yet run.
    void Publish(int32_t id, nlohmann::json data = nlohmann::json::object(),
                 const char* script = kJournalScript)
    {
        OfferScriptsRig::Publish(*m_Server, OfferScriptsRig::Offer(id, std::move(data), script));
    }
    void Run(int32_t id, nlohmann::json data = nlohmann::json::object(), const char* script = kJournalScript)
    {
        OfferScriptsRig::Run(*m_Server, m_Offers, OfferScriptsRig::Offer(id, std::move(data), script));
    }

    // Members are destroyed in reverse order, so the offer manager goes before the server manager,
    // scripts, bridge and game data it works with.
    TestSupport::GameDataRig m_Rig;
    Skyhaul::Nimbrel_Helper m_Bridge;
    OfferScriptsRig m_Scripts;
    std::unique_ptr<Skyhaul::ServerManager> m_Server;
    OfferManager m_Offers;
};

TEST_F(OfferManagerTest, ChangesWaitForTheSessionWhichRunsEveryCurrentOffer)
{
    Publish(7);
    // The change is only queued: neither the event nor the frame creates the offer while no
    // session has started. The session event then creates it at once, without a further Update,
    // and asks once for the ended offers.
    Send("OFFER_CHANGED", 7);
    m_Offers.Update(0.1f);
    EXPECT_FALSE(m_Offers.HasOffer(7));
    EXPECT_TRUE(Journal().empty());

    StartSession();
    EXPECT_TRUE(m_Offers.HasOffer(7));
    EXPECT_EQ(Journal(), std::vector<std::string>{"Created 7"});
    EXPECT_EQ(EndedOfferRequests(), 1u);
}

// Each queued change is processed on a frame of its own; the second replaces the first silently.
TEST_F(OfferManagerTest, AnOfferChangedTwiceIsCreatedTwiceOnTwoFramesWithoutRemoval)
{
    Publish(7);
    StartSession();
    // Drops the "Created 7" of the session start, so the journal holds only what the frames add.
    Lua("journal = {}");
    Send("OFFER_CHANGED", 7);
    Send("OFFER_CHANGED", 7);
    // A frame takes one change from the queue before it ticks, so the new module ticks on the
    // frame that creates it. The third frame finds the queue empty and only ticks, giving 2 + 2 +
    // 1 = 5 lines.
    m_Offers.Update(0.1f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Created 7", "Tick 7"}));
    m_Offers.Update(0.1f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Created 7", "Tick 7", "Created 7", "Tick 7"}));
    m_Offers.Update(0.1f);
    EXPECT_EQ(Journal().back(), "Tick 7");
    EXPECT_EQ(Journal().size(), 5u);
}

// A group is full when its count reaches the offer's limit: 3 of 3 holds the offer back, 2 of 3
// lets it run.
TEST_F(OfferManagerTest, AFullGroupKeepsAnOfferOutAndDeletesARunningOne)
{
    const nlohmann::json grouped = {{"limitData", {{"group", "g"}, {"limit", 3}}}};
    const auto counts = [](int32_t count) {
        return nlohmann::json{{"offersLimit", {{"g", {{"limit", count}}}}}};
    };

    m_Offers.SetMetaData(counts(3));
    Publish(7, grouped);
    m_Offers.ProcessOffer(7);
    EXPECT_FALSE(m_Offers.HasOffer(7));

    m_Offers.SetMetaData(counts(2));
    Run(7, grouped);
    Lua("journal = {}");
    m_Offers.Update(0.1f);
    EXPECT_TRUE(m_Offers.HasOffer(7));
    EXPECT_EQ(Journal(), std::vector<std::string>{"Tick 7"});

    // The next Update finds the group full and removes the offer before its tick, so no second
    // "Tick 7" is written.
    m_Offers.SetMetaData(counts(3));
    m_Offers.Update(0.1f);
    EXPECT_FALSE(m_Offers.HasOffer(7));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Tick 7", "Removed 7"}));
}

TEST_F(OfferManagerTest, OnlyTheEndedOffersOfferAsksForTheEndedOffersWhenDeleted)
{
    // The 8 serves as an ordinary offer. Deletion takes effect with the event itself, with no
    // Update between, and the log is cleared after Run so that the count covers the deletion
    // alone.
    for (const int32_t id : {OfferManager::kEndedOffersOfferId, 8}) {
        SCOPED_TRACE(id);
        Run(id);
        StandInLog::Clear();
        Send("OFFER_DELETED", id);
        EXPECT_FALSE(m_Offers.HasOffer(id));
        EXPECT_EQ(Journal().back(), "Removed " + std::to_string(id));
        EXPECT_EQ(EndedOfferRequests(), id == OfferManager::kEndedOffersOfferId ? 1u : 0u);
    }
}

// The bridge hands the server's player data over: the metadata named by an offer's "playerData" joins
// its creation data only, and the group counts hold offers back.
TEST_F(OfferManagerTest, PlayerDataGivesTheCreationDataItsMetadataAndTheGroupsTheirCounts)
{
    m_Scripts.AddScript("Script:Offers.Meta", R"(
return { Created = function(data) journal[#journal + 1] = tostring(data.tier) .. " " .. tostring(data.absent) end,
         Removed = function() end }
)");
    m_Bridge.ApplyPlayerData(m_Rig.Data(), {{"OffersMetaData", {{"tier", 3}, {"other", 1}}},
                                            {"offersLimit", {{"g", {{"limit", 1}}}}}});
    // The data names tier and absent, so the script gets tier as 3, while absent, which the
    // metadata lacks, stays nil.
    Run(5, {{"playerData", {"tier", "absent"}}}, "Script:Offers.Meta");
    EXPECT_EQ(Journal(), std::vector<std::string>{"3 nil"});
    EXPECT_EQ(m_Offers.GetIntProperty(5, "tier"), -1) << "the stored data stays as the server sent it";

    // The same player data put the group's count at 1, which already reaches this offer's limit of
    // 1.
    Publish(6, {{"limitData", {{"group", "g"}, {"limit", 1}}}});
    m_Offers.ProcessOffer(6);
    EXPECT_FALSE(m_Offers.HasOffer(6));
}

TEST_F(OfferManagerTest, APopupOfferIsNewFromItsStartUntilTheOffersWereChecked)
{
    // 2000000 ms is 2000 in the seconds used by the start times and the counter. With the last
    // check at 1000, a popup offer starting at exactly 1000 still counts as new, 999 is too old
    // and 2001 lies ahead; a start of 0 is not shown either.
    Skyhaul::Nimbrel_Helper::SetServerTimeMs(2000000);
    const struct
    {
        uint32_t start;
        bool popup;
        bool shown;
    } cases[] = {
        {0, true, false}, {1000, true, true}, {1000, false, false}, {999, true, false}, {2001, true, false}};
    Skyhaul::GameData& data = m_Rig.Data();
    data.SetCounter("last_offer_check", 1000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        auto offer = OfferScriptsRig::Offer(9, nlohmann::json::object(), kJournalScript);
        offer.startTime = c.start;
        offer.popup = c.popup;
        // Running id 9 again replaces the offer of the case before, so the cases need no removal
        // between them.
        OfferScriptsRig::Run(*m_Server, m_Offers, offer);
        EXPECT_EQ(m_Offers.ShouldShowOfferPopup(9), c.shown);
    }
    EXPECT_FALSE(m_Offers.ShouldShowOfferPopup(10));

    // Marking moves the counter to the server time in whole seconds: 2000000 / 1000 = 2000.
    OfferManager::MarkOffersChecked();
    int32_t checked = 0;
    EXPECT_TRUE(data.GetCounter("last_offer_check", checked));
    EXPECT_EQ(checked, 2000);
}

TEST_F(OfferManagerTest, AMissingCheckCounterIsMadeAndReported)
{
    Run(9);
    StandInLog::Clear();
    // Asking is what makes the counter: it is created with 0 and sent over the bridge once, so a
    // mere question changes the player data.
    EXPECT_FALSE(m_Offers.ShouldShowOfferPopup(9));
    int32_t checked = -1;
    EXPECT_TRUE(m_Rig.Data().GetCounter("last_offer_check", checked));
    EXPECT_EQ(checked, 0);
    EXPECT_EQ(Sent("upd-con"), 1u);
}

TEST_F(OfferManagerTest, PropertiesReadTheRunningOfferOnly)
{
    // Types must match: 2.5 is no integer and gives -1 rather than 2, and the integer 4 read as a
    // string gives a null pointer.
    Run(5, {{"half", 2.5},
            {"count", 4},
            {"a", {{"b", {{"k", 6}}}}},
            {"y", {{"key", "in y"}}},
            {"key", "top"},
            {"flag", true}});
    EXPECT_EQ(m_Offers.GetIntProperty(5, "half"), -1);
    EXPECT_EQ(m_Offers.GetIntProperty(5, "missing"), -1);
    EXPECT_EQ(m_Offers.GetIntProperty(5, "count"), 4);
    // The path leads to the object in which the key is looked up: a, then b, then k gives 6. The
    // path "a/~" gives -1 instead of raising. For "x/y" there is no x, yet the answer comes from
    // the y at the top.
    EXPECT_EQ(m_Offers.GetIntProperty(5, "k", "a/b"), 6);
    EXPECT_EQ(m_Offers.GetIntProperty(5, "k", "a/~"), -1);
    EXPECT_STREQ(m_Offers.GetStringProperty(5, "key", "x/y"), "in y");
    EXPECT_STREQ(m_Offers.GetStringProperty(5, "key"), "top");
    EXPECT_EQ(m_Offers.GetStringProperty(5, "count"), nullptr);
    EXPECT_TRUE(m_Offers.GetBoolProperty(5, "flag"));
    EXPECT_EQ(m_Offers.GetJsonProperty(5, "k", "a/b"), 6);
    EXPECT_EQ(m_Offers.GetIntProperty(6, "count"), -1);

    // Asking for an offer that is not running gives an empty one, recognisable by id 0 and null
    // data.
    const Skyhaul::Offers::OfferData unknown = m_Offers.GetOfferData(6);
    EXPECT_EQ(unknown.id, 0);
    EXPECT_TRUE(unknown.script.empty());
    EXPECT_TRUE(unknown.data.is_null());
    EXPECT_EQ(m_Offers.GetOfferData(5).id, 5);
}

// A module must return a table with both Created and Removed. The second case's Created would
// write to the journal, so the empty journal shows that the check comes before the call.
TEST_F(OfferManagerTest, AModuleWithoutCreatedOrRemovedStaysInactive)
{
    const struct
    {
        const char* script;
        const char* source;
    } cases[] = {
        {"Script:Offers.NoCreated", "return { Removed = function() end }"},
        {"Script:Offers.NoRemoved", "return { Created = function() journal[#journal + 1] = 'Created' end }"},
        {"Script:Offers.NoModule", "local x = 1"},
    };
    int32_t id = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        m_Scripts.AddScript(c.script, c.source);
        Publish(++id, nlohmann::json::object(), c.script);
        m_Offers.ProcessOffer(id);
        EXPECT_FALSE(m_Offers.HasOffer(id));
    }
    EXPECT_TRUE(Journal().empty());
}

// Offer 3 fails on both frames, which gives one reported error per frame, and it is neither
// removed nor left out of the second frame; offer 4 still ticks each time.
TEST_F(OfferManagerTest, AFailingTickIsReportedAndTheOthersGoOn)
{
    m_Scripts.AddScript(
        "Script:Offers.BadTick",
        "return { Created = function() end, Removed = function() end, Tick = function() error('tick "
        "broke') end }");
    Run(3, nlohmann::json::object(), "Script:Offers.BadTick");
    Run(4);
    Lua("journal = {}");
    m_Offers.Update(0.1f);
    m_Offers.Update(0.1f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Tick 4", "Tick 4"}));
    ASSERT_EQ(m_Scripts.Errors().size(), 2u);
    EXPECT_NE(m_Scripts.Errors()[0].find("tick broke"), std::string::npos);
    EXPECT_TRUE(m_Offers.HasOffer(3));
}

// The scripts' global table Offers holds the running offers under their ids; it must lose them
// together with the manager, or scripts could still reach removed ones. Removal calls the modules'
// Removed, here in the order of the ids.
TEST_F(OfferManagerTest, LeavingAStateRemovesEveryOfferAndTheOffersTableForgetsThem)
{
    Run(3);
    Run(4);
    Lua("assert(Offers[3] ~= nil and Offers[4] ~= nil)");
    m_Offers.RemoveAllOffers();
    EXPECT_FALSE(m_Offers.HasOffer(3));
    EXPECT_FALSE(m_Offers.HasOffer(4));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Created 3", "Created 4", "Removed 3", "Removed 4"}));
    Lua("assert(Offers[3] == nil and Offers[4] == nil)");
}

// At shutdown each offer's package content leaves its resource group as well.
TEST_F(OfferManagerTest, ShutdownRemovesEveryOfferAndUnloadsItsPackage)
{
    auto offer = OfferScriptsRig::Offer(3, nlohmann::json::object(), kJournalScript);
    offer.dlc = "winter.PK2";
    OfferScriptsRig::Run(*m_Server, m_Offers, offer);
    Run(4);
    // Forgets the calls made while the offers started, so the analytics list holds the unloads
    // alone. Offer 4 has no package and is still reported, with an empty name.
    adsystem::StandInCalls::Clear();
    m_Offers.RemoveAllOffersAndUnload();
    EXPECT_FALSE(m_Offers.HasOffer(3));
    EXPECT_FALSE(m_Offers.HasOffer(4));
    EXPECT_EQ(TestSupport::GameDataRig::Analytics(),
              (std::vector<std::string>{"Events::SendEvent(1, offer_unload, {item=3, name=winter.PK2}, {})",
                                        "Events::SendEvent(1, offer_unload, {item=4, name=}, {})"}));
}

// Offer code is downloaded: it must not reach the device's files, processes or loaders, nor run
// precompiled chunks.
TEST_F(OfferManagerTest, OfferScriptsRunWithoutTheSystemLibrariesAndAsTextOnly)
{
    // The module looks the names up while it loads, both in its environment and through _G,
    // because a trimmed environment could still lead back to the full globals by way of _G.
    m_Scripts.AddScript("Script:Offers.Probe", R"(
local seen = {}
for _, name in ipairs({"io", "os", "package", "debug", "load", "loadfile", "dofile", "require"}) do
    if _ENV[name] ~= nil then seen[#seen + 1] = name end
    if _G[name] ~= nil then seen[#seen + 1] = "_G." .. name end
end
journal[#journal + 1] = "reachable:" .. table.concat(seen, ",")
return { Created = function() os.execute("true") end, Removed = function() end }
)");
    Run(11, nlohmann::json::object(), "Script:Offers.Probe");
    EXPECT_EQ(Journal(), std::vector<std::string>{"reachable:"});
    // Created runs into the missing os and raises; the single reported error names it.
    ASSERT_EQ(m_Scripts.Errors().size(), 1u);
    EXPECT_NE(m_Scripts.Errors()[0].find("os"), std::string::npos);

    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    // A chunk run directly by the test still has string.dump, so it can make a precompiled module.
    // That module has both Created and Removed, which leaves its binary form as the reason for
    // turning it down.
    ASSERT_EQ(luaL_dostring(l, "return string.dump(function() return { Created = function() end, Removed = "
                               "function() end } end)"),
              LUA_OK);
    size_t size = 0;
    const char* bytes = lua_tolstring(l, -1, &size);
    // The length is passed along because bytecode can contain zero bytes, and the bytes are copied
    // before the pop, after which Lua may free them.
    m_Scripts.AddScript("Script:Offers.Binary", std::string(bytes, size));
    lua_pop(l, 1);
    Publish(12, nlohmann::json::object(), "Script:Offers.Binary");
    m_Offers.ProcessOffer(12);
    EXPECT_FALSE(m_Offers.HasOffer(12));
}
}
