// The free-unlock popups as the dialog manager shows them by popup id over the map, on a layout with two
// "Text" objects, with the event manager among the game's managers and its events from the client's
// event module, the player data over a
// configuration that lists locations 2 to 7 (2 and 4 unlocked, the others locked), the recording bridge
// and the ad system's event module: what each reports, completes, names and restarts. Then the game's
// own popup layouts over the packed data.
#include "Src/Map/sh_PopupAllLocationsUnlocked.h"
#include "Src/Map/sh_PopupLocationUnlocked.h"

#include "Framework/Layout/ovTextObject.h"
#include "Nimbrel/Context/Event.h"
#include "Src/GameDataRig.h"
#include "Src/Quests/EventManagerRig.h"
#include "Src/Quests/sh_NimbrelEventManager.h"
#include "Src/ReportsRig.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/sh_GameData.h"
#include "Src/sh_Manager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace PopupLocationUnlockedTests
{
namespace
{
using nlohmann::json;
using Skyhaul::PopupAllLocationsUnlocked;
using Skyhaul::PopupLocationUnlocked;
using Skyhaul::StandInLog;
using Strings = std::vector<std::string>;

// Both popups share one layout, which is enough because each unit is found by its own ID.
constexpr const char* kUnlockedUnits = R"(<UI><Units>
  <Unit ID="Map" ResourceID="Layout2D:Plain1"/>
  <Unit ID="Popup_LocationUnlocked" ResourceID="Layout2D:Unlocked" Class="PopupLocationUnlocked"
        Popup="true"/>
  <Unit ID="Popup_AllLocationsUnlocked" ResourceID="Layout2D:Unlocked" Class="PopupAllLocationsUnlocked"
        Popup="true"/>
</Units></UI>)";

// Both objects carry the same UI_ObjectID, "Text", and differ only in Name: the popup has to fill
// every object with that id, and the tests read them back one by one by name. The "-" shows when a
// text was never written.
std::string UnlockedText(const char* name)
{
    return std::string("<Object Type=\"Text\" Name=\"") + name + "\"><Properties>" +
           UITest::StringProperty("UI_ObjectID", "Text") +
           "</Properties><TextSource Type=\"Plain\"><Properties><Text Type=\"string\">-</Text></Properties>"
           "</TextSource></Object>";
}

// The whole line is compared, so any change in the event's name, its parameters or their order
// fails the tests. Locations are written with two digits: 7 is "LOC07".
std::string UnlockReport(const char* location)
{
    return std::string("Events::SendEvent(1, location_unlock, {location=") + location + ", offer=free}, {})";
}

class PopupLocationUnlockedTest : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so it has to be
        // asked about before going on.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_Reports.Start());
        // The layout has to be loaded before the units that name it.
        manager.RequestResource(
            LoadLayout("Layout2D:Unlocked", "Unlocked",
                       LayoutTest::LayoutXml("1.8", UnlockedText("Title") + UnlockedText("Body"))),
            false, false);
        tinyxml2::XMLDocument units;
        ASSERT_EQ(units.Parse(kUnlockedUnits), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(units, &manager);

        m_Data = std::make_unique<Skyhaul::GameData>();
        json locations = json::object();
        // The keys are the location numbers as text, "2" to "7", each with an empty entry.
        for (int location = 2; location <= 7; ++location)
            locations[std::to_string(location)] = json::object();
        json config = {{"locations", locations}};
        Skyhaul::GameData::SetGameConfig(config);
        // The state -1 marks a location as unlocked. The other locations are left alone and stay
        // locked, which decides later whether the session restarts.
        m_Data->SetLocationState(2, -1);
        m_Data->SetLocationState(4, -1);
        m_Events = std::make_unique<TestSupport::EventManagerRig>();
        // A borrowed pointer: the list of managers owns the object, and RemoveEventManager() uses
        // the pointer to find it there.
        m_EventManager = m_Events->Events();
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        Show("Map");
        PastFade();
        // Showing the map may leave reports and log lines behind; clearing them lets each test
        // start from nothing.
        Clear();
    }
    void TearDown() override
    {
        // The dialog manager goes before the units it shows, and the event manager before the rig
        // whose service it works with.
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        RemoveEventManager();
        m_Events.reset();
        // The configuration is static and would outlive this test, so an empty one takes its
        // place.
        json empty = json::object();
        Skyhaul::GameData::SetGameConfig(empty);
        m_Data.reset();
        m_Reports.Stop();
        StandInLog::Clear();
        DialogManagerTest::TearDown();
    }

    // Erasing the entry destroys the manager, since the list holds it by unique_ptr. TearDown()
    // calls this again after a test that has already done so; the pointer is null by then and
    // matches no manager.
    void RemoveEventManager()
    {
        auto& list = Skyhaul::Manager::GetList();
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [this](const std::unique_ptr<Skyhaul::Manager>& manager) {
                                      return manager.get() == m_EventManager;
                                  }),
                   list.end());
        m_EventManager = nullptr;
    }
    void Clear()
    {
        m_Reports.Clear();
        StandInLog::Clear();
        // The service's list of handled events is not emptied. Its length is remembered instead,
        // and Completed() returns only what came after, so the event rig must exist before Clear()
        // is called.
        m_CompletedMark = m_Events->Handled().size();
    }
    // The service's event of that type whose data's "key" is the given value, as the module holds it.
    Nimbrel::Context::Event& Event(const char* eid, const json& entry)
    {
        // The result refers to the module's own event, found by the id just added, so a popup is
        // handed the same object that the service later marks as handled.
        m_Events->Add(eid, entry);
        return *m_Events->Module().GetFactory()->Find(eid);
    }
    // The key is raw JSON so that tests can pass a number, a text or even an array.
    Nimbrel::Context::Event& Event(const char* eid, const char* type, const json& key)
    {
        return Event(eid, {{"typeName", type}, {"data", {{"key", key}}}});
    }
    // The events completed since the last Clear: each completion marks its event handled on the service.
    Strings Completed()
    {
        // With a mark of 2 and three handled events, only the third is returned.
        const Strings handled = m_Events->Handled();
        return Strings(handled.begin() + static_cast<std::ptrdiff_t>(m_CompletedMark), handled.end());
    }
    template <class Popup> Popup& Find(const char* name)
    {
        auto* popup = dynamic_cast<Popup*>(Unit(name));
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    // Shown by popup id from the queue, then faded in.
    void Open(int id)
    {
        ASSERT_TRUE(m_Dialogs->ShowPopup(id));
        m_Dialogs->Update(0.0f);
        PastFade();
    }
    void Close(const char* name)
    {
        // The popup becomes inactive only after the fade, and the tests look for the session
        // restart after that.
        Hide(name);
        PastFade();
    }
    static std::string TextOf(Skyhaul::BaseUnit& popup, const char* name)
    {
        // The cast is unchecked, so the name must be that of a text object in the layout. A null
        // text comes back as "(none)".
        const char* text =
            static_cast<Orvane::Layout::CTextObject*>(LayoutTest::ChildNamed(popup.GetLayout(), name))
                ->GetText();
        return text ? text : "(none)";
    }

    TestSupport::ReportsRig m_Reports;
    std::unique_ptr<Skyhaul::GameData> m_Data;
    std::unique_ptr<TestSupport::EventManagerRig> m_Events;
    Skyhaul::NimbrelEventManager* m_EventManager = nullptr;
    size_t m_CompletedMark = 0;
};

