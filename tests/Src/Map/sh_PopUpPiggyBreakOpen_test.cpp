// The piggy bank's break-open popup over a layout of our own and the event manager's events: the
// events' rewards and tier, the wait for calm gameplay, the five taps with their animations and sounds,
// the texts riding their slots, the rewards credited when the opening ends, and a bank without an
// opening, or with one of no length, crediting at the fifth tap.
#include "Src/Map/sh_PopUpPiggyBreakOpen.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/GameplayManagerRig.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_Waypoint.h"
#include "Src/Map/PiggyPopupFixture.h"
#include "Src/Quests/EventManagerRig.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/DialogDataRig.h"
#include "Src/UI/Units/sh_Factories.h"
#include "Src/sh_TouchConditions.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"

namespace PiggyBreakOpenTests
{
namespace
{
using PiggyPopupTests::PiggyPopupSound;
using PiggyPopupTests::PiggyPopupSpine;
using PiggyPopupTests::PiggyPopupText;
using Skyhaul::PopUpPiggyBreakOpen;
using Skyhaul::StandInLog;

// The path is built by joining string literals, so SKYHAUL_TEST_DATA has to be a literal that
// already ends in a separator.
constexpr const char* kBreakGolden = SKYHAUL_TEST_DATA "ui/piggy_break_open.png";
constexpr TestSupport::SGoldenTolerance kBreakTolerance{24, 0.003};

// The popup's ID has to equal PopUpPiggyBreakOpen::kUnitId, by which Popup() finds it, and "Break"
// has to be the key under which Load() hands over the layout.
constexpr const char* kBreakUnits = R"(<UI><Units>
  <Unit ID="Popup_PiggyBreakOpen" ResourceID="Layout2D:Break" Class="PopupPiggyBreakOpen" Popup="true"/>
  <Unit ID="Map" ResourceID="Layout2D:Plain1"/>
</Units></UI>)";

// The skeleton is a parameter so that the same texts and sounds can be tried with a bank that has
// no opening, or one of no length. The sounds stop at SoundIdleT2, since the tests over this
// layout open banks of tiers 1 and 2 only.
std::string BreakLayout(const char* skeleton)
{
    std::string objects =
        PiggyPopupSpine("PiggyMain", skeleton) + PiggyPopupText("TextCoins") + PiggyPopupText("TextGems");
    for (const char* sound : {"SoundPopIn", "SoundIdleT1", "SoundIdleT2", "SoundBreak_1", "SoundBreak_2",
                              "SoundBreak_3", "SoundBreak_4", "SoundBreak_5", "SoundBreak_Open"})
        objects += PiggyPopupSound(sound);
    return LayoutTest::LayoutXml("1.8", objects);
}

// The type name carries both the kind of event and the tier: "PIGGYBANK-2" is a bank of tier 2.
// The value is raw JSON so that a test can also pass one that is no number, such as the text
// "5000".
nlohmann::json Grant(const char* type, const char* flag, const nlohmann::json& value)
{
    return {{"action", 1}, {"typeName", type}, {"flag", flag}, {"value", value}};
}

class PiggyBreakOpenTest : public PiggyPopupTests::PiggyPopupTest
{
protected:
    // A fatal failure in here returns from Load alone, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well. This name hides the base fixture's Load, which the
    // using-declaration below brings back into scope.
    void Load(const char* skeleton = "SpineAnim:PiggyBankTest")
    {
        ASSERT_NO_FATAL_FAILURE(LoadPiggyUnits(kBreakUnits, {{"Break", BreakLayout(skeleton)}}));
    }
    using PiggyPopupTest::Load;
    // Null when the unit is missing or when its Class attribute did not produce this type.
    PopUpPiggyBreakOpen* Popup()
    {
        return dynamic_cast<PopUpPiggyBreakOpen*>(Unit(PopUpPiggyBreakOpen::kUnitId));
    }
    // Asked to show, as the event manager asks, then the queued popup opened and faded in.
    PopUpPiggyBreakOpen& Open()
    {
        // The events must be added before this call: TryShow() reads them, and without a
        // piggy-bank event it queues nothing, so the popup would not be active at the end.
        PopUpPiggyBreakOpen* popup = Popup();
        // ASSERT_* expands to a plain return, which a function returning a reference cannot
        // contain, hence EXPECT_* here.
        EXPECT_NE(popup, nullptr);
        popup->TryShow();
        // A step of zero seconds lets the manager open the queued popup without using up any
        // animation time.
        m_Dialogs->Update(0.0f);
        PastFade();
        EXPECT_TRUE(popup->IsActive());
        return *popup;
    }
    void Tap(PopUpPiggyBreakOpen& popup)
    {
        // The press goes straight to the popup, past the dialog manager. It lies at the origin and
        // still counts as a tap, so the tests need not know where the bank is drawn.
        Orvane::CMappedInput input;
        input.AddPointer(Skyhaul::TOUCH_PRESSED, {0.0f, 0.0f});
        popup.ProcessInput(input);
    }
    static std::string Animation(const PopUpPiggyBreakOpen& popup)
    {
        // A missing object, an object without an animation and an empty track all end as "(none)".
        // A mismatch then fails with a readable name, and no string is built from a null pointer.
        const auto* spine = dynamic_cast<const Orvane::Layout::CSpineAnimObject*>(
            Skyhaul::FindLayoutChildById(popup.GetLayout(), "PiggyMain"));
        const char* name =
            spine && spine->GetAnimation() ? spine->GetAnimation()->GetCurrentAnimationName(0) : nullptr;
        return name ? name : "(none)";
    }
    void StopSounds(PopUpPiggyBreakOpen& popup)
    {
        // A sound still playing from an earlier tap would satisfy Playing() for the next one, so a
        // test silences them all before the tap it judges. The names must match those in
        // BreakLayout(); one that is not found is skipped.
        for (const char* id : {"SoundPopIn", "SoundIdleT1", "SoundIdleT2", "SoundBreak_1", "SoundBreak_2",
                               "SoundBreak_3", "SoundBreak_4", "SoundBreak_5", "SoundBreak_Open"})
            if (Orvane::Layout::CSoundObject* sound = SoundOf(popup, id))
                sound->Stop();
    }
    // A credit marks its event handled on the service.
    std::vector<std::string> Credited() { return m_Events->Handled(); }
};

TEST_F(PiggyBreakOpenTest, TheEventsGiveTheRewardsAndTheTier)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    const struct
    {
        const char* name;
        std::vector<std::pair<std::string, nlohmann::json>> events;
        int32_t tier, coins, gems;
        // Null means that the case expects no particular message and the log is not looked at.
        const char* logged;
    } cases[] = {
        {"coins and gems of tier 2",
         {{"e1", Grant("PIGGYBANK-2", "coins", 5000)}, {"e2", Grant("PIGGYBANK-2", "gems", 50)}},
         2,
         5000,
         50,
         nullptr},
        {"a value that is no number is skipped",
         {{"e1", Grant("PIGGYBANK-1", "coins", "5000")}, {"e2", Grant("PIGGYBANK-1", "gems", 7)}},
         1,
         0,
         7,
         "event e1 has no whole-number value"},
        {"a tier that is no number is tier 1",
         {{"e1", Grant("PIGGYBANK-x", "coins", 300)}},
         1,
         300,
         0,
         nullptr},
    };
    // In the second case the coins come as the text "5000": that event is logged and skipped,
    // leaving 0 coins, while the 7 gems beside it still count. In the third, "x" cannot be read as
    // a tier, so tier 1 stands in and the 300 coins are kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old rig has to be gone before the new one is built; assigning make_unique alone
        // would have both alive for a moment. A fresh rig also drops the previous case's events,
        // whose ids are used again.
        m_Events.reset();
        m_Events = std::make_unique<TestSupport::EventManagerRig>();
        for (const auto& [id, entry] : c.events)
            m_Events->Add(id, entry);
        // The capture starts before Open(), because the message about a bad value is written while
        // the events are read.
        TestSupport::LogCapture log;
        PopUpPiggyBreakOpen& popup = Open();
        if (c.logged)
            EXPECT_NE(log.Take().find(c.logged), std::string::npos);
        EXPECT_EQ(popup.GetTier(), c.tier);
        EXPECT_EQ(popup.GetBreakTapsLeft(), 5);
        // A reward that is absent still gets its text: the second case expects "@ 0" for the
        // coins.
        EXPECT_EQ(TextOf(popup, "TextCoins"), "@ " + std::to_string(c.coins));
        EXPECT_EQ(TextOf(popup, "TextGems"), "@ " + std::to_string(c.gems));
        // The texts are filled in from the start but stay hidden until the opening brings their
        // slots into sight.
        EXPECT_FALSE(Visible(popup, "TextCoins"));
        EXPECT_FALSE(Visible(popup, "TextGems"));
        const auto* spine = dynamic_cast<const Orvane::Layout::CSpineAnimObject*>(
            Skyhaul::FindLayoutChildById(popup.GetLayout(), "PiggyMain"));
        ASSERT_TRUE(spine && spine->GetAnimation());
        // The skin's name is made from the tier, so tier 2 wears "Piggy_T2".
        EXPECT_STREQ(spine->GetAnimation()->GetSkinNameCurrent(),
                     ("Piggy_T" + std::to_string(c.tier)).c_str());
        EXPECT_TRUE(Playing(popup, "SoundPopIn"));
        // The next case calls TryShow() on this same unit, so the popup has to be closed and faded
        // out first.
        ASSERT_NO_FATAL_FAILURE(Hide(PopUpPiggyBreakOpen::kUnitId));
        PastFade();
        PastFade();
    }
}

