// The level selection unit's frame: the highlight, the scrolling, the rewards button's flight, input,
// events, the tabs and shortcuts, and the reward popup.
#include "Src/UI/Units/sh_LevelSelectionUnit.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Src/Flight/sh_ChallengeInfo.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Map/sh_LevelRewardsButton.h"
#include "Src/Quests/sh_DailyRewardScroller.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_DailyTourBase.h"
#include "Src/Tournaments/sh_TournamentBase.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Controllers/sh_ChallengeBanner.h"
#include "Src/UI/Controllers/sh_LevelSelector.h"
#include "Src/UI/Controllers/sh_LevelSelectorChallenge.h"
#include "Src/UI/Controllers/sh_ScrollBar.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/sh_ChallengeTimer.h"
#include "Src/UI/sh_SpineSlotPose.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Skyhaul
{
namespace
{
// Keeps the shown level selection running and picks the entry it points the player at.
// Highlighting takes two steps: HighlightCurrentLevel and UpdateChallengeHighlight store an entry,
// and ProcessInput later makes the stored entry show its frame. Update drives the rewards button
// from one timer, whose value decides when the button flies in, rests and flies out. Input goes
// down in a fixed order: the rewards button, the ordinary controls, then the list entries while
// the pointer is over the scroller. The managers are fetched anew on each call and may be absent,
// so their null checks are part of the normal path.
constexpr const char* kLevelSelectionUpgradeUnits[] = {"KitchenUpgrade", "PantryUpgrade", "SeatsSelection"};
constexpr const char* kLevelSelectionNavigationUnit = "NavigationButtonsFlight";

GameplayManager* LevelSelectionFrameGameplay()
{
    const GameContext* context = GameContext::GetInstance();
    return context ? context->GetGameplayManager() : nullptr;
}

bool LevelSelectionFrameTutorialActive()
{
    const TutorialManager* tutorials = TutorialManager::GetInstance();
    return tutorials && tutorials->IsTutorialActive();
}

ScrollBar* LevelSelectionFrameScroller(const BaseUnit& unit)
{
    // Null both when the unit has no scroller and when its scroller is of another type; the
    // callers check for it before scrolling.
    return dynamic_cast<ScrollBar*>(unit.GetScroller());
}

int LevelSelectionTournamentState(int32_t location, int type)
{
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    // Zero stands for no running tournament to the callers here, so a missing manager turns both
    // tabs off and blocks entering.
    return tournaments ? tournaments->GetTournamentState(location, type) : 0;
}

// A level entry is scrolled to a margin below the list's top, so that the ones before it show too.
void LevelSelectionScrollWithMargin(ScrollBar& scroller, Orvane::UI::Control* entry)
{
    if (auto* rows = dynamic_cast<DailyRewardScroller*>(&scroller))
        rows->GetTopMargin();
    scroller.ScrollToItem(entry);
}
}

void LevelSelectionUnit::Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
                              Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds)
{
    // ProcessInput looks up the Press and Pointer ids through this pointer. It is stored before
    // the base runs, so whatever the base calls during Init already finds it set.
    m_UnitInputIds = inputIds;
    BaseUnit::Init(name, resourceName, resources, registry, inputIds);
}

// Chooses the entry and leaves drawing it to ShowHighlight. The early returns for a missing
// manager, another location state or no level short of three stars keep the entry chosen before.
void LevelSelectionUnit::HighlightCurrentLevel()
{
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    GameData* data = GameData::GetInstance();
    if (!challenges || !data || !LevelSelectionFrameGameplay())
        return;
    const int32_t location = CurrentLocation();
    // A location with challenges highlights a challenge entry instead, so the plain level
    // highlight is dropped here and ShowHighlight then does nothing.
    if (!challenges->GetChallengesForLocation(location, true).empty()) {
        m_HighlightedEntry = nullptr;
        return;
    }
    int32_t target = 0;
    switch (data->GetLocationState(location)) {
    case -1:
        target = data->GetLastUnlockedLevel(location);
        break;
    case -2:
        // Takes the first level whose stored stars are 0, 1 or 2. With stars 3, 3, 1, 0 the target
        // is level 3; a negative value is passed over, and the search ends at kMaxHighlightLevel.
        for (int32_t level = 1; level <= kMaxHighlightLevel && target == 0; ++level) {
            const int32_t stars = data->GetStoredLevelStars(location, level);
            if (stars >= 0 && stars <= 2)
                target = level;
        }
        if (target == 0)
            return;
        break;
    default:
        return;
    }
    // The first level's entry is the template itself, which carries no index in its name.
    if (target <= 1) {
        SetHighlightedSelector(kTemplateEntry);
        return;
    }
    char name[64];
    // Names lag the level by one, as the template takes level 1: level 7 is looked up as
    // "LevelSelector-6_".
    std::snprintf(name, sizeof name, "LevelSelector-%d_", target - 1);
    SetHighlightedSelector(name);
}

