// The banner layouts and the small banner's font as the game's data ships them; then the notification
// manager over the dialog manager's fixture, with banner layouts of its own: a small
// banner (a nine-part frame, a text and a swipe zone 2 x 0.2 at its centre) and the large banners of
// types 4 and 5 (a swipe zone, a smart button). It runs at a fixed step of 16 ms; touches are scripted
// straight into the frame's input with the game's pointer ids. Layout y grows upwards, the banner's track
// y downwards: a banner at track y 0.76 has its root at layout y -0.76.
#include "Src/UI/Units/DialogManagerFixture.h"

#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Src/UI/DialogDataRig.h"
#include "Src/UI/Units/sh_ObjectProperties.h"

#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/LuaScriptFixture.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/sh_TouchConditions.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace NotificationManagerTests
{
namespace
{
using Skyhaul::NotificationData;
using Skyhaul::NotificationManager;

// In seconds. The expected number of updates for a duration depends on it.
constexpr float kStep = 0.016f;
// Far more steps than any banner needs to arrive or leave.
constexpr int kMaxSteps = 2000;
// The layout of type 4, shared by the test of the waiting banner and the one that counts the
// layout's requests.
constexpr const char* kOutOfFuelLayout = "Scene:GUI.Notification.OutOfFuel";

// Properties and inner go in as finished XML, without escaping; inner follows the properties
// element, where a text object has its text source.
std::string NotificationObject(const char* type, const char* name, const std::string& properties,
                               const std::string& inner = "")
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties>" + inner + "</Object>";
}

// The size is "width;height" in layout units.
std::string NotificationZone(const char* name, const char* id, const char* size)
{
    return NotificationObject("Dummy", name,
                              UITest::StringProperty("UI_ObjectID", id) + "<Size Type=\"Vector2\">" + size +
                                  "</Size>");
}

// The parts and the text carry the ids "Frame" and "Text" by which the banner's frame is bound.
std::string SmallBannerXml()
{
    std::string objects;
    // Nine passes: position -1 makes Part0 without an AdditionalIntProperty, and 0 to 7 make Part1
    // to Part8 with that number. The parts are told apart by this property, since they share id
    // and size.
    for (int position = -1; position < 8; ++position) {
        const std::string property = position < 0 ? ""
                                                  : "<AdditionalIntProperty Type=\"int\">" +
                                                        std::to_string(position) + "</AdditionalIntProperty>";
        objects += NotificationObject("Dummy", ("Part" + std::to_string(position + 1)).c_str(),
                                      UITest::StringProperty("UI_ObjectID", "Frame") + property +
                                          "<Size Type=\"Vector2\">1;0.2</Size>");
    }
    objects += NotificationObject("Text", "Text", UITest::StringProperty("UI_ObjectID", "Text"),
                                  "<TextSource Type=\"Plain\"><Properties><Text Type=\"string\"></Text>"
                                  "</Properties></TextSource>");
    // Twice as wide as a frame part, so there are points that lie on the swipe zone but beside the
    // tap area.
    objects += NotificationZone("Swipe", "SwipeZone", "2;0.2");
    return LayoutTest::LayoutXml("1.8", objects);
}

// Has no frame parts and no text, unlike the small banner.
std::string LargeBannerXml()
{
    return LayoutTest::LayoutXml("1.8",
                                 NotificationZone("Swipe", "SwipeZone", "2;0.3") +
                                     UITest::ControlObject("Button", "Layout2D:Skin", "SmartButton", "1;0"));
}

class NotificationManagerTest : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        // A fatal failure in the base's SetUp returns from that function alone, so it has to be
        // asked for here before its objects are used.
        if (HasFatalFailure())
            return;
        // A global setting that refers to this fixture's manager; TearDown takes it back.
        Skyhaul::ResourceHelper::SetResourceManager(&manager);
        // One layout for the small types and one each for types 4 and 5. The other large types
        // stay without a layout, which the test with type 9 relies on.
        const struct
        {
            const char* name;
            const char* file;
            std::string xml;
        } layouts[] = {
            {NotificationManager::kDefaultLayoutName, "Notification", SmallBannerXml()},
            {kOutOfFuelLayout, "OutOfFuel", LargeBannerXml()},
            {"Scene:GUI.Notification.NewLocation", "NewLocation", LargeBannerXml()},
        };
        // Requested as well as loaded: a leaving banner unloads what nobody requests, and these
        // layouts have to outlast the first banner of a test.
        for (const auto& layout : layouts)
            manager.RequestResource(LoadLayout(layout.name, layout.file, layout.xml), false, false);
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        m_Notifications = std::make_unique<NotificationManager>();
        // Comes after the layouts are loaded, because Init binds those it finds.
        m_Notifications->Init();
    }
    void TearDown() override
    {
        // The notification manager goes first, while the resource manager and the dialogs it works
        // with are still there.
        m_Notifications.reset();
        Skyhaul::ResourceHelper::SetResourceManager(nullptr);
        DialogManagerTest::TearDown();
    }

    // Queues a notification that has to be accepted; the test of refused types calls
    // AddNotification itself. The argument is the same each time, "first", and turns up again in
    // the text a builder makes.
    void Add(int32_t type, float duration, const char* text = "",
             NotificationData::TextBuilder builder = nullptr)
    {
        NotificationData notification;
        notification.type = type;
        notification.duration = duration;
        notification.text = text;
        notification.textBuilder = std::move(builder);
        notification.arguments = {"first"};
        ASSERT_TRUE(m_Notifications->AddNotification(notification));
    }
    // Steps until the state is reached; a test failure when it never is.
    void StepUntil(NotificationManager::NotificationState state)
    {
        // Takes no step when the state is already reached. After Add the manager is still Idle, so
        // waiting for Idle right away would return before the banner has started; tests wait for
        // SlidingIn or Shown first. The limit of 2000 steps is 32 seconds.
        for (int i = 0; i < kMaxSteps && m_Notifications->GetState() != state; ++i)
            m_Notifications->Update(kStep);
        // A fatal failure leaves this helper alone, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(m_Notifications->GetState(), state);
    }
    // One frame of input at a layout point: which pointer records it carries.
    void Touch(float x, float y, bool press, bool hold, bool release)
    {
        // Each call is a frame of its own, so a drag takes two: the first with press and hold at
        // the start point, the second with hold at the end point.
        Orvane::CMappedInput input;
        if (hold)
            input.AddPointer(Skyhaul::TOUCH_HELD, Plinth::V2{x, y});
        if (press)
            input.AddPointer(Skyhaul::TOUCH_PRESSED, Plinth::V2{x, y});
        if (release)
            input.AddPointer(Skyhaul::TOUCH_RELEASED, Plinth::V2{x, y});
        // Expected for touches that hit nothing as well.
        EXPECT_TRUE(m_Notifications->ProcessInput(input));
    }
    // The types from front to back, such as "0 4". A banner on screen is still part of the queue
    // and stands at its front.
    std::string QueueTypes() const
    {
        std::string types;
        for (const NotificationData& notification : m_Notifications->GetQueue())
            types += (types.empty() ? "" : " ") + std::to_string(notification.type);
        return types;
    }
    std::string FrameText() const
    {
        const Orvane::Layout::CTextObject* text = m_Notifications->GetFrame().textObject;
        // "(none)" keeps a missing text object or a null text apart from an empty text, which one
        // of the tests expects.
        return text && text->GetText() ? text->GetText() : "(none)";
    }

    // A pointer rather than a member, so that SetUp and TearDown decide when the manager lives.
    std::unique_ptr<NotificationManager> m_Notifications;
};