TEST_F(PiggyBreakOpenTest, NothingShowsWithoutPiggyEventsOrWhileAFlightIsBusy)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    PopUpPiggyBreakOpen* popup = Popup();
    ASSERT_NE(popup, nullptr);
    // An event of another type must not count, even though its name has the same shape, with a
    // number at the end.
    m_Events->Add("other", Grant("SOMETHING-1", "coins", 10));
    popup->TryShow();
    EXPECT_EQ(m_Dialogs->GetQueuedPopupCount(), 0) << "no piggy-bank event";
    m_Events->Add("e1", Grant("PIGGYBANK-1", "coins", 10));
    // A flight whose gameplay this rig does not run counts as busy, as a moving cart does.
    Skyhaul::StateChanger::SetCurrentStateId(3);
    // A matching event is there now, so only the busy flight can be what keeps the popup back.
    popup->TryShow();
    EXPECT_EQ(m_Dialogs->GetQueuedPopupCount(), 0) << "busy flight";
    // A refused TryShow() arms no taps; the count goes to 5 only when the popup is accepted.
    EXPECT_EQ(popup->GetBreakTapsLeft(), 0);
    Skyhaul::StateChanger::SetCurrentStateId(2);
    // No event is added again: the refused call left "e1" in place, and the same event now queues
    // the popup.
    popup->TryShow();
    EXPECT_EQ(m_Dialogs->GetQueuedPopups(), std::vector<std::string>{PopUpPiggyBreakOpen::kUnitId});
}

