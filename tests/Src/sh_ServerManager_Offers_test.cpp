// The server manager's offers over the player data and the event bus, with the bridge and the offer
// manager as recording stand-ins. The bridge has no game-services client, so every package download
// fails; the download registry's own tests fetch one. Activation is driven one frame at a time.
#include "Src/Platform/sh_StoreGlue.h"
#include "Src/sh_ServerManager.h"

#include "GameDataRig.h"
#include "Src/Content/ContentHelperRig.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Content/sh_DlcDownloadListener.h"
#include "Src/Offers/sh_OfferDlc.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "pk2writer/Pk2Writer.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Skyhaul::GameData;
using Skyhaul::OfferManager;
using Skyhaul::ServerManager;
using Skyhaul::StandInLog;
using Skyhaul::Offers::OfferData;

// Writes "<event> <id>" for each offer event it hears.
class OfferEvents : public Skyhaul::EventHandler
{
public:
    OfferEvents() : EventHandler("OfferEvents")
    {
        RegisterAsEventHandler();
        SubscribeToEvent("OFFER_CHANGED");
        SubscribeToEvent("OFFER_DELETED");
    }
    // Leaves the bus before the object is gone, so that no later event reaches a destroyed
    // handler.
    ~OfferEvents() override { UnregisterAsEventHandler(); }

    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        // The cast is unchecked. It relies on the handler subscribing only to the two offer
        // events, which both carry an int32_t "ID".
        const auto& game = static_cast<const Skyhaul::Event&>(event);
        lines.push_back(std::string(game.GetName()) + " " + std::to_string(game.GetArg<int32_t>("ID")));
        return 1;
    }

    // In order of arrival. Tests clear it just before the step whose events they compare.
    std::vector<std::string> lines;
};

// An offer with the content package "winter".
OfferData Packaged(nlohmann::json data = nlohmann::json::object())
{
    OfferData offer;
    offer.data = std::move(data);
    offer.cdn = "127.0.0.1:1";
    offer.dlcPath = "offers";
    offer.dlc = "winter";
    // Must stay equal to the hash that InstallWinter() records, or the installed package no longer
    // belongs to this offer.
    offer.hash = "9f3a";
    offer.startTime = 100;
    offer.endTime = 5000;
    return offer;
}

// Such an offer activates without a package download, so tests about other things need neither an
// installed package nor a task run. It still names the package "winter", which is why its deletion
// reports that name.
OfferData WithoutContent(uint32_t endTime = 5000, nlohmann::json data = nlohmann::json::object())
{
    // Overwrites any "contentAvailable" the caller passed. The text "false" works like the JSON
    // boolean here.
    data["contentAvailable"] = "false";
    OfferData offer = Packaged(std::move(data));
    offer.endTime = endTime;
    return offer;
}

// Every activation condition holds: the game config is loaded, the bridge is online with player data
// and location 1 is open up to level 3.
class ServerManagerOffers : public testing::Test
{
public:
    // Public because the conditions of the activation cases are broken by lambdas outside the
    // class, which get only a reference to the fixture.
    Skyhaul::DLC_Helper& Content() { return m_Content.Helper(); }

protected:
    ServerManagerOffers()
    {
        Skyhaul::Nimbrel_Helper::SetInstance(&m_Bridge);
        // Both flags are set through static calls and two activation cases switch them off, so
        // they are set anew for each test.
        Skyhaul::Nimbrel_Helper::SetInternetConnected(true);
        Skyhaul::Nimbrel_Helper::SetPlayerDataReady(true);
        // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(m_Content.InstallGameConfig(nlohmann::json::object()));
        OfferManager::SetInstance(&m_Offers);
        // Made once the bridge, the game config and the offer manager are in place. The fixture
        // calls neither Init() nor Update(): tests call ActivateNextOffer() and RunTasks()
        // themselves, which lets them look at the state between the two.
        m_Server = std::make_unique<ServerManager>();
        StandInLog::Clear();
    }
    ~ServerManagerOffers() override
    {
        // The server goes while the bridge and the offer manager are still installed. Their
        // instance pointers are cleared next, because the members they point to are destroyed
        // right after this body.
        m_Server.reset();
        OfferManager::SetInstance(nullptr);
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        nlohmann::json none;
        // The game config is set through a static call and is not a member, so a null one is put
        // back to keep it from reaching the next test.
        GameData::SetGameConfig(none);
    }

