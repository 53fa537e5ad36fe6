// The auto-cooker manager over the player data's live event bus, the offer manager's stand-in reading a
// server manager's active offers, the bridge's stand-in and the upgrade manager's configuration prices:
// offers collected from the announcements and when the flight's start screen closes, their removal, the
// recorded switches with their reports, the states of the player data and the offers' validity.
#include "Src/Upgrades/sh_AutoCookerManager.h"

#include "Src/GameDataRig.h"
#include "Src/Offers/OfferScriptsRig.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Upgrades/sh_UpgradeManager.h"
#include "Src/sh_ServerManager.h"
#include "Src/sh_StateChanger.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace AutoCookerManagerTests
{
namespace
{
using Skyhaul::AutoCookerManager;
using Skyhaul::EventHelper;
using Skyhaul::StandInLog;
using Ids = std::vector<int32_t>;
using Strings = std::vector<std::string>;

// The numbers only have to differ; SetUp tells the state changer which one is the map and which
// the flight.
constexpr int32_t kMapState = 1;
constexpr int32_t kFlightState = 2;

// Location and upgrade id are JSON numbers, and the tests below rely on that: the same location
// given as text is not accepted.
nlohmann::json CookerOffer(int32_t location, int32_t upgradeId)
{
    return {{"typeName", "offer_autocooker"},
            {"contentAvailable", "false"},
            {"loc", location},
            {"upgr_id", upgradeId}};
}

// "AutoCookerOfferRemoved <Loc> <ID> <OfferID>", and whether the manager still lists an offer for the
// pair while the event is heard.
class RemovedOffers : public Skyhaul::EventHandler
{
public:
    // The object listens from its construction until its destructor unregisters it, so it hears
    // events in every test of the fixture without further calls.
    RemovedOffers() : EventHandler("RemovedOffers")
    {
        RegisterAsEventHandler();
        SubscribeToEvent("AutoCookerOfferRemoved");
    }
    ~RemovedOffers() override { UnregisterAsEventHandler(); }

    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        const auto& game = static_cast<const Skyhaul::Event&>(event);
        const auto location = static_cast<int32_t>(game.GetArg<float>("Loc"));
        const auto id = static_cast<int32_t>(game.GetArg<float>("ID"));
        // The list is queried while the event is being handled. A line ending in "gone" proves
        // that the entry was removed before its event was raised.
        const bool listed = AutoCookerManager::GetAutoCookerOfferId(location, id).has_value();
        lines.push_back("AutoCookerOfferRemoved " + std::to_string(location) + " " + std::to_string(id) +
                        " " + std::to_string(static_cast<int32_t>(game.GetArg<float>("OfferID"))) +
                        (listed ? " listed" : " gone"));
        return 1;
    }

    Strings lines;
};

class AutoCookerManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The list of managers is global, so one left behind by an earlier test would be found
        // here. A fatal failure in SetUp skips the test body, but TearDown still runs.
        ASSERT_TRUE(Skyhaul::Manager::GetList().empty());
        // The two instances are plain pointers to members of this fixture, so TearDown has to set
        // them back to null before the members are destroyed.
        Skyhaul::Nimbrel_Helper::SetInstance(&m_Bridge);
        Skyhaul::OfferManager::SetInstance(&m_Offers);
        m_Server = std::make_unique<Skyhaul::ServerManager>();
        m_OfferScripts = std::make_unique<TestSupport::OfferScriptsRig>(&m_Offers);
        // The result is not used: the call is there so that the upgrade manager exists when an
        // offer's price is looked up.
        Skyhaul::Manager::Get<Skyhaul::UpgradeManager>();
        Skyhaul::StateChanger::SetMapStateId(kMapState);
        Skyhaul::StateChanger::SetFlightStateId(kFlightState);
        // Cleared last, so that calls logged while setting up do not count in a test.
        StandInLog::Clear();
    }
    void TearDown() override
    {
        // Deinit also runs for the tests that never called Listen, so it must cope with a manager
        // that was not initialised.
        m_Manager.Deinit();
        Skyhaul::Manager::DestroyAll();
        // The offer scripts go before the server manager, in reverse order of their creation.
        m_OfferScripts.reset();
        m_Server.reset();
        Skyhaul::OfferManager::SetInstance(nullptr);
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        Skyhaul::StateChanger::ResetStates();
        nlohmann::json none;
        Skyhaul::GameData::SetGameConfig(none);
        // Offers and states are static and survive m_Manager, so without these two calls they
        // would leak into the next test.
        AutoCookerManager::ClearAutoCookerOffers();
        AutoCookerManager::ClearAutoCookerStates();
    }

    // Active before the manager listens, so that only the test's own announcements reach it.
    void Activate(int32_t id, const nlohmann::json& data)
    {
        TestSupport::OfferScriptsRig::Run(*m_Server, m_Offers, TestSupport::OfferScriptsRig::Offer(id, data));
    }
    // Separate from SetUp because the tests activate their offers first. Once the manager listens,
    // further events can reach it.
    void Listen() { m_Manager.Init(); }
    static void Announce(const char* event, int32_t id) { EventHelper::SendEvent(event, "ID", id); }

    // The rig is declared first and m_Removed last. The event bus therefore exists when the
    // recorder registers itself in its constructor and is still there when it unregisters in its
    // destructor.
    TestSupport::GameDataRig m_Rig;
    Skyhaul::Nimbrel_Helper m_Bridge;
    Skyhaul::OfferManager m_Offers;
    std::unique_ptr<Skyhaul::ServerManager> m_Server;
    std::unique_ptr<TestSupport::OfferScriptsRig> m_OfferScripts;
    AutoCookerManager m_Manager;
    RemovedOffers m_Removed;
};