TEST_F(PiggyBreakOpenTest, FiveTapsBreakTheBankOpenAndTheRewardsAreCreditedWhenItEnds)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    m_Events->Add("e1", Grant("PIGGYBANK-1", "coins", 5000));
    m_Events->Add("e2", Grant("PIGGYBANK-1", "gems", 50));
    // This event's tier differs from that of the two before it, so it belongs to another bank and
    // must be neither shown nor credited.
    m_Events->Add("later", Grant("PIGGYBANK-2", "gems", 9));
    PopUpPiggyBreakOpen& popup = Open();
    // The fifth tap plays "Break_Open", as there is no fifth break animation. The sounds differ:
    // SoundBreak_5 does exist and plays together with SoundBreak_Open.
    const char* animations[] = {"Break_1", "Break_2", "Break_3", "Break_4", "Break_Open"};
    for (int tap = 1; tap <= 5; ++tap) {
        SCOPED_TRACE(tap);
        StopSounds(popup);
        Tap(popup);
        EXPECT_EQ(popup.GetBreakTapsLeft(), 5 - tap);
        EXPECT_EQ(Animation(popup), animations[tap - 1]);
        EXPECT_TRUE(Playing(popup, "SoundBreak_" + std::to_string(tap)));
        EXPECT_EQ(Playing(popup, "SoundBreak_Open"), tap == 5);
    }
    // No update has run since the fifth tap, so the whole length of the opening, one second in
    // this skeleton, is still left.
    EXPECT_NEAR(popup.GetOpenTime(), 1.0f, 1e-4f);
    // With everything silent and the time left known, a sixth tap that restarted the opening or a
    // sound would show up.
    StopSounds(popup);
    Tap(popup);
    EXPECT_EQ(Animation(popup), "Break_Open") << "taps after the fifth do nothing";
    EXPECT_FALSE(Playing(popup, "SoundBreak_5"));
    EXPECT_FALSE(Playing(popup, "SoundBreak_Open"));
    EXPECT_NEAR(popup.GetOpenTime(), 1.0f, 1e-4f);

    // Three steps of 0.2 bring the opening to 0.6 of its 1.0 second: far enough for the slots to
    // show, too early for the credit. The 0.5 further down makes it 1.1, past the end.
    for (int frame = 0; frame < 3; ++frame)
        m_Dialogs->Update(0.2f);
    EXPECT_TRUE(Visible(popup, "TextCoins")) << "its slot is in sight";
    EXPECT_TRUE(Visible(popup, "TextGems"));
    EXPECT_TRUE(Credited().empty()) << "not before the opening ends";
    m_Dialogs->Update(0.5f);
    // Crediting follows the order in which the events were added, and "later" is not among them.
    EXPECT_EQ(Credited(), (std::vector<std::string>{"e1", "e2"}));
    EXPECT_EQ(m_Data->GetCoins(), 5000);
    EXPECT_EQ(m_Data->GetGems(), 50);
    EXPECT_NE(m_Events->Events()->FindEvent("later"), nullptr) << "another tier's bank stays";
    PastFade();
    EXPECT_FALSE(popup.IsActive());
    EXPECT_EQ(popup.GetBreakTapsLeft(), 0);
}

