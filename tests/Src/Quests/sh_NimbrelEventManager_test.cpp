// The event manager over the dialog manager with the popups it opens (resources added, piggy bank, the
// location popups), its events from the client's event module: which popup each event reaches, the
// loot-box operations, the completions, the kind change of an id; then the grants with their telemetry,
// analytics and crash reports; and, inside a game context, what the refund manager and the friends stand-in
// hear.
#include "Src/Quests/sh_NimbrelEventManager.h"

#include "Core/Event/sh_Event.h"
#include "Nimbrel/Context/ComplexEvent.h"
#include "Src/CrashReportJournalRig.h"
#include "Src/Map/sh_PopUpPiggyBreakOpen.h"
#include "Src/Map/sh_PopupAllLocationsUnlocked.h"
#include "Src/Map/sh_PopupLocationUnlocked.h"
#include "Src/Quests/EventManagerRig.h"
#include "Src/ReportsRig.h"
#include "Src/ScopedUserDefaults.h"
#include "Src/Shop/sh_RefundManager.h"
#include "Src/Social/sh_FriendsManager.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/UI/Units/sh_PopupResourcesAdded.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_StateChanger.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace EventManagerTests
{
namespace
{
using nlohmann::json;
using Skyhaul::NimbrelEventManager;
using Strings = std::vector<std::string>;

// The map and the main piggy bank name no Class and serve only as units that can be on top. The
// units that Find() looks up name theirs, and a Class that doesn't match the type asked for makes
// its cast come back null.
constexpr const char* kPopupUnits = R"(<UI><Units>
  <Unit ID="Map" ResourceID="Layout2D:Plain1"/>
  <Unit ID="Popup_ResourcesAdded" ResourceID="Layout2D:Plain2" Class="PopupResourcesAdded" Popup="true"/>
  <Unit ID="Popup_LocationUnlocked" ResourceID="Layout2D:Plain2" Class="PopupLocationUnlocked" Popup="true"/>
  <Unit ID="Popup_AllLocationsUnlocked" ResourceID="Layout2D:Plain2" Class="PopupAllLocationsUnlocked"
        Popup="true"/>
  <Unit ID="Popup_PiggyBankMain" ResourceID="Layout2D:Plain3" Popup="true"/>
  <Unit ID="Popup_PiggyBreakOpen" ResourceID="Layout2D:Plain3" Class="PopupPiggyBreakOpen" Popup="true"/>
</Units></UI>)";

// A complex event's entry.
json Grant(const char* flag, const json& value, int code = 5, const char* typeName = nullptr)
{
    json entry = {{"flag", flag}, {"value", value}, {"code", code}};
    // A null type name leaves the key out, which is not the same as an empty one: bought coins
    // without the key are reported as REGULAR, while fuel bought with "" is reported as
    // TYPEUNDEFINED and also files a crash report.
    if (typeName)
        entry["typeName"] = typeName;
    return entry;
}

// Takes the entry by value, so the caller's json stays as it was. Keys already there are
// overwritten: With(refund, {{"value", -60}}) keeps the id and the type name but replaces the -50.
json With(json entry, const json& more)
{
    entry.update(more);
    return entry;
}

json Location(int code, const json& key)
{
    // The value is 0 in each location entry; the manager has only the flag, the code and the key
    // to go by.
    json entry = Grant("locState", 0, code);
    if (!key.is_null())
        entry["key"] = key;
    return entry;
}

// The game events the manager raises, with their arguments; a hook runs at each one.
class RaisedEvents : public Orvane::IEventHandler
{
public:
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        // AcceptsEvent lets every id through, so events that are not game events arrive too and
        // are passed over here.
        const auto* game = dynamic_cast<const Skyhaul::Event*>(&event);
        if (!game)
            return 1;
        const std::string name = game->GetName();
        // The hook runs before the filter by name below, so it also hears events that never enter
        // the log, such as CoinsIncreased.
        if (onEvent)
            onEvent(name);
        if (name == "LootboxOpened") {
            // The empty defaults keep the text well formed when the event lacks an argument.
            const char* type = "";
            const char* souvenirType = "";
            game->TryGetArg("Type", type);
            game->TryGetArg("SouvenirType", souvenirType);
            std::string text = name + " " + type;
            for (const char* amount : {"Coins", "Gems", "Fuel", "Souvenir"}) {
                // An amount missing from the event would show as -1, so "Fuel=0" in an expected
                // line means that the argument was sent and was zero.
                int32_t value = -1;
                game->TryGetArg(amount, value);
                text += " " + std::string(amount) + "=" + std::to_string(value);
            }
            log.push_back(text + " [" + souvenirType + "]");
        } else if (name == "ComplexEventReceived") {
            const char* type = "";
            game->TryGetArg("Type", type);
            log.push_back(name + " " + type);
        } else if (name == "RefreshOffersUI") {
            log.push_back(name);
        }
        return 1;
    }
    bool AcceptsEvent(uint32_t) override { return true; }

    Strings log;
    // A test that hangs a lambda with references to its own locals here must clear it before those
    // locals go, since the handler outlives them.
    std::function<void(const std::string&)> onEvent;
};