TEST_F(PopupLocationUnlockedTest, OneLocationIsReportedNamedCompletedAndRestartsTheSessionWhileStillLocked)
{
    const struct
    {
        int32_t location;
        const char* report;
        bool restarts;
    } cases[] = {
        {7, "LOC07", true},
        {4, "LOC04", false},
    };
    // One popup serves both cases, so the second also shows that the first left no pending event
    // behind. Location 7 is locked and restarts the session; 4 is unlocked and does not.
    auto& popup = Find<PopupLocationUnlocked>(PopupLocationUnlocked::kUnitId);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        Clear();
        Nimbrel::Context::Event& event = Event(c.report, "locState", c.location);
        ASSERT_TRUE(popup.SetLocationEvent(c.location, &event));
        // The report goes out as soon as the event is set, before the popup is shown; the event
        // itself is completed only on opening.
        EXPECT_EQ(TestSupport::ReportsRig::AdEventCalls("location_unlock"), Strings{UnlockReport(c.report)});
        EXPECT_FALSE(popup.SetLocationEvent(3, &Event("later", "locState", 3))) << "one event at a time";
        // The refused event for location 3 must not have replaced the location or the event
        // already held.
        EXPECT_EQ(popup.GetLocation(), c.location);
        EXPECT_EQ(popup.GetPendingEvent(), &event);

        Open(PopupLocationUnlocked::kPopupId);
        ASSERT_TRUE(popup.IsActive());
        const std::string name = "Location " + std::to_string(c.location);
        EXPECT_EQ(TextOf(popup, "Title"), name) << "no dictionary holds the name phrase";
        EXPECT_EQ(TextOf(popup, "Body"), name);
        EXPECT_EQ(Completed(), Strings{c.report});
        EXPECT_EQ(popup.GetPendingEvent(), nullptr);
        // Still one report: opening the popup does not send it a second time.
        EXPECT_EQ(TestSupport::ReportsRig::AdEventCalls("location_unlock").size(), 1u);

        Close(PopupLocationUnlocked::kUnitId);
        ASSERT_TRUE(popup.IsInactive());
        EXPECT_EQ(StandInLog::Contains("Nimbrel_Helper::RestartSession()"), c.restarts);
    }
}