TEST_F(PiggyBreakOpenTest, ABankWithoutAnOpeningCreditsAtTheFifthTapAndFadesOut)
{
    ASSERT_NO_FATAL_FAILURE(Load("SpineAnim:PiggyNoOpenTest"));
    m_Events->Add("e1", Grant("PIGGYBANK-1", "coins", 5000));
    PopUpPiggyBreakOpen& popup = Open();
    for (int tap = 1; tap <= 4; ++tap)
        Tap(popup);
    EXPECT_TRUE(Credited().empty());
    // The capture starts after the fourth tap, so the message found must come from the fifth.
    TestSupport::LogCapture log;
    Tap(popup);
    EXPECT_NE(log.Take().find("no \"Break_Open\""), std::string::npos);
    // There is no update between the tap and this check: without an opening to wait for, the
    // credit is made while the tap itself is handled.
    EXPECT_EQ(Credited(), std::vector<std::string>{"e1"});
    PastFade();
    EXPECT_FALSE(popup.IsActive());
}

// An opening of no length ends at once: waiting for its end would keep the popup and the rewards forever.
TEST_F(PiggyBreakOpenTest, AnOpeningOfNoLengthCreditsAtTheFifthTapAndFadesOut)
{
    std::string skeleton = PiggyPopupTests::PiggySkeletonJson(false);
    // The new animation goes in just before the braces that close the list of animations and the
    // whole document, with a comma to follow the entry before it. This depends on the JSON ending
    // in exactly these line breaks; if the pattern is not found, insert() throws. Its single key
    // at time 0 gives the animation a length of zero.
    skeleton.insert(skeleton.rfind("\n}\n}"),
                    R"(,
  "Break_Open": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}]}}})");
    // The skeleton must be registered before Load(), whose layout refers to it by name.
    ASSERT_NO_FATAL_FAILURE(AddSkeleton("PiggyInstantOpenTest", skeleton));
    ASSERT_NO_FATAL_FAILURE(Load("SpineAnim:PiggyInstantOpenTest"));
    m_Events->Add("e1", Grant("PIGGYBANK-1", "coins", 5000));
    PopUpPiggyBreakOpen& popup = Open();
    for (int tap = 1; tap <= 5; ++tap)
        Tap(popup);
    // Unlike the bank without an opening, this one does start the animation, and it still credits
    // within the tap.
    EXPECT_EQ(Animation(popup), "Break_Open");
    EXPECT_EQ(Credited(), std::vector<std::string>{"e1"});
    PastFade();
    EXPECT_FALSE(popup.IsActive());
}