class EventManagerTest : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so this one has to
        // stop by itself before it touches a dialog manager that may not be there.
        if (HasFatalFailure())
            return;
        // Registered before the player data, the units and the event rig exist, so the log also
        // covers what they raise while being set up. Tests that care clear it first.
        m_Dispatcher.AddHandler(&m_Raised, true);
        // In the map, away from any flight.
        Skyhaul::StateChanger::SetMapStateId(2);
        Skyhaul::StateChanger::SetFlightStateId(3);
        Skyhaul::StateChanger::SetCurrentStateId(2);
        // The player data is made before the units and the rig, and TearDown destroys it after
        // both.
        m_Data = std::make_unique<Skyhaul::GameData>();
        tinyxml2::XMLDocument units;
        ASSERT_EQ(units.Parse(kPopupUnits), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(units, &manager);
        // Checked once here, so that a unit the layout failed to make is reported by name and not
        // as a null inside a later test.
        for (const char* popup :
             {"Popup_ResourcesAdded", "Popup_LocationUnlocked", "Popup_AllLocationsUnlocked",
              "Popup_PiggyBankMain", "Popup_PiggyBreakOpen"})
            ASSERT_NE(Unit(popup), nullptr) << popup;
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        Show("Map");
        // The map's fade has to be over before the event manager starts, so each test begins with
        // a settled screen and an empty popup queue.
        PastFade();
        m_Events = std::make_unique<TestSupport::EventManagerRig>();
    }
    void TearDown() override
    {
        // The handler goes first, so nothing raised during the rest of the teardown reaches the
        // log or a hook. The units are destroyed before the rig and the player data, the reverse
        // of SetUp.
        m_Dispatcher.RemoveHandler(&m_Raised);
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        m_Events.reset();
        m_Data.reset();
        // The state ids and the log are static and would otherwise carry over into the next test.
        Skyhaul::StateChanger::ResetStates();
        Skyhaul::StandInLog::Clear();
        DialogManagerTest::TearDown();
    }

    // Looks the manager up anew on each call. A reference kept across NewEvents() would point to
    // the destroyed manager.
    NimbrelEventManager& Events() { return *m_Events->Events(); }
    // A fresh service and manager: no held or handled events.
    void NewEvents()
    {
        // The explicit reset matters: a plain assignment would build the second rig while the
        // first one is still alive.
        m_Events.reset();
        m_Events = std::make_unique<TestSupport::EventManagerRig>();
    }
    void Add(const std::string& id, const json& entry) { m_Events->Add(id, entry); }
    // Updates the event manager alone. A popup it asks for stays in the dialog manager's queue
    // until OpenAndClose() or PastFade() moves that on, which lets the tests read the queue in
    // between.
    void Frame() { Events().Update(0.0f); }
    // Popup has to be the class that the layout names for this unit, or a base of it.
    template <class Popup> Popup& Find(const char* name)
    {
        auto* popup = dynamic_cast<Popup*>(m_Dialogs->FindUnit(name));
        EXPECT_NE(popup, nullptr) << name;
        return *popup;
    }
    Skyhaul::PopupResourcesAdded& Resources()
    {
        return Find<Skyhaul::PopupResourcesAdded>(Skyhaul::DialogManager::kResourcesAddedId);
    }
    // Copies the deque into a vector, so that it can be compared with a Strings list and printed
    // on failure.
    static Strings Ids(const std::deque<std::string>& ids) { return Strings(ids.begin(), ids.end()); }
    Strings Queued() const { return m_Dialogs->GetQueuedPopups(); }
    // The queued popup opened and faded in, then closed and faded out.
    void OpenAndClose(const char* unit)
    {
        // The update takes the popup off the queue and opens it. Crediting and handling are
        // checked only after the whole round, because the popup's events are still held while it
        // waits.
        m_Dialogs->Update(0.0f);
        PastFade();
        Hide(unit);
        PastFade();
    }

    RaisedEvents m_Raised;
    std::unique_ptr<Skyhaul::GameData> m_Data;
    std::unique_ptr<TestSupport::EventManagerRig> m_Events;
};

