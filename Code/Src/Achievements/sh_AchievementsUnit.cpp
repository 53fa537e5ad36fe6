// The achievements screen: its items, their order in the list and the claimable queries.
#include "Src/Achievements/sh_AchievementsUnit.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Plinth/Log.h"
#include "Src/Achievements/sh_Achievement.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/UI/Controllers/sh_ScrollBar.h"
#include "Src/UI/Units/sh_ItemClones.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Skyhaul
{
// Ties the list of achievement items to the player's progress. Building the layout fills m_Items
// from the manager's entries, and Refresh later regroups those same controls in the scroller
// without making new ones. Activation and the player-data event both lead to Refresh. m_Items,
// keyed 0, 1, 2 and so on in the manager's order, is the state that input, ordering and the
// claimable queries share. The map does not delete the controls it points to, and it must be
// emptied before the layout's resources are released.
AchievementsUnit::AchievementsUnit() : EventHandler(kHandlerName)
{
    RegisterAsEventHandler();
    SubscribeToEvent(kPlayerDataEvent);
}

AchievementsUnit::~AchievementsUnit()
{
    UnregisterAsEventHandler();
    m_Items.clear();
}

bool AchievementsUnit::ProcessInput(Orvane::CMappedInput& input)
{
    if (!IsInputEnabled() || !IsActive())
        return false;
    // Null when the layout's scroller is missing or is not a ScrollBar; the items then get no
    // input at all.
    auto* scroller = dynamic_cast<ScrollBar*>(GetScroller());
    for (Orvane::UI::Control* control : GetScrollers())
        control->HandleInput(input);
    // Items are skipped here because they get their turn below, after the pointer check; otherwise
    // one could handle the same input twice.
    for (Orvane::UI::Control* control : GetControls())
        if (!dynamic_cast<Achievement*>(control))
            control->HandleInput(input);
    if (!scroller || !scroller->IsPointerInside(input))
        return false;
    for (const auto& [index, item] : m_Items)
        item->HandleInput(input);
    return true;
}

void AchievementsUnit::OnLayoutCreated()
{
    // Pointers from an earlier layout must go first, or the count test in the loop below would
    // take them for items of this one.
    m_Items.clear();
    Achievement* first = nullptr;
    // A control must match by name and by type. rfind from position 0 matches only at the start,
    // so "Achievement2" passes the name test and "MyAchievement" does not.
    for (const auto& [name, control] : GetControlMap())
        if (name.rfind(kTemplatePrefix, 0) == 0)
            if (auto* item = dynamic_cast<Achievement*>(control))
                first = item;
    const AchievementManager* manager = AchievementManager::GetInstance();
    if (!first || !manager) {
        Plinth::Log("Achievements: %s\n",
                    first ? "no achievement manager" : "the layout has no achievement item");
        return;
    }
    // Slot 0 is the layout's own control, which makes m_Items[index - 1] valid below from index 1
    // on.
    m_Items[0] = first;
    auto* scroller = dynamic_cast<ScrollBar*>(GetScroller());
    // A copy: setting an item up may change the manager's entries.
    const std::map<int32_t, AchievementManager::AchievementData> achievements = manager->GetAchievements();
    unsigned index = 0;
    for (const auto& [id, data] : achievements) {
        if (!m_Items.count(index)) {
            // With three achievements, index 0 uses the layout's control, index 1 clones item 0
            // and index 2 clones item 1.
            Achievement* clone = m_Items[index - 1]->Clone();
            // A clone that cannot be added ends the loop: the later achievements get no item, but
            // the keys stay without gaps.
            if (!AddItemClone(*this, clone, first->GetHostObject(), index, "Achievements: item"))
                break;
            m_Items[index] = clone;
        }
        m_Items[index]->SetAchievement(id, data);
        if (scroller)
            scroller->AddItem(m_Items[index]);
        ++index;
    }
}

void AchievementsUnit::Activate(bool fade)
{
    BaseUnit::Activate(fade);
    Refresh();
    for (const auto& [index, item] : m_Items)
        item->UpdateRewardsText();
}

void AchievementsUnit::Refresh()
{
    auto* scroller = dynamic_cast<ScrollBar*>(GetScroller());
    const AchievementManager* manager = AchievementManager::GetInstance();
    if (!scroller || !manager)
        return;
    // Items added by OnLayoutCreated or by the previous refresh leave the scroller here, so that
    // each is added just once below.
    scroller->ClearItems();
    std::vector<Achievement*> claimable;
    std::vector<Achievement*> inProgress;
    std::vector<Achievement*> claimed;
    for (const auto& [index, item] : m_Items) {
        item->Reset();
        // Any value other than kUnlocked and kClaimed counts as still in progress.
        const int32_t progress = manager->GetProgress(item->GetAchievementId());
        if (progress == AchievementManager::kUnlocked)
            claimable.push_back(item);
        else if (progress == AchievementManager::kClaimed)
            claimed.push_back(item);
        else
            inProgress.push_back(item);
    }
    // Fractions 0.2, 0.9 and 0.5 become 0.9, 0.5, 0.2. The sort is stable, so equal fractions keep
    // their m_Items order and do not swap places between refreshes.
    std::stable_sort(inProgress.begin(), inProgress.end(), [](const Achievement* a, const Achievement* b) {
        return a->GetCompletionFraction() > b->GetCompletionFraction();
    });
    for (const std::vector<Achievement*>* group : {&claimable, &inProgress, &claimed})
        for (Achievement* item : *group)
            scroller->AddItem(item);
    scroller->OnLayoutAttached();
    // With nothing but claimed items, or no items, no scrolling is requested.
    if (!claimable.empty())
        scroller->ScrollToItem(claimable.front());
    else if (!inProgress.empty())
        scroller->ScrollToItem(inProgress.front());
}

void AchievementsUnit::ReleaseResources(bool flush, bool destroyLayout)
{
    m_Items.clear();
    BaseUnit::ReleaseResources(flush, destroyLayout);
}

int32_t AchievementsUnit::HandleEvent(const Orvane::CEvent& event)
{
    // The base class handles every event first, and its result is returned whether or not the list
    // is refreshed.
    const int32_t result = EventHandler::HandleEvent(event);
    if (IsActive() && EventHelper::IsEventNamed(event, kPlayerDataEvent))
        Refresh();
    return result;
}

bool AchievementsUnit::HasClaimable(int32_t rewardType) const
{
    // With m_Items empty, before the layout is built or after ReleaseResources, the answer is
    // false even if a reward waits.
    for (const auto& [index, item] : m_Items) {
        // An entry for the reward type is enough; the amount itself is not read.
        const auto amount = item->GetRewardAmounts().find(rewardType);
        if (amount != item->GetRewardAmounts().end() && item->GetProgress() == AchievementManager::kUnlocked)
            return true;
    }
    return false;
}

bool AchievementsUnit::HasClaimableCoins() const
{
    return HasClaimable(Achievement::RewardCoins);
}

bool AchievementsUnit::HasClaimableGems() const
{
    return HasClaimable(Achievement::RewardGems);
}

bool AchievementsUnit::HasClaimableFuel() const
{
    return HasClaimable(Achievement::RewardFuel);
}
}