void LevelSelectionUnit::SetHighlightedSelector(const char* name)
{
    // The cast also turns away a control that has the name but is no level entry, so the stored
    // highlight is either null or a real level entry.
    if (auto* entry = dynamic_cast<LevelSelector*>(GetControl(name)))
        m_HighlightedEntry = entry;
}

void LevelSelectionUnit::ShowHighlight()
{
    if (!m_HighlightedEntry)
        return;
    m_HighlightedEntry->SetGreenFrameVisible(true);
    m_HighlightedEntry->SetHighlightAnimVisible(true);
}

void LevelSelectionUnit::UpdateChallengeHighlight(int32_t location, int32_t cid)
{
    // Cleared first, so that finishing the last level or losing the game data leaves no old entry
    // highlighted.
    m_HighlightedChallengeEntry = nullptr;
    const GameData* data = GameData::GetInstance();
    if (!data)
        return;
    const int32_t progress = data->GetChallengeProgress(location, cid);
    for (const auto& [key, section] : m_ChallengeSections) {
        // The first entry above the progress counts only if it is the very next level: progress 4
        // highlights entry 5, but if the entries go from 4 to 6, nothing is highlighted.
        const auto next = section.levelEntries.upper_bound(progress);
        if (next != section.levelEntries.end() && next->first == progress + 1)
            m_HighlightedChallengeEntry = next->second;
    }
}

// Picks the target by priority: the challenge named in the unit's arguments, then the location's
// latest challenge, then the ordinary levels. The entries must exist already, because a challenge
// whose section has not been built leaves the list where it is.
void LevelSelectionUnit::ScrollToCurrentEntry()
{
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    GameData* data = GameData::GetInstance();
    if (!IsShownOrShowing() || !challenges || !data || !LevelSelectionFrameGameplay())
        return;
    ScrollBar* scroller = LevelSelectionFrameScroller(*this);
    const int32_t location = CurrentLocation();
    ChallengeInfo* latest = challenges->GetLatestChallengeForLocation(location, true);

    const std::string arguments = GetArguments();
    const size_t prefixLength = std::strlen(kChallengeArguments);
    if (arguments.compare(0, prefixLength, kChallengeArguments) == 0) {
        std::vector<std::string> parts;
        KettleCore::Utilities::TextHelper::SplitString(arguments, '_', parts, false);
        // The arguments must split into exactly two parts, the prefix word and the challenge's
        // key. A key that itself holds an underscore gives more parts and falls back to the
        // ordinary levels, as does a challenge that is not available.
        ChallengeInfo* named = parts.size() == 2 ? challenges->FindAvailableChallenge(parts[1]) : nullptr;
        if (!named) {
            ScrollToLevel();
            return;
        }
        const auto section = m_ChallengeSections.find(parts[1]);
        if (section != m_ChallengeSections.end() && section->second.banner && scroller)
            scroller->ScrollToItem(section->second.banner);
        return;
    }
    if (!latest) {
        ScrollToLevel();
        return;
    }
    const auto section = m_ChallengeSections.find(latest->GetName());
    if (section == m_ChallengeSections.end() || !scroller)
        return;
    const int32_t progress = data->GetChallengeProgress(location, latest->GetLevel());
    // Early in a challenge the banner is the better place to start: progress 4 shows the banner,
    // progress 5 goes to the entry of level 6.
    if (progress < kScrollToChallengeLevelFrom) {
        if (section->second.banner)
            scroller->ScrollToItem(section->second.banner);
        return;
    }
    // The next level, held within the challenge's levels: progress 7 of 10 goes to entry 8, and a
    // finished 10 of 10 stays at entry 10 instead of looking for an eleventh.
    int32_t target = progress + 1;
    target = std::min(target, latest->GetLevelCount());
    target = std::max(target, 1);
    const auto entry = section->second.levelEntries.find(target);
    if (entry != section->second.levelEntries.end())
        LevelSelectionScrollWithMargin(*scroller, entry->second);
}