TEST_F(NotificationManagerTest, InitBindsTheLoadedBannerLayoutsAndHidesThem)
{
    EXPECT_TRUE(m_Notifications->IsInitialised());
    for (size_t index = 0; index < NotificationManager::kBannerLayoutCount; ++index) {
        SCOPED_TRACE(NotificationManager::GetBannerLayoutName(index));
        // Indexed by layout and not by notification type.
        Orvane::Layout::CLayout2D* layout = m_Notifications->GetBannerLayout(index);
        // The default layout and those of types 4 and 5 are loaded, the others are not there.
        ASSERT_EQ(layout != nullptr, index <= 2);
        if (!layout)
            continue;
        EXPECT_FALSE(layout->GetRoot()->IsVisible());
        // A hidden banner is parked at the track's kHiddenY as well as made invisible; the sign
        // changes between track and layout.
        EXPECT_NEAR(layout->GetRoot()->GetWorldTransform()->position.y, -NotificationManager::kHiddenY,
                    1e-5f);
    }
    // The small banner's frame is bound by Init itself, before any notification is added.
    EXPECT_NE(m_Notifications->GetFrame().textObject, nullptr);
}

TEST_F(NotificationManagerTest, TypesOutsideTheTableAreRefusedWithOneLoggedLine)
{
    const struct
    {
        int32_t type;
        bool accepted;
    } cases[] = {{10, false}, {-1, false}, {14, false}, {99, false}, {0, true}, {13, true}, {12, true}};
    // 10 is refused although 12 and 13 are accepted, so a plain range check from 0 to 13 would not
    // do.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.type);
        // A new capture for each case, so that a line logged for an earlier type cannot count for
        // this one.
        TestSupport::LogCapture log;
        NotificationData notification;
        notification.type = entry.type;
        // Nothing updates the manager here, so accepted notifications pile up over the cases and
        // the size is compared with the one just before.
        const size_t before = m_Notifications->GetQueue().size();
        EXPECT_EQ(m_Notifications->AddNotification(notification), entry.accepted);
        EXPECT_EQ(m_Notifications->GetQueue().size(), before + (entry.accepted ? 1 : 0));
        EXPECT_EQ(log.Contains("refused notification of unknown type " + std::to_string(entry.type)),
                  !entry.accepted);
    }
}