    ServerManager& Server() { return *m_Server; }
    GameData& Data() { return m_Rig.Data(); }
    std::vector<std::string>& Posted() { return m_Events.lines; }
    void SetLastUnlockedLevel(int32_t level) { Data().UnlockLevelsUpTo(1, level); }
    // One frame's activation whose download fails (the bridge has no client to download with), and
    // the frame that runs its completion.
    void FailOneDownload()
    {
        // The first call starts the download and leaves its completion queued; the offer counts as
        // failed only once the second call has run that completion. Four rounds move a new offer
        // from the received to the pending ones.
        Server().ActivateNextOffer();
        Server().RunTasks();
    }
    // The package "winter" in the content folder, recorded with the offers' hash.
    void InstallWinter()
    {
        std::string error;
        // A fatal assertion in a helper returns only from the helper, so callers wrap this method
        // in ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(
            Pk2Writer::WritePk2(m_Content.storage.Path() + "DLC/winter", {{"Probe.txt", "x"}}, {}, &error))
            << error;
        // The key is the prefix followed by the package name, and the value has to match the hash
        // in Packaged().
        Skyhaul::SavesHelper::SaveCacheString(std::string(Skyhaul::Offers::GetOfferDlcKeyPrefix()) + "winter",
                                              "9f3a");
    }
    // The offer-package analytics events sent so far.
    static std::vector<std::string> PackageEvents()
    {
        std::vector<std::string> sent;
        for (const std::string& call : TestSupport::GameDataRig::Analytics())
            if (call.find(", offer_") != std::string::npos)
                sent.push_back(call);
        return sent;
    }
    // Downloads whose completion has not run yet.
    static size_t Downloads() { return Skyhaul::DLC::GetPendingListenerCount(); }

private:
    TestSupport::ContentHelperRig m_Content;
    Skyhaul::Nimbrel_Helper m_Bridge;
    OfferManager m_Offers;
    TestSupport::GameDataRig m_Rig;
    // Members are built in this order and destroyed in reverse, so the handler registers after the
    // rig exists and unregisters before the rig goes.
    OfferEvents m_Events;
    // A pointer, so that the constructor body can create the server after installing the instances
    // and the destructor can drop it before clearing them.
    std::unique_ptr<ServerManager> m_Server;
};

// Level 3 is the lowest level in the activation cases at which an offer goes live; with 2 it keeps
// waiting.
class ServerManagerOffersUnlocked : public ServerManagerOffers
{
protected:
    ServerManagerOffersUnlocked() { SetLastUnlockedLevel(3); }
};