TEST_F(AutoCookerManagerTest, AnOfferAnnouncedTwiceStandsTwiceAndItsRemovalRaisesTwoEvents)
{
    // An ASSERT inside a helper leaves only the helper. This wrapper turns such a failure into one
    // that ends the test.
    ASSERT_NO_FATAL_FAILURE(Activate(41, CookerOffer(3, 12)));
    ASSERT_NO_FATAL_FAILURE(Activate(43, CookerOffer(3, 13)));
    Listen();
    Announce("OFFER_PROCESSED", 41);
    // Either event adds an entry without looking for an existing one, so offer 41 is now listed
    // twice. Offer 43 shares the location but not the upgrade id.
    Announce("OFFER_CHANGED", 41);
    Announce("OFFER_PROCESSED", 43);
    EXPECT_EQ(AutoCookerManager::GetAutoCookerOfferId(3, 12), 41);

    Announce("OFFER_REMOVED", 41);

    // Both lines say gone, the first one included, so both entries have left the list before the
    // first event is raised.
    EXPECT_EQ(m_Removed.lines,
              (Strings{"AutoCookerOfferRemoved 3 12 41 gone", "AutoCookerOfferRemoved 3 12 41 gone"}));
    EXPECT_EQ(AutoCookerManager::GetAutoCookerOfferId(3, 12), std::nullopt);
    // The other pair in the same location is untouched by the removal.
    EXPECT_EQ(AutoCookerManager::GetAutoCookerOfferId(3, 13), 43);
}