TEST_F(EventManagerTest, SixGiftsFillOnePopupWithFiveAndTheSixthShowsOnceTheyAreCredited)
{
    // Six equal gifts, one more than the popup takes. The ids sort in the order they are added, so
    // the expected lists fit both orders.
    for (const char* id : {"g1", "g2", "g3", "g4", "g5", "g6"})
        Add(id, Grant("coins", 10));
    Frame();
    EXPECT_EQ(Ids(Resources().GetQueuedEventIds()), (Strings{"g1", "g2", "g3", "g4", "g5"}));
    EXPECT_FALSE(Resources().IsPurchase());
    EXPECT_EQ(Queued(), Strings{"Popup_ResourcesAdded"});
    // The five gifts taken together lead to a single refresh of the offers, not one for each gift.
    EXPECT_EQ(m_Raised.log, Strings{"RefreshOffersUI"});

    OpenAndClose("Popup_ResourcesAdded");
    EXPECT_EQ(m_Events->Handled(), (Strings{"g1", "g2", "g3", "g4", "g5"}));
    // Five gifts of 10 make 50; the sixth is neither credited nor handled yet.
    EXPECT_EQ(m_Data->GetCoins(), 50);
    // The popup is empty again, so this frame can hand over what was left behind.
    Frame();
    EXPECT_EQ(Ids(Resources().GetQueuedEventIds()), Strings{"g6"});
    EXPECT_EQ(Queued(), Strings{"Popup_ResourcesAdded"});
}

// A popup shows one class: a purchase and the gift after it are kept apart, and the class stays the one
// of the last event that was taken.
TEST_F(EventManagerTest, APurchaseAndAGiftAreKeptApartAndARefundIsLeftOut)
{
    // Codes 6 and 9 are purchases and code 5 is a gift. The first event makes the popup a
    // purchase, so "b" is skipped, yet "c" behind it is still taken: a mismatch does not end the
    // search.
    Add("a", Grant("gems", 80, 6));
    Add("b", Grant("gems", 5, 5));
    Add("c", Grant("coins", 900, 9));
    Add("d", Grant("coins", 50, 6, "REFUND"));
    // Any refund type the refund manager files stays its own, or it would keep a gone event.
    Add("f", Grant("coins", 50, 6, "IAP_REFUND"));
    Add("e", Grant("boost", 1, 5));
    Frame();
    EXPECT_EQ(Ids(Resources().GetQueuedEventIds()), (Strings{"a", "c"}));
    EXPECT_TRUE(Resources().IsPurchase());

    OpenAndClose("Popup_ResourcesAdded");
    // With "a" and "c" handled, "b" is the first event that fits and now sets the class to gift.
    Frame();
    EXPECT_EQ(Ids(Resources().GetQueuedEventIds()), Strings{"b"}) << "the gift, in the next popup";
    // Both refunds have a coins flag and the purchase code 6, so by flag and code alone they would
    // have been shown. Their type names keep them out through both rounds.
    EXPECT_NE(Events().FindEvent("d"), nullptr) << "the refund manager's";
    EXPECT_NE(Events().FindEvent("f"), nullptr) << "the refund manager's";
    EXPECT_NE(Events().FindEvent("e"), nullptr) << "no resource: never shown here";
}

TEST_F(EventManagerTest, APiggyBankEventClosesTheBankOrStartsTheBreakOpenByTheTopUnit)
{
    // With the bank on top the event closes it and queues nothing. In flight or with no unit at
    // all, the break-open popup is queued and then shown. Over any other unit, here Plain1,
    // nothing happens and the event goes on waiting.
    const struct
    {
        const char* top;
        Strings queued;
        const char* shownAfter;
    } cases[] = {
        {"Popup_PiggyBankMain", {}, ""},
        {"NavigationButtonsFlight", {"Popup_PiggyBreakOpen"}, "NavigationButtonsFlight Popup_PiggyBreakOpen"},
        {nullptr, {"Popup_PiggyBreakOpen"}, "Popup_PiggyBreakOpen"},
        {"Plain1", {}, "Plain1"},
    };
    // Added once for all the cases: nothing here completes it, so the same event is looked at
    // again in each of them.
    Add("p1", Grant("coins", 5000, 5, "PIGGYBANK-1"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top ? c.top : "no top unit");
        // Both calls are needed. The first clears what the case before left on the screen, the
        // second what it left in the queue.
        m_Dialogs->HideAllUnitsNow();
        m_Dialogs->FlushPendingUnits();
        if (c.top)
            Show(c.top);
        PastFade();
        // The manager gives null for no top unit, which is turned into "" because the comparison
        // would not treat null and "" as equal.
        ASSERT_STREQ(m_Dialogs->GetTopUnitId() ? m_Dialogs->GetTopUnitId() : "", c.top ? c.top : "");
        Frame();
        // The queue is read before the fade, while the popup is still waiting; after the fade it
        // has moved to the shown units.
        EXPECT_EQ(Queued(), c.queued);
        PastFade();
        EXPECT_EQ(Shown(), c.shownAfter);
    }
    EXPECT_TRUE(m_Events->Handled().empty()) << "the popups complete the bank";
}