// The game's own popup over the sample data, drawn headless.
class PiggyBreakOpenPicture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_Picture.SetUpPicture(320, 240));
        // The registry belongs to the picture rig, so the factories can be added only once that is
        // set up, and they must be there before a unit is built.
        Skyhaul::RegisterControlFactories(m_Picture.GetRegistry());
        m_Events = std::make_unique<TestSupport::EventManagerRig>();
    }
    void TearDown() override
    {
        // The units go first, then the managers, then the rig with the event service, so that
        // nothing is destroyed while something that uses it is still alive.
        m_Picture.TearDownPicture();
        Skyhaul::Manager::DestroyAll();
        m_Events.reset();
        StandInLog::Clear();
    }

    TestSupport::ControlPictureRig m_Picture;
    std::unique_ptr<TestSupport::EventManagerRig> m_Events;
};

// A second-tier bank of 5000 coins and 50 gems, tapped open: the bank mid-opening with both rewards out.
TEST_F(PiggyBreakOpenPicture, TheOpenedSecondTierBankShowsItsRewardsLikeItsGoldenImage)
{
    m_Events->Add("e1", Grant("PIGGYBANK-2", "coins", 5000));
    m_Events->Add("e2", Grant("PIGGYBANK-2", "gems", 50));
    auto* unit = m_Picture.BuildUnit<PopUpPiggyBreakOpen>("Layout2D:GUI.Units.Popup_PiggyBreakOpen",
                                                          PopUpPiggyBreakOpen::kUnitId);
    ASSERT_NE(unit, nullptr);
    // This fixture has no dialog queue, so the test takes the events itself instead of calling
    // TryShow(). That has to happen before Activate(), so that the tier and the rewards are known
    // when the popup appears.
    ASSERT_TRUE(unit->TakeEvents());
    unit->Activate(false);
    m_Picture.Frames(10, 0.05f);
    ASSERT_TRUE(unit->IsActive());
    // Each tap is followed by one frame, and the one after the fifth tap already belongs to the
    // opening. With the 14 frames below that makes 15 of 0.05, or 0.75 seconds into it.
    for (int tap = 0; tap < 5; ++tap) {
        Orvane::CMappedInput input;
        input.AddPointer(Skyhaul::TOUCH_PRESSED, {0.0f, 0.0f});
        unit->ProcessInput(input);
        m_Picture.Frames(1, 0.05f);
    }
    ASSERT_EQ(unit->GetBreakTapsLeft(), 0);
    m_Picture.Frames(14, 0.05f);
    // Were the opening over, the picture would catch the popup fading out and the comparison would
    // mislead, so the test stops here first.
    ASSERT_GT(unit->GetOpenTime(), 0.0f) << "still opening";
    m_Picture.ExpectLikeGolden(kBreakGolden, kBreakTolerance);
    // In an updating run the image has just been written and not compared, so the test reports a
    // skip rather than a pass.
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kBreakGolden;
}
// The game's own layouts, as the dialogs' group loads them: the bank skeleton with every animation and
// slot the piggy popups play, the texts and the sounds.
class PiggyPopupsData : public TestSupport::DialogDataRig
{
};

