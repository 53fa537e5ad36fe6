// Refunds inside a game context whose event manager listens to a client's event module: which events
// are filed, when the popup is queued, what the popup over the game's own layout and dictionary
// explains, and what closing it takes back and reports; then the details text on its own, with
// phrases of the test's own.
#include "Src/Shop/sh_RefundManager.h"

#include "Framework/Layout/ovTextObject.h"
#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Context/ComplexEvent.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Modules/Event.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestBuildersHolder.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Src/GameAssetsRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Quests/sh_NimbrelEventManager.h"
#include "Src/Shop/sh_RefundUnit.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_StateChanger.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::RefundManager;
using Skyhaul::RefundUnit;
using Strings = std::vector<std::string>;

// 2026-12-30 06:15 UTC, 09:15 on the game day's clock.
constexpr int64_t kPurchaseTimeMs = 1798611300000;

// One entry of the event list. The value is a signed change, so a refund of 50 gems carries -50.
// Value, metaData and typeName are json so that a test can pass null, a number or text where
// another type is expected.
json RefundEvent(const std::string& id, const char* flag, const json& value, const json& metaData,
                 const json& typeName = "REFUND")
{
    return {{"eid", id},     {"code", 6},         {"action", 1},
            {"flag", flag},  {"value", value},    {"typeName", typeName},
            {"metaData", metaData}};
}

// The stamp is json so that a test can give 0 or a text in place of milliseconds.
json Purchase(const char* id, const json& stamp = kPurchaseTimeMs)
{
    return {{"purchaseID", id}, {"timeStamp", stamp}};
}

class RefundTest : public testing::Test, protected TestSupport::HeadlessGameRig
{
protected:
    void SetUp() override
    {
        Skyhaul::StateChanger::ResetStates();
        ASSERT_NO_FATAL_FAILURE(SetUpGame());
        LoadGroups({{"Config/ResourceList_SyncLoad.res", "ResourcesSync"},
                    {"Config/ResourceListDialogs.res", "ResourcesDialogs"}});
        // The client has to be set before the event manager's Init, since the events of Reply
        // reach that manager through this client's event module.
        Skyhaul::Nimbrel_Helper::SetManager(&m_Client);
        m_Context = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        m_Context->Init();
        m_Events = Skyhaul::Manager::Find<Skyhaul::NimbrelEventManager>();
        ASSERT_NE(m_Events, nullptr);
        m_Events->Init();
        m_Data = Skyhaul::GameData::GetInstance();
        // The balances that the expected numbers count from, such as 500 - 50 = 450 gems.
        m_Data->SetCoins(5000, true);
        m_Data->SetGems(500, true);
        m_Data->SetStars(40);
    }
    void TearDown() override
    {
        // The context goes first, while the client and the game rig it works with are still there.
        // The helper's clock, client and answers outlast a fixture, so they are put back by hand;
        // m_Client itself dies with this object.
        m_Context.reset();
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(0);
        Skyhaul::Nimbrel_Helper::SetManager(nullptr);
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        TearDownGame();
        Skyhaul::StateChanger::ResetStates();
    }

    RefundManager& Refunds() { return *m_Context->GetRefundManager(); }
    Skyhaul::DialogManager& Dialogs() { return *m_Context->GetDialogManager(); }
    // An ok reply whose "events" are the module's complete list.
    void Reply(const json& list)
    {
        // Hands the module a finished response directly, with no request sent. Because the list is
        // complete, an event left out of it is gone: an empty array clears the refunds.
        Nimbrel::Utils::RequestData request;
        Nimbrel::Utils::ResponseData response(nullptr, "ok", {{"events", list}}, request);
        m_Client.GetModule<Nimbrel::Modules::Event>()->OnResponse(&response);
    }
    // The ids of the waiting "handle-event" commands.
    Strings Reported()
    {
        Strings ids;
        // Commands and payloads of a request are parallel lists, so index i pairs a command with
        // its own payload. The ids keep the order of the waiting builders, and the tests compare
        // that order too.
        for (Nimbrel::Utils::RequestBuilder* builder : m_Client.GetRequestBuildersHolder().GetBuilders(true)) {
            Nimbrel::Utils::RequestData& data = builder->GetRequestData();
            for (size_t i = 0; i < data.GetCommands().size(); ++i)
                if (data.GetCommands()[i]->GetName() == "handle-event")
                    for (const json& id : data.GetPayloads()[i].at("events"))
                        ids.push_back(id.get<std::string>());
        }
        return ids;
    }
    Strings Handled()
    {
        Strings ids;
        for (const auto& [purchase, list] : Refunds().GetRefunds())
            for (const auto& entry : list)
                if (entry->handled)
                    ids.push_back(entry->eventId);
        return ids;
    }
    // Made through the game's factory row, as the dialog manager makes it.
    RefundUnit* Popup()
    {
        // Gives null if the factory row makes a unit of another type.
        return dynamic_cast<RefundUnit*>(
            Dialogs().LoadUnit(RefundUnit::kUnitId, "Layout2D:GUI.Units.PopupRefund", RefundUnit::kUnitId));
    }
    static std::string LayoutText(RefundUnit& popup, const char* id)
    {
        // A null child casts to null, so an absent object and one that is not a text both read "no
        // text".
        auto* text = dynamic_cast<Orvane::Layout::CTextObject*>(Skyhaul::FindLayoutChildById(popup.GetLayout(), id));
        return text ? text->GetText() : "no text";
    }
    static std::string DetailsText(RefundUnit& popup) { return LayoutText(popup, "RefundDetails"); }