// Aims one short of the level to play, so the entry before it is in view as well. An empty list or
// a missing scroller leaves the position alone.
void LevelSelectionUnit::ScrollToLevel()
{
    GameData* data = GameData::GetInstance();
    ScrollBar* scroller = LevelSelectionFrameScroller(*this);
    if (!data || m_LevelEntries.empty())
        return;
    const int32_t location = CurrentLocation();
    int32_t last = data->GetLastUnlockedLevel(location);
    const int32_t count = static_cast<int32_t>(m_LevelEntries.size());
    // With every entry unlocked the last level says nothing about where to go on, so a level with
    // missing stars is looked for. Lowering last also ends the loop, so the first level below
    // three stars is taken: stars 3, 3, 1, 0 give level 3. If all have three stars, last stays at
    // the end of the list.
    if (last == count && last > 0) {
        int32_t fewest = 3;
        for (int32_t level = 1; level <= last; ++level) {
            const int32_t stars = data->GetLevelStars(location, level);
            if (stars < fewest) {
                fewest = stars;
                last = level;
            }
        }
    }
    // Level 7 gives 6, while levels 0 and 1 both give 1. The cap then keeps the target below the
    // number of entries, and a target without an entry scrolls nowhere.
    int32_t target = last < 2 ? 1 : last - 1;
    target = std::min(target, count - 1);
    const auto entry = m_LevelEntries.find(target);
    if (entry == m_LevelEntries.end() || !scroller)
        return;
    LevelSelectionScrollWithMargin(*scroller, entry->second);
}

bool LevelSelectionUnit::Update(float dt)
{
    // While fading in or out the base still has to run, but the timers, the rewards button and the
    // location check stand still.
    if (!IsActive())
        return BaseUnit::Update(dt);
    for (const auto& [key, section] : m_ChallengeSections)
        if (section.banner)
            if (ChallengeTimer* timer = section.banner->GetChallengeTimer())
                timer->Update(dt);
    // The popup sits at a fixed place outside the list, so it would hang in the air once the
    // entries move under it.
    if (const ScrollBar* scroller = LevelSelectionFrameScroller(*this); scroller && scroller->IsScrolling())
        if (m_RewardPopup)
            m_RewardPopup->SetVisible(false);
    // The entries are reset only when the fuel differs from the last value seen, not on each
    // frame. The snapshot must be stored afterwards, or the reset would repeat every frame.
    if (const GameData* data = GameData::GetInstance(); data && data->GetFuel() != m_FuelSnapshot) {
        ResetLevelEntries();
        m_FuelSnapshot = data->GetFuel();
    }
    StepRewardButton(dt);

    const DialogManager* dialogs = DialogManager::GetInstance();
    // The pending check waits until nothing else holds the player's attention: no reward to claim,
    // no start screen, no popup on top, no tutorial, and the rewards button flown out. It comes
    // after StepRewardButton, so it sees the button's state of this frame. Clearing the flag makes
    // the check run once per request.
    if (m_LocationCompletePending && m_RewardButton && !m_RewardButton->IsClaimable() &&
        !(dialogs && dialogs->IsStartScreenShown()) && !(dialogs && dialogs->IsTopUnitPopup()) &&
        !LevelSelectionFrameTutorialActive() && !(m_RewardButtonBack && m_RewardButtonBack->IsVisible())) {
        if (GameplayManager* gameplay = LevelSelectionFrameGameplay())
            gameplay->CheckLocationCompleted();
        m_LocationCompletePending = false;
    }
    return BaseUnit::Update(dt);
}