TEST_F(EventManagerTest, AllLocationsTakeTheFirstEventOfCode171AndEveryLaterOne)
{
    // The code 171 of "l1" makes this the case of all locations. "l2" has code 0 and the key "3",
    // which alone would open the popup of location 3, but after "l1" it joins the same popup.
    Add("l1", Location(171, 2));
    Add("l2", Location(0, "3"));
    // The flag decides, not the type name.
    Add("x", Grant("boost", 1, 0, "locState"));
    Frame();
    // The second frame checks that events already handed over are not added to the waiting popup
    // again.
    Frame();
    Strings ids;
    for (const Nimbrel::Context::Event* event :
         Find<Skyhaul::PopupAllLocationsUnlocked>("Popup_AllLocationsUnlocked").GetEvents())
        ids.push_back(event->GetEid());
    EXPECT_EQ(ids, (Strings{"l1", "l2"})) << "once, while the popup waits";
    EXPECT_EQ(Queued(), Strings{"Popup_AllLocationsUnlocked"});
    // The key "3" of "l2" is a valid location, so a null here shows that the event went to one
    // popup and not to both.
    EXPECT_EQ(Find<Skyhaul::PopupLocationUnlocked>("Popup_LocationUnlocked").GetPendingEvent(), nullptr);
}

TEST_F(EventManagerTest, ALocationKeyOpensTheLocationPopupOnlyForALocation)
{
    // A location of 0 stands for "opens nothing". "3x" is not a number to its end, "99999999999"
    // does not fit 32 bits, and a boolean does not count as the number 1; only the text "3" gives
    // a location.
    const struct
    {
        const char* name;
        json key;
        int32_t location;
    } cases[] = {
        {"zero", 0, 0},         {"missing", nullptr, 0},
        {"no number", "3x", 0}, {"too big", "99999999999", 0},
        {"a boolean", true, 0}, {"decimal text", "3", 3},
    };
    // Looked up once outside the loop: NewEvents() replaces the rig but leaves the units alone, so
    // the reference stays valid.
    auto& popup = Find<Skyhaul::PopupLocationUnlocked>("Popup_LocationUnlocked");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The id "k" is used in each case, so the manager must start without the one it held
        // before. The queue belongs to the dialog manager and needs its own flush.
        NewEvents();
        m_Dialogs->FlushPendingUnits();
        Add("k", Location(0, c.key));
        Frame();
        EXPECT_EQ(popup.GetPendingEvent() != nullptr, c.location != 0);
        EXPECT_EQ(Queued(), c.location != 0 ? Strings{"Popup_LocationUnlocked"} : Strings{});
        if (c.location != 0) {
            EXPECT_EQ(popup.GetLocation(), c.location);
            // Closing the popup is what completes the location event; until then it is only
            // pending.
            OpenAndClose("Popup_LocationUnlocked");
            EXPECT_EQ(m_Events->Handled(), Strings{"k"});
        }
    }
}

TEST_F(EventManagerTest, AnIdIsHandledOnceHeldOrNot)
{
    Add("c1", Grant("coins", 10));
    // An entry without a flag is a plain event, not a complex one. It goes through the same
    // completion.
    Add("p1", json::object());
    // Each id is completed twice. "c1" and "p1" are sent once each; "nobody" is held by no one, so
    // nothing is sent, but the id is remembered as handled.
    for (const char* id : {"c1", "c1", "p1", "p1", "nobody", "nobody"})
        Events().CompleteEvent(id, false);
    EXPECT_EQ(m_Events->Handled(), (Strings{"c1", "p1"}));
    EXPECT_TRUE(Events().IsHandled("nobody"));
    Add("nobody", Grant("coins", 10));
    EXPECT_EQ(Events().FindEvent("nobody"), nullptr) << "handled before it came";
    EXPECT_EQ(Events().FindEvent("c1"), nullptr);
    // The same id comes in once more from the module's side, and the remembered handling has to
    // keep it out.
    m_Events->Add("c1", Grant("coins", 10));
    EXPECT_EQ(Events().FindEvent("c1"), nullptr) << "reported again after its handling";
}