TEST_F(PopupLocationUnlockedTest,
       ABatchCompletesEveryEventTheLastWithTheFlagAndStopsReportingAtALockedLocation)
{
    auto& popup = Find<PopupAllLocationsUnlocked>(PopupAllLocationsUnlocked::kUnitId);
    // Location 2 is unlocked, so it is reported and the loop goes on; 3 is reported too but is
    // still locked, so reporting stops and 4 gets no line. All three events are completed all the
    // same. The "3" given as text is read as a number.
    popup.AddEvent(&Event("e1", "locState", 2));
    popup.AddEvent(&Event("e2", "locState", "3"));
    popup.AddEvent(&Event("e3", "locState", 4));

    Open(PopupAllLocationsUnlocked::kPopupId);
    ASSERT_TRUE(popup.IsActive());
    EXPECT_EQ(TestSupport::ReportsRig::AdEventCalls("location_unlock"),
              (Strings{UnlockReport("LOC02"), UnlockReport("LOC03")}));
    EXPECT_EQ(Completed(), (Strings{"e1", "e2", "e3"}));
    EXPECT_TRUE(popup.GetEvents().empty());
    // The restart waits for the popup to close, so nothing may be logged while it is open.
    EXPECT_FALSE(StandInLog::Contains("Nimbrel_Helper::RestartSession()"));

    Close(PopupAllLocationsUnlocked::kUnitId);
    EXPECT_TRUE(StandInLog::Contains("Nimbrel_Helper::RestartSession()")) << "location 3 is still locked";
}