TEST_F(PiggyPopupsData, TheGamesPiggyPopupsHaveTheBankTheirTextsAndTheirSounds)
{
    const struct
    {
        const char* unit;
        std::vector<const char*> banks, texts, sounds;
    } units[] = {
        {PopUpPiggyBreakOpen::kUnitId,
         {"PiggyMain"},
         {"TextCoins", "TextGems"},
         {"SoundPopIn", "SoundIdleT1", "SoundIdleT2", "SoundIdleT3", "SoundBreak_1", "SoundBreak_2",
          "SoundBreak_3", "SoundBreak_4", "SoundBreak_5", "SoundBreak_Open"}},
        {"PiggyPopUp_Page1",
         {"PiggyAnim_1", "PiggyAnim_2", "PiggyAnim_3"},
         {"CoinsText_1", "GemsText_1", "CoinsText_2", "GemsText_2", "CoinsText_3", "GemsText_3"},
         {"SoundIdle"}},
        {"PiggyPopUp_Page2",
         {"PiggyAnim_1", "PiggyAnim_2", "PiggyAnim_3"},
         {"PiggyValue_1", "PiggyValue_2", "PiggyValue_3"},
         {"SoundIdle"}},
    };
    for (const auto& u : units) {
        SCOPED_TRACE(u.unit);
        // Unit() of this rig returns the layout itself, unlike the fixture above, where its result
        // is cast to the popup.
        const Orvane::Layout::CLayout2D* layout = Unit(u.unit);
        ASSERT_NE(layout, nullptr);
        const auto find = [layout](const char* id) { return Skyhaul::FindLayoutChildById(layout, id); };
        // Every bank gets the same checks, whichever popup holds it: seven objects (1 + 3 + 3),
        // each with twelve animations, two slots and three skins.
        for (const char* id : u.banks) {
            const auto* spine = dynamic_cast<const Orvane::Layout::CSpineAnimObject*>(find(id));
            // The pointer is used right below, so a missing bank ends the test, while a missing
            // animation, slot or skin is only noted and the checks go on.
            ASSERT_TRUE(spine && spine->GetAnimation()) << id;
            for (const char* animation : {"PopIn", "Idle", "Fill", "Star_1", "Star_2", "Star_3", "MiniPop",
                                          "Break_1", "Break_2", "Break_3", "Break_4", "Break_Open"})
                EXPECT_TRUE(spine->GetAnimation()->DoesAnimationExist(animation)) << id << " " << animation;
            for (const char* slot : {"Text_Coins", "Text_Gems"})
                EXPECT_TRUE(spine->GetAnimation()->DoesSlotExist(slot)) << id << " " << slot;
            for (const char* skin : {"Piggy_T1", "Piggy_T2", "Piggy_T3"})
                EXPECT_NE(spine->GetAnimation()->FindSkin(skin), nullptr) << id << " " << skin;
        }
        for (const char* id : u.texts) {
            ASSERT_NE(find(id), nullptr) << id;
            EXPECT_EQ(find(id)->GetTypeID(), Orvane::Layout::IObject::TypeText) << id;
        }
        for (const char* id : u.sounds) {
            ASSERT_NE(find(id), nullptr) << id;
            EXPECT_EQ(find(id)->GetTypeID(), Orvane::Layout::IObject::TypeSound) << id;
            // An object can be in the layout while its sound failed to load, so finding it by name
            // and type is not enough.
            EXPECT_TRUE(find(id)->ResourcesAvailable()) << id;
        }
    }
}
// In a flight of the gameplay rig: the plane's cart decides whether the popup may show.
class PiggyBreakOpenFlightTest : public GameplayManagerTests::GameplayManagerTest
{
};