TEST_F(EventManagerTest, LootBoxesCountByTheirSuffixesInByteOrder)
{
    // "a" and "b" share the suffix 2 and so belong to one box; "c" is a second box.
    Add("a", Grant("coins", 1, 0, "LOOTBOX-2"));
    Add("b", Grant("gems", 1, 0, "LOOTBOX-2"));
    Add("c", Grant("coins", 1, 0, "LOOTBOX-7"));
    Add("d", Grant("coins", 1, 0, "LOOTBOXBONUS-1"));
    // With false the result is the number of different suffixes, here 2 and 7, so three events
    // give 2. With true it is the smallest suffix itself read as a number, which also happens to
    // be 2.
    EXPECT_EQ(Events().GetLootboxCount("LOOTBOX-", false), 2);
    EXPECT_EQ(Events().GetLootboxCount("LOOTBOX-", true), 2);
    // The prefix ends in a dash, so LOOTBOXBONUS-1 is not counted under LOOTBOX- and forms a group
    // of its own.
    EXPECT_EQ(Events().GetLootboxCount("LOOTBOXBONUS-", false), 1);
    EXPECT_EQ(Events().GetLootboxCount("NONE-", true), 0);

    NewEvents();
    // These suffixes tell the two readings apart. As bytes "10" sorts before "9", so the first box
    // is 10 although 9 is the smaller number.
    Add("a", Grant("coins", 1, 0, "LOOTBOX-10"));
    Add("b", Grant("coins", 1, 0, "LOOTBOX-9"));
    EXPECT_EQ(Events().GetLootboxCount("LOOTBOX-", true), 10);
    // An empty prefix matches any event that has a type name as text.
    EXPECT_EQ(Events().FindEventsByType("").size(), 2u);
    Add("c", Grant("coins", 1, 0, "LOOTBOX-x"));
    Add("d", Grant("coins", 1, 0, "LOOTBOX-"));
    EXPECT_EQ(Events().GetLootboxCount("LOOTBOX-", true), 0) << "the smallest suffix is empty";
    // An empty suffix and one that is no number still count as boxes: "", "10", "9" and "x" make
    // four.
    EXPECT_EQ(Events().GetLootboxCount("LOOTBOX-", false), 4);
}

TEST_F(EventManagerTest, AnOpenedBoxIsToldToTheScriptsAndATakenOneIsGrantedByFlag)
{
    // The first three events are the contents of box 1, "b4" belongs to box 2, and "x1" is no loot
    // box although its type name has the same form.
    Add("b1", Grant("coins", 100, 5, "LOOTBOX-1"));
    Add("b2", Grant("gems", 5, 5, "LOOTBOX-1"));
    Add("b3", With(Grant("souvenir", 2, 50, "LOOTBOX-1"), {{"key", "3.4"}}));
    Add("b4", Grant("fuel", 9, 5, "LOOTBOX-2"));
    Add("x1", Grant("coins", 7, 5, "OTHER-1"));
    // Drops what the arriving events have raised, so that only the calls below are seen.
    m_Raised.log.clear();
    // With false the box is only described to the listeners; nothing is granted or handled. The
    // call for "OTHER-" leaves no line at all.
    Events().ConsumeLootbox("LOOTBOX-", false, nullptr);
    Events().ConsumeLootbox("OTHER-", false, nullptr);
    // The amounts come from box 1 alone. Fuel is 0 because the 9 fuel of "b4" lie in box 2, and
    // the brackets hold the souvenir's key.
    EXPECT_EQ(m_Raised.log, Strings{"LootboxOpened LOOTBOX- Coins=100 Gems=5 Fuel=0 Souvenir=2 [3.4]"});
    EXPECT_TRUE(m_Events->Handled().empty());

    m_Raised.log.clear();
    // The name GEMS picks the event of flag "gems" and leaves the coins and the souvenir of the
    // same box for later.
    Events().ConsumeLootbox("LOOTBOX-", true, "GEMS");
    EXPECT_EQ(m_Raised.log, Strings{"RefreshOffersUI"});
    EXPECT_EQ(m_Events->Handled(), Strings{"b2"});
    EXPECT_EQ(m_Data->GetGems(), 5);
    // Without a name the rest of the box is granted, in the order of the ids.
    Events().ConsumeLootbox("LOOTBOX-", true, nullptr);
    EXPECT_EQ(m_Events->Handled(), (Strings{"b2", "b1", "b3"}));
    EXPECT_EQ(m_Data->GetCoins(), 100);
    // The key "3.4" is split at the dot into the two numbers that the souvenir count is asked for.
    EXPECT_EQ(m_Data->GetSouvenirCount(3, 4), 2);
    // Box 1 has no events left, so the smallest suffix is now 2.
    EXPECT_EQ(Events().GetLootboxCount("LOOTBOX-", true), 2) << "the next box";
}

