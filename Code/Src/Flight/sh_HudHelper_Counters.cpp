// The HUD helper's counters, medals, warnings and request indicators.
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Flight/sh_HudHelper_private.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Src/Flight/sh_CartSliderControl.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/Controllers/sh_Badge.h"
#include "Src/UI/Controllers/sh_ScoreBoardWithCounter.h"
#include "Src/UI/Units/sh_HUDUnit.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_StateChanger.h"

#include <algorithm>
#include <cstdlib>

namespace Skyhaul
{
namespace
{
// The location's daily race places no stars on the bar.
constexpr int32_t kHudDailyRaceType = 1;
// Reach progress above this counts as a medal won, so one still playing its last tenth can already
// be lost.
constexpr float kHudMedalFull = 0.9f;
// Reach progress below this counts as not begun, which lets StepMedals play the star sound as the
// animation starts and not on every later step.
constexpr float kHudMedalUnstarted = 0.0001f;

// Seconds of the object's first animation; 0 without one.
float HudFirstAnimationDuration(Orvane::Layout::CSpineAnimObject* object)
{
    Orvane::CSpineAnimation* animation = HudHelperDetail::AnimationOf(object);
    if (!animation || animation->GetAnimationCount() == 0)
        return 0.0f;
    return animation->GetAnimationDuration(animation->GetAnimationName(0));
}

// Moves a 0..1 animation progress on by dt; an animation without length is over at once.
float HudAdvance(float progress, float dt, float duration)
{
    // With a 0.5 second animation and a dt of 0.1, progress goes from 0 to 0.2, then 0.4, and is
    // held at 1. The length is tested first because it is the divisor.
    return duration > 0.0f ? HudHelperDetail::Clamp01(progress + dt / duration) : 1.0f;
}

void HudPoseFirst(Orvane::Layout::CSpineAnimObject* object, float progress)
{
    Orvane::CSpineAnimation* animation = HudHelperDetail::AnimationOf(object);
    if (animation && animation->GetAnimationCount() > 0)
        animation->ApplyAnimationAtProgress(animation->GetAnimationName(0), progress);
}

// Without a location this is false, so the stars are then treated as in an ordinary level.
bool HudIsDailyRace()
{
    const LocationContext* location = HudHelperDetail::Location();
    return location && location->GetTournamentType() == kHudDailyRaceType;
}
}

// The last values are kept per counter, not per mode. A change already shown in one mode therefore
// plays no effect again when another mode is refreshed.
void HudHelper::RefreshCounters(int32_t mode, bool force)
{
    if (mode < 0 || mode >= kModeCount || m_CountersFrozen)
        return;
    const GameData* data = GameData::GetInstance();
    const ModeObjects& objects = m_Modes[mode];
    // Effects that belong to the shown unit, whichever mode is refreshed.
    const ModeObjects& shown = m_Modes[m_CurrentMode >= 0 ? m_CurrentMode : mode];
    // While a delay runs, both the board and the last value stay untouched. The first refresh
    // after it sees the whole change at once and plays one effect for it.
    if (m_CoinsDelay <= 0.0f)
        ShowValue(objects.coinsBoard, mode, kKindCoins, objects.coinsChangedEffect, m_LastCoins,
                  data ? data->GetCoins() : 0, force);
    // The level HUD takes only coins from here; its level counters are fed by SetLevelCoins and
    // UpdateOrdersCounter.
    if (mode == kModeGame) {
        if (!StateChanger::IsFlightState())
            SetLevelHudVisible(false);
        return;
    }
    if (mode == kModeReplayableTutorials)
        return;
    if (m_GemsDelay <= 0.0f) {
        const int32_t gems = data ? data->GetGems() : 0;
        // A change of exactly one gem has its own effect: 10 to 11 picks the single one, 10 to 13
        // the plural one. The -1 test keeps the unset value out of the difference, as 0 gems would
        // otherwise look like a change of one.
        Orvane::Layout::CSpineAnimObject* effect = m_LastGems != -1 && std::abs(gems - m_LastGems) == 1
                                                       ? objects.gemChangedEffect
                                                       : objects.gemsChangedEffect;
        ShowValue(objects.gemsBoard, mode, kKindGems, effect, m_LastGems, gems, force);
    }
    if (mode == kModeTournament) {
        const GameplayManager* gameplay = HudHelperDetail::Gameplay();
        const TournamentManager* tournaments = TournamentManager::GetInstance();
        int32_t tokens = 0;
        // A tournament type of -1 means there is no score to ask for, and the board then shows 0.
        if (gameplay && tournaments && gameplay->GetTournamentType() != -1)
            tokens = tournaments->GetScore(gameplay->GetCurrentLocation(), gameplay->GetTournamentType());
        // Tokens borrow the effect and sounds of the stars but keep their own last value, so
        // moving between the tournament and other modes does not read as a gain or loss.
        ShowValue(objects.tokensBoard, mode, kKindStars, shown.starsChangedEffect, m_LastTokens, tokens,
                  force);
    } else {
        ShowValue(objects.starsBoard, mode, kKindStars, shown.starsChangedEffect, m_LastStars,
                  data ? data->GetStars() : 0, force);
    }
    if (m_FuelDelay <= 0.0f)
        ShowValue(objects.fuelBoard, mode, kKindFuel, shown.fuelChangedEffect, m_LastFuel,
                  data ? data->GetFuel() : 0, force);
}

// Sets the board, then compares the value with the last one to choose the effect and sound. A last
// value of -1 means nothing has been shown yet, so the first value arrives silently. A null board
// is allowed and still gets the effect.
void HudHelper::ShowValue(ScoreBoardWithCounter* board, int32_t mode, int32_t kind,
                          Orvane::Layout::CSpineAnimObject* effect, int32_t& last, int32_t value, bool force)
{
    if (board)
        board->SetValue(value, force);
    // The skipped change uses up the request and switches effects on again. Only a real change
    // with an effect object does so; an unchanged or first value leaves the request waiting.
    if (effect && last != -1 && last != value && !m_CounterAnimation) {
        m_CounterAnimation = true;
    } else if (effect && last != -1 && last != value) {
        const bool rose = value > last;
        Orvane::CSpineAnimation* animation = HudHelperDetail::AnimationOf(effect);
        const char* name = rose ? "In" : "Out";
        if (animation && animation->DoesAnimationExist(name))
            animation->SetAnimation(name, false, 0);
        // The sounds come from the refreshed mode, while the caller may have passed the effect of
        // the shown one.
        const ModeObjects& objects = m_Modes[mode];
        PlayLayoutSound(rose ? objects.gainSounds[kind] : objects.lossSounds[kind]);
    }
    last = value;
}

// Negative amounts are ignored. The layouts are checked first because that may replace the board
// pointer tested right after.
void HudHelper::SetLevelCoins(int32_t coins, bool force)
{
    CheckUnitLayouts();
    if (coins < 0 || !m_LevelCoinsBoard)
        return;
    // Freezing holds back only this update of the board; the last value, the medals and the bar
    // below still follow the coins.
    if (!m_CountersFrozen)
        m_LevelCoinsBoard->SetValue(coins, force);
    // Going back to 0 is a reset and not a loss: with the last value at -1, ShowValue plays no
    // "Out" effect and then stores 0.
    if (coins == 0) {
        m_LastLevelCoins = -1;
        m_LevelCoinsBoard->ClearRemaining();
        m_LevelCoinsBoard->SyncToGetter();
    }
    // The board was set above, so none is passed. This has to come before the medals are posed,
    // because TargetProgress reads the last value stored here.
    ShowValue(nullptr, kModeGame, kKindCoins, m_Modes[kModeGame].coinsChangedEffect, m_LastLevelCoins, coins,
              false);
    // Poses the medals at the progress they already have; only StepMedals moves them on.
    for (int32_t i = 1; i <= m_MedalCount; ++i)
        ShowMedal(m_MedalCount == 3 ? "animation" : "MedalReached", i, m_MedalReached[i]);
}

// The bar is full at the highest threshold in use, the third with three medals and the first with
// one. With 500 as that threshold, 200 coins give 0.4; a last value of -1 is clamped to 0.
float HudHelper::TargetProgress() const
{
    const int32_t last = m_Thresholds[m_MedalCount];
    // A level without a last threshold has no bar to fill.
    if (last == 0)
        return 0.0f;
    return HudHelperDetail::Clamp01(static_cast<float>(m_LastLevelCoins) / static_cast<float>(last));
}

// Also poses the progress bar on each call, even when the medal object or the named animation is
// absent. With a single medal, only index 1 has an object.
void HudHelper::ShowMedal(const char* name, int32_t index, float progress)
{
    Orvane::Layout::CSpineAnimObject* medal =
        m_MedalCount == 3 ? m_TargetStars[index] : (index == 1 ? m_TargetTokens[1] : nullptr);
    Orvane::CSpineAnimation* animation = HudHelperDetail::AnimationOf(medal);
    if (animation && animation->DoesAnimationExist(name))
        animation->ApplyAnimationAtProgress(name, progress);
    HudPoseFirst(m_TargetProgressObject, TargetProgress());
}

// Compares the level coins with each threshold and moves the medal animations by dt. A medal whose
// coins fall short before it passed the full mark keeps its progress and goes on from there once
// the coins suffice again.
void HudHelper::StepMedals(float dt)
{
    const bool threeMedals = m_MedalCount == 3;
    for (int32_t i = 1; i <= m_MedalCount; ++i) {
        Orvane::Layout::CSpineAnimObject* medal = threeMedals ? m_TargetStars[i] : m_TargetTokens[1];
        const bool below = m_LastLevelCoins < m_Thresholds[i];
        // A lost star drops back to its first pose at once, whereas the single token plays a loss
        // animation in the next branch.
        if (below && m_MedalReached[i] > kHudMedalFull && threeMedals) {
            m_MedalReached[i] = 0.0f;
            ShowMedal("animation", i, 0.0f);
        } else if (below && m_MedalReached[i] > kHudMedalFull && m_MedalLost[i] < 1.0f && !threeMedals) {
            // The reach progress stays high while the loss plays, as this branch depends on it.
            // Both return to 0 together at the end, so the token can be won again.
            m_MedalLost[i] = HudAdvance(m_MedalLost[i], dt, HudFirstAnimationDuration(m_TargetTokens[1]));
            if (m_MedalLost[i] >= 1.0f) {
                m_MedalReached[i] = m_MedalLost[i] = 0.0f;
                ShowMedal("MedalLost", i, 0.0f);
                ShowMedal("MedalReached", i, 0.0f);
            } else {
                ShowMedal("MedalLost", i, m_MedalLost[i]);
            }
        } else if (!below && m_MedalReached[i] < 1.0f) {
            if (m_MedalReached[i] < kHudMedalUnstarted)
                PlayLayoutSound(m_StarSounds[i]);
            m_MedalReached[i] = HudAdvance(m_MedalReached[i], dt, HudFirstAnimationDuration(medal));
            ShowMedal(threeMedals ? "animation" : "MedalReached", i, m_MedalReached[i]);
        }
    }
}

void HudHelper::PlaceTargetStars()
{
    // Only the three-star bar has places to compute; a single token or a daily race leaves the
    // stars alone.
    if (m_MedalCount != 3 || HudIsDailyRace())
        return;
    // Without a last threshold the stars keep their layout places.
    if (m_Thresholds[3] != 0) {
        // The first two stars move along the bar in proportion to their thresholds, and the third
        // is not moved. With thresholds 100, 250 and 500, they sit at 0.2 and 0.5 of the bar
        // vector, measured from the first star's offset.
        for (int32_t i = 1; i <= 2; ++i) {
            if (!m_TargetStars[i])
                continue;
            const float along = static_cast<float>(m_Thresholds[i]) / static_cast<float>(m_Thresholds[3]);
            m_TargetStars[i]->SetOffset(Vector2{m_Star1Offset.x + m_StarBarVector.x * along,
                                                m_Star1Offset.y + m_StarBarVector.y * along});
            m_TargetStars[i]->Refresh();
        }
    }
    for (int32_t i = 1; i <= 3; ++i)
        HudPoseFirst(m_TargetStars[i], m_MedalReached[i]);
}

// Shows either the stars or the token, never both. The token is also put back to the start of its
// reach animation, since PlaceTargetStars poses only stars.
void HudHelper::ResetMedalObjects()
{
    const bool stars = m_MedalCount == 3 && !HudIsDailyRace();
    for (int32_t i = 1; i <= 3; ++i)
        if (m_TargetStars[i])
            m_TargetStars[i]->SetVisible(stars);
    if (Orvane::Layout::CSpineAnimObject* token = m_TargetTokens[1]) {
        token->SetVisible(m_MedalCount == 1);
        Orvane::CSpineAnimation* animation = token->GetAnimation();
        if (m_MedalCount == 1 && animation && animation->DoesAnimationExist("MedalReached"))
            animation->ApplyAnimationAtProgress("MedalReached", 0.0f);
    }
}

// The order matters: the medal count and thresholds must be set before the stars are placed, and
// the served orders and the time-low flag cleared before UpdateOrdersCounter, which reads both.
void HudHelper::OnLevelStart()
{
    CheckUnitLayouts();
    for (const RegisteredUnit& registered : m_Units)
        registered.unit->ResetMovementSlider();
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    // A running challenge has one medal, any other level three.
    m_MedalCount = challenges && challenges->GetCurrentChallenge() ? 1 : 3;
    LocationContext* location = HudHelperDetail::Location();
    const GameplayManager* gameplay = HudHelperDetail::Gameplay();
    const int32_t level = gameplay ? gameplay->GetCurrentLevel() : 0;
    // Medals count from 1 and the level data from 0. All three thresholds are read even with one
    // medal, which then uses only the first.
    for (int32_t i = 1; i <= 3; ++i)
        m_Thresholds[i] = location ? location->GetLevelData(level, i - 1) : 0;
    m_MedalReached.fill(0.0f);
    m_MedalLost.fill(0.0f);
    PlaceTargetStars();
    ResetMedalObjects();
    UpdateTaskBadge();
    m_SmilesShown = m_OrdersServed = 0;
    m_TimeLowActive = false;
    for (Orvane::Layout::CSpineAnimObject* warning : {m_TimeLowObject, m_CustomerLostObject})
        if (warning)
            warning->SetVisible(false);
    if (m_LevelSmilesText)
        KettleCore::Utilities::TextHelper::UpdateTextWithInt(m_LevelSmilesText, 0);
    UpdateOrdersCounter();
}

void HudHelper::UpdateTaskBadge()
{
    const GameData* data = GameData::GetInstance();
    const LocationContext* location = HudHelperDetail::Location();
    if (m_TaskBadge && data && location)
        m_TaskBadge->SetCount(data->GetUnclaimedTasksCount(location->GetLocationNumber()));
}

void HudHelper::UpdateOrdersCounter()
{
    CheckUnitLayouts();
    const Orvane::LuaObject count =
        m_RequestManager.IsTable() ? m_RequestManager.GetField("GetLevelRequestsCount") : Orvane::LuaObject();
    if (count.IsValid()) {
        // With 12 requests in the level and 5 served, 7 are shown. A negative rest shows as 0, and
        // the text stops at the display maximum.
        const int32_t open = count.CallForInt(m_RequestManager) - m_OrdersServed;
        if (m_LevelOrdersText)
            KettleCore::Utilities::TextHelper::UpdateTextWithInt(
                m_LevelOrdersText, open > 0 ? std::min(open, kMaxOrdersShown) : 0);
    }
    // Runs even when the script gives no count, so an active warning is picked up either way.
    if (m_TimeLowActive)
        StartTimeLowBlink();
}

void HudHelper::StartTimeLowBlink()
{
    Orvane::CSpineAnimation* low = HudHelperDetail::AnimationOf(m_TimeLowObject);
    // A warning that is already playing is left alone; restarting it on every counter update would
    // keep throwing the blink back to its first frame.
    if (!low || low->IsPlaying(0) || low->GetAnimationCount() == 0)
        return;
    m_TimeLowObject->SetVisible(true);
    low->ClearAnimation();
    low->SetAnimation(low->GetAnimationName(0), true, 0);
}

void HudHelper::ClearTimeLowWhenOver()
{
    Orvane::CSpineAnimation* low = HudHelperDetail::AnimationOf(m_TimeLowObject);
    // Acts only once the flag has been dropped while the animation still plays, so it can be
    // called repeatedly without disturbing an active warning.
    if (low && low->IsPlaying(0) && !m_TimeLowActive) {
        low->ClearAnimation();
        m_TimeLowObject->SetVisible(false);
    }
}

void HudHelper::UpdateRequestIndicators(int32_t front, int32_t back)
{
    // The script's managers come with the flight's session; before it there is nothing to point at.
    if (!m_RequestManager.IsValid() || !m_UsedItemManager.IsValid())
        return;
    // The counts are asked from the script once and then given to both sliders, so the level and
    // the tutorial replay show the same numbers.
    const int32_t requestsFront = m_GetRequestsInFront.CallForInt(m_RequestManager, front);
    const int32_t requestsBack = m_GetRequestInEnd.CallForInt(m_RequestManager, back);
    const int32_t usedFront = m_GetNextRowOfUsedItems.CallForInt(m_UsedItemManager, front);
    const int32_t usedBack = m_GetPreviousRowOfUsedItems.CallForInt(m_UsedItemManager, back);
    for (int32_t mode : {kModeGame, kModeReplayableTutorials}) {
        const HUDUnit* unit = GetUnit(mode);
        CartSliderControl* slider = unit ? unit->GetMovementSlider() : nullptr;
        if (!slider)
            continue;
        slider->SetForwardIndicators(requestsFront, usedFront);
        slider->SetBackwardIndicators(requestsBack, usedBack);
    }
}

void HudHelper::DepleteTargetProgressBar()
{
    CheckUnitLayouts();
    // The same progress sets where the bar starts to run back and how long the counter takes.
    const float progress = TargetProgress();
    if (Orvane::CSpineAnimation* bar = HudHelperDetail::AnimationOf(m_TargetProgressObject)) {
        bar->SetTimeScale(kDepleteTimeScale);
        bar->SetAnimationFromTo("animation", false, 0, progress, 0.0f);
    }
    if (!m_LevelCoinsBoard)
        return;
    m_LevelCoinsBoard->SyncToGetter();
    // From here the board reads a constant 0 in place of the level coins, until another getter is
    // set.
    m_LevelCoinsBoard->SetValueGetter([] { return 0; }, false);
    m_LevelCoinsBoard->SetMinSpeed(0.0f);
    // The time shrinks with the fill: a bar at 0.6 gives 1.5 seconds, a full one 2.5.
    const float seconds = progress * kDepleteSecondsPerBar;
    // An empty bar has nothing to run down: the counter shows 0 at once.
    if (seconds <= 0.0f) {
        m_LevelCoinsBoard->SyncToGetter();
        m_LevelCoinsBoard->ClearRemaining();
        m_LevelCoinsBoard->SetValue(0, true);
        return;
    }
    m_LevelCoinsBoard->SetDuration(seconds);
    // Comes last, after the getter, minimum speed and duration for the countdown have been set.
    m_LevelCoinsBoard->Retarget();
}
}