// Each change of start time, end time or data takes the offer out of play until the next activation;
// an unchanged one stays.
TEST_F(ServerManagerOffersUnlocked, AnUpdateOfAnActiveOfferReactivatesItOnlyWhenItChanged)
{
    // With the package already present, a single ActivateNextOffer() makes the offer active and no
    // task run is needed.
    ASSERT_NO_FATAL_FAILURE(InstallWinter());
    const struct
    {
        const char* name;
        // Edits one field of a fresh copy of the offer, so each case differs from the active offer
        // in that field alone.
        std::function<void(OfferData&)> change;
        bool changed;
    } cases[] = {
        {"unchanged", [](OfferData&) {}, false},
        {"end time", [](OfferData& offer) { offer.endTime += 60; }, true},
        {"start time", [](OfferData& offer) { offer.startTime += 60; }, true},
        {"data", [](OfferData& offer) { offer.data["discount"] = 30; }, true},
    };
    int32_t id = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own id, 11 to 14, because the offers of earlier cases stay active.
        ++id;
        const std::string idText = std::to_string(id);
        Server().SetOffer(id, Packaged());
        Server().ActivateNextOffer();
        ASSERT_EQ(Server().GetOffers().count(id), 1u);
        // Clears what the first activation reported, so that the lists below hold only the effects
        // of the update.
        Posted().clear();
        StandInLog::Clear();
        adsystem::StandInCalls::Clear();

        OfferData update = Packaged();
        c.change(update);
        Server().UpdateOffer(id, update);
        if (!c.changed) {
            EXPECT_TRUE(Posted().empty());
            EXPECT_EQ(Server().GetOffers().count(id), 1u);
            // Nothing was queued for another activation either.
            EXPECT_FALSE(Server().HasOffers());
            continue;
        }
        // The deletion is posted by the update itself, before any activation. The offer then waits
        // among the received ones with its new values.
        EXPECT_EQ(Posted(), std::vector<std::string>{"OFFER_DELETED " + idText});
        EXPECT_EQ(Server().GetOffers().count(id), 0u);
        ASSERT_EQ(Server().GetReceivedOffers().count(id), 1u);

        Server().ActivateNextOffer();
        // The second activation adds only OFFER_CHANGED, since the update had already taken the
        // old offer out.
        EXPECT_EQ(Posted(), (std::vector<std::string>{"OFFER_DELETED " + idText, "OFFER_CHANGED " + idText}));
        // The only package event of both steps is the reload: an update that takes an offer out
        // sends no offer_unload, unlike DeleteOffer().
        EXPECT_EQ(PackageEvents(), std::vector<std::string>{"Events::SendEvent(1, offer_reload, {item=" +
                                                            idText + ", name=winter}, {})"});
        ASSERT_EQ(Server().GetOffers().count(id), 1u);
        const OfferData& active = Server().GetOffers().at(id);
        EXPECT_EQ(active.startTime, update.startTime);
        EXPECT_EQ(active.endTime, update.endTime);
        EXPECT_EQ(active.data, update.data);
    }
}

TEST_F(ServerManagerOffersUnlocked, AnActiveOfferWhosePackageIsPresentAgainIsDeletedFirst)
{
    ASSERT_NO_FATAL_FAILURE(InstallWinter());
    Server().SetOffer(7, Packaged());
    Server().ActivateNextOffer();
    // Unlike UpdateOffer(), SetOffer() leaves the active offer in place, so id 7 is now both
    // active and received until the next activation swaps them.
    Server().SetOffer(7, Packaged({{"discount", 30}}));
    Posted().clear();
    adsystem::StandInCalls::Clear();

    Server().ActivateNextOffer();
    EXPECT_EQ(Posted(), (std::vector<std::string>{"OFFER_DELETED 7", "OFFER_CHANGED 7"}));
    // The analytics run in the opposite order to the posted events: the reload is reported before
    // the unload of the old offer.
    EXPECT_EQ(PackageEvents(),
              (std::vector<std::string>{"Events::SendEvent(1, offer_reload, {item=7, name=winter}, {})",
                                        "Events::SendEvent(1, offer_unload, {item=7, name=winter}, {})"}));
    EXPECT_EQ(Server().GetOffers().at(7).data, nlohmann::json({{"discount", 30}}));
}

// Attempts 0 to 3 fail frame after frame; then each answer of the communicator buys one more.
TEST_F(ServerManagerOffersUnlocked, AnOfferWhoseDownloadFailsFourTimesWaitsForTheCommunicatorsAnswer)
{
    Server().SetOffer(7, Packaged());
    for (int32_t attempt = 0; attempt < 4; ++attempt) {
        SCOPED_TRACE(attempt);
        const size_t before = Downloads();
        Server().ActivateNextOffer();
        EXPECT_EQ(Downloads(), before + 1);
        EXPECT_FALSE(Server().HasOffers())
            << "not tried again while its completion waits for the main thread's task run";
        Server().RunTasks();
        EXPECT_EQ(Downloads(), before);
        // The first three failures put the offer back among the received ones with 1, 2 and 3
        // attempts. The fourth moves it to the pending ones, where the count stays at 3.
        const ServerManager::OfferMap& holder =
            attempt < 3 ? Server().GetReceivedOffers() : Server().GetPendingOffers();
        ASSERT_EQ(holder.count(7), 1u);
        EXPECT_EQ(holder.at(7).attempts, attempt < 3 ? attempt + 1 : 3);
    }
    EXPECT_FALSE(Server().HasOffers());
    const size_t before = Downloads();
    // A pending offer is not picked up by activation, so no new download starts.
    Server().ActivateNextOffer();
    EXPECT_EQ(Downloads(), before);

    Server().OnCommunicatorResponseReceived();
    EXPECT_TRUE(Server().GetPendingOffers().empty());
    ASSERT_EQ(Server().GetReceivedOffers().count(7), 1u);
    // The release itself raises the count from 3 to 4. That is past the limit for retries, so the
    // next failure sends the offer straight back to the pending ones.
    EXPECT_EQ(Server().GetReceivedOffers().at(7).attempts, 4);
    FailOneDownload();
    EXPECT_EQ(Server().GetPendingOffers().count(7), 1u) << "one attempt per answer";

    Server().OnCommunicatorResponseReceived();
    EXPECT_EQ(Server().GetReceivedOffers().count(7), 1u);
    EXPECT_TRUE(Posted().empty());
}