// The module replaces an entry whose id comes back with the other kind: the manager may hold neither
// the deleted context nor two of them.
TEST_F(EventManagerTest, AnIdThatReturnsWithTheOtherKindIsHeldOnlyAsItsNewContext)
{
    // The same id once with a flag and once without: the flag decides which kind of context the
    // module makes.
    const json complex = TestSupport::EventManagerRig::Entry("x", Grant("coins", 10));
    const json plain = TestSupport::EventManagerRig::Entry("x", json::object());
    m_Events->Reply(json::array({complex}));
    m_Events->Reply(json::array({plain}));
    // The plain context is held, but FindEvent() gives complex events only, so the old one must
    // not be found any more.
    EXPECT_EQ(Events().FindEvent("x"), nullptr);
    Frame();
    // If the manager had kept the replaced event, this frame would have handed it to the popup.
    EXPECT_TRUE(Resources().GetQueuedEventIds().empty());
    m_Events->Reply(json::array({complex}));
    ASSERT_NE(Events().FindEvent("x"), nullptr);
    EXPECT_EQ(Events().FindEvent("x")->GetFlag(), "coins");
    Events().CompleteEvent("x", false);
    EXPECT_EQ(m_Events->Handled(), Strings{"x"}) << "the live context's only";
    m_Events->Reply(json::array());
    EXPECT_EQ(Events().FindEvent("x"), nullptr);
}

// Entries whose keys the manager reads have the wrong kinds: nothing throws out of the listeners.
TEST_F(EventManagerTest, EntriesOfWrongKindsAreReadAsNone)
{
    // The type name is a number and the key an array, but the value 3 is fine, so this event is
    // credited in full.
    Add("t", With(Grant("coins", 3), {{"typeName", 7}, {"key", {1}}}));
    Add("v", Grant("coins", json::array({3})));
    // 4294967296 is 2 to the power of 32. Cut down to 32 bits it would become 0; here it is read
    // as no value because it lies outside the int range.
    Add("w", Grant("coins", 4294967296LL));
    Add("p", json{{"typeName", {{"FRIEND", 1}}}});
    // None of the four has a type name that is text, so even the empty prefix finds nothing.
    EXPECT_TRUE(Events().FindEventsByType("").empty());
    Frame();
    // The flag alone brings an event into the popup. "v" and "w" are taken and handled although
    // they credit nothing, and so do not come back each frame.
    EXPECT_EQ(Ids(Resources().GetQueuedEventIds()), (Strings{"t", "v", "w"}));
    OpenAndClose("Popup_ResourcesAdded");
    EXPECT_EQ(m_Data->GetCoins(), 3) << "only the whole number of int range";
    EXPECT_EQ(m_Events->Handled(), (Strings{"t", "v", "w"}));
}

// The grants at the local peer, whose client keeps the telemetry; the crash reporter's journal.
class EventRewardTest : public EventManagerTest
{
protected:
    void SetUp() override
    {
        EventManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        // After the event manager's client: telemetry goes to the one made last.
        ASSERT_TRUE(m_Reports.Start());
    }
    void TearDown() override
    {
        // Stopped before the base class destroys the event rig, the reverse of the order in SetUp.
        m_Reports.Stop();
        EventManagerTest::TearDown();
    }

    TestSupport::ReportsRig m_Reports;
    TestSupport::CrashReportJournalRig m_Crashes;
};