// The timer is the whole state of the flight. Below zero it is a wait, so -1 brings the button in
// after one second; crossing zero starts the way in, and crossing kFlyOutTime starts the way out.
// Each start compares the value before and after the step, so it fires once however long the frame
// was.
void LevelSelectionUnit::StepRewardButton(float dt)
{
    if (!m_RewardButton)
        return;
    const float previous = m_RewardButtonTimer;
    // A claimable button stops the clock just above zero, which keeps it on screen. When it is no
    // longer claimable the clock runs on, and the button leaves once kFlyOutTime is reached.
    if (m_RewardButtonTimer <= 0.0f || !m_RewardButton->IsClaimable())
        m_RewardButtonTimer += dt;
    auto* appear = dynamic_cast<Orvane::Layout::CSpineAnimObject*>(m_AppearAnim);
    Orvane::CSpineAnimation* animation = appear ? appear->GetAnimation() : nullptr;
    Orvane::Layout::IObject* host = m_RewardButton->GetHostObject();
    // Both objects and the input are switched on before the animation starts, since
    // FollowSpineSlot sets angle, alpha and scale but does not show anything.
    if (previous < 0.0f && m_RewardButtonTimer >= 0.0f) {
        if (m_RewardButtonBack)
            m_RewardButtonBack->SetVisible(true);
        if (host)
            host->SetVisible(true);
        m_RewardButton->SetEnabled(true);
        // The first animation of the skeleton is the way in and the second the way out, chosen by
        // position and not by name. The counts are checked, so a skeleton with fewer animations
        // skips that part.
        if (animation && animation->GetAnimationCount() > 0)
            animation->SetAnimation(animation->GetAnimationName(0), false, 0);
    }
    if (previous < kFlyOutTime && m_RewardButtonTimer >= kFlyOutTime && animation &&
        animation->GetAnimationCount() > 1)
        animation->SetAnimation(animation->GetAnimationName(1), false, 0);
    // The button copies the slot while an animation plays. Once the way out has ended, the branch
    // below puts everything away; the visibility test there keeps it from running again on later
    // frames.
    if (animation && animation->IsPlaying(0)) {
        FollowSpineSlot(m_RewardButtonBack, animation, kAppearSlot);
        FollowSpineSlot(host, animation, kAppearSlot);
    } else if (m_RewardButtonBack && m_RewardButtonBack->IsVisible() && m_RewardButtonTimer > kFlyOutTime) {
        m_RewardButtonBack->SetVisible(false);
        m_RewardButton->SetShown(false);
        m_RewardButton->SetEnabled(false);
    }
}

// A missing target, animation or slot leaves the target as it was, so callers may pass pointers
// they have not checked.
void LevelSelectionUnit::FollowSpineSlot(Orvane::Layout::IObject* target,
                                         const Orvane::CSpineAnimation* animation, const char* slot)
{
    SpineSlotPose pose;
    if (!target || !GetSpineSlotPose(animation, slot, pose))
        return;
    target->SetAngle(pose.angle);
    // Alpha is the top byte of the packed colour: 0x80FFFFFF gives 128.
    target->SetAlphaI(static_cast<unsigned char>(pose.colour >> 24));
    Vector2 scale = pose.scale;
    // A text has a reference scale of its own, which the slot's scale multiplies: a slot at 0.5 on
    // a text at 1.2 gives 0.6. Setting the slot's scale alone would resize the text.
    if (target->GetTypeID() == Orvane::Layout::IObject::TypeText) {
        const Vector2 textScale = static_cast<Orvane::Layout::CTextObject*>(target)->GetReferenceScale();
        scale = Vector2{scale.x * textScale.x, scale.y * textScale.y};
    }
    target->SetScale(scale);
    target->Refresh();
}

