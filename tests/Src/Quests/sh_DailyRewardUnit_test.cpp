// The daily reward screen over the game's own layout and unit declarations, with the service clock
// and the held daily rewards injected: June's calendar of a small configuration, the tiles' states
// from the playing days and the held rewards, tomorrow's countdown, the amount animations, the
// service's override, a claim paid at once, taps during its animation, the new month, and the device
// clock in a time zone the test sets.
#include "Src/UI/Units/GameDialogsFixture.h"

#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Units/sh_Factories.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"

#include "Core/Event/sh_Event.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Quests/RewardRig.h"
#include "Src/Quests/sh_DailyReward.h"
#include "Src/Quests/sh_DailyRewardUnit.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/UI/Controllers/sh_ScrollBar.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameConfigs.h"
#include "Src/sh_GameData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace DailyRewardUnitTests
{
namespace
{
using nlohmann::json;
using Skyhaul::DailyReward;
using Skyhaul::DailyRewardUnit;

constexpr int64_t kHourMs = 3600 * 1000;
// 15 June 2026 noon UTC, 15:00 of the game day.
constexpr int64_t kJune15 = static_cast<int64_t>(TestSupport::RewardRig::kJuneMs);
// 30 June 2026 20:59:59 UTC: the game day's last second of the month.
constexpr int64_t kJuneLast = kJune15 + 15 * 24 * kHourMs + 8 * kHourMs + 59 * 60 * 1000 + 59 * 1000;
constexpr int32_t kJuneDays = 30;
constexpr int32_t kJulyDays = 31;

// June: coins every day but day 2 (gems), day 5 (a box); July: coins.
json Config()
{
    // A plain June day pays 50 plus its number, so day 3 pays 53 and an amount tells which day it
    // came from.
    json june = json::object();
    for (int32_t day = 1; day <= kJuneDays; ++day)
        june[std::to_string(day)] = {{"count", 50 + day}, {"type", "Coins"}};
    june["2"] = {{"count", 3}, {"type", "Gems"}};
    june["5"] = {{"count", 0}, {"type", "Present"}, {"box", "GoldBox"}};
    // Days 6, 7 and 8, with the 3 gems of day 2, lie on both sides of the steps at which the
    // amount animation changes: 699 and 700 coins, 3 and 4 gems.
    june["6"] = {{"count", 700}, {"type", "Coins"}};
    june["7"] = {{"count", 699}, {"type", "Coins"}};
    june["8"] = {{"count", 4}, {"type", "Gems"}};
    json july = json::object();
    for (int32_t day = 1; day <= kJulyDays; ++day)
        july[std::to_string(day)] = {{"count", 10}, {"type", "Coins"}};
    return {{"dailyRewards", {{"6", june}, {"7", july}}}};
}

// A held daily reward of that day with the data given.
// A held daily reward of June's day with the data given; the month goes into its first element.
json Held(int32_t day, json data = json::array({json::object()}))
{
    // The data must be an array whose first element is an object. With the default argument that
    // element carries the month alone, so the configured reward of the day stands.
    data[0]["m"] = 6;
    return {{"rid", "day-" + std::to_string(day)}, {"code", 1}, {"tot", day}, {"data", data}};
}

// Each tile's state as one letter: L locked, T locked with tomorrow's countdown, U collectable, C
// collected.
std::string States(const DailyRewardUnit& unit)
{
    // The string has one letter per day in order, so "CCUT" means that days 1 and 2 are collected,
    // day 3 can be collected and day 4 counts down. The countdown is asked for last, so it only
    // tells apart tiles that are neither unlocked nor completed. A missing tile ends the string
    // with "?".
    std::string states;
    for (int32_t day = 1; day <= unit.GetDayCount(); ++day) {
        const DailyReward* tile = unit.GetTile(day);
        if (!tile)
            return states + "?";
        const int state = tile->GetState();
        states += state == DailyReward::StateUnlocked    ? 'U'
                  : state == DailyReward::StateCompleted ? 'C'
                  : tile->IsCounting()                   ? 'T'
                                                         : 'L';
    }
    return states;
}

class DailyRewardUnitTest : public TestSupport::GameDialogsFixture
{
protected:
    void SetUp() override
    {
        GameDialogsFixture::SetUp();
        // A fatal assertion in the base's SetUp returns from that function only, so this one has
        // to stop by itself.
        if (HasFatalFailure())
            return;
        // The content helper is built on the rig's client, so the rig is created first and
        // released after it.
        m_Rewards = std::make_unique<TestSupport::RewardRig>();
        m_Content = std::make_unique<Skyhaul::DLC_Helper>(m_Rewards->Client().GetDLC());
        Skyhaul::DLC_Helper::SetInstance(m_Content.get());
        json config = Config();
        Skyhaul::GameData::SetGameConfig(config);
        SetTime(kJune15);
        Dialogs().SetForceShow(true);
        Skyhaul::SavesHelper::SetTermsAccepted(1);
    }
    void TearDown() override
    {
        // The shared pointer is cleared before the helper it points to is destroyed, and the base
        // is torn down last.
        Skyhaul::DLC_Helper::SetInstance(nullptr);
        m_Content.reset();
        m_Rewards.reset();
        GameDialogsFixture::TearDown();
    }

    static void SetTime(int64_t ms) { Skyhaul::Nimbrel_Helper::SetServerTimeMs(ms); }
    Skyhaul::GameData& Data() { return *Skyhaul::GameData::GetInstance(); }
    void Hold(const json& list)
    {
        // Resetting first lets a loop call this once per case without keeping the rewards of the
        // case before.
        m_Rewards->rewards->Reset();
        m_Rewards->Reply(json::array());
        m_Rewards->Reply(list);
    }
    // Shown and faded in with that many playing days.
    DailyRewardUnit& Open(int32_t playingDays)
    {
        // The playing days are set before the unit is shown, because the tiles take their states
        // from them.
        Data().SetPlayingDaysThisMonth(playingDays);
        Orvane::UI::ActionParameters request("", DailyRewardUnit::kUnitId, false, false, false, nullptr, "",
                                             0);
        Dialogs().ShowUnit(&request);
        Frames(10);
        auto* unit = dynamic_cast<DailyRewardUnit*>(Dialogs().FindUnit(DailyRewardUnit::kUnitId));
        EXPECT_NE(unit, nullptr);
        return *unit;
    }
    void Close()
    {
        // The unit to hide is the first argument here; Open passes the unit to show as the second.
        Orvane::UI::ActionParameters request(DailyRewardUnit::kUnitId, "", false, false, false, nullptr, "",
                                             0);
        Dialogs().HideUnit(&request);
        Frames(10);
    }
    static std::string Text(DailyRewardUnit& unit, const char* id)
    {
        // A missing child, a child that is no text object and a null text all read as an empty
        // string.
        std::string text;
        const auto* object = dynamic_cast<const Orvane::Layout::CTextObject*>(
            Skyhaul::FindLayoutChildById(unit.GetLayout(), id));
        if (object && object->GetText())
            text = object->GetText();
        return text;
    }
    std::unique_ptr<TestSupport::RewardRig> m_Rewards;
    std::unique_ptr<Skyhaul::DLC_Helper> m_Content;
};

TEST_F(DailyRewardUnitTest, TheTilesFollowThePlayingDaysAndTheHeldRewards)
{
    // Of the days up to the playing days, the held ones can be collected and the others count as
    // collected. The day after them counts down and the rest are locked. On the month's last day
    // nothing counts down, since tomorrow belongs to July.
    const struct
    {
        const char* name;
        int64_t time;
        int32_t playingDays;
        std::vector<int32_t> held;
        std::string states;
        // The days left include today: 30 - 15 + 1 = 16 on 15 June, and 1 on 30 June.
        const char* resetIn;
        // The target is the latest collectable day, so 3 when days 2 and 3 are held, and otherwise
        // the day that counts down. A 0 here stands for no target, which is compared as a null
        // tile below.
        int32_t scrollTo;
    } cases[] = {
        {"no playing days", kJune15, 0, {}, "T" + std::string(kJuneDays - 1, 'L'), "16", 1},
        {"no playing days on the month's last day", kJuneLast, 0, {}, std::string(kJuneDays, 'L'), "1", 0},
        {"day 3 held", kJune15, 3, {3}, "CCUT" + std::string(kJuneDays - 4, 'L'), "16", 3},
        {"days 2 and 3 held", kJune15, 3, {2, 3}, "CUUT" + std::string(kJuneDays - 4, 'L'), "16", 3},
        {"day 3 collected", kJune15, 3, {}, "CCCT" + std::string(kJuneDays - 4, 'L'), "16", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetTime(c.time);
        std::vector<json> held;
        for (const int32_t day : c.held)
            held.push_back(Held(day));
        Hold(json(held));
        DailyRewardUnit& unit = Open(c.playingDays);
        EXPECT_EQ(unit.GetMonth(), 6);
        EXPECT_EQ(unit.GetDayCount(), kJuneDays);
        EXPECT_EQ(States(unit), c.states);
        EXPECT_EQ(Text(unit, "ResetIn"), c.resetIn);
        EXPECT_EQ(Text(unit, "LoggedIn"), std::to_string(c.playingDays));
        EXPECT_EQ(unit.GetScrollTarget(), c.scrollTo ? unit.GetTile(c.scrollTo) : nullptr);
        EXPECT_STREQ(Skyhaul::GameConfigs::GetInstance()->GetDailyRewardMonth(), "JUNE");
        // The first tile keeps the plain name and the others are numbered from 1, so day 2 is
        // "DailyReward-1" and day 30 is "DailyReward-29".
        for (int32_t day = 1; day <= kJuneDays; ++day)
            EXPECT_STREQ(unit.GetTile(day)->GetHostObject()->GetName(),
                         day == 1 ? "DailyReward" : ("DailyReward-" + std::to_string(day - 1)).c_str());
        EXPECT_EQ(unit.GetTile(kJuneDays + 1), nullptr);
        // The unit is closed so that the next case shows it again with its own clock, playing days
        // and held rewards.
        Close();
    }
}

TEST_F(DailyRewardUnitTest, TomorrowsCountdownRunsToTheGameDaysMidnight)
{
    // 12:00 UTC is 15:00 of the game day: nine hours left.
    DailyRewardUnit& unit = Open(0);
    // With no playing days, tomorrow's tile is day 1.
    DailyReward& tomorrow = *unit.GetTile(1);
    ASSERT_TRUE(tomorrow.IsCounting());
    // The text is refreshed by a frame, so each change of the clock below is followed by one.
    Frames(1);
    EXPECT_EQ(tomorrow.GetTimeText(), "09:00:00");
    // The game day ends at 21:00 UTC. 61 seconds before that, the text has to carry into the
    // minutes: 00:01:01.
    SetTime(kJune15 + 9 * kHourMs - 61 * 1000);
    Frames(1);
    EXPECT_EQ(tomorrow.GetTimeText(), "00:01:01");
    // At exactly midnight the countdown is over, and the text stays at zero.
    SetTime(kJune15 + 9 * kHourMs);
    Frames(1);
    EXPECT_FALSE(tomorrow.IsCounting());
    EXPECT_EQ(tomorrow.GetTimeText(), "00:00:00");
}

TEST_F(DailyRewardUnitTest, TheDeviceClockEndsTheDayAtLocalMidnight)
{
    // The value is copied into a string because the pointer from getenv may not survive the setenv
    // below.
    const char* previous = std::getenv("TZ");
    const std::optional<std::string> zone = previous ? std::optional<std::string>(previous) : std::nullopt;
    // POSIX zone strings count westward, so the minus sign means 5:30 ahead of UTC. The call to
    // tzset makes the C library take up the new value.
    setenv("TZ", "IST-5:30", 1);
    tzset();
    // The rig's client answers the clock and the device's offset.
    Skyhaul::Nimbrel_Helper::SetInstance(&m_Rewards->Bridge());
    // The time is given to the rig's client rather than through SetTime, since the helper now asks
    // that client.
    m_Rewards->SetServerTime(static_cast<uint64_t>(kJune15));
    Data().SetDailyRewardInDeviceTime(true);
    DailyRewardUnit& unit = Open(0);
    Frames(1);
    // 12:00 UTC is 17:30 at +05:30.
    EXPECT_EQ(unit.GetTile(1)->GetTimeText(), "06:30:00");
    Close();
    // The fixture's own bridge is put back before TearDown destroys the rig that owns the other
    // one.
    Skyhaul::Nimbrel_Helper::SetInstance(&m_Bridge);
    // The zone belongs to the whole process, so later tests would see it. A variable that was not
    // set before is removed, because an empty TZ is not the same as none.
    if (zone)
        setenv("TZ", zone->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(DailyRewardUnitTest, TheAmountAnimationAndTheServiceOverrideFollowTheDaysReward)
{
    const struct
    {
        const char* name;
        // The day picks the configured reward that the service data is laid over. Day 6 appears as
        // 700 coins and later, with a box type, as a box of amount 0.
        int32_t day;
        json data;
        int32_t kind;
        int32_t amount;
        std::string box;
        // Index 2 is the last of three animations and 1 the one before it. For boxes -1 means that
        // no index is checked.
        int32_t animation;
    } cases[] = {
        // First, on a tile that showed nothing yet.
        {"fuel alone keeps the configured box", 5, json::parse(R"([{"Fuel": 2}])"), 2, 0, "GoldBox", -1},
        {"700 coins", 6, json::array({json::object()}), 0, 700, "", 2},
        {"699 coins", 7, json::array({json::object()}), 0, 699, "", 1},
        {"4 gems", 8, json::array({json::object()}), 1, 4, "", 2},
        {"3 gems", 2, json::array({json::object()}), 1, 3, "", 1},
        {"a box type turns coins into a box", 6, json::parse(R"([{"boxType": "GoldBox"}])"), 2, 0, "GoldBox",
         -1},
        {"the service's coins", 7, json::parse(R"([{"Coins": 900}])"), 0, 900, "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Hold(json::array({Held(c.day, c.data)}));
        // With 29 playing days, every day in the table has been reached, so a held one is
        // unlocked.
        DailyRewardUnit& unit = Open(kJuneDays - 1);
        const DailyReward& tile = *unit.GetTile(c.day);
        EXPECT_EQ(tile.GetState(), DailyReward::StateUnlocked);
        EXPECT_EQ(tile.GetKind(), c.kind);
        EXPECT_EQ(tile.GetAmount(), c.amount);
        EXPECT_EQ(tile.GetBoxName(), c.box);
        if (c.animation >= 0)
            EXPECT_EQ(tile.GetAmountAnimationIndex(), c.animation);
        // Exactly one of the three reward pictures may show. This also covers day 6, which changes
        // from coins to a box between cases.
        for (int32_t kind = 0; kind <= 2; ++kind)
            EXPECT_EQ(tile.GetRewardObject(DailyReward::StateUnlocked, kind)->IsVisible(), kind == c.kind)
                << kind;
        // Only the first row carries fuel, so the flag must be false again for the cases after it.
        EXPECT_EQ(unit.HasAvailableFuelReward(), c.data[0].contains("Fuel"));
        Close();
    }
}

TEST_F(DailyRewardUnitTest, ACoinTileIsPaidAndClaimedAtOnceAndTapsWaitForItsAnimation)
{
    Hold(json::array({Held(3)}));
    DailyRewardUnit& unit = Open(3);
    DailyReward& tile = *unit.GetTile(3);
    // Starting from 0 makes the balance equal to what the tile pays: 50 + 3 = 53.
    Data().SetCoins(0, true);
    // Claims are compared with the count before the tap, so requests made earlier do not matter.
    const size_t claimsBefore = m_Rewards->Claims().size();
    // Payment, state and claim are checked without running a frame, which shows that none of them
    // waits for the animation.
    tile.OnSubmit(nullptr);
    EXPECT_EQ(Data().GetCoins(), 53);
    EXPECT_EQ(tile.GetState(), DailyReward::StateCompleted);
    const std::vector<json> claims = m_Rewards->Claims();
    ASSERT_EQ(claims.size(), claimsBefore + 1);
    EXPECT_EQ(claims.back(), json({{"id", "day-3"}, {"data", {{"item", 0}, {"day", 3}}}}));
    ASSERT_TRUE(tile.IsAnimating());
    Orvane::CMappedInput input;
    EXPECT_FALSE(unit.ProcessInput(input)) << "no input while the claim animation runs";
    // This calls the tile directly, past the unit's refusal of input above, so the tile itself has
    // to ignore the second tap.
    tile.OnSubmit(nullptr);
    EXPECT_EQ(Data().GetCoins(), 53) << "a second tap pays nothing";
    FramesUntil([&] { return !tile.IsAnimating(); });
    EXPECT_FALSE(tile.IsAnimating());
    // Counted again after the animation, so a claim sent late by the second tap or by the
    // animation's end would show.
    EXPECT_EQ(m_Rewards->Claims().size(), claimsBefore + 1);
}

TEST_F(DailyRewardUnitTest, ABoxOpensThePresentScreenWhichTheNewMonthCloses)
{
    // This is 20:59:49 UTC on 30 June, still inside the game's June.
    SetTime(kJuneLast - 10 * 1000);
    // The box type takes precedence over the coins, so the tile is a box and the 40 coins travel
    // on to the present screen in its arguments.
    const json data = json::parse(R"([{"boxType": "GoldBox", "Coins": 40}])");
    Hold(json::array({Held(5, data)}));
    DailyRewardUnit& unit = Open(kJuneDays - 1);
    DailyReward& box = *unit.GetTile(5);
    ASSERT_EQ(box.GetKind(), 2);
    Data().SetCoins(0, true);
    box.OnSubmit(nullptr);
    EXPECT_EQ(Data().GetCoins(), 0) << "the present screen pays the box";
    // The present screen does not have to be on top right after the tap, so frames run until it
    // is.
    FramesUntil([&] { return Top() == DailyRewardUnit::kPresentScreen; });
    ASSERT_EQ(Top(), DailyRewardUnit::kPresentScreen);
    const Skyhaul::BaseUnit* present = Dialogs().FindUnit(DailyRewardUnit::kPresentScreen);
    // The present screen gets the whole data list of the held reward, with the month that Held
    // wrote into it, and not just the box name.
    EXPECT_EQ(json::parse(present->GetArguments()),
              json({{"day", 5}, {"reward", Held(5, data)["data"]}, {"box", "GoldBox"}}));
    EXPECT_TRUE(unit.IsActive()) << "the calendar stays active under the present";
    // One second after the last of June is 21:00:00 UTC, midnight of 1 July in the game day.
    SetTime(kJuneLast + 1000);
    // This rig's bus has no application dispatcher: the unit hears the event directly.
    const Skyhaul::Event* updated =
        Skyhaul::EventHelper::GetInstance()->GetEvent(DailyRewardUnit::kUpdatedEvent);
    ASSERT_NE(updated, nullptr);
    unit.HandleEvent(*updated);
    Frames(10);
    // The same unit object now shows July with 31 tiles. The present screen is gone from the top,
    // because its box belonged to June.
    EXPECT_EQ(unit.GetMonth(), 7);
    EXPECT_EQ(unit.GetDayCount(), kJulyDays);
    EXPECT_EQ(Top(), DailyRewardUnit::kUnitId);
    EXPECT_STREQ(Skyhaul::GameConfigs::GetInstance()->GetDailyRewardMonth(), "JULY");
}

TEST_F(DailyRewardUnitTest, ClosingWithNothingToCollectOffersTheNotificationPermission)
{
    const struct
    {
        const char* name;
        bool collectable;
        bool asked;
    } cases[] = {
        // In this order: an offer is recorded, and the player is asked at most once a day.
        {"a day to collect", true, false},
        {"nothing to collect", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With three playing days, an empty list makes days 1 to 3 collected, so nothing is left
        // to collect.
        Hold(c.collectable ? json::array({Held(3)}) : json::array());
        Open(3);
        Close();
        // An offer made today is seen by its effect: the permission can no longer be asked for.
        EXPECT_EQ(Skyhaul::GameData::CanAskNotificationPermission(), !c.asked);
    }
}

TEST_F(DailyRewardUnitTest, ACountdownOfThePreviousMonthIsDroppedAtTheNextSetup)
{
    // This is 29 June, so tomorrow is still in June and day 1 has a countdown. On the 30th it
    // would have none.
    SetTime(kJuneLast - 24 * kHourMs);
    DailyRewardUnit& unit = Open(0);
    DailyReward& tile = *unit.GetTile(1);
    // The end is kept so that the restarted countdown can be compared with it at the end.
    const int64_t juneEnd = tile.GetCountdownEnd();
    ASSERT_NE(juneEnd, 0);
    SetTime(kJuneLast + 1000);
    // Setup is called on the tile itself after the month has changed. An end time of 0 means no
    // countdown, so June's end must not remain.
    tile.Setup(10, 0, 1, "");
    EXPECT_EQ(tile.GetCountdownEnd(), 0);
    EXPECT_FALSE(tile.IsCounting());
    // Started again in July, the countdown must take a new end that lies after June's.
    tile.StartCountdown();
    EXPECT_GT(tile.GetCountdownEnd(), juneEnd);
}
}
}

namespace DailyRewardUnitTests
{
namespace
{
// The screen as the game's data declares it, on 15 June with days 1 to 3 played and day 3 to collect.
TEST(DailyRewardUnitPicture, TheCalendarDrawsLikeItsGoldenImage)
{
    constexpr const char* kGolden = SKYHAUL_TEST_DATA "ui/daily_reward_unit.png";
    TestSupport::ControlPictureRig picture;
    ASSERT_NO_FATAL_FAILURE(picture.SetUpPicture(320, 240));
    // The control factories are registered before BuildUnit creates the unit from its layout.
    Skyhaul::RegisterControlFactories(picture.GetRegistry());
    picture.LoadResources(R"(<Directory Path="" ExplicitDir="True">)"
                          R"(<Dictionary Name="Dictionary:Dictionary" FileName="Dictionary"/></Directory>)");
    // This test has no fixture, so the rig, the content helper and the game data are locals, and
    // the shared state is put back by hand at the end.
    TestSupport::RewardRig rewards;
    Skyhaul::DLC_Helper content(rewards.Client().GetDLC());
    Skyhaul::DLC_Helper::SetInstance(&content);
    Skyhaul::GameData data;
    json config = Config();
    Skyhaul::GameData::SetGameConfig(config);
    Skyhaul::Nimbrel_Helper::SetServerTimeMs(kJune15);
    rewards.Reply(json::array({Held(3)}));
    // As in Open, the playing days and the held reward are in place before the unit is activated.
    data.SetPlayingDaysThisMonth(3);
    auto* unit =
        picture.BuildUnit<DailyRewardUnit>("Layout2D:GUI.Units.DailyRewardUnit", DailyRewardUnit::kUnitId);
    ASSERT_NE(unit, nullptr);
    {
        // The rig loads no fade skeleton, which the unit reports.
        TestSupport::LogCapture quiet;
        // The braces end the log capture right after activation, so messages from the frames below
        // are not swallowed.
        unit->Activate(false);
    }
    picture.Frames(2, 0.05f);
    // The states are checked before the picture, so a wrong calendar can be told from a drawing
    // difference.
    EXPECT_EQ(States(*unit), "CCUT" + std::string(kJuneDays - 4, 'L'));
    picture.ExpectLikeGolden(kGolden, TestSupport::SGoldenTolerance{24, 0.003});
    // The picture goes first, while the content helper, the game data and the reward rig still
    // exist.
    picture.TearDownPicture();
    // The game configuration is set through a static call and would outlast this test, so it is
    // replaced by a null one.
    json none;
    Skyhaul::GameData::SetGameConfig(none);
    // The helper is a local that ends with this function, so the shared pointer to it is cleared
    // here.
    Skyhaul::DLC_Helper::SetInstance(nullptr);
    // GTEST_SKIP returns from the test, so it comes after the clean-up. A run that writes the
    // image is reported as skipped and not as passed.
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kGolden;
}
}
}
