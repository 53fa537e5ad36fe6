// The resources-added popup over the game's own layout (five currency segments, fourteen markers, the
// purchase and gift titles, the appear sound), filled from complex events the event manager holds from
// the client's event module: the sums by kind on their markers, the souvenir key, the purchase and gift
// looks, the credit on close with the paying tag and the permission offer. Then the invite-friends text, and
// a picture of a purchase batch.
#include "Src/UI/Units/sh_InviteFriendsInfoPopup.h"
#include "Src/UI/Units/sh_PopupResourcesAdded.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Layout/ovTextSource.h"
#include "Sdk/Notifications/Notifications.h"
#include "Src/GameDataRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Platform/sh_NotificationGlue.h"
#include "Src/Quests/EventManagerRig.h"
#include "Src/Social/sh_FriendsManager.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Controllers/sh_CurrencySegment.h"
#include "Src/UI/Units/sh_Factories.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/sh_GameData.h"
#include "Src/sh_Manager.h"

#include "support/GoldenImage.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace ResourcesAddedTests
{
namespace
{
using Skyhaul::PopupResourcesAdded;
using Skyhaul::StandInLog;

constexpr const char* kLayout = "Layout2D:GUI.Units.Popup_ResourcesAdded";
constexpr const char* kUnit = "Popup_ResourcesAdded";
// A server time in seconds, well above zero; the once-a-day test moves it on by 86401, one second
// more than a day, to 786401.
constexpr uint32_t kNow = 700000;
constexpr const char* kGolden = SKYHAUL_TEST_DATA "ui/resources_added_purchase.png";
constexpr TestSupport::SGoldenTolerance kTolerance{24, 0.003};

// A segment skin with two souvenirs of location 3, in front of the game's.
constexpr const char* kSouvenirSkin = R"(<?xml version="1.0" encoding="UTF-8"?>
<Layout><Version>1.8</Version><Resources/><Objects>
<Object Type="Dummy" Name="Souvenir7"><Properties><SouvenirName Type="string">Cup</SouvenirName>
<LocationNr Type="int">3</LocationNr><SouvenirId Type="int">7</SouvenirId></Properties></Object>
<Object Type="Dummy" Name="Souvenir8"><Properties><SouvenirName Type="string">Cap</SouvenirName>
<LocationNr Type="int">3</LocationNr><SouvenirId Type="int">8</SouvenirId></Properties></Object>
</Objects></Layout>)";

// Builds the entry of one event as the event rig takes it. The value is passed on as JSON rather
// than as a number, so a case can also give a text or a fraction.
nlohmann::json Grant(const char* flag, const nlohmann::json& value)
{
    return {{"action", 1}, {"flag", flag}, {"value", value}};
}

// A null key leaves the "key" field out altogether, which is how the tests get a souvenir event
// with no key at all; any other JSON value, a bare number included, is written as given.
nlohmann::json Souvenir(const nlohmann::json& key, int value)
{
    nlohmann::json entry = Grant("souvenir", value);
    if (!key.is_null())
        entry["key"] = key;
    return entry;
}

// Hears the tag updates.
class TagEvents : public Skyhaul::EventHandler
{
public:
    TagEvents() : EventHandler("ResourcesAddedTagEvents")
    {
        RegisterAsEventHandler();
        SubscribeToEvent("TagUpdated");
    }
    ~TagEvents() override { UnregisterAsEventHandler(); }
    // Counts without looking at the event, so the count means tag updates as long as the
    // constructor subscribes to nothing else.
    int32_t HandleEvent(const Orvane::CEvent&) override
    {
        ++count;
        return 1;
    }
    int count = 0;
};

// The fixture keeps one popup for the whole test, so queued ids and the purchase look carry over
// from one showing to the next. Several tests depend on that.
class PopupResourcesAddedTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT inside a helper leaves just that helper; the wrapper makes SetUp stop too when
        // the picture can't be set up.
        ASSERT_NO_FATAL_FAILURE(m_Picture.SetUpPicture(320, 180));
        // Has to come before the first unit is built, since the registry is what turns the
        // layout's objects into controls.
        Skyhaul::RegisterControlFactories(m_Picture.GetRegistry());
        m_Rig = std::make_unique<TestSupport::GameDataRig>();
        m_Tags = std::make_unique<TagEvents>();
        Skyhaul::Nimbrel_Helper::SetInstance(&m_Bridge);
        Skyhaul::Nimbrel_Helper::SetServerTime(kNow);
        Notifications::Reset();
        Skyhaul::ResetNotificationGlue();
        Skyhaul::NotificationManager::SetInstance(&m_Notifications);
        m_Events = std::make_unique<TestSupport::EventManagerRig>();
        // Cleared last, so that calls logged while the fixture was being set up can't satisfy a
        // later check.
        StandInLog::Clear();
    }
    void TearDown() override
    {
        // The picture goes first, while the managers, the event rig and the game data still exist.
        m_Picture.TearDownPicture();
        Skyhaul::Manager::DestroyAll();
        m_Events.reset();
        // The instance pointers set in SetUp lead to members of this fixture, so they are cleared
        // here before those members are destroyed.
        Skyhaul::NotificationManager::SetInstance(nullptr);
        Notifications::Reset();
        Skyhaul::ResetNotificationGlue();
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        m_Tags.reset();
        m_Rig.reset();
    }

    // Built on the first call and reused after that. A test that wants its own file in front of
    // the game's must therefore add it before it first calls this, directly or through Open.
    PopupResourcesAdded& Popup()
    {
        if (!m_Popup)
            m_Popup = m_Picture.BuildUnit<PopupResourcesAdded>(kLayout, kUnit);
        EXPECT_NE(m_Popup, nullptr);
        return *m_Popup;
    }
    // Each event is queued as the event manager does, then the popup opens.
    void Open(const std::vector<std::pair<std::string, nlohmann::json>>& events, bool purchase)
    {
        PopupResourcesAdded& popup = Popup();
        for (const auto& [id, entry] : events) {
            // The event is given to the manager before its id is queued, because the popup holds
            // ids and finds the events by them when it opens.
            m_Events->Add(id, entry);
            popup.AddEventId(id);
        }
        // Set before Activate on each showing, since the popup is reused and would otherwise still
        // hold the choice of the showing before.
        popup.SetPurchase(purchase);
        popup.Activate(false);
        // One frame is run so that the checks after Open see the popup laid out.
        m_Picture.Frames(1, 0.05f);
    }
    // Deactivates at once, then updates by zero seconds, so that anything the popup leaves to its
    // next update is done without time passing.
    void Close()
    {
        Popup().Deactivate(false);
        Popup().Update(0.0f);
    }

    // The shown segments, "kind:total@marker" in segment order ("?" for a place on no marker).
    std::string Segments()
    {
        // Turns what the player would see into one comparable text: "0:150@4 1:5@5" is kind 0 with
        // a total of 150 on marker 4, then kind 1 with 5 on marker 5.
        std::string text;
        for (const Skyhaul::CurrencySegment* segment : Popup().GetCurrencySegments()) {
            if (!segment->IsVisible())
                continue;
            std::string marker = "?";
            const Orvane::Layout::IObject* host = segment->GetHostObject();
            // A segment's marker is found by its place: both offsets must be exactly equal, so a
            // segment slightly off a marker gives "?". If two markers shared a place, the later
            // one in the iteration would be named.
            for (const auto& [position, dummy] : Popup().GetPositionDummies())
                if (dummy->GetOffset().x == host->GetOffset().x &&
                    dummy->GetOffset().y == host->GetOffset().y)
                    marker = std::to_string(position);
            text += (text.empty() ? "" : " ") + std::to_string(segment->GetKind()) + ":" +
                    std::to_string(segment->GetAmount()) + "@" + marker;
        }
        return text;
    }
    // The visibility of the layout's objects whose id begins with the prefix, "1" or "0" each.
    std::string Look(const char* prefix)
    {
        // One digit for each matching object, in layout order, so "11" also states that there are
        // two of them. A prefix that matches nothing gives an empty text, which no expected look
        // equals.
        std::string text;
        const Orvane::Layout::CLayout2D* layout = Popup().GetLayout();
        for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
            Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
            const std::string id = Skyhaul::GetObjectStringProperty(object, "UI_ObjectID", "");
            // Searching backwards from position 0 can match just at the start, so this is a prefix
            // test.
            if (id.rfind(prefix, 0) == 0)
                text += object->IsVisible() ? "1" : "0";
        }
        return text;
    }
    // The events credited since the last mark: each credit marks its event handled on the service.
    std::vector<std::string> Credits()
    {
        // The mark is an index into the current rig's list of handled ids. After the rig is
        // replaced it must be taken again: an old mark of 3 on a new, empty list would point past
        // its end.
        const std::vector<std::string> handled = m_Events->Handled();
        return std::vector<std::string>(handled.begin() + static_cast<std::ptrdiff_t>(m_CreditMark),
                                        handled.end());
    }
    void MarkCredits() { m_CreditMark = m_Events->Handled().size(); }

    TestSupport::ControlPictureRig m_Picture;
    std::unique_ptr<TestSupport::GameDataRig> m_Rig;
    std::unique_ptr<TagEvents> m_Tags;
    Skyhaul::Nimbrel_Helper m_Bridge;
    Skyhaul::NotificationManager m_Notifications;
    PopupResourcesAdded* m_Popup = nullptr;
    std::unique_ptr<TestSupport::EventManagerRig> m_Events;
    // How many handled ids the tests have already accounted for; Credits returns those after it.
    size_t m_CreditMark = 0;
};