// Returns true when the rewards button was hit or the pointer is inside the scroller, and false
// otherwise, even though the ordinary controls have had the input by then.
bool LevelSelectionUnit::ProcessInput(Orvane::CMappedInput& input)
{
    if (!IsInputEnabled())
        return false;
    const Orvane::CMappedInput::Pointer* pointer =
        m_UnitInputIds ? input.GetPointer(m_UnitInputIds->Press) : nullptr;
    const bool rewardHit =
        pointer && m_RewardButton && m_RewardButton->HitTest(Vector2{pointer->x, pointer->y});
    if (input.GetPointer(kCloseRewardPopupAction) && m_RewardPopup)
        m_RewardPopup->SetVisible(false);
    // The rewards button lies over the list, so a press on it ends here; otherwise the entry
    // beneath would react to the same press.
    if (rewardHit) {
        m_RewardButton->HandleInput(input);
        return true;
    }
    // A copy: an action may add or remove controls.
    const ControlMap controls = GetControlMap();
    // List entries are left out, as they may be scrolled out of the visible area and still be
    // under the pointer. They get their input below, after the scroller test. Banners do not count
    // as list entries and are served here.
    for (const auto& [name, control] : controls)
        if (!IsListEntry(control))
            control->HandleInput(input);
    // Shown again on each pass, so an entry stored since the last one gets its frame without a
    // call of its own.
    ShowHighlight();
    if (m_HighlightedChallengeEntry)
        m_HighlightedChallengeEntry->SetHighlightVisible(true);
    const ScrollBar* scroller = LevelSelectionFrameScroller(*this);
    if (!scroller || !scroller->IsPointerInside(input)) {
        if (m_RewardPopup)
            m_RewardPopup->SetVisible(false);
        return false;
    }
    for (const auto& [index, entry] : m_LevelEntries)
        entry->HandleInput(input);
    // A press is preferred, but a pointer that merely rests on a challenge level also closes the
    // reward popup. The closing entry is not tested, so pointing at it leaves the popup open.
    const Orvane::CMappedInput::Pointer* any =
        pointer ? pointer : (m_UnitInputIds ? input.GetPointer(m_UnitInputIds->Pointer) : nullptr);
    for (const auto& [key, section] : m_ChallengeSections) {
        for (const auto& [n, entry] : section.levelEntries) {
            entry->HandleInput(input);
            if (any && m_RewardPopup && m_RewardPopup->IsVisible() && entry->HitTest(Vector2{any->x, any->y}))
                m_RewardPopup->SetVisible(false);
        }
        if (section.closingEntry)
            section.closingEntry->HandleInput(input);
    }
    return true;
}

// Returns 1 on every path, whether the event was used or not. Events that arrive while the unit is
// not active are dropped and not made up for here.
int32_t LevelSelectionUnit::HandleEvent(const Orvane::CEvent& event)
{
    if (!IsActive())
        return 1;
    const auto* game = dynamic_cast<const Event*>(&event);
    if (!game)
        return 1;
    const std::string name = game->GetName();
    if (name == "TutorialActivated") {
        // The tutorial's state is asked for and not read from the event, so the list is locked
        // while one runs and freed when the event comes with none active.
        if (Orvane::UI::Control* scroller = GetScroller())
            scroller->SetEnabled(!LevelSelectionFrameTutorialActive());
    } else if (name == "TOURNAMENT_UPDATED") {
        UpdateTournamentTabs();
    }
    return 1;
}

void LevelSelectionUnit::UpdateTournamentTabs()
{
    const int32_t location = CurrentLocation();
    bool anyActive = false;
    // The order matters: the daily race tab's visibility depends on whether the tournament tab is
    // enabled, so type 0 has to be settled first.
    for (int type = 0; type <= 1; ++type) {
        const bool active = LevelSelectionTournamentState(location, type) != 0;
        SetTournamentTabEnabled(type, active);
        anyActive = anyActive || active;
    }
    for (Orvane::Layout::IObject* object : m_TournamentObjects)
        object->SetVisible(anyActive);
}

void LevelSelectionUnit::SetTournamentTabEnabled(int type, bool enabled)
{
    if (type == 0 && m_TournamentTab) {
        m_TournamentTab->SetEnabled(enabled);
        m_TournamentTab->SetVisible(enabled);
    } else if (type == 1 && m_DailyRaceTab) {
        m_DailyRaceTab->SetEnabled(enabled);
        // The race tab stays visible but disabled beside a running tournament. With only the race
        // running, the tournament tab is hidden and the race tab stands alone.
        m_DailyRaceTab->SetVisible(enabled || (m_TournamentTab && m_TournamentTab->IsEnabled()));
    }
}