// A failed update answer releases no offer, and takes down a purchase wait indicator left up.
TEST_F(ServerManagerOffersUnlocked, AFailedCommunicatorAnswerHidesThePurchaseIndicatorOnly)
{
    Server().SetOffer(7, Packaged());
    for (int32_t attempt = 0; attempt < 4; ++attempt)
        FailOneDownload();
    // The offer has to be pending first, since that is the state a successful answer would release
    // it from.
    ASSERT_EQ(Server().GetPendingOffers().count(7), 1u);
    Skyhaul::SetPurchaseInProgress(true);
    Server().OnCommunicatorResponseReceiveFailed();
    EXPECT_FALSE(Skyhaul::IsPurchaseIndicatorShown());
    EXPECT_EQ(Server().GetPendingOffers().count(7), 1u);
}

TEST_F(ServerManagerOffersUnlocked, AnUpdateOfAPendingOfferReceivesItAgainWithTheNewData)
{
    Server().SetOffer(7, Packaged());
    for (int attempt = 0; attempt < 4; ++attempt)
        FailOneDownload();
    ASSERT_EQ(Server().GetPendingOffers().count(7), 1u);

    OfferData update = Packaged({{"discount", 30}});
    // A different hash shows that the whole offer is replaced, not only its data.
    update.hash = "4a";
    Server().UpdateOffer(7, update);
    EXPECT_TRUE(Server().GetPendingOffers().empty());
    ASSERT_EQ(Server().GetReceivedOffers().count(7), 1u);
    EXPECT_EQ(Server().GetReceivedOffers().at(7).hash, "4a");
    // The count starts again at 0, so the updated offer has all its attempts back. A release by
    // the communicator's answer keeps counting instead.
    EXPECT_EQ(Server().GetReceivedOffers().at(7).attempts, 0);
    // The offer was never active, so there is no deletion to post.
    EXPECT_TRUE(Posted().empty());
}

TEST_F(ServerManagerOffersUnlocked, AContentAvailableOfFalseActivatesWithoutADownload)
{
    // Only the text "false" in lower case and the boolean false skip the download; 0, null and an
    // empty object do not. The two cases that skip it come first: an offer whose download failed
    // returns to the received ones and could be activated in place of a later case's own.
    const struct
    {
        // JSON source text, so the inner quotes decide the type: with them it is a string, without
        // them a boolean.
        const char* value;
        bool downloads;
    } cases[] = {
        {R"("false")", false}, {"false", false}, {R"("true")", true}, {R"("False")", true},
        {"0", true},           {"null", true},   {"{}", true},
    };
    int32_t id = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ++id;
        Posted().clear();
        const size_t before = Downloads();
        Server().SetOffer(id, Packaged({{"contentAvailable", nlohmann::json::parse(c.value)}}));
        Server().ActivateNextOffer();
        EXPECT_EQ(Downloads(), before + (c.downloads ? 1u : 0u));
        Server().RunTasks();
        EXPECT_EQ(Server().GetOffers().count(id), c.downloads ? 0u : 1u);
        const std::string idText = std::to_string(id);
        // Activation without content posts OFFER_DELETED before OFFER_CHANGED even for an id that
        // was never active.
        const std::vector<std::string> activated{"OFFER_DELETED " + idText, "OFFER_CHANGED " + idText};
        EXPECT_EQ(Posted(), c.downloads ? std::vector<std::string>() : activated);
    }
}

