// The win screen's rewards: the payout on leaving, the piggy bank's share, the reward texts and buttons,
// and the level end's bookkeeping.
#include "Src/UI/Units/sh_WinScreen.h"

#include "Core/Event/sh_Event.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Plinth/Log.h"
#include "Src/Ads/sh_VideoAdsManager.h"
#include "Src/Analytics/sh_Analytics.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_ChallengeInfo.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Flight/sh_LocationResourceName.h"
#include "Src/Map/sh_PopupPiggyBankMain.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Platform/sh_NotificationGlue.h"
#include "Src/Platform/sh_StoreGlue.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/UI/Controllers/sh_ScoreBoardWithCounter.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Skyhaul
{
namespace
{
using Orvane::Layout::IObject;

// OnNext switches to the first of these itself. Finish just asks whether the second is there and
// leaves the opening to the registered action "ShowKitchenUpgrades".
constexpr const char* kWinLevelSelection = "LevelSelection";
constexpr const char* kWinKitchenUpgrades = "KitchenUpgrade";

// Whether the screen a win leads to is there: described, or made by the flight for its location (the
// galley overlay, whose scene is the location's). Without it the screen just closes, so that the flight
// goes on.
bool WinLeadsTo(DialogManager* dialogs, const char* unit)
{
    // A null dialog manager gives a null ui and so the answer false, which is why dialogs can be
    // used unchecked after the ui test.
    Orvane::UI::Manager* ui = dialogs ? dialogs->GetUIManager() : nullptr;
    if (ui && (ui->GetUnitDescription(unit) || dialogs->FindUnit(unit)))
        return true;
    Plinth::Log("WinScreen: no unit \"%s\" to lead to; the screen closes\n", unit);
    return false;
}

// Works on a copy of the pressed button's parameters, so the button's own action keeps its target,
// and a rating mark put there by RefreshRewards is not passed on to HideUnit. dialogs must not be
// null; pressed may be, as it is when an interstitial's close leads here.
void WinClose(DialogManager* dialogs, const Orvane::UI::ActionParameters* pressed)
{
    Orvane::UI::ActionParameters hide = pressed ? *pressed : Orvane::UI::ActionParameters();
    hide.SetActiveUnit(WinScreen::kUnitId);
    hide.SetTargetUnit("");
    dialogs->HideUnit(&hide);
}

// Values of GameData::GetLocationState, completed further down by kWinLocationThreeStars.
// RecordLevelEnd moves a location from completed to three stars and does not take it back.
constexpr int32_t kWinLocationInProgress = -1;
constexpr int32_t kWinLocationCompleted = -2;
constexpr int32_t kWinAdvancedLevel = 40;
// Milliseconds, one short of four days. The test is a strict "greater than", so exactly 345600000
// ms, four full days, already passes. The next constant is built the same way from 180 days.
constexpr uint64_t kWinRateSecondAfter = 345599999ULL;
constexpr uint64_t kWinRateThirdAfter = 15551999999ULL;
constexpr uint64_t kWinRateNewPlayer = 259200000ULL;
constexpr int32_t kWinLocationsCompletedBanner = 6;
constexpr int32_t kWinOutOfFuelBanner = 4;
constexpr float kWinPermissionBannerSeconds = 4.0f;
constexpr int32_t kWinLocationThreeStars = -3;

void WinRewardsEnable(const BaseUnit& unit, const char* id, bool enabled)
{
    if (Orvane::UI::Control* control = unit.GetControl(id))
        control->SetEnabled(enabled);
}

// The player data keeps a record per location it has seen; the current location may lie beyond their count.
int32_t WinRewardsLastLocation(const GameData& data, int32_t current)
{
    // With records for 3 locations and the player in location 5, loops over the locations run to
    // 5, so the current one is included.
    return std::max(data.GetLocationCount(), current);
}

// The event takes four strings and one integer, so level and status go as text. The two strings
// are named locals because their c_str() pointers must stay valid until the call returns.
void WinRewardsLevelEnd(const char* location, int32_t level, int32_t status, const char* currency,
                        int32_t value)
{
    const std::string levelText = std::to_string(level);
    const std::string statusText = std::to_string(status);
    Analytics::LogEventFourStringsInt("level_end", "location", location, "level", levelText.c_str(), "status",
                                      statusText.c_str(), "virtual_currency_name", currency, "value", value);
}
}

// The kind is reset after PayOut, which reads it: reset earlier, a medal result would pass for a
// three-star one and its stars would join the player's total.
void WinScreen::Deactivate(bool fade)
{
    AddPiggyProgress();
    PayOut();
    m_Kind = kThreeStars;
    BaseUnit::Deactivate(fade);
}

// A positive m_PiggyTimer means the popup is still to be told, so the new stars are added to the
// stored counter here instead. AddStars works on local copies, and the counter is written back
// only when it reports true.
void WinScreen::AddPiggyProgress()
{
    GameData* data = GameData::GetInstance();
    // Once the popup was told, it added the stars itself.
    if (m_PiggyTimer <= 0.0f || m_NewStars < 1 || !data)
        return;
    int32_t progress = 0;
    data->GetCounter(PopupPiggyBankMain::kProgressCounter, progress);
    int32_t earned = m_NewStars;
    if (PopupPiggyBankMain::AddStars(progress, earned))
        data->SetCounter(PopupPiggyBankMain::kProgressCounter, progress);
}

// Pays each amount still held and then zeroes or clears it, so a second call without a new result
// pays nothing. Without the game context, the player data or the dialog manager it returns at once
// and leaves the amounts as they are.
void WinScreen::PayOut()
{
    const GameContext* context = GameContext::GetInstance();
    GameData* data = GameData::GetInstance();
    if (!context || !data || !DialogManager::GetInstance())
        return;
    GameplayManager* gameplay = context->GetGameplayManager();
    if (gameplay)
        gameplay->SetLocationCheckPending(true);
    if (ChallengeManager* challenges = ChallengeManager::GetInstance()) {
        if (const ChallengeInfo* challenge = challenges->GetCurrentChallenge()) {
            // Within a challenge no stars go to the player's total, so this must come before the
            // AddStars step below. The refresh is sent only for a completed challenge whose last
            // level, or one beyond it, was played.
            m_StarsToAward = 0;
            if (challenge->IsCompleted() && m_Level >= challenge->GetLevelCount())
                if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
                    bridge->SendRefresh(true);
            // Done after the last use of challenge, which points at the manager's current one.
            challenges->SelectChallenge("");
        }
    }
    if (HudHelper* hud = DialogManager::FindHudHelper()) {
        hud->QueueHudMode(HudHelper::kModeMenu);
        hud->SetInputLocked(false);
    }
    // The sequence is cut short: its pending fills, visibility changes and attachments go now, the
    // star flights and sounds once the payments are made.
    m_FillList.clear();
    m_VisibilityList.clear();
    m_AttachmentList.clear();
    m_HudTimer = 0.0f;

    // Medals are left out: a result of kind kMedal adds nothing to the star total, yet its count
    // is still zeroed below.
    if (m_StarsToAward > 0 && m_Kind == kThreeStars)
        data->AddStars(m_StarsToAward, kStarSource);
    m_StarsToAward = 0;
    if (m_LevelCoins != 0) {
        data->AddCoins(m_LevelCoins, kStarSource);
        m_LevelCoins = 0;
    }
    // Paid once: a second showing without a new result must not pay them again.
    if (m_Smiles > 0)
        data->AddSmiles(m_Smiles, kStarSource);
    m_Smiles = 0;
    // Doubling adds the total once more on top of the normal payments. With 100 level coins and a
    // star reward of 50 coins the total is 150: undoubled, 100 here and 50 as bonus are paid;
    // doubled, 150 more, 300 in all.
    if (m_TotalCoins != 0 && m_Doubled) {
        if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
            bridge->SendLevelDoubleCoins();
        data->AddCoins(m_TotalCoins, kStarSource);
    }
    m_TotalCoins = 0;
    // The kinds are the currencies of Reward; an amount of another kind is skipped. These coins
    // are part of m_TotalCoins too, but that sum is paid only after a doubling, so they have to be
    // paid here in either case.
    for (const auto& [star, rewards] : m_StarRewards) {
        for (const auto& [kind, amount] : rewards) {
            if (kind == 0)
                data->AddCoins(amount, kBonusSource);
            else if (kind == 1)
                data->AddGems(amount, kBonusSource);
            else if (kind == 2)
                data->AddFuel(amount, kBonusSource);
        }
    }
    m_StarRewards.clear();
    m_StarAwardList.clear();
    m_SoundList.clear();
    NotificationManager* notifications = NotificationManager::GetInstance();
    LocationContext* location = context->GetLocationContext();
    // Payments are finished by now, so a lost level still gets its coins and smiles. What follows,
    // the HUD's coin reset and the notification offers, needs at least one star.
    if (m_Stars < 1 || !gameplay || !location || !notifications)
        return;
    if (HudHelper* hud = DialogManager::FindHudHelper())
        hud->SetLevelCoins(0, true);
    const int32_t locationNr = location->GetLocationNumber();
    // The search ends at the first location in progress. The offer below is meant for a player who
    // has just won the last level of a location and has no other one under way.
    bool anyInProgress = false;
    for (int32_t other = 1; other <= WinRewardsLastLocation(*data, locationNr) && !anyInProgress; ++other)
        anyInProgress = data->GetLocationState(other) == kWinLocationInProgress;
    if (m_Level >= gameplay->GetMaxLevel() && !anyInProgress && GameData::CanAskNotificationPermission() &&
        CanAskForNotificationPermission())
        notifications->OfferNotificationPermission(kWinLocationsCompletedBanner, kWinPermissionBannerSeconds);
    // Offered when the fuel does not cover the location's last unlocked level. This is independent
    // of the offer above, and both conditions can hold in the same call.
    if (data->GetFuel() < location->GetLevelFuel(data->GetLastUnlockedLevel(locationNr)) &&
        CanAskForNotificationPermission() && GameData::CanAskNotificationPermission())
        notifications->OfferNotificationPermission(kWinOutOfFuelBanner, kWinPermissionBannerSeconds);
}

// Also false once the level coins are gone, so after PayOut the offer does not come back until a
// new score is set.
bool WinScreen::IsDoubleCoinsOfferAvailable() const
{
    const GameContext* context = GameContext::GetInstance();
    const OfferManager* offers = OfferManager::GetInstance();
    const VideoAdsManager* ads = VideoAdsManager::GetInstance();
    if (!context || !context->GetLocationContext() || !offers || !ads || m_LevelCoins < 1)
        return false;
    std::vector<int32_t> ids;
    offers->GetOfferIdsWithProperty("typeName", kDoubleCoinsOfferType, ids);
    if (ids.empty() || !offers->HasOffer(ads->GetDoubleCoinsOfferId()))
        return false;
    const GameData* data = GameData::GetInstance();
    // The value -1 sets no level limit. Otherwise the first location must be unlocked beyond the
    // given level: with 5, a last unlocked level of 6 gets the offer and 5 does not. A limit
    // without player data means no offer.
    const int32_t fromLevel = offers->GetIntProperty(ids.back(), "adLevelIndex");
    if (fromLevel != -1 && (!data || fromLevel >= data->GetLastUnlockedLevel(1)))
        return false;
    return !m_Doubled && ads->IsReadyToShow(nullptr);
}

// Availability is asked again because it may have changed since RefreshRewards enabled the button.
// The buttons are disabled only once the video was accepted, so a refused one leaves them usable;
// RefreshRewards sets them anew when the video closes or fails to open.
void WinScreen::OnDoubleCoinsVideo(Orvane::UI::ActionParameters*)
{
    VideoAdsManager* ads = VideoAdsManager::GetInstance();
    if (!ads || !IsDoubleCoinsOfferAvailable())
        return;
    const std::map<std::string, std::string> parameters = {{"ad-type", "LevelDoubleCoins"},
                                                           {"coins", std::to_string(m_TotalCoins)}};
    if (!ads->ShowWithParams(nullptr, ads->GetDoubleCoinsOfferId(), parameters, true))
        return;
    WinRewardsEnable(*this, "LevelAdButton", false);
    WinRewardsEnable(*this, "NextButtonAd", false);
}

// Events of other classes fail the cast and, like other names, pass through untouched. Each path
// returns 1, which lets the event go on to the other handlers.
int32_t WinScreen::HandleEvent(const Orvane::CEvent& event)
{
    const auto* game = dynamic_cast<const Event*>(&event);
    if (!game || std::strcmp(game->GetName(), "VideoAdClose") != 0)
        return 1;
    const char* placement = "";
    game->TryGetArg("Name", placement);
    const VideoAdsManager* ads = VideoAdsManager::GetInstance();
    // Completes the press that OnNext broke off to show the interstitial. Finish gets no
    // parameters, so the rating step is skipped on this way out.
    if (std::strcmp(placement, kInterstitialPlacement) == 0) {
        EventHelper::SendEvent("ForcedVideoAd");
        Finish(nullptr);
    } else if (ads && std::strcmp(placement, ads->GetCurrentPlacement()) == 0) {
        // A close counts as watched, whether or not the reward was granted.
        RefreshRewards();
        // The flag lets the total's box pop once, however many closes arrive. The end of that pop
        // is kept in m_DoubleTimer, which RefreshRewards uses as the start delay of the doubled
        // star counters.
        if (m_DoubleTimer <= 0.0f && !m_DoubledPopDone) {
            m_DoubledPopDone = true;
            m_DoubleTimer = PopRewardBox(1, m_TotalCoins, 0.0f);
        }
        m_Doubled = true;
    }
    return 1;
}

// Brings back the buttons OnDoubleCoinsVideo disabled, according to whether an offer still stands.
// An inactive screen is left alone.
void WinScreen::OnVideoOpenFailed()
{
    if (!IsInactive())
        RefreshRewards();
}

// Puts OnNext in place of the layout's own action on both next buttons but keeps a copy of that
// action's parameters, taken before SetAction replaces it. It must run before RefreshRewards marks
// a button for the rating prompt, or the mark would be remembered as the button's own target. A
// button missing from the layout is skipped.
void WinScreen::BindNextButtons()
{
    const Orvane::FunctionMember<void, WinScreen, Orvane::UI::ActionParameters*> onNext(this,
                                                                                        &WinScreen::OnNext);
    for (const char* id : {"NextButton", "NextButtonAd"}) {
        Orvane::UI::Control* control = GetControl(id);
        if (!control)
            continue;
        auto* action = new Orvane::UI::Action(&onNext);
        const Orvane::UI::ActionParameters* own =
            control->GetAction() ? control->GetAction()->GetParameters() : nullptr;
        action->SetParameters(own ? new Orvane::UI::ActionParameters(*own)
                                  : new Orvane::UI::ActionParameters());
        m_NextTargets[id] = action->GetParameters()->GetTargetUnit();
        control->SetAction(action);
    }
}

// The count of earlier prompts picks the condition, so each prompt has its own and none follows
// the third. All of them need a three-star result on level 5 or later.
bool WinScreen::IsRatePromptDue(const RatePromptState& state)
{
    if (state.stars < 3 || state.level < 5)
        return false;
    // The subtraction is unsigned: if earlier lies after later, the span wraps to a huge value
    // instead of going negative.
    const auto since = [](int64_t later, int64_t earlier) {
        return static_cast<uint64_t>(later) - static_cast<uint64_t>(earlier);
    };
    switch (state.count) {
    case 0:
        // Seven minutes of play in this session and at least 73 stars.
        return state.play >= 420000 && state.starTotal > 72;
    case 1:
        return since(state.now, state.last) > kWinRateSecondAfter && state.play >= 360000 &&
               state.advancedLocations > 1 && since(state.now, state.first) < kWinRateNewPlayer;
    case 2:
        return state.play >= 360000 && since(state.now, state.last) > kWinRateThirdAfter &&
               since(state.now, state.first) < kWinRateNewPlayer;
    default:
        return false;
    }
}

// Without player data the count and the star total stay 0, and since the first prompt needs more
// than 72 stars, none is due.
WinScreen::RatePromptState WinScreen::GetRatePromptState() const
{
    GameData* data = GameData::GetInstance();
    RatePromptState state{
        m_Stars, m_Level, 0, Nimbrel_Helper::GetServerTimeMs(), 0, 0, Nimbrel_Helper::GetSessionPlayTimeMs(),
        0,       0};
    if (!data)
        return state;
    state.count = data->GetRateAppCount();
    state.last = data->GetRateAppValue();
    state.first = data->GetFirstSessionTime();
    state.starTotal = data->GetStars();
    const GameContext* context = GameContext::GetInstance();
    const LocationContext* current = context ? context->GetLocationContext() : nullptr;
    // Without a location the current number counts as 0, so the loop covers just the recorded
    // locations.
    const int32_t last = WinRewardsLastLocation(*data, current ? current->GetLocationNumber() : 0);
    for (int32_t location = 1; location <= last; ++location) {
        const int32_t locationState = data->GetLocationState(location);
        if ((locationState == kWinLocationInProgress || locationState == kWinLocationCompleted) &&
            data->GetLastPlayedMaxLevel(location) >= kWinAdvancedLevel)
            ++state.advancedLocations;
    }
    return state;
}

// Refuses in a single case: exactly one double-coins offer exists, the player holds it, it lacks
// "forced-video-ads" and the coins were doubled. With no such offer, or with two or more, the
// interstitial is allowed.
bool WinScreen::IsForcedInterstitialAllowed() const
{
    const OfferManager* offers = OfferManager::GetInstance();
    if (!offers)
        return true;
    std::vector<int32_t> ids;
    offers->GetOfferIdsWithProperty("typeName", kDoubleCoinsOfferType, ids);
    if (ids.size() != 1 || !offers->HasOffer(ids.front()))
        return true;
    return offers->GetBoolProperty(ids.front(), "forced-video-ads") || !m_Doubled;
}

// Takes one of three ways: a beginner goes to the level selection, a due interstitial is shown
// first, and everyone else goes straight to Finish.
void WinScreen::OnNext(Orvane::UI::ActionParameters* parameters)
{
    DialogManager* dialogs = DialogManager::GetInstance();
    const GameContext* context = GameContext::GetInstance();
    const LocationContext* location = context ? context->GetLocationContext() : nullptr;
    const GameData* data = GameData::GetInstance();
    const int32_t current = location ? location->GetLocationNumber() : 0;
    // The player has unlocked at most level 2 of the first location and is not in a later one; no
    // location counts as 0 and passes. This comes first, so beginners see neither an interstitial
    // nor the rating prompt here.
    if (dialogs && data && data->GetLastUnlockedLevel(1) <= 2 && current < 2) {
        if (!WinLeadsTo(dialogs, kWinLevelSelection)) {
            WinClose(dialogs, parameters);
            return;
        }
        Orvane::UI::ActionParameters levels(kUnitId, kWinLevelSelection, false, false, false, nullptr, "", 0);
        dialogs->SwitchUnit(&levels);
        return;
    }
    VideoAdsManager* ads = VideoAdsManager::GetInstance();
    // With a frequency of 3 the ad is due once 3 levels are counted, not at 2. The count then
    // restarts, and the return leaves the rest to HandleEvent, which calls Finish when the ad
    // closes.
    if (ads && IsForcedInterstitialAllowed() && ads->IsReadyToShow(kInterstitialPlacement) &&
        SavesHelper::GetLevelsSinceInterstitial() >= ads->GetLevelFrequency(kInterstitialPlacement)) {
        ads->ShowWithParams(kInterstitialPlacement, -1, {}, false);
        SavesHelper::SetLevelsSinceInterstitial(0);
        return;
    }
    Finish(parameters);
}

void WinScreen::Finish(Orvane::UI::ActionParameters* parameters)
{
    // The target is the mark RefreshRewards sets when a prompt is due, not a unit opened from
    // here. After the request the method goes on to leave the screen as usual.
    if (parameters && std::strcmp(parameters->GetTargetUnit(), kRateAppUnit) == 0) {
        if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
            bridge->RateApp();
        EventHelper::SendExternalEvent("UI", "RATEUS", "POPUP", "SHOW", "", 0);
        EventHelper::SendAttributionEvent("rate_us");
        if (GameData* data = GameData::GetInstance()) {
            // Both values feed the next IsRatePromptDue: the count selects its condition and the
            // time becomes the "last" it measures from.
            data->SetRateAppCount(data->GetRateAppCount() + 1);
            data->SetRateAppValue(Nimbrel_Helper::GetServerTimeMs());
        }
        RequestStoreReview();
    }
    DialogManager* dialogs = DialogManager::GetInstance();
    if (dialogs && !WinLeadsTo(dialogs, kWinKitchenUpgrades)) {
        WinClose(dialogs, parameters);
        return;
    }
    Orvane::UI::Manager* ui = dialogs ? dialogs->GetUIManager() : nullptr;
    Orvane::UI::Action* registered = ui ? ui->GetRegistry()->FindAction("ShowKitchenUpgrades") : nullptr;
    if (!registered) {
        Plinth::Log("WinScreen: the action \"ShowKitchenUpgrades\" is not registered\n");
        return;
    }
    // A copy is executed, so the registered action keeps its own parameters for its other users.
    Orvane::UI::Action kitchen(*registered);
    Orvane::UI::ActionParameters upgrades(kUnitId, "", false, false, false, nullptr, "", 0);
    kitchen.SetParameters(new Orvane::UI::ActionParameters(upgrades));
    kitchen.Execute();
}

// Can run repeatedly during a showing: it derives the texts, buttons and next target from the
// current state, and a video's close or failure calls it again.
void WinScreen::RefreshRewards()
{
    const GameContext* context = GameContext::GetInstance();
    LocationContext* location = context ? context->GetLocationContext() : nullptr;
    GameData* data = GameData::GetInstance();
    const int32_t locationNr = location ? location->GetLocationNumber() : 0;
    // The stars stored for this level decide which boxes are drawn closed. In a challenge this
    // becomes 1 if its progress has reached the level, else 0.
    int32_t best = data ? data->GetStoredLevelStars(locationNr, m_Level) : 0;
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    if (const ChallengeInfo* challenge = challenges ? challenges->GetCurrentChallenge() : nullptr)
        best = data && data->GetChallengeProgress(locationNr, challenge->GetLevel()) >= m_Level ? 1 : 0;

    if (m_Doubled) {
        if (IObject* doubled = FindObject(m_RewardInfo, "RewInfoTextLevelCoinsDouble"))
            doubled->SetVisible(true);
        if (auto* board = dynamic_cast<ScoreBoardWithCounter*>(GetControl("TextLevelCoinsDouble")))
            board->Retarget();
        if (IObject* plain = FindObject(m_RewardInfo, "RewInfoTextLevelCoins"))
            plain->SetVisible(false);
    }
    // The texts are numbered by new star, the rewards by star index. A replay going from two stars
    // to three has m_Stars 3 and m_NewStars 1, so text 1 shows the reward at index 2, the third
    // star's.
    for (int32_t i = 1; i <= m_NewStars; ++i) {
        const std::string shownName =
            IndexedName(m_Doubled ? "StarRewardBoxTextDouble%d" : "StarRewardBoxText%d", i);
        const std::string otherName =
            IndexedName(m_Doubled ? "StarRewardBoxText%d" : "StarRewardBoxTextDouble%d", i);
        IObject* shown = FindObject(m_Dummies, shownName);
        if (IObject* other = FindObject(m_Dummies, otherName))
            other->SetVisible(false);
        if (!shown)
            continue;
        const LocationContext::RewardMap rewards =
            location ? location->GetLevelStarReward(m_Level, NewStarIndex(i)) : LocationContext::RewardMap();
        const auto coins = rewards.find(0);
        auto* board = dynamic_cast<ScoreBoardWithCounter*>(GetControl(shownName.c_str()));
        if (coins != rewards.end() && board) {
            // A reward of 50 coins counts up to 100 after a doubling, once the delay is over;
            // otherwise the 50 is set directly. Without coins in the reward the text is shown with
            // the value it has.
            if (m_Doubled) {
                board->ClearKnownTarget();
                board->SetStartDelay(m_DoubleTimer);
                board->SetTarget(coins->second * 2);
            } else {
                board->SetValue(coins->second, true);
            }
        }
        shown->SetVisible(true);
    }
    // Boxes above the best result are shown closed: with a best of 1, boxes 2 and 3. A medal level
    // has just box 1. Boxes are only shown here, so any that must vanish have to be hidden
    // elsewhere.
    if (m_Kind == kThreeStars) {
        for (int32_t index = best + 1; index <= 3; ++index)
            if (IObject* box = FindIndexed("WinBoxClosed%d", index))
                box->SetVisible(true);
    } else if (m_Kind == kMedal && best != 1) {
        if (IObject* box = FindIndexed("WinBoxClosed%d", 1))
            box->SetVisible(true);
    }

    // One answer drives all the switches, so the plain next button and the pair of ad buttons are
    // not enabled together.
    const bool offer = IsDoubleCoinsOfferAvailable();
    WinRewardsEnable(*this, "LevelAdButton", offer);
    WinRewardsEnable(*this, "NextButtonAd", offer);
    WinRewardsEnable(*this, "NextButton", !offer);
    for (const auto& entry : m_OfferGroup)
        entry.second->SetVisible(offer);
    for (const auto& entry : m_NextGroup)
        entry.second->SetVisible(!offer);

    // The rating mark goes on the button now offered, as its parameters are the ones OnNext hands
    // to Finish.
    const char* nextId = offer ? "NextButtonAd" : "NextButton";
    Orvane::UI::Control* next = GetControl(nextId);
    Orvane::UI::ActionParameters* nextParameters =
        next && next->GetAction() ? next->GetAction()->GetParameters() : nullptr;
    DialogManager* dialogs = DialogManager::GetInstance();
    Orvane::UI::Manager* ui = dialogs ? dialogs->GetUIManager() : nullptr;
    // The mark lives on the layout's action: a later showing must not inherit it.
    if (nextParameters && ui && ui->GetUnitDescription(kRateAppUnit) && IsRatePromptDue(GetRatePromptState()))
        nextParameters->SetTargetUnit(kRateAppUnit);
    else if (nextParameters)
        nextParameters->SetTargetUnit(m_NextTargets[nextId].c_str());
}

// Must run before PayOut, which zeroes the coins and smiles: their events are sent only for
// amounts of at least 1. The stars event goes out for a lost level as well, with 0.
void WinScreen::RecordLevelEnd()
{
    const GameContext* context = GameContext::GetInstance();
    GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
    LocationContext* location = context ? context->GetLocationContext() : nullptr;
    GameData* data = GameData::GetInstance();
    if (!gameplay || !location)
        return;
    const int32_t locationNr = location->GetLocationNumber();
    const std::string name = LocationKey(locationNr);
    if (m_Kind == kThreeStars) {
        const int32_t last = gameplay->GetMaxLevel();
        // The three-star state is spared, so replaying the last level does not turn it back into
        // completed.
        if (data && m_Stars >= 1 && m_Level >= last &&
            data->GetLocationState(locationNr) != kWinLocationThreeStars)
            data->SetLocationState(locationNr, kWinLocationCompleted);
        // Only a three-star result can complete the set, so other results skip the loop. The loop
        // reads stored stars, so this result must be stored already, or the level just played
        // would count with its old stars. It stops at the first level below three.
        if (data && m_Stars == 3 && data->GetLocationState(locationNr) == kWinLocationCompleted) {
            bool all = true;
            for (int32_t level = 1; level <= last && all; ++level)
                all = data->GetStoredLevelStars(locationNr, level) >= 3;
            if (all)
                data->SetLocationState(locationNr, kWinLocationThreeStars);
        }
        WinRewardsLevelEnd(name.c_str(), m_Level, m_Stars, "stars", m_Stars);
    }
    if (m_TotalCoins >= 1)
        WinRewardsLevelEnd(name.c_str(), m_Level, m_Stars, "coins", m_TotalCoins);
    if (m_Smiles >= 1)
        WinRewardsLevelEnd(name.c_str(), m_Level, m_Stars, "smiles", m_Smiles);
}
}