    TestSupport::MemoryPlatform m_Platform;
    TestSupport::NullManagerListener m_Listener;
    // Uses the listener and the platform declared above it. Members are destroyed in reverse
    // order, so both outlive the client.
    Nimbrel::Manager m_Client{&m_Listener, m_Platform};
    std::unique_ptr<Skyhaul::GameContext> m_Context;
    Skyhaul::NimbrelEventManager* m_Events = nullptr;
    Skyhaul::GameData* m_Data = nullptr;
};

TEST_F(RefundTest, RefundAnywhereInTheTypeNameAndATextPurchaseIdAreFiled)
{
    const struct
    {
        // The rows that are not filed fail on the capitals of REFUND, on a type name that is no
        // text, on metaData that is no object, or on a purchaseID that is absent or no text.
        json typeName;
        json metaData;
        bool filed;
    } cases[] = {
        {"REFUND", Purchase("p"), true},
        {"IAP_REFUND_GEMS", Purchase("p"), true},
        {"STORE-REFUND", Purchase("p"), true},
        {"Refund", Purchase("p"), false},
        {"refund", Purchase("p"), false},
        {17, Purchase("p"), false},
        {"REFUND", nullptr, false},
        {"REFUND", "p", false},
        {"REFUND", json::object(), false},
        {"REFUND", {{"purchaseID", 7}}, false},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeName.dump() + " " + c.metaData.dump());
        // A new id for each row, r1, r2 and so on, so that no row is taken for an event seen
        // before.
        const std::string id = "r" + std::to_string(++index);
        Reply(json::array({RefundEvent(id, "gems", -5, c.metaData, c.typeName)}));
        // The event manager knows the event in the unfiled rows too, so a count of 0 there comes
        // from the refund filter and not from a lost reply.
        ASSERT_NE(m_Events->FindEvent(id), nullptr);
        EXPECT_EQ(Refunds().GetRefunds().size(), c.filed ? 1u : 0u);
        Reply(json::array());
        EXPECT_TRUE(Refunds().GetRefunds().empty());
    }
}