TEST_F(PopupLocationUnlockedTest, ABatchCompletesEventsOfOtherTypesAndBadKeysWithoutCheckingThem)
{
    auto& popup = Find<PopupAllLocationsUnlocked>(PopupAllLocationsUnlocked::kUnitId);
    // Locations 3 and 5 are locked: only a check of these events would restart the session.
    popup.AddEvent(&Event("other", "offerState", 3));
    popup.AddEvent(&Event("text", "locState", "5x"));
    // None of these keys names a location: "5x" has a letter after the digit, an array is no
    // number, and 0 is not accepted. The last event has no "key" at all. Only "good", a number
    // written as text, is reported.
    popup.AddEvent(&Event("kind", "locState", json::array({5})));
    popup.AddEvent(&Event("zero", "locState", 0));
    popup.AddEvent(&Event("good", "locState", "2"));
    popup.AddEvent(&Event("keyless", {{"typeName", "locState"}, {"data", {{"loc", 5}}}}));
    // The keys are read when the popup opens, so the capture has to start before that.
    TestSupport::LogCapture log;
    Open(PopupAllLocationsUnlocked::kPopupId);
    EXPECT_EQ(TestSupport::ReportsRig::AdEventCalls("location_unlock"), Strings{UnlockReport("LOC02")});
    EXPECT_EQ(Completed(), (Strings{"other", "text", "kind", "zero", "good", "keyless"}));
    // The messages quote the key as JSON, so a text keeps its quotes and the array its brackets.
    for (const char* line : {"event text names no location: \"5x\"", "event kind names no location: [5]",
                             "event zero names no location: 0", "event keyless has no location key"})
        EXPECT_TRUE(log.Contains(line)) << line;
    EXPECT_FALSE(log.Contains("event other")) << "another type is not read";
    Close(PopupAllLocationsUnlocked::kUnitId);
    // The only location that was read is 2, which is unlocked, so closing the popup has no reason
    // to restart.
    EXPECT_FALSE(StandInLog::Contains("Nimbrel_Helper::RestartSession()"));
}

TEST_F(PopupLocationUnlockedTest, WithoutAnEventManagerTheEventsAreDroppedUncompleted)
{
    RemoveEventManager();
    auto& popup = Find<PopupAllLocationsUnlocked>(PopupAllLocationsUnlocked::kUnitId);
    popup.AddEvent(&Event("e1", "locState", 2));
    Open(PopupAllLocationsUnlocked::kPopupId);
    // The popup must not hold on to events it cannot complete. The report needs no event manager
    // and is still sent.
    EXPECT_TRUE(popup.GetEvents().empty());
    EXPECT_TRUE(Completed().empty());
    EXPECT_EQ(TestSupport::ReportsRig::AdEventCalls("location_unlock"), Strings{UnlockReport("LOC02")});
}

class LocationUnlockedData : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_Picture.SetUpPicture(240, 160));
        // The layouts contain a button of this class, so its factory must be known before
        // BuildUnit() for GetControl("Ok") to find one.
        m_Picture.RegisterControl<Skyhaul::SmartButton>("SmartButton");
    }
    void TearDown() override { m_Picture.TearDownPicture(); }

    TestSupport::ControlPictureRig m_Picture;
};

TEST_F(LocationUnlockedData, TheGamesPopupsLoadAndTheSingleOneNamesItsLocation)
{
    // Declared first, so the game data outlasts the work with both popups.
    TestSupport::GameDataRig rig;
    auto* single = m_Picture.BuildUnit<PopupLocationUnlocked>("Layout2D:GUI.Units.Popup_LocationUnlocked",
                                                              PopupLocationUnlocked::kUnitId);
    ASSERT_NE(single, nullptr);
    // A location without an event is accepted, and the popup can still name it: 6 gives "Location
    // 6".
    ASSERT_TRUE(single->SetLocationEvent(6, nullptr));
    single->Activate(false);
    EXPECT_STREQ(
        static_cast<Orvane::Layout::CTextObject*>(LayoutTest::ChildNamed(single->GetLayout(), "Body"))
            ->GetText(),
        "Location 6");
    EXPECT_NE(single->GetControl("Ok"), nullptr);
    single->Deactivate(false);
    auto* batch = m_Picture.BuildUnit<PopupAllLocationsUnlocked>(
        "Layout2D:GUI.Units.Popup_AllLocationsUnlocked", PopupAllLocationsUnlocked::kUnitId);
    ASSERT_NE(batch, nullptr);
    // The batch popup was given no events and must open with an empty list as well.
    batch->Activate(false);
    EXPECT_NE(batch->GetControl("Ok"), nullptr);
    batch->Deactivate(false);
}
}
}