TEST_F(NotificationManagerTest, SmallBannerSlidesInStaysAndLeavesWhileInQueue)
{
    Add(1, 0.5f, "Hello");
    EXPECT_TRUE(m_Notifications->IsNotificationInQueue(1));
    EXPECT_FALSE(m_Notifications->IsNotificationInQueue(0));
    // The first update starts the banner: it picks the layout, shows its root and fills in the
    // text.
    m_Notifications->Update(kStep);
    ASSERT_EQ(m_Notifications->GetState(), NotificationManager::SlidingIn);
    ASSERT_NE(m_Notifications->GetBannerRoot(), nullptr);
    EXPECT_TRUE(m_Notifications->GetBannerRoot()->IsVisible());
    EXPECT_EQ(FrameText(), "Hello");
    // Fast at first, slower as it arrives.
    m_Notifications->Update(kStep);
    // Track y shrinks as the banner rises, so the start minus the position is the way covered.
    const float first = NotificationManager::kStartY - m_Notifications->GetPosition().y;
    EXPECT_GT(first, 0.0f);
    for (int i = 0; i < 20; ++i)
        m_Notifications->Update(kStep);
    // From here one single step is measured; after some twenty steps it has to be shorter than the
    // first stretch.
    const float before = m_Notifications->GetPosition().y;
    m_Notifications->Update(kStep);
    EXPECT_LT(before - m_Notifications->GetPosition().y, first);
    ASSERT_NO_FATAL_FAILURE(StepUntil(NotificationManager::Shown));
    // The slide ends on the target itself and not just near it.
    EXPECT_FLOAT_EQ(m_Notifications->GetPosition().y, NotificationManager::kSmallTargetY);
    EXPECT_NEAR(m_Notifications->GetBannerRoot()->GetWorldTransform()->position.y,
                -NotificationManager::kSmallTargetY, 1e-5f);
    // The notification keeps its place in the queue while it is shown and while it slides out, and
    // leaves it when the manager is Idle again.
    for (NotificationManager::NotificationState state :
         {NotificationManager::SlidingOut, NotificationManager::Idle}) {
        EXPECT_TRUE(m_Notifications->IsNotificationInQueue(1));
        ASSERT_NO_FATAL_FAILURE(StepUntil(state));
    }
    EXPECT_FALSE(m_Notifications->IsNotificationInQueue(1));
    // The last step may carry the banner past the hidden position, so the value is compared as a
    // lower bound.
    EXPECT_GE(m_Notifications->GetPosition().y, NotificationManager::kHiddenY);
    EXPECT_EQ(m_Notifications->GetBannerRoot(), nullptr);
    // The manager lets go of the root, but the layout stays bound and is hidden for the next small
    // banner.
    EXPECT_FALSE(m_Notifications->GetBannerLayout(0)->GetRoot()->IsVisible());
}