TEST_F(AutoCookerManagerTest, OnlyOffersOfTheKindThatNameLocationAndUpgradeCount)
{
    // The auto-cooker offer for (3, 12) with one member replaced, or removed for null.
    const auto changed = [](const char* key, const nlohmann::json& value) {
        // Each call starts from a fresh offer, so a row differs from the valid one in a single
        // member.
        nlohmann::json data = CookerOffer(3, 12);
        if (value.is_null())
            data.erase(key);
        else
            data[key] = value;
        return data;
    };
    struct Case
    {
        const char* name;
        nlohmann::json data;
        // The pair the offer's lookups give, -1 for a missing one.
        int32_t location;
        int32_t upgradeId;
        bool counts;
    };
    const Case cases[] = {
        {"auto-cooker offer", CookerOffer(3, 12), 3, 12, true},
        {"kind within a longer type", changed("typeName", "spring_offer_autocooker_2"), 3, 12, true},
        {"another kind", changed("typeName", "offer_piggy_bank"), 3, 12, false},
        {"no type", changed("typeName", nullptr), 3, 12, false},
        {"no location", changed("loc", nullptr), -1, 12, false},
        {"no upgrade id", changed("upgr_id", nullptr), 3, -1, false},
        {"location as text", changed("loc", "3"), -1, 12, false},
    };
    int32_t id = 100;
    // Activation hands out 101, 102 and so on, and the second loop counts through the same ids
    // again from 100. Both loops must therefore walk the table in the same order.
    for (const Case& c : cases)
        ASSERT_NO_FATAL_FAILURE(Activate(++id, c.data)) << c.name;
    Listen();
    id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Announce("OFFER_PROCESSED", ++id);
        // For a missing member the lookup uses -1, so an offer wrongly stored under a default of
        // -1 would be found and fail the row.
        EXPECT_EQ(AutoCookerManager::GetAutoCookerOfferId(c.location, c.upgradeId),
                  c.counts ? std::optional<int32_t>(id) : std::nullopt);
        // The first rows share the pair (3, 12) and a lookup gives the first entry, so an entry
        // left here would answer for the next row.
        AutoCookerManager::ClearAutoCookerOffers();
    }
    // Neither active nor an entry of the service: an empty record.
    Announce("OFFER_PROCESSED", 999);
    // An empty record has neither location nor upgrade id, and it must not be listed under (-1,
    // -1).
    EXPECT_EQ(AutoCookerManager::GetAutoCookerOfferId(-1, -1), std::nullopt);
}

TEST_F(AutoCookerManagerTest, TheOfferIdIsTheFirstEntryForThePair)
{
    EXPECT_EQ(AutoCookerManager::GetAutoCookerOfferId(3, 12), std::nullopt) << "empty list";
    // Offers 51 and 53 are both for (3, 12), and the earlier one has to answer. The entries for
    // (3, 11) and (4, 12) match only half of that pair, so a lookup that compares one value alone
    // would go wrong.
    const int32_t offers[][3] = {{50, 3, 11}, {51, 3, 12}, {52, 4, 12}, {53, 3, 12}};
    for (const auto& offer : offers)
        ASSERT_NO_FATAL_FAILURE(Activate(offer[0], CookerOffer(offer[1], offer[2])));
    Listen();
    for (const auto& offer : offers)
        Announce("OFFER_PROCESSED", offer[0]);

    struct Case
    {
        int32_t location;
        int32_t upgradeId;
        std::optional<int32_t> offer;
    };
    const Case cases[] = {
        {3, 12, 51}, {4, 12, 52}, {3, 11, 50}, {5, 12, std::nullopt}, {3, 99, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(AutoCookerManager::GetAutoCookerOfferId(c.location, c.upgradeId), c.offer)
            << c.location << " " << c.upgradeId;
}

TEST_F(AutoCookerManagerTest, TheActiveOffersAreTakenAgainWhenTheFlightsStartScreenCloses)
{
    struct Case
    {
        const char* unit;
        int32_t state;
        bool taken;
    };
    const Case cases[] = {
        {"StartScreen", kFlightState, true}, {"StartScreen", kMapState, false}, {"Map", kFlightState, false}};
    // Offer 30 is activated before offer 20, yet 20 is expected from the lookup. The offers are
    // thus taken by id and not in the order of activation.
    ASSERT_NO_FATAL_FAILURE(Activate(30, CookerOffer(3, 12)));
    ASSERT_NO_FATAL_FAILURE(Activate(20, CookerOffer(3, 12)));
    // An active offer of another kind, which must be passed over when the active offers are
    // collected.
    ASSERT_NO_FATAL_FAILURE(Activate(25, {{"typeName", "offer_piggy_bank"}, {"contentAvailable", "false"}}));
    Listen();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " in state " + std::to_string(c.state));
        Skyhaul::StateChanger::SetCurrentStateId(c.state);
        // Both the unit and the state have to fit: the start screen closing on the map and another
        // unit closing in flight take nothing. No offer was announced, so an entry can come only
        // from this event.
        EventHelper::SendEvent("DeactivatedUnit", "Name", c.unit);
        EXPECT_EQ(AutoCookerManager::GetAutoCookerOfferId(3, 12),
                  c.taken ? std::optional<int32_t>(20) : std::nullopt);
        // Both offers of the pair were taken, the lower id first.
        Announce("OFFER_REMOVED", 30);
        // Announcing the removal of 30 alone raises two events, and the next row finds 20 gone as
        // well. A removal therefore clears the entries of the offer's pair, whatever their own ids
        // are. In the rows that took nothing there is nothing to remove and no event.
        EXPECT_EQ(m_Removed.lines.size(), c.taken ? 2u : 0u);
        m_Removed.lines.clear();
    }
}