// The state is checked again on the press, since a tournament may have ended while its tab was
// still showing.
void LevelSelectionUnit::OnEnterTournament(Orvane::UI::ActionParameters* parameters)
{
    DialogManager* dialogs = DialogManager::GetInstance();
    if (!parameters || !dialogs)
        return;
    const std::string target = parameters->GetTargetUnit();
    const int32_t location = CurrentLocation();
    const bool tournament = target == "TournamentBase" && LevelSelectionTournamentState(location, 0) != 0;
    const bool race = target == "DailyTournamentBase" && LevelSelectionTournamentState(location, 1) != 0;
    if (!tournament && !race)
        return;
    Orvane::UI::Manager* ui = dialogs->GetUIManager();
    Orvane::UI::Unit* unit = ui ? ui->FindUnit(target.c_str()) : nullptr;
    if (!unit)
        return;
    // The mode is reset before the switch, so the unit does not open in the mode of its last
    // visit.
    if (tournament) {
        if (auto* base = dynamic_cast<TournamentBase*>(unit))
            base->ResetMode();
    } else if (auto* base = dynamic_cast<DailyTourBase*>(unit)) {
        base->ResetMode();
    }
    dialogs->SwitchUnit(parameters);
}

// Works as a toggle. If one of the upgrade units is already active, the unit named as active in
// the parameters is hidden and nothing opens; otherwise the target unit is opened.
void LevelSelectionUnit::OnShowUpgrades(Orvane::UI::ActionParameters* parameters)
{
    DialogManager* dialogs = DialogManager::GetInstance();
    if (!parameters || !dialogs)
        return;
    for (const char* name : kLevelSelectionUpgradeUnits) {
        const BaseUnit* unit = dialogs->FindUnit(name);
        if (unit && unit->IsActive()) {
            // HideUnit acts on the target unit, so the active unit's name is moved there. Each
            // call works on its own copy, which leaves the caller's parameters unchanged for the
            // next step.
            Orvane::UI::ActionParameters hide(*parameters);
            hide.SetTargetUnit(parameters->GetActiveUnit());
            dialogs->HideUnit(&hide);
            return;
        }
    }
    // The navigation is hidden before the switch and shown again after it, so the sequence has to
    // stay in this order.
    Orvane::UI::ActionParameters navigation(*parameters);
    navigation.SetTargetUnit(kLevelSelectionNavigationUnit);
    dialogs->HideUnit(&navigation);
    Orvane::UI::ActionParameters self(*parameters);
    self.SetTargetUnit(parameters->GetActiveUnit());
    dialogs->HideUnit(&self);
    Orvane::UI::ActionParameters target(*parameters);
    target.SetActiveUnit("");
    dialogs->SwitchUnit(&target);
    Orvane::UI::ActionParameters show(*parameters);
    show.SetActiveUnit("");
    show.SetTargetUnit(kLevelSelectionNavigationUnit);
    dialogs->ShowUnitWithoutParent(&show);
}

void LevelSelectionUnit::OnBack()
{
    if (Orvane::UI::Control* close = GetControl(kCloseButton))
        close->ExecuteAction();
}

void LevelSelectionUnit::ShowRewardPopup(bool show, Orvane::Layout::IObject* anchor)
{
    if (!m_RewardPopup)
        return;
    // Placed in its own container at the anchor, shifted by half the anchor's size, so that it never
    // joins the anchor's tree (a destroyed entry would take it along).
    if (show && anchor) {
        // An anchor at (100, 40) with size (60, 20) puts the popup at (130, 50). Showing without
        // an anchor leaves it at its last place.
        const Vector2 size = *anchor->GetSize();
        const Vector2 at = anchor->GetWorldTransform()->position;
        m_RewardPopup->SetPosition(Vector2{at.x + size.x * 0.5f, at.y + size.y * 0.5f});
        m_RewardPopup->Refresh();
    }
    m_RewardPopup->SetVisible(show);
}

bool LevelSelectionUnit::IsRewardPopupShown() const
{
    return m_RewardPopup && m_RewardPopup->IsVisible();
}

void LevelSelectionUnit::SetRewardPopupAmount(int32_t amount)
{
    if (m_RewardPopupText)
        KettleCore::Utilities::TextHelper::UpdateTextWithInt(m_RewardPopupText, amount);
}
}