TEST_F(EventRewardTest, EachCodeGrantsWithItsSourceReportsAndCompletes)
{
    const struct
    {
        const char* name;
        json entry;
        // Changes against the state before the case, not totals, since the player data lives
        // through all the cases. The souvenirs are those of location 4, number 2.
        int32_t coins, gems, souvenirs;
        Strings telemetry;
        // The ad leg of the analytics events "earn_virtual_currency" and "consumables_buy".
        Strings analytics;
        // Each record as "name: message". The name is built from the event's flag and code, and
        // from its key for souvenirs.
        Strings crashes;
    } cases[] = {
        {"a gift of gems",
         Grant("gems", 30, 5),
         0,
         30,
         0,
         {R"(["PLAYER","SPECIAL","","GEMS","REWARD",30])"},
         {"type=sent_from_server, virtual_currency_name=gems"},
         {}},
        {"a gift of nothing", Grant("gems", 0, 105), 0, 0, 0, {}, {}, {}},
        {"bought gems",
         Grant("gems", 80, 6, "gem_pack_small"),
         0,
         80,
         0,
         {R"(["SHOP","GEMPACKSMALL","","GEMS","BUY",80])"},
         {"type=gem_pack_small, virtual_currency_name=gems"},
         {}},
        {"bought coins of no type name",
         Grant("coins", 500, 9),
         500,
         0,
         0,
         {R"(["SHOP","REGULAR","","COINS","BUY",500])"},
         {"type=REGULAR, virtual_currency_name=coins"},
         {}},
        {"bought fuel of an empty type name",
         Grant("fuel", 3, 18, ""),
         0,
         0,
         0,
         {R"(["SHOP","TYPEUNDEFINED","","FUEL","BUY",3])"},
         {"type=TYPE_UNDEFINED, virtual_currency_name=fuel"},
         {"flag_fuel_code_18: Non-Fatal: TypeName of InApp reward is missing"}},
        {"a bought souvenir",
         With(Grant("souvenir", 1, 50, "souvenir_pack"), {{"key", "4.2"}}),
         0,
         0,
         1,
         {R"(["SHOP","SOUVENIRPACK","","04S02","BUY",1])"},
         {"consumables_buy, {item_name=04S02, offer=souvenir_pack}, {location=4, value=1}"},
         {}},
        {"a souvenir key of the wrong shape",
         With(Grant("souvenir", 1, 50, "souvenir_pack"), {{"key", "4-2"}}),
         0,
         0,
         0,
         {},
         {},
         {"flag_souvenir_code_50_key_4-2: Souvenir Bought key is not formatted correctly"}},
        {"a souvenir key out of range",
         With(Grant("souvenir", 1, 50, "souvenir_pack"), {{"key", "4.100"}}),
         0,
         0,
         0,
         {},
         {},
         {"flag_souvenir_code_50_key_4.100: Souvenir Bought key is not formatted correctly"}},
        {"a video-ad reward", Grant("coins", 10, 175), 10, 0, 0, {}, {"type=video_ad_reward,"}, {}},
        {"an account reward", Grant("gems", 7, 181), 0, 7, 0, {}, {"type=harbrook_id_connect_reward,"}, {}},
        {"a code of no row",
         Grant("coins", 10, 99),
         10,
         0,
         0,
         {},
         {"type=flag_coins_code_99,"},
         {"flag_coins_code_99: event not handled in sh_PopupResourcesAdded"}},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new id for each case, because a handled id is not accepted again.
        const std::string id = "e" + std::to_string(index++);
        m_Reports.Clear();
        m_Crashes.Clear();
        const int32_t coins = m_Data->GetCoins();
        const int32_t gems = m_Data->GetGems();
        const int32_t souvenirs = m_Data->GetSouvenirCount(4, 2);
        Add(id, c.entry);
        // The grant raises the change events: whether the event was handled by then.
        Strings handledAtGrant;
        // Looks at the event in the middle of the grant, as the change of coins or gems is raised.
        // After ApplyEventReward() returns it is handled in either order, and the difference could
        // no longer be seen.
        m_Raised.onEvent = [&](const std::string& name) {
            if (name == "CoinsIncreased" || name == "GemsIncreased")
                handledAtGrant.push_back(Events().IsHandled(id) ? "handled" : "held");
        };
        Events().ApplyEventReward(id, false);
        // The hook refers to variables of this loop round and must not be called after it.
        m_Raised.onEvent = nullptr;
        EXPECT_EQ(m_Data->GetCoins() - coins, c.coins);
        EXPECT_EQ(m_Data->GetGems() - gems, c.gems);
        EXPECT_EQ(m_Data->GetSouvenirCount(4, 2) - souvenirs, c.souvenirs);
        // Counts both record types together, so a grant that sent a record of the unexpected type
        // as well would fail here.
        EXPECT_EQ(m_Reports.Telemetry("PLAYER").size() + m_Reports.Telemetry("SHOP").size(),
                  c.telemetry.size());
        for (const std::string& record : c.telemetry) {
            // The first element of a record is the type under which the journal files it.
            const std::string type = json::parse(record).at(0);
            const Strings sent = m_Reports.Telemetry(type.c_str());
            EXPECT_EQ(sent, Strings{record});
        }
        // The two event names are asked in a fixed order, and each call is only searched for the
        // expected part, as its text holds more than that.
        Strings analytics;
        for (const char* name : {"earn_virtual_currency", "consumables_buy"})
            for (const std::string& call : TestSupport::ReportsRig::AdEventCalls(name))
                analytics.push_back(call);
        // Fatal on purpose: the loop below indexes the expected list with the size of the actual
        // one.
        ASSERT_EQ(analytics.size(), c.analytics.size()) << testing::PrintToString(analytics);
        for (size_t i = 0; i < analytics.size(); ++i)
            EXPECT_NE(analytics[i].find(c.analytics[i]), std::string::npos) << analytics[i];
        Strings crashes;
        for (const auto& record : m_Crashes.Records())
            crashes.push_back(record.name + ": " + record.message);
        EXPECT_EQ(crashes, c.crashes);
        EXPECT_TRUE(Events().IsHandled(id));
        EXPECT_EQ(m_Events->Handled().back(), id);
        // For this one code the event is completed first and granted afterwards. For the others it
        // must still be held at the grant; cases that raise no change of coins or gems, such as
        // the fuel or a souvenir, have nothing to check.
        if (c.entry.at("code") == NimbrelEventManager::kCompletedFirstCode)
            EXPECT_EQ(handledAtGrant, Strings{"handled"}) << "completed before the grant";
        else if (!handledAtGrant.empty())
            EXPECT_EQ(handledAtGrant, Strings{"held"});
    }
    EXPECT_EQ(m_Events->Handled().size(), static_cast<size_t>(index)) << "each once";
    const int32_t coins = m_Data->GetCoins();
    // An id the manager does not hold is still marked as handled, but grants nothing and sends
    // nothing.
    Events().ApplyEventReward("not held", true);
    EXPECT_TRUE(Events().IsHandled("not held"));
    EXPECT_EQ(m_Events->Handled().size(), static_cast<size_t>(index)) << "nothing to send for it";
    EXPECT_EQ(m_Data->GetCoins(), coins);
}