TEST_F(ServerManagerOffersUnlocked, AStagedOfferIsDroppedWhenItWasReceivedAgain)
{
    Server().StageOffer(5, Packaged({{"step", "last"}}));
    Server().StageOffer(6, Packaged({{"step", "six"}}));
    Server().StageOffer(8, Packaged());
    // Offer 8 is taken off the stage again, so it must not turn up among the received ones.
    Server().UnstageOffer(8);
    Server().SetOffer(5, Packaged({{"step", "new"}}));
    // Offer 6 is neither active nor pending, yet its update is kept as a received offer and wins
    // over the staged data.
    Server().UpdateOffer(6, Packaged({{"step", "six updated"}}));

    Server().ReceiveStagedOffers();
    EXPECT_TRUE(Server().GetStagedOffers().empty());
    const ServerManager::OfferMap& received = Server().GetReceivedOffers();
    // Offers 5 and 6 remain, each with the data that came after staging.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received.at(5).data, nlohmann::json({{"step", "new"}}));
    EXPECT_EQ(received.at(6).data, nlohmann::json({{"step", "six updated"}}));
}

TEST_F(ServerManagerOffersUnlocked, DeleteOfferRemovesAllButTheStagedEntryAndUnloadsAnActiveOne)
{
    // Offer 8 fails four times and becomes pending. It is staged as well further down, so that the
    // deletion meets both entries.
    Server().SetOffer(8, Packaged());
    for (int attempt = 0; attempt < 4; ++attempt)
        FailOneDownload();
    ASSERT_EQ(Server().GetPendingOffers().count(8), 1u);
    Server().SetOffer(7, WithoutContent());
    Server().ActivateNextOffer();
    // Received again while active, so id 7 has two entries and the deletion has to remove both.
    Server().SetOffer(7, WithoutContent(6000));
    Server().StageOffer(8, Packaged());
    Posted().clear();
    adsystem::StandInCalls::Clear();

    Server().DeleteOffer(8);
    // Offer 8 was never active, so its deletion is silent.
    EXPECT_TRUE(Posted().empty());
    EXPECT_TRUE(Server().GetPendingOffers().empty());
    EXPECT_EQ(Server().GetStagedOffers().count(8), 1u);

    Server().DeleteOffer(7);
    EXPECT_EQ(Posted(), std::vector<std::string>{"OFFER_DELETED 7"});
    EXPECT_EQ(PackageEvents(),
              std::vector<std::string>{"Events::SendEvent(1, offer_unload, {item=7, name=winter}, {})"});
    EXPECT_TRUE(Server().GetOffers().empty());
    // Shows that the received copy of 7 went together with the active one.
    EXPECT_FALSE(Server().HasOffers());
}