TEST_F(PiggyBreakOpenFlightTest, AnEventWhileTheCartMovesShowsNothingUntilTheCartStands)
{
    Skyhaul::StateChanger::SetFlightStateId(3);
    Skyhaul::StateChanger::SetCurrentStateId(3);
    Skyhaul::Plane* plane = m_Flight->GetPlane();
    ASSERT_NE(plane, nullptr);
    ASSERT_EQ(m_Gameplay->GetPlane(), plane);
    plane->AddWaypoint_Kitchen(Vector3{0.0f, 0.0f, 0.0f, 0.0f});
    plane->AddWaypoint_Cabin(Vector3{0.0f, 0.0f, -0.35f, 0.0f}, 0, 0.35f);
    Skyhaul::Cart* cart = plane->GetCart();
    // The cart gets the waypoints only after both have been added, and is reset before any move.
    cart->SetupWaypoints(plane->GetWaypoints());
    cart->Reset();
    Orvane::UI::Manager* ui = m_GameContext->GetUIManager();
    // The factory's name must be the same text that CreateUnit() gets as the class below. The
    // popup is never opened in this test; only the queue and the tap count are judged.
    ui->GetRegistry()->RegisterUnitFactory(
        "PiggyBreakOpenUnderTest", new Orvane::GenericTypedFactory<Orvane::UI::Unit, PopUpPiggyBreakOpen>());
    auto* popup = dynamic_cast<PopUpPiggyBreakOpen*>(ui->CreateUnit(
        PopUpPiggyBreakOpen::kUnitId, "Layout2D:None", "PiggyBreakOpenUnderTest", m_Resources, nullptr));
    ASSERT_NE(popup, nullptr);
    TestSupport::EventManagerRig events;
    events.Add("e1", Grant("PIGGYBANK-1", "coins", 10));

    // With false the cart sets off and is still on its way when the call returns; with true,
    // further down, it is there at once. The test can therefore check both states without running
    // any frames.
    ASSERT_TRUE(cart->MoveToWaypoint(plane->FindWaypointByRowNr(0), false));
    ASSERT_TRUE(cart->IsMoving());
    // While the cart moves, its target's index is pending on the plane; once it stands, this is
    // -1.
    EXPECT_EQ(plane->GetPendingTargetIndex(), plane->FindWaypointByRowNr(0)->GetData()->index);
    popup->TryShow();
    EXPECT_EQ(Dialogs().GetQueuedPopupCount(), 0);
    EXPECT_EQ(popup->GetBreakTapsLeft(), 0);

    ASSERT_TRUE(cart->MoveToWaypoint(plane->FindWaypointByRowNr(0), true));
    ASSERT_FALSE(cart->IsMoving());
    EXPECT_EQ(plane->GetPendingTargetIndex(), -1);
    // The event refused during the move is still waiting, so this second call takes it and arms
    // the five taps.
    popup->TryShow();
    EXPECT_EQ(popup->GetBreakTapsLeft(), 5);
    EXPECT_EQ(Dialogs().GetQueuedPopups(), std::vector<std::string>{PopUpPiggyBreakOpen::kUnitId});
    // The popup is destroyed here, while the local events rig it took its event from still exists.
    ui->DestroyUnit(PopUpPiggyBreakOpen::kUnitId);
}
}
}