// A banner lets go of whatever nobody requests any more, a small banner too.
TEST_F(NotificationManagerTest, ABannerUnloadsWhatNobodyRequests)
{
    // Loaded but not requested, unlike the banner layouts of SetUp.
    Orvane::CResourceLayout2D* unrequested =
        LoadLayout("Layout2D:Unrequested", "Unrequested",
                   LayoutTest::LayoutXml("1.8", NotificationZone("Zone", "Zone", "1;1")));
    ASSERT_TRUE(unrequested->IsLoaded());
    Add(0, 0.0f);
    // SlidingIn has to come first: the manager is still Idle at this point, and the wait for Idle
    // below would end without a step.
    ASSERT_NO_FATAL_FAILURE(StepUntil(NotificationManager::SlidingIn));
    ASSERT_NO_FATAL_FAILURE(StepUntil(NotificationManager::Idle));
    EXPECT_FALSE(unrequested->IsLoaded());
}

TEST_F(NotificationManagerTest, ABannerLeavesOnceItsDurationIsOver)
{
    // 0.1 s at 0.016 s a step: six updates make 0.096 s, which is too short, and the seventh makes
    // 0.112 s. A zero or negative duration still gets one update in the Shown state.
    const struct
    {
        float duration;
        int shownUpdates;
    } cases[] = {{0.0f, 1}, {-1.0f, 1}, {0.1f, 7}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.duration);
        Add(0, entry.duration);
        ASSERT_NO_FATAL_FAILURE(StepUntil(NotificationManager::Shown));
        int updates = 0;
        // The limit keeps a banner that does not leave from hanging the test; the count then fails
        // below.
        while (m_Notifications->GetState() == NotificationManager::Shown && updates < kMaxSteps) {
            m_Notifications->Update(kStep);
            ++updates;
        }
        EXPECT_EQ(updates, entry.shownUpdates);
        EXPECT_EQ(m_Notifications->GetState(), NotificationManager::SlidingOut);
        ASSERT_NO_FATAL_FAILURE(StepUntil(NotificationManager::Idle));
    }
}