TEST_F(RefundTest, ThePopupExplainsAPurchaseAndClosingTakesItBackOnce)
{
    // "b" first in arrival order, "a" first by purchase id; "a" refunds only stars.
    Reply(json::array({RefundEvent("g", "gems", -50, Purchase("b")), RefundEvent("s", "stars", -3, Purchase("a")),
                       RefundEvent("c", "coins", -1200, Purchase("b"))}));
    // The events g and c share purchase b, so three events make two refunds.
    ASSERT_EQ(Refunds().GetRefunds().size(), 2u);
    RefundUnit* popup = Popup();
    ASSERT_NE(popup, nullptr);

    popup->Activate(false);
    // Stars get no line in the details, so nothing stands between the colon and the full stop.
    EXPECT_EQ(DetailsText(*popup), "Your purchase a of 2026-12-30 09:15 was refunded: .");
    // The countdown starts a minute early: 09:15:30 shows the 14 h 45 min left after 09:14:30.
    Skyhaul::Nimbrel_Helper::SetServerTimeMs(kPurchaseTimeMs + 30 * 1000);
    // A hidden time text comes back with its timer's parts.
    for (const char* id : {"Time_string", "EndsIn", "TimerBackground", "TimerAnimation"})
        Skyhaul::FindLayoutChildById(popup->GetLayout(), id)->SetVisible(false);
    popup->Update(0.1f);
    for (const char* id : {"Time_string", "EndsIn", "TimerBackground", "TimerAnimation"})
        EXPECT_TRUE(Skyhaul::FindLayoutChildById(popup->GetLayout(), id)->IsVisible()) << id;
    // At 09:15:30 midnight is 14:44:30 away, which would read 14h 44m; counted from a minute
    // earlier it is 14:45:30, hence 14h 45m.
    EXPECT_EQ(LayoutText(*popup, "Time_string"), "14h 45m");
    // Closing takes back the purchase that was shown: 40 - 3 = 37 stars. The gems belong to
    // purchase b and stay at 500 until b has been shown and closed.
    popup->Deactivate(false);
    EXPECT_EQ(m_Data->GetStars(), 37);
    EXPECT_EQ(m_Data->GetGems(), 500);
    EXPECT_EQ(Handled(), Strings{"s"});

    // The same popup picks the next pending purchase when it is activated again. The only entry of
    // a is handled, so b is up.
    popup->Activate(false);
    EXPECT_EQ(DetailsText(*popup),
              "Your purchase b of 2026-12-30 09:15 was refunded: 50 gems taken back, 1200 coins taken back.");
    popup->Deactivate(false);
    EXPECT_EQ(m_Data->GetGems(), 450);
    EXPECT_EQ(m_Data->GetCoins(), 3800);
    // Each id is reported once, in the order of closing: s from the first popup, then g and c in
    // the order they arrived.
    EXPECT_EQ(Reported(), (Strings{"s", "g", "c"}));
    EXPECT_TRUE(Refunds().AllRefundsHandled());

    popup->Activate(false);
    // With nothing pending the popup holds no refund, so the Deactivate that follows has nothing
    // to apply.
    EXPECT_EQ(popup->GetShownRefund(), nullptr);
    popup->Deactivate(false);
    EXPECT_EQ(m_Data->GetGems(), 450) << "nothing taken twice";
}

TEST_F(RefundTest, ThePopupIsQueuedOnlyWithAListToShowAndNoOtherPopupWaiting)
{
    using Names = Strings;
    Refunds().Update(0.1f);
    EXPECT_EQ(Dialogs().GetQueuedPopups(), Names{}) << "nothing pending";

    Reply(json::array({RefundEvent("g", "gems", -50, Purchase("b"))}));
    const Orvane::UI::ActionParameters other("", "Popup_UnlimitedFuel", true, false, false, nullptr, "", 0);
    Dialogs().QueuePopup(&other);
    Refunds().Update(0.1f);
    EXPECT_EQ(Dialogs().GetQueuedPopups(), Names{"Popup_UnlimitedFuel"}) << "waits for the other";

    // Empties the queue. The refund stayed pending while the other popup blocked it, so the next
    // Update queues its popup.
    Dialogs().FlushPendingUnits();
    Refunds().Update(0.1f);
    EXPECT_EQ(Dialogs().GetQueuedPopups(), Names{RefundUnit::kUnitId});
    // Without this flush the refund popup queued above would still be listed at the end, where the
    // queue has to be empty.
    Dialogs().FlushPendingUnits();

    // The event manager handled the event itself: the entry is settled without effect.
    m_Events->CompleteEvent("g", true);
    // Completing the event does not settle the refund entry. It stays pending until ApplyRefund,
    // which marks it handled and leaves the gems at 500.
    ASSERT_NE(Refunds().GetNextPendingRefund(), nullptr);
    Refunds().ApplyRefund(*Refunds().GetNextPendingRefund());
    EXPECT_EQ(m_Data->GetGems(), 500);
    EXPECT_EQ(Handled(), Strings{"g"});
    EXPECT_EQ(Refunds().GetNextPendingRefund(), nullptr);
    Refunds().Update(0.1f);
    EXPECT_EQ(Dialogs().GetQueuedPopups(), Names{});
}

