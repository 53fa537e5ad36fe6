// The navigation bar over the flight scene between levels: buttons for level selection (or the running
// tournament), tasks, achievements, daily quests, video ads, the piggy bank and smiles, each with a
// counter badge, laid out right to left in a bar container by their "AdditionalIntProperty", and the
// smiles claim button that stands in for the smiles button while the player exchanges smiles for gems.
// The bar keeps the buttons and badges current from the player data and the managers, on the game
// events that change them and every 5 seconds, except while a tutorial runs. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_NavigationShared.h"

#include <cstdint>
#include <map>

namespace Skyhaul
{
class Badge;
class Container;
class Event;
class SmartButton;
class SmilesClaimButton;

class NavigationButtonsFlight : public BaseUnit, public EventHandler
{
public:
    static constexpr const char* kHandlerName = "NavigationButtonsFlight";
    // A refresh at least this often, in seconds.
    static constexpr float kRefreshPeriod = 5.0f;
    // The video-ads offer counts as over this many seconds before its end.
    static constexpr uint32_t kVideoOfferEndMargin = NavigationShared::kVideoOfferEndMargin;
    // The video-ad day starts at 21:00 UTC.
    static constexpr uint32_t kVideoAdDayShift = NavigationShared::kVideoAdDayShift;
    static constexpr uint32_t kSecondsPerDay = NavigationShared::kSecondsPerDay;
    static constexpr int32_t kTournamentRunning = 2;
    static constexpr const char* kVideoAdsOfferType = NavigationShared::kVideoAdsOfferType;
    static constexpr const char* kVideoUpgradesOfferType = NavigationShared::kVideoUpgradesOfferType;
    static constexpr int32_t kVideoUpgradesOfferId = NavigationShared::kVideoUpgradesOfferId;
    static constexpr const char* kSkipTournamentMenuKey = "skip_trn_menu_";

    // Registers the three actions and turns on button analytics of format 2.
    NavigationButtonsFlight();
    ~NavigationButtonsFlight() override;

    using BaseUnit::GetId;
    using BaseUnit::GetName;

    void Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
              Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds) override;
    // Nothing while input is off or the cart moves; a press no control took dismisses the claim button.
    bool ProcessInput(Orvane::CMappedInput& input) override;
    bool Update(float dt) override;
    void Activate(bool fade) override;
    void OnLayoutCreated() override;
    void OnPause() override;
    void OnResume() override;
    // Forgets the layout's controls and objects before they go.
    void DestroyLayout() override;
    // Forwards a game event to HandleGameEvent; always non-zero, so the dispatch goes on.
    int32_t HandleEvent(const Orvane::CEvent& event) override;
    // An event of the bus that lacks the "ID" or "Name" it needs is fatal.
    virtual void HandleGameEvent(const Event& event);

    // The central refresh: badges, buttons and the bar. Unless forced, nothing while a tutorial runs.
    void ArrangeButtons(bool force);
    void RefreshTournamentButtons();

    // (server time + 3 hours) / 1 day: the video-ad day, which turns at 21:00 UTC.
    static int32_t GetVideoAdDay(uint32_t serverSeconds);

    const std::multimap<int32_t, Orvane::UI::Control*>& GetOrderedButtons() const { return m_OrderedButtons; }
    bool IsTournamentEntry() const { return m_TournamentEntry; }
    int32_t GetTournamentType() const { return m_TournamentType; }

private:
    void OnShowSmilesClaimButton(Orvane::UI::ActionParameters* parameters);
    void OnClaimGemsForSmiles(Orvane::UI::ActionParameters* parameters);
    void OnSubmit(Orvane::UI::ActionParameters* parameters);
    void OnSmilesClaimEvent(const Orvane::CSpineAnimation::SEventFunctionParams& params);

    void CreateBadgeControls();
    void ShowSmilesButton();
    void HideSmilesClaimButton();
    void UpdatePiggyButton();
    bool IsTournamentRunning() const;
    void ForgetLayoutControls();
    // The gameplay manager's location; -1 without one.
    static int32_t CurrentLocation();

    std::multimap<int32_t, Orvane::UI::Control*> m_OrderedButtons;
    Orvane::Layout::IObject* m_ButtonSlot = nullptr;
    Container* m_BarContainer = nullptr;
    Badge* m_AchievementBadge = nullptr;
    Badge* m_TaskBadge = nullptr;
    Badge* m_SmilesBadge = nullptr;
    Badge* m_DailyQuestBadge = nullptr;
    Badge* m_VideoAdsBadge = nullptr;
    Badge* m_PiggyBankBadge = nullptr;
    Orvane::UI::Control* m_LevelSelectionButton = nullptr;
    Orvane::UI::Control* m_TournamentSelectionButton = nullptr;
    SmartButton* m_SmilesButton = nullptr;
    SmilesClaimButton* m_SmilesClaimButton = nullptr;
    SmartButton* m_DailyQuestButton = nullptr;
    SmartButton* m_VideoAdsButton = nullptr;
    SmartButton* m_PiggyButton = nullptr;
    bool m_TournamentEntry = false;
    int32_t m_TournamentType = 0;
    float m_RefreshTimer = 0.0f;
    // What Init was given, for the badge controls that the layout's creation inside Init builds.
    Orvane::CResourceManager* m_BindResources = nullptr;
    Orvane::UI::Registry* m_BindRegistry = nullptr;
    Orvane::UI::InputIds* m_BindInputIds = nullptr;
};
}