TEST_F(NotificationManagerTest, ADownwardDragOnTheSwipeZoneDismissesTheBanner)
{
    // The zone reaches from -0.86 to -0.66 around the banner at -0.76. A drag of 0.02 downwards
    // dismisses, even with the finger still down, and one of 0.005 does not. The last case starts
    // at -0.5, above the zone.
    const struct
    {
        const char* name;
        float startY;
        float endY;
        bool release;
        bool dismissed;
    } cases[] = {
        {"down, held", -0.76f, -0.78f, false, true},
        {"down, released", -0.76f, -0.78f, true, true},
        {"down by less than the threshold", -0.76f, -0.765f, true, false},
        {"up", -0.76f, -0.70f, true, false},
        {"down, starting beside the zone", -0.5f, -0.6f, false, false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // The stay of 5 s is far from over when the touches come, and no update runs between them,
        // so a change of state is the work of the input alone.
        Add(0, 5.0f);
        ASSERT_NO_FATAL_FAILURE(StepUntil(NotificationManager::Shown));
        Touch(0.0f, entry.startY, true, true, false);
        Touch(0.0f, entry.endY, false, true, entry.release);
        EXPECT_EQ(m_Notifications->GetState(),
                  entry.dismissed ? NotificationManager::SwipedAway : NotificationManager::Shown);
        // One step as long as the whole duration ends the stay; at the fixed step it would take
        // 313.
        if (!entry.dismissed)
            m_Notifications->Update(5.0f);
        ASSERT_NO_FATAL_FAILURE(StepUntil(NotificationManager::Idle));
        // Each case has to leave the queue empty for the next one.
        EXPECT_TRUE(m_Notifications->GetQueue().empty());
    }
}

TEST_F(NotificationManagerTest, ATapInsideTheTextAreaRunsTheAction)
{
    int tapped = 0;
    // A lambda without captures cannot reach the local counter, but it can use a static pointer to
    // it.
    static int* s_Tapped = nullptr;
    s_Tapped = &tapped;
    // Lives until the end of the test, as the action is given its address.
    const Orvane::FunctionFunction<void, Orvane::UI::ActionParameters*> count(
        [](Orvane::UI::ActionParameters*) { ++*s_Tapped; });
    NotificationData notification;
    notification.type = 0;
    notification.duration = 5.0f;
    notification.action.SetCallable(&count);
    ASSERT_TRUE(m_Notifications->AddNotification(notification));
    ASSERT_NO_FATAL_FAILURE(StepUntil(NotificationManager::Shown));
    // The tap area is the centre part, 1 x 0.2 around the banner's position.
    Touch(0.8f, -0.76f, true, true, false);
    // x 0.8 lies on the swipe zone, which reaches to 1, but outside the centre part, which ends at
    // 0.5.
    EXPECT_EQ(tapped, 0);
    Touch(0.3f, -0.8f, true, true, false);
    // The press is enough: no release was sent. A tap runs the action and leaves the banner up.
    EXPECT_EQ(tapped, 1);
    EXPECT_EQ(m_Notifications->GetState(), NotificationManager::Shown);
    // The counter ends with this test, so the static must not go on pointing at it.
    s_Tapped = nullptr;
}

TEST_F(NotificationManagerTest, ALargeBannerWaitsBehindAPopupWhileASmallOneOvertakesIt)
{
    Show("Popup");
    ASSERT_FALSE(m_Dialogs->IsIdleForNotifications());
    // Added before the small one, so the order "0 4" below shows that the small banner was moved
    // ahead and not just started earlier.
    Add(4, 0.5f);
    Add(0, 0.5f, "Small");
    m_Notifications->Update(kStep);
    EXPECT_EQ(QueueTypes(), "0 4");
    EXPECT_EQ(m_Notifications->GetState(), NotificationManager::SlidingIn);
    EXPECT_EQ(FrameText(), "Small");
    ASSERT_NO_FATAL_FAILURE(StepUntil(NotificationManager::Idle));
    EXPECT_EQ(QueueTypes(), "4");
    // Still behind the popup: it keeps waiting.
    for (int i = 0; i < 20; ++i)
        m_Notifications->Update(kStep);
    EXPECT_EQ(m_Notifications->GetState(), NotificationManager::Idle);
    Hide("Popup");
    // The dialogs count as idle once the popup's fade is over, which the next line makes sure of.
    PastFade();
    ASSERT_TRUE(m_Dialogs->IsIdleForNotifications());
    // A large banner needs a run of updates in which the dialogs are idle. With a limit of N, the
    // first N - 1 leave the manager Idle, and the update after the loop, number N, starts the
    // banner.
    for (int evaluation = 1; evaluation < NotificationManager::kIdleEvaluationsForLargeBanner; ++evaluation) {
        m_Notifications->Update(kStep);
        ASSERT_EQ(m_Notifications->GetState(), NotificationManager::Idle) << "evaluation " << evaluation;
    }
    m_Notifications->Update(kStep);
    EXPECT_EQ(m_Notifications->GetState(), NotificationManager::SlidingIn);
    EXPECT_EQ(m_Notifications->GetLoadedLayoutName(), kOutOfFuelLayout);
    ASSERT_NO_FATAL_FAILURE(StepUntil(NotificationManager::Shown));
    EXPECT_FLOAT_EQ(m_Notifications->GetPosition().y, NotificationManager::kBigTargetY);
}

TEST_F(NotificationManagerTest, TheNextLargeBannerOfTheSameLayoutStartsAtOnceWithTheLayoutStillLoaded)
{
    // Two banners of type 4 share a layout; type 5 has one of its own, so for it the first layout
    // is given back.
    const struct
    {
        int32_t second;
        bool startsAtOnce;
    } cases[] = {{4, true}, {5, false}};
    Orvane::CResourceBase* layout = manager.GetResource(kOutOfFuelLayout);
    ASSERT_NE(layout, nullptr);
    // The requests that exist without a banner. A large banner adds one of its own while its
    // layout is in use.
    const int32_t held = layout->GetRequestCount();
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.second);
        Add(4, 0.2f);
        Add(entry.second, 0.2f);
        ASSERT_NO_FATAL_FAILURE(StepUntil(NotificationManager::SlidingIn));
        EXPECT_EQ(layout->GetRequestCount(), held + 1);
        // A popup opens while the first is up: only the layout still loaded lets the second pass.
        Show("Popup");
        ASSERT_NO_FATAL_FAILURE(StepUntil(NotificationManager::Idle));
        // With a follower of the same layout the request is kept across Idle; otherwise it is
        // already returned here.
        EXPECT_EQ(layout->GetRequestCount(), entry.startsAtOnce ? held + 1 : held);
        m_Notifications->Update(kStep);
        // A single update with the popup open: the follower of the same layout skips the wait for
        // idle dialogs, the other one has to wait.
        EXPECT_EQ(m_Notifications->GetState(),
                  entry.startsAtOnce ? NotificationManager::SlidingIn : NotificationManager::Idle);
        EXPECT_EQ(QueueTypes(), std::to_string(entry.second));
        Hide("Popup");
        PastFade();
        // The second type 4 banner is already sliding in, so this takes no step for it; type 5
        // gets its idle updates here.
        ASSERT_NO_FATAL_FAILURE(StepUntil(NotificationManager::SlidingIn));
        ASSERT_NO_FATAL_FAILURE(StepUntil(NotificationManager::Idle));
        EXPECT_TRUE(m_Notifications->GetQueue().empty());
        // Back to the starting count, so the next case begins from the same state.
        EXPECT_EQ(layout->GetRequestCount(), held);
        EXPECT_TRUE(m_Notifications->GetLoadedLayoutName().empty());
    }
}