TEST_F(RefundTest, APurchaseWithALaterUnhandledEntryIsPendingAndOnlyThatEntryIsTakenBack)
{
    // Kept in a variable because a reply is the complete list: g1 has to be sent again with the
    // later events or its entry would go. The entry must stay handled across that second reply.
    const json first = RefundEvent("g1", "gems", -20, Purchase("a"));
    Reply(json::array({first}));
    Refunds().ApplyRefund(*Refunds().GetNextPendingRefund());
    ASSERT_EQ(m_Data->GetGems(), 480);
    ASSERT_EQ(Refunds().GetNextPendingRefund(), nullptr);

    // A text time stamp dates by the server clock; a text value takes nothing back.
    Reply(json::array({first, RefundEvent("g2", "gems", -30, Purchase("a")),
                       RefundEvent("c", "coins", "-5", Purchase("a", "yesterday"))}));
    RefundManager::RefundList* pending = Refunds().GetNextPendingRefund();
    ASSERT_NE(pending, nullptr);
    // The pending list is the whole purchase, with the handled g1 still in it; skipping that entry
    // is left to ApplyRefund.
    ASSERT_EQ(pending->size(), 3u);
    EXPECT_EQ(pending->at(2)->GetTimeStamp(), 0);
    EXPECT_EQ(pending->at(2)->GetAmount(), 0);
    Refunds().ApplyRefund(*pending);
    // 480 - 30 = 450; taking g1 back a second time would give 430.
    EXPECT_EQ(m_Data->GetGems(), 450);
    EXPECT_EQ(m_Data->GetCoins(), 5000);
    // The event c is reported although it took nothing back, and g1 appears once, from the first
    // ApplyRefund.
    EXPECT_EQ(Reported(), (Strings{"g1", "g2", "c"}));
}

// The details on their own: entries over event records of no client, phrases of the test's own.
class RefundDetailsTest : public testing::Test
{
protected:
    void TearDown() override { Skyhaul::Nimbrel_Helper::SetServerTimeMs(0); }
    void Add(const json& entry)
    {
        // The refund entry gets a bare pointer to a record that m_Events owns. Since the vector
        // holds pointers, the record stays where it is when the vector grows.
        m_Events.push_back(std::make_unique<Nimbrel::Context::ComplexEvent>(nullptr, entry));
        auto refund = std::make_unique<Skyhaul::RefundEntry>();
        refund->complexEvent = m_Events.back().get();
        refund->eventId = m_Events.back()->GetEid();
        m_List.push_back(std::move(refund));
    }

    std::vector<std::unique_ptr<Nimbrel::Context::ComplexEvent>> m_Events;
    // Declared after m_Events, so the entries are destroyed before the records they point to.
    RefundManager::RefundList m_List;
};

TEST_F(RefundDetailsTest, LinesDateAndPurchaseFollowThePhrasesAndTheClock)
{
    // Looks phrases up by id and gives an empty text for an unknown one. The coins phrase has %d
    // where the others have %s, which the last check relies on.
    const auto phrases = [](const char* id) {
        const std::string name = id;
        if (name == RefundUnit::kGemsPhrase)
            return std::string("%s gems");
        if (name == RefundUnit::kCoinsPhrase)
            return std::string("%d coins");
        if (name == RefundUnit::kFuelPhrase)
            return std::string("%s fuel");
        return name == RefundUnit::kDatePhrase ? std::string("%s/%s/%s %s.%s") : std::string();
    };
    // 2027-01-05 03:04 UTC, 06:04 on the game day's clock.
    Skyhaul::Nimbrel_Helper::SetServerTimeMs(1799118240000);
    // Marked handled below, so it must add no line for its 1 gem, and its stamp of 5 ms must not
    // become the date.
    Add(RefundEvent("n", "gems", -1, {{"timeStamp", 5}}));
    // The first unhandled entry, whose purchase id is the one shown. Its stamp of 0 makes the date
    // come from the server clock.
    Add(RefundEvent("f", "fuel", -4, Purchase("p9", 0)));
    Add(RefundEvent("c", "coins", -7, Purchase("other")));
    // Amounts are shown with the sign turned, so -4 fuel reads 4 and this positive 12 reads -12.
    Add(RefundEvent("g", "gems", 12, Purchase("other")));
    m_List[0]->handled = true;

    const RefundUnit::Details details = RefundUnit::BuildDetails(m_List, phrases);
    EXPECT_EQ(details.purchaseId, "p9");
    EXPECT_EQ(details.date, "2027/01/05 06.04");
    EXPECT_EQ(details.lines, "4 fuel, %d coins, -12 gems.") << "a wrong conversion stays unsubstituted";
}
}