TEST_F(AutoCookerManagerTest, ASwitchIsSentAndRecorded)
{
    struct Case
    {
        const char* name;
        bool bridge;
    };
    Listen();
    for (const Case& c : {Case{"with the bridge", true}, Case{"without the bridge", false}}) {
        SCOPED_TRACE(c.name);
        AutoCookerManager::ClearAutoCookerStates();
        StandInLog::Clear();
        // Without an instance the report has nowhere to go, but the switch still has to be
        // recorded locally.
        Skyhaul::Nimbrel_Helper::SetInstance(c.bridge ? &m_Bridge : nullptr);
        // Both cookers start switched on and the event turns off only 12, so 14 shows that other
        // ids in the location keep their state.
        AutoCookerManager::SetAutoCookerState(3, 12, 1);
        AutoCookerManager::SetAutoCookerState(3, 14, 1);

        EventHelper::SendEvent("AutoCookerSwitchOn", "Loc", 3.0f, "ID", 12.0f, "SwitchOn", 0.0f);

        // The event's floats are reported as whole numbers. The keys come in alphabetical order
        // because nlohmann's default object type sorts them.
        EXPECT_EQ(
            StandInLog::GetCalls(),
            c.bridge
                ? Strings{R"(Nimbrel_Helper::UpdateUpgradeState(updt-upgrd-st, {"id":12,"loc":3,"state":0}))"}
                : Strings{});
        EXPECT_FALSE(AutoCookerManager::IsAutoCookerSwitchedOn(3, 12));
        EXPECT_EQ(AutoCookerManager::GetSwitchedOnAutoCookers(3), Ids{14});
    }
}