TEST_F(NotificationManagerTest, AKnownLargeTypeWithoutItsLayoutIsDroppedWithALoggedLine)
{
    TestSupport::LogCapture log;
    // Add succeeds, as the type is known; that its layout is missing comes out in the update that
    // tries to show it.
    Add(9, 1.0f);
    Add(1, 1.0f);
    m_Notifications->Update(kStep);
    EXPECT_TRUE(log.Contains("no banner layout for notification type 9"));
    EXPECT_EQ(QueueTypes(), "1");
    // The update that drops a notification does not start the next one as well; the small banner
    // has to wait for the following update.
    EXPECT_EQ(m_Notifications->GetBannerRoot(), nullptr);
    m_Notifications->Update(kStep);
    EXPECT_EQ(m_Notifications->GetState(), NotificationManager::SlidingIn);
}

TEST_F(NotificationManagerTest, ALanguageChangeRebuildsTheSmallTextFromItsArguments)
{
    // A text can be rebuilt from its arguments if there is a builder; without one the old text
    // stays.
    const struct
    {
        const char* name;
        bool withBuilder;
        bool shown;
        const char* text;
    } cases[] = {
        {"waiting, with a builder", true, false, "rebuilt from first"},
        {"shown, with a builder", true, true, "rebuilt from first"},
        {"shown, without a builder", false, true, "kept"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        NotificationData::TextBuilder builder;
        if (entry.withBuilder)
            builder = [](const std::vector<std::string>& arguments) {
                // at throws when there is no argument; Add supplies one.
                return CString(("rebuilt from " + arguments.at(0)).c_str());
            };
        Add(3, 0.5f, "kept", builder);
        // A single update puts the banner on its way with its text set, which is all that "shown"
        // means here.
        if (entry.shown)
            m_Notifications->Update(kStep);
        m_Dispatcher.SendEvent(Orvane::CEvent(Orvane::EventLanguageChanged));
        // Read without an update in between: the queued text changes while the event is being
        // sent.
        EXPECT_STREQ(m_Notifications->GetQueue().front().text.CStr(), entry.text);
        // For a banner already on screen the text object has to follow too, not just the queue
        // entry.
        if (entry.shown)
            EXPECT_EQ(FrameText(), entry.text);
        ASSERT_NO_FATAL_FAILURE(StepUntil(NotificationManager::Shown));
        // For the waiting case this is the first look at the frame: the banner comes up with the
        // rebuilt text.
        EXPECT_EQ(FrameText(), entry.text);
        ASSERT_NO_FATAL_FAILURE(StepUntil(NotificationManager::Idle));
    }
}

// Runs the same fixture with a Lua state on top, so scripts meet the manager and the layouts the
// other tests use.
class NotificationManagerScript : public LuaScriptsOn<NotificationManagerTest>
{
protected:
    NotificationManagerScript() : LuaScriptsOn("notifications") {}

    void SetUp() override
    {
        LuaScriptsOn::SetUp();
        if (HasFatalFailure())
            return;
        // The script gets a plain pointer, and the fixture stays the owner.
        SetGlobal("notifications", m_Notifications.get());
    }
    void TearDown() override
    {
        // The base's TearDown resets the pointer once more, which does nothing when it is already
        // empty.
        m_Notifications.reset();
        LuaScriptsOn::TearDown();
    }
};

TEST_F(NotificationManagerScript, AddNotificationQueuesWhatTheScriptAsks)
{
    TestSupport::LogCapture log;
    // The refused type 10 raises no script error: the call after it still runs and its
    // notification is queued.
    Run(R"(
        assert(getmetatable(notifications).__type == 'Skyhaul::NotificationManager')
        notifications:AddNotification(0, 2.0, '', '')
        notifications:AddNotification(10, 2.0, '', '')
        notifications:AddNotification(1, 3.0, '', 'NotificationTapped')
        assert(notifications:IsNotificationInQueue(0) and notifications:IsNotificationInQueue(1))
        assert(not notifications:IsNotificationInQueue(10))
    )");
    EXPECT_TRUE(log.Contains("refused notification of unknown type 10"));
    ASSERT_EQ(QueueTypes(), "0 1");
    const NotificationData& plain = m_Notifications->GetQueue().front();
    EXPECT_STREQ(plain.text.CStr(), "");
    EXPECT_FLOAT_EQ(plain.duration, 2.0f);
    // An empty fourth argument leaves the notification without an action; a name becomes the
    // argument string of the callable, as the second entry shows.
    EXPECT_EQ(plain.action.GetCallable(), nullptr);
    const NotificationData& tapped = m_Notifications->GetQueue().back();
    EXPECT_NE(tapped.action.GetCallable(), nullptr);
    EXPECT_STREQ(tapped.action.GetParameters()->GetArguments(), "NotificationTapped");
    // An empty key shows an empty small banner.
    m_Notifications->Update(kStep);
    EXPECT_EQ(m_Notifications->GetState(), NotificationManager::SlidingIn);
    // An empty text and not "(none)", so the text object is there and was filled.
    EXPECT_EQ(FrameText(), "");
}

// Looks at the shipped layouts without a notification manager; just the names and the frame type
// come from its code.
class NotificationManagerData : public TestSupport::DialogDataRig
{
protected:
    Orvane::Layout::CLayout2D* Banner(const char* name) const
    {
        auto* resource = m_Resources->GetResource<Orvane::CResourceLayout2D>(name);
        // A resource that is there but not loaded counts as missing.
        return resource && resource->IsLoaded() ? resource->GetLayout() : nullptr;
    }
    // "id:kind" of the root's children that carry an id, in order.
    static std::string Ids(const Orvane::Layout::CLayout2D* layout)
    {
        std::string ids;
        for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
            Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
            // The null default marks an object without the property, which is left out of the
            // list.
            const char* id = Skyhaul::GetObjectStringProperty(object, "UI_ObjectID", nullptr);
            if (id)
                ids += (ids.empty() ? "" : " ") + std::string(id) + ":" + std::to_string(object->GetTypeID());
        }
        return ids;
    }
};