// Inside a game context: the refund manager hears of every complex event, the friends stand-in's
// invitations drop with a friend's event, the player data keeps the latest video-ad reward event.
class EventManagerContextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Skyhaul::StateChanger::ResetStates();
        // The client is set before the context is made and taken away only after the context is
        // gone.
        Skyhaul::Nimbrel_Helper::SetManager(&m_Client);
        m_Context = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        m_Events = Skyhaul::Manager::Find<NimbrelEventManager>();
        ASSERT_NE(m_Events, nullptr);
        m_Events->Init();
        // Removes what making the context and Init() have logged.
        Skyhaul::StandInLog::Clear();
    }
    void TearDown() override
    {
        m_Context.reset();
        Skyhaul::Nimbrel_Helper::SetManager(nullptr);
        Skyhaul::StateChanger::ResetStates();
        Skyhaul::StandInLog::Clear();
    }
    void Reply(const json& list)
    {
        // The list stands for the module's whole state: an event missing from the next reply
        // counts as removed.
        Nimbrel::Utils::RequestData request;
        Nimbrel::Utils::ResponseData response(nullptr, "ok", {{"events", list}}, request);
        m_Client.GetModule<Nimbrel::Modules::Event>()->OnResponse(&response);
    }

    TestSupport::ScopedUserDefaults m_UserDefaults;
    TestSupport::MemoryPlatform m_Platform;
    TestSupport::NullManagerListener m_Listener;
    // Declared after the listener and the platform it refers to, so it is destroyed before them.
    Nimbrel::Manager m_Client{&m_Listener, m_Platform};
    std::unique_ptr<Skyhaul::GameContext> m_Context;
    // Not owned: it is looked up after the context is made and must not be used once TearDown has
    // reset that context.
    NimbrelEventManager* m_Events = nullptr;
};

TEST_F(EventManagerContextTest, TheRefundManagerHearsEveryComplexEventAndAFriendsEventIsHandledAtOnce)
{
    using TestSupport::EventManagerRig;
    const json refund = EventManagerRig::Entry(
        "r1", With(Grant("coins", -50, 6, "REFUND"), {{"metaData", {{"purchaseID", "p1"}}}}));
    const Skyhaul::RefundManager& refunds = *m_Context->GetRefundManager();
    // Gives "none" unless exactly one refund is filed under the purchase, so a second copy left
    // behind by an update would not pass as the right amount.
    const auto filedAmount = [&refunds]() {
        const auto found = refunds.GetRefunds().find("p1");
        return found == refunds.GetRefunds().end() || found->second.size() != 1
                   ? std::string("none")
                   : std::to_string(found->second.front()->GetAmount());
    };
    Reply(json::array({refund, EventManagerRig::Entry("v1", {{"typeName", "VIDEOADREWARD-3"}})}));
    EXPECT_EQ(filedAmount(), "-50");
    // The same id with another value, and "v1" is no longer in the list.
    Reply(json::array({With(refund, {{"value", -60}})}));
    EXPECT_EQ(filedAmount(), "-60") << "the entry follows the new record";
    Reply(json::array());
    EXPECT_TRUE(refunds.GetRefunds().empty());
    // The id outlives the event, which left the module two replies ago.
    EXPECT_EQ(Skyhaul::GameData::GetInstance()->GetVideoAdRewardEventId(), "v1");

    Skyhaul::FriendsManager::GetInstance()->SetAvailableInvitations(3);
    // No Update() is called in this test: the event is handled while the reply is taken in, and
    // the invitations fall from 3 to 2.
    Reply(json::array({EventManagerRig::Entry("f1", {{"typeName", "FRIEND_JOINED"}})}));
    EXPECT_EQ(Skyhaul::FriendsManager::GetInstance()->GetAvailableInvitations(), 2);
    EXPECT_TRUE(m_Events->IsHandled("f1"));
    Reply(json::array({EventManagerRig::Entry("f1", {{"typeName", "FRIEND_JOINED"}})}));
    EXPECT_EQ(Skyhaul::FriendsManager::GetInstance()->GetAvailableInvitations(), 2) << "handled once";
}
}
}