TEST_F(AutoCookerManagerTest, ThePlayerDataRestoresTheStatesItHolds)
{
    struct Case
    {
        const char* name;
        const char* playerData;
        Ids switchedOn;
        const char* logged;
    };
    // Only a state that is 1 after cutting off its fraction counts as on, so 1.5 switches 14 on
    // and 2 does not switch 12 on. An entry of the wrong type is skipped with a message and the
    // entries after it are still read, while a missing or non-object "upgrState" is passed over
    // without one.
    const Case cases[] = {
        {"a state switched on", R"({"upgrState": {"3": {"12": 1}}})", {5, 12}, nullptr},
        {"a state switched off", R"({"upgrState": {"3": {"5": 0}, "4": {"5": 1}}})", {}, nullptr},
        {"a state other than 1", R"({"upgrState": {"3": {"12": 2, "14": 1.5}}})", {5, 14}, nullptr},
        {"states not an object", R"({"upgrState": [1, 2]})", {5}, nullptr},
        {"no states", R"({"coins": 3})", {5}, nullptr},
        {"a state not a number",
         R"({"upgrState": {"3": {"12": "on", "14": 1}}})",
         {5, 14},
         "AutoCookerManager: \"upgrState\" 3/12 is not a 32-bit number: \"on\"\n"},
        {"a location not an object",
         R"({"upgrState": {"3": 1, "4": {"5": 1}}})",
         {5},
         "AutoCookerManager: \"upgrState\" 3 is not an object: 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoCookerManager::ClearAutoCookerStates();
        // Cooker 5 is on before each load. It stays on unless the data names it, as the second row
        // does with 0, so loading merges into the states and does not replace them.
        AutoCookerManager::SetAutoCookerState(3, 5, 1);
        TestSupport::LogCapture log;

        m_Manager.LoadPlayerData(nlohmann::json::parse(c.playerData));

        EXPECT_EQ(AutoCookerManager::GetSwitchedOnAutoCookers(3), c.switchedOn);
        // The single query must agree with the list for ids that are on and for ids that are off.
        for (int32_t id : {5, 12, 14})
            EXPECT_EQ(AutoCookerManager::IsAutoCookerSwitchedOn(3, id),
                      std::find(c.switchedOn.begin(), c.switchedOn.end(), id) != c.switchedOn.end())
                << id;
        // The whole log is compared, so a row without an expected message also fails if anything
        // is logged.
        EXPECT_EQ(log.Text(), c.logged ? c.logged : "");
    }
    // The states are cleared at the start of each row, so this checks the last one: location 4 is
    // loaded although location 3 before it was malformed.
    EXPECT_TRUE(AutoCookerManager::IsAutoCookerSwitchedOn(4, 5));
}

TEST_F(AutoCookerManagerTest, AnOfferIsValidFromItsMinimumLevelWithAPriceForLevelZero)
{
    // Upgrade 12 has a coins price for level 0, 14 a gems price for level 0, and 13 a price for
    // level 1 only. Either currency will do, but the price must be for level 0.
    nlohmann::json config = nlohmann::json::parse(R"({"locations": {"3": {"upgrades": {
        "12": {"0": {"coins": 100}}, "13": {"1": {"coins": 5}}, "14": {"0": {"gems": 4}}}}}})");
    Skyhaul::GameData::SetGameConfig(config);
    struct Case
    {
        const char* name;
        nlohmann::json minLevel;
        int32_t location;
        int32_t upgradeId;
        int32_t played;
        bool valid;
    };
    // The level played in location 3 rises through the table, as a player's does.
    const Case cases[] = {
        {"minimum 0 with a coins price for level 0", 0, 3, 12, 0, true},
        {"minimum 0 with a gems price for level 0", 0, 3, 14, 0, true},
        {"minimum 0 priced from level 1 only", 0, 3, 13, 0, false},
        {"minimum 5 before level 5", 5, 3, 12, 4, false},
        {"minimum 5 at level 5", 5, 3, 12, 5, true},
        {"minimum 1, played beyond it", 1, 3, 12, 10, false},
        {"no minimum", nullptr, 3, 12, 10, false},
        {"location 0", 0, 0, 12, 10, false},
        {"upgrade id 0", 0, 3, 0, 10, false},
    };
    int32_t id = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scores stay in the rig from row to row, so the rows with level 0 must come before the
        // first score is set.
        if (c.played > 0)
            m_Rig.Data().SetBestScore(3, c.played, 1);
        nlohmann::json offer = CookerOffer(c.location, c.upgradeId);
        // A null minimum leaves the member out of the offer altogether instead of sending a null
        // value.
        if (!c.minLevel.is_null())
            offer["minLevel"] = c.minLevel;
        ASSERT_NO_FATAL_FAILURE(Activate(++id, offer));

        // The manager was never told to listen, so its own list is empty; the answer comes from
        // the active offer with this id.
        EXPECT_EQ(AutoCookerManager::IsAutoCookerOfferValid(id), c.valid);
    }
}
}
}