// "typeName" "video_ads_offer_rewards" with every property set (id 7), then another one (id 8) that
// names only its type: what it does not name keeps the first one's values.
TEST_F(ServerManagerOffersUnlocked, TheVideoAdOfferSetsThePlayerDataAndKeepsWhatItDoesNotName)
{
    // The server time equals the end time of offer 7 and is one second past that of offer 8, which
    // puts the two on either side of the limit.
    Skyhaul::Nimbrel_Helper::SetServerTime(1000);
    // The numbers come as texts on purpose: "30 seconds" is read as 30, "+2" as 2 and "-4" as -4.
    // The second reward has no "Index", so it is skipped with a message and one reward is left.
    Server().SetOffer(7, WithoutContent(1000, {{"typeName", "video_ads_offer_rewards"},
                                               {"WatchDelayInSeconds", "30 seconds"},
                                               {"VideoAdEveryNDelay", "+2"},
                                               {"DayLimit", "-4"},
                                               {"ShowClaimSpinner", true},
                                               {"rewards", nlohmann::json::parse(R"([
        {"name": "coins", "Type": "coins", "Amount": 50, "Smiles": 0, "Index": 0},
        {"name": "gems", "Type": "gems", "Amount": 2, "Smiles": 0}])")}}));
    TestSupport::LogCapture log;
    Server().ActivateNextOffer();
    EXPECT_EQ(log.Take(), "GameData: video-ad offer reward 1 has no usable \"Index\"; skipped\n");
    EXPECT_EQ(Data().GetVideoAdOfferId(), 7);
    EXPECT_EQ(Data().GetVideoAdOfferEndTime(), 1000u);
    EXPECT_TRUE(Data().IsVideoAdOfferActive()) << "active up to its end second";
    EXPECT_EQ(Data().GetVideoAdWatchDelay(), 30);
    EXPECT_EQ(Data().GetVideoAdEveryN(), 2);
    EXPECT_EQ(Data().GetVideoAdDayLimit(), -4);
    EXPECT_TRUE(Data().GetShowClaimSpinner());
    ASSERT_EQ(Data().GetVideoAdOfferRewards().size(), 1u);
    EXPECT_EQ(Data().GetVideoAdOfferReward(0).amount, 50);

    // Names nothing but its type, so the values read afterwards are either kept from offer 7 or
    // reset.
    Server().SetOffer(8, WithoutContent(999, {{"typeName", "video_ads_offer_rewards"}}));
    Server().ActivateNextOffer();
    EXPECT_EQ(Data().GetVideoAdOfferId(), 8);
    EXPECT_FALSE(Data().IsVideoAdOfferActive());
    EXPECT_EQ(Data().GetVideoAdWatchDelay(), 30);
    EXPECT_EQ(Data().GetVideoAdEveryN(), 2);
    EXPECT_EQ(Data().GetVideoAdDayLimit(), -4);
    // The spinner flag and the rewards are not kept from offer 7: without them in the data they
    // become false and empty, while the three numbers above stay.
    EXPECT_FALSE(Data().GetShowClaimSpinner());
    EXPECT_TRUE(Data().GetVideoAdOfferRewards().empty());
}

TEST_F(ServerManagerOffersUnlocked, VideoAdNumberTextsBeyondTheRangeAreHeldAtItsEndWithAMessage)
{
    // Reading stops at the first character that is not part of the number, so "12abc" gives 12. A
    // text without digits gives 0 and does not keep the 12 of the case before. 2147483647 still
    // fits and is silent; 2147483648 is one too many, so it is held at INT32_MAX and logged. The
    // lower end works the same way.
    const struct
    {
        const char* text;
        int32_t limit;
        bool logged;
    } cases[] = {
        {"12abc", 12, false},
        {"none", 0, false},
        {"-", 0, false},
        {"2147483647", INT32_MAX, false},
        {"2147483648", INT32_MAX, true},
        {"-2147483648", INT32_MIN, false},
        {"-99999999999999999999999", INT32_MIN, true},
    };
    int32_t id = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ++id;
        // A new capture for each case, so a message from an earlier text cannot satisfy the check.
        TestSupport::LogCapture log;
        Server().SetOffer(
            id, WithoutContent(5000, {{"typeName", "video_ads_offer_rewards"}, {"DayLimit", c.text}}));
        Server().ActivateNextOffer();
        EXPECT_EQ(Data().GetVideoAdDayLimit(), c.limit);
        EXPECT_EQ(log.Contains("\"DayLimit\" \"" + std::string(c.text) + "\" is beyond the integer range"),
                  c.logged);
    }
}

TEST_F(ServerManagerOffersUnlocked, TheVideoUpgradesOfferCountsOnlyUnderItsOwnId)
{
    // Both offers have the same type name. The neighbouring id leaves the flag false, so the type
    // name alone is not enough.
    for (const int32_t id : {919191918, 919191919}) {
        Server().SetOffer(id, WithoutContent(5000, {{"typeName", "offer_video_upgrades"}}));
        Server().ActivateNextOffer();
        EXPECT_EQ(Data().IsVideoUpgradesOffer(), id == 919191919) << id;
    }
}

// Each condition alone keeps the offer waiting; with all of them it is activated.
struct ActivationCase
{
    // Also becomes the gtest name of the case, so it has to be unique and may hold only letters
    // and digits.
    const char* name;
    // The test sets a level only above 1, because new player data already starts at 1.
    int32_t lastUnlockedLevel;
    // A plain function pointer, so the lambdas cannot capture and work through the fixture
    // reference. Null means that nothing is broken.
    void (*breakCondition)(ServerManagerOffers&);
    bool activated;
};

// gtest finds this overload through the type's namespace and prints the name in failure messages
// instead of the raw bytes.
void PrintTo(const ActivationCase& activation, std::ostream* out)
{
    *out << activation.name;
}

// Derives from the base fixture and not from the unlocked one, because each case chooses its own
// level.
class ServerManagerActivation : public ServerManagerOffers, public testing::WithParamInterface<ActivationCase>
{
};

TEST_P(ServerManagerActivation, AnOfferIsActivatedOnlyWhenEveryConditionHolds)
{
    if (GetParam().lastUnlockedLevel > 1)
        SetLastUnlockedLevel(GetParam().lastUnlockedLevel);
    ASSERT_EQ(Data().GetLastUnlockedLevel(1), GetParam().lastUnlockedLevel);
    // Broken after the fixture has set everything up and before the offer arrives, so the named
    // condition is the only one that does not hold.
    if (GetParam().breakCondition)
        GetParam().breakCondition(*this);
    // An offer without content needs no download, so a failed one cannot be the reason why it
    // stays inactive.
    Server().SetOffer(7, WithoutContent());
    Server().ActivateNextOffer();
    EXPECT_EQ(Server().GetOffers().count(7), GetParam().activated ? 1u : 0u);
    // An offer held back is not lost: it stays among the received ones for a later activation.
    EXPECT_EQ(Server().GetReceivedOffers().count(7), GetParam().activated ? 0u : 1u);
    EXPECT_EQ(Posted().empty(), !GetParam().activated);
}

// The first case is the control with every condition met. Levels 1 and 2 fail through the level
// alone, and the other four keep level 3 and break one condition each.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ServerManagerActivation,
    testing::Values(
        ActivationCase{"AllHold", 3, nullptr, true}, ActivationCase{"LastUnlockedLevel1", 1, nullptr, false},
        ActivationCase{"LastUnlockedLevel2", 2, nullptr, false},
        ActivationCase{"GameConfigNotLoaded", 3,
                       [](ServerManagerOffers& t) { t.Content().CheckDownloadParseGameConfig(); }, false},
        ActivationCase{"NoContentHelper", 3,
                       [](ServerManagerOffers&) { Skyhaul::DLC_Helper::SetInstance(nullptr); }, false},
        ActivationCase{"Offline", 3,
                       [](ServerManagerOffers&) { Skyhaul::Nimbrel_Helper::SetInternetConnected(false); },
                       false},
        ActivationCase{"NoPlayerData", 3,
                       [](ServerManagerOffers&) { Skyhaul::Nimbrel_Helper::SetPlayerDataReady(false); },
                       false}),
    [](const testing::TestParamInfo<ActivationCase>& info) { return std::string(info.param.name); });

TEST(ServerManagerJsonString, ReadsTextsAndScalarsAndFallsBackOtherwise)
{
    // One member for each kind of JSON value, so that every way of reading it is covered.
    const nlohmann::json object = nlohmann::json::parse(
        R"({"text": "winter", "number": 3, "flag": true, "none": null, "list": [1], "inner": {"a": 1}})");
    // Numbers and booleans are turned into their text, so 3 reads as "3". Null, arrays, objects
    // and absent keys give the fallback.
    const struct
    {
        const char* key;
        const char* expected;
    } cases[] = {
        {"text", "winter"},  {"number", "3"},      {"flag", "true"},      {"none", "default"},
        {"list", "default"}, {"inner", "default"}, {"absent", "default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ServerManager::GetJsonString(object, c.key, "default"), c.expected);
    }
    // The container itself may be of the wrong kind: an array gives the fallback, even though one
    // of its elements equals the key.
    EXPECT_EQ(ServerManager::GetJsonString(nlohmann::json::array({"text"}), "text", "default"), "default");
}
}