TEST_F(NotificationManagerData, TheBannerLayoutsHoldWhatTheManagerBinds)
{
    ASSERT_NE(m_Resources->GetResource<Orvane::CResourceFont>(NotificationManager::kSmallBannerFont),
              nullptr);
    Orvane::Layout::CLayout2D* small = Banner(NotificationManager::kDefaultLayoutName);
    ASSERT_NE(small, nullptr);
    Skyhaul::AutoSizeTextFrame frame;
    frame.Bind(small);
    ASSERT_NE(frame.textObject, nullptr);
    // Each of the nine parts belongs to one row and one column, so all six groups have three
    // members. A part that is missing or has a wrong position number leaves some group with
    // another count.
    for (const auto* group : {&frame.topRow, &frame.middleRow, &frame.bottomRow, &frame.leftColumn,
                              &frame.middleColumn, &frame.rightColumn})
        EXPECT_EQ(group->size(), 3u);
    // Searched for and not compared as a whole, because the frame parts and the text of the small
    // banner carry ids too.
    EXPECT_NE(Ids(small).find("SwipeZone:0"), std::string::npos) << Ids(small);

    const struct
    {
        const char* name;
        const char* ids;
    } large[] = {
        {"Scene:GUI.Notification.OutOfFuel", "Remind:3 SwipeZone:0 IgnoreInputZone:0"},
        {"Scene:GUI.Notification.NewLocation", "SwipeZone:0"},
        {"Scene:GUI.Notification.DailyReward", "Remind:3 SwipeZone:0 IgnoreInputZone:0"},
    };
    for (const auto& entry : large) {
        SCOPED_TRACE(entry.name);
        Orvane::Layout::CLayout2D* layout = Banner(entry.name);
        ASSERT_NE(layout, nullptr);
        // The whole string is compared, so another object with an id, a different kind or a
        // changed order fails.
        EXPECT_EQ(Ids(layout), entry.ids);
    }
    // Not checked for null again: the loop above ends the test if this layout is missing.
    Orvane::Layout::CLayout2D* fuel = Banner("Scene:GUI.Notification.OutOfFuel");
    // Counted by type, because a sound without an id does not show up in the list of ids.
    int sounds = 0;
    for (size_t i = 0; i < fuel->GetObjectCount(); ++i)
        sounds +=
            fuel->GetObject(static_cast<int>(i))->GetTypeID() == Orvane::Layout::IObject::TypeSound ? 1 : 0;
    EXPECT_EQ(sounds, 1);
    // The cast gives null for an object of another kind, so the next line covers that as well as a
    // missing child.
    const auto* button = dynamic_cast<Orvane::Layout::CSceneObject*>(LayoutTest::ChildNamed(fuel, "Remind"));
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(
        Skyhaul::GetObjectStringProperty(const_cast<Orvane::Layout::CSceneObject*>(button), "UI_Control", ""),
        "SmartButton");
    EXPECT_NE(button->GetLayout(), nullptr);
}
}
}