TEST_F(PopupResourcesAddedTest, GrantsAreSummedByKindOnTheMarkersOfTheirCountAndCreditedOnClose)
{
    // The markers are grouped by how many kinds are shown: one kind uses 2, three use 1 to 3, two
    // use 4 and 5, four use 6 to 9 and five use 10 to 14. The kinds expected here are 0 coins, 1
    // gems, 2 fuel, 3 stars and 4 smiles.
    const struct
    {
        const char* name;
        std::vector<std::pair<std::string, nlohmann::json>> events;
        const char* segments;
    } cases[] = {
        {"coins twice and gems",
         {{"c1", Grant("coins", 100)}, {"g1", Grant("gems", 5)}, {"c2", Grant("coins", 50)}},
         "0:150@4 1:5@5"},
        {"fuel alone", {{"f1", Grant("fuel", 3)}}, "2:3@2"},
        {"three kinds, in kind order",
         {{"s1", Grant("smiles", 9)}, {"c1", Grant("coins", 1)}, {"t1", Grant("stars", 2)}},
         "0:1@1 3:2@2 4:9@3"},
        {"four kinds",
         {{"c1", Grant("coins", 1)},
          {"g1", Grant("gems", 2)},
          {"f1", Grant("fuel", 3)},
          {"t1", Grant("stars", 4)}},
         "0:1@6 1:2@7 2:3@8 3:4@9"},
        {"five kinds",
         {{"c1", Grant("coins", 1)},
          {"g1", Grant("gems", 2)},
          {"f1", Grant("fuel", 3)},
          {"t1", Grant("stars", 4)},
          {"s1", Grant("smiles", 5)}},
         "0:1@10 1:2@11 2:3@12 3:4@13 4:5@14"},
        {"a flag of no kind and a value of another type are not shown",
         {{"x1", Grant("boost", 4)},
          {"c1", Grant("coins", "100")},
          {"c2", Grant("coins", 7.5)},
          {"g1", Grant("gems", 2)}},
         "1:2@2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A handled id is never held again: every case has its own service events.
        m_Events.reset();
        m_Events = std::make_unique<TestSupport::EventManagerRig>();
        MarkCredits();
        Open(c.events, false);
        EXPECT_EQ(Segments(), c.segments);
        EXPECT_TRUE(Popup().GetQueuedEventIds().empty());
        Close();
        // The ids are expected in the order they were queued, whether shown or not: the last case
        // shows gems alone, yet x1, c1 and c2 are credited with g1.
        std::vector<std::string> expected;
        for (const auto& [id, entry] : c.events)
            expected.push_back(id);
        EXPECT_EQ(Credits(), expected) << "every found event";
        EXPECT_TRUE(Popup().GetShownEventIds().empty());
    }
}

TEST_F(PopupResourcesAddedTest, OneSouvenirIsSummedAndShownAndAnotherWaitsForTheNextShowing)
{
    // Added before Open, which builds the popup and with it the segments that read this skin.
    m_Picture.AddFile("GUI/Skins/CurrencySegment.2dl", kSouvenirSkin);
    // A key is the location and the souvenir id with a dot between. The first key wins the
    // showing, so v1 and v3 add up to 1 + 2 = 3 for "3.7", while v2 with "3.8" is left out of the
    // sum.
    Open({{"v1", Souvenir("3.7", 1)}, {"v2", Souvenir("3.8", 4)}, {"v3", Souvenir("3.7", 2)}}, false);
    EXPECT_EQ(Segments(), "5:3@2");
    const Skyhaul::CurrencySegment* segment = Popup().GetCurrencySegments().front();
    ASSERT_EQ(segment->GetSouvenirObjects().size(), 2u);
    // Both souvenirs of the skin belong to location 3, so the id alone decides which is visible: 7
    // is, 8 is not.
    for (const auto& souvenir : segment->GetSouvenirObjects())
        EXPECT_EQ(souvenir.object->IsVisible(), souvenir.souvenirId == 7) << souvenir.name;
    EXPECT_EQ(Popup().GetQueuedEventIds(), (std::deque<std::string>{"v2"})) << "queued again";
    Close();
    EXPECT_EQ(Credits(), (std::vector<std::string>{"v1", "v2", "v3"}))
        << "the other souvenir is credited too";

    MarkCredits();
    // Opens with no new events, so the one id left in the queue is v2 from the showing before.
    Open({}, false);
    EXPECT_EQ(Segments(), "") << "credited, so the queued id finds no event";
    EXPECT_TRUE(Popup().GetQueuedEventIds().empty());
    Close();
    EXPECT_TRUE(Credits().empty());
}

TEST_F(PopupResourcesAddedTest, ASouvenirWithoutAUsableKeyIsLoggedAndNotShownButStillCredited)
{
    const struct
    {
        const char* name;
        nlohmann::json key;
    } cases[] = {
        {"no dot", "37"},           {"missing", nullptr}, {"not a text", 37},
        {"not numbers", "three.7"}, {"empty part", "3."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Events.reset();
        m_Events = std::make_unique<TestSupport::EventManagerRig>();
        MarkCredits();
        // A new capture for each case, so the message of an earlier case can't pass for this one.
        TestSupport::LogCapture log;
        Open({{"v1", Souvenir(c.key, 2)}, {"c1", Grant("coins", 10)}}, false);
        // The coins stand on marker 2, the place of a single kind: the unusable souvenir is not
        // counted when the markers are chosen.
        EXPECT_EQ(Segments(), "0:10@2");
        EXPECT_NE(log.Text().find("souvenir event v1"), std::string::npos) << log.Text();
        EXPECT_TRUE(Popup().GetQueuedEventIds().empty());
        Close();
        EXPECT_EQ(Credits(), (std::vector<std::string>{"v1", "c1"}));
    }
}

TEST_F(PopupResourcesAddedTest, APurchaseShowsItsLookTagsThePlayerOnceAndOffersThePermissionOncePerDay)
{
    Open({{"c1", Grant("coins", 1200)}}, true);
    EXPECT_EQ(Look("TransactionComplete"), "11");
    EXPECT_EQ(Look("GiftAdded"), "00");
    Close();
    EXPECT_TRUE(m_Rig->Data().FindPlayerTag("paying"));
    // The tag and the banner are checked after Close, as both come with the closing of a purchase.
    EXPECT_EQ(m_Tags->count, 1);
    ASSERT_EQ(m_Notifications.GetQueue().size(), 1u);
    Skyhaul::NotificationData banner = m_Notifications.GetQueue().back();
    EXPECT_EQ(banner.type, 7);
    EXPECT_FLOAT_EQ(banner.duration, 4.0f);
    // The time of asking is stored as a counter holding the server time, here 700000; the next
    // purchases are measured against it.
    EXPECT_TRUE(StandInLog::Contains(
        R"(Nimbrel_Helper::UpdateCounter(upd-con, {"cn":"last_time_asked_permission","val":)" +
        std::to_string(kNow) + "})"));

    // The server time has not moved, so no time has passed since the last asking.
    Open({{"g1", Grant("gems", 50)}}, true);
    Close();
    EXPECT_EQ(m_Tags->count, 1) << "tagged already";
    EXPECT_EQ(m_Notifications.GetQueue().size(), 1u) << "asked within the day";

    Skyhaul::Nimbrel_Helper::SetServerTime(kNow + 86401);
    Open({{"g2", Grant("gems", 50)}}, true);
    Close();
    EXPECT_EQ(m_Notifications.GetQueue().size(), 2u) << "a day later";
    // Counted over the whole list, since finding the tag would not show that three purchases had
    // added it more than once.
    EXPECT_EQ(
        std::count(m_Rig->Data().GetPlayerTags().begin(), m_Rig->Data().GetPlayerTags().end(), "paying"), 1);
}

TEST_F(PopupResourcesAddedTest, AGiftAfterAPurchaseShowsTheGiftLookAndAsksNothing)
{
    Open({{"c1", Grant("coins", 100)}}, true);
    Close();
    // With the tag removed and a day gone by, neither an existing tag nor the daily limit could
    // hide a gift being treated as a purchase.
    m_Rig->Data().ClearPlayerTags();
    Skyhaul::Nimbrel_Helper::SetServerTime(kNow + 86401);
    // The purchase above may have queued a banner, so the gift is checked against this count and
    // not against zero.
    const size_t banners = m_Notifications.GetQueue().size();

    Open({{"g1", Grant("gems", 5)}}, false);
    EXPECT_EQ(Look("TransactionComplete"), "00");
    EXPECT_EQ(Look("GiftAdded"), "11");
    Close();
    EXPECT_FALSE(m_Rig->Data().FindPlayerTag("paying")) << "a gift is no purchase";
    EXPECT_EQ(m_Notifications.GetQueue().size(), banners);
}

TEST_F(PopupResourcesAddedTest, ClosingAgainWithoutNewEventsCreditsNothingAndQueuedIdsAreKeptOnce)
{
    // The steps of Open are done by hand here, to look at the queue before the popup opens and at
    // the shown ids before it closes. The manager is given c1 but not "gone".
    m_Events->Add("c1", Grant("coins", 100));
    Popup().AddEventId("c1");
    Popup().AddEventId("c1");
    Popup().AddEventId("gone");
    EXPECT_EQ(Popup().GetQueuedEventIds(), (std::deque<std::string>{"c1", "gone"}));
    Popup().Activate(false);
    EXPECT_EQ(Popup().GetShownEventIds(), (std::deque<std::string>{"c1"})) << "a missing event is dropped";
    Close();
    EXPECT_EQ(Credits(), (std::vector<std::string>{"c1"}));
    // The credit reaches the game data as well as the list of handled events.
    EXPECT_EQ(m_Rig->Data().GetCoins(), 100) << "credited";

    // Leaves the first closing's c1 out, so the last check sees the second closing alone.
    MarkCredits();
    Popup().Activate(false);
    EXPECT_EQ(Segments(), "");
    Close();
    EXPECT_TRUE(Credits().empty());
}

TEST_F(PopupResourcesAddedTest, WithoutAnEventManagerNothingIsShownOrCredited)
{
    m_Events->Add("c1", Grant("coins", 100));
    Popup().AddEventId("c1");
    // The managers go after the id is queued and before the popup opens, so Activate has an id to
    // look up and no event manager to ask. The queue is emptied all the same.
    Skyhaul::Manager::DestroyAll();
    Popup().Activate(false);
    EXPECT_EQ(Segments(), "");
    EXPECT_TRUE(Popup().GetQueuedEventIds().empty());
    Close();
    EXPECT_TRUE(Credits().empty());
}

TEST_F(PopupResourcesAddedTest, TheInviteFriendsTextTellsTheRefereeRewardLevel)
{
    Skyhaul::FriendsManager friends;
    Skyhaul::FriendsManager::SetInstance(&friends);
    // The game config is shared, so it is swapped for one with just the reward level while
    // LoadConfig reads it, and put back straight after. The popup then has to get its 12 from the
    // friends manager.
    nlohmann::json config = Skyhaul::GameData::GetGameConfig();
    nlohmann::json level = {{"refereeRewardLevel", 12}};
    Skyhaul::GameData::SetGameConfig(level);
    friends.LoadConfig();
    Skyhaul::GameData::SetGameConfig(config);
    // The game loads its dictionary at start; the popup's layout does not declare it.
    m_Picture.LoadResources(
        R"(<Directory Path="" ExplicitDir="True"><Dictionary Name="Dictionary:Dictionary" FileName="Dictionary"/></Directory>)");
    auto* popup = m_Picture.BuildUnit<Skyhaul::InviteFriendsInfoPopup>(
        "Layout2D:GUI.Units.Popup_InviteFriendsInfo", "Popup_InviteFriendsInfo");
    ASSERT_NE(popup, nullptr);
    popup->Activate(false);
    const auto* text = dynamic_cast<const Orvane::Layout::CTextObject*>(
        Skyhaul::FindLayoutChildById(popup->GetLayout(), Skyhaul::InviteFriendsInfoPopup::kInfoTextId));
    // Null when no child has the id and also when the child found is not a text object.
    ASSERT_NE(text, nullptr);
    const Orvane::Layout::ITextSource* source = text->GetTextSource();
    // The fallback text keeps the checks free of a null pointer and shows in the failure message
    // that there was no text.
    const std::string shown = source && source->GetText() ? source->GetText() : "(none)";
    // The space and the comma are part of the search, so 112 or 120 would not match. The check for
    // '%' then shows that no placeholder was left in the text.
    EXPECT_NE(shown.find(" 12,"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('%'), std::string::npos) << shown;
    // The manager is a local of this test, so the instance must not outlive it.
    Skyhaul::FriendsManager::SetInstance(nullptr);
}

// A delivered purchase of 1,200 coins and 50 gems, as the event manager queues it.
TEST_F(PopupResourcesAddedTest, ThePurchaseBatchDrawsLikeItsGoldenImage)
{
    Open({{"p1", Grant("coins", 1200)}, {"p2", Grant("gems", 50)}}, true);
    // Two more frames after the one in Open, so the picture is taken at 0.15 seconds.
    m_Picture.Frames(2, 0.05f);
    // Checked before the picture, so that wrong content is reported as readable text and not just
    // as differing pixels.
    EXPECT_EQ(Segments(), "0:1200@4 1:50@5");
    m_Picture.ExpectLikeGolden(kGolden, kTolerance);
    // A run that writes the image has compared nothing, so it is reported as skipped rather than
    // passed.
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kGolden;
}
}
}
