// The level selection of the current location: one entry per level, then a section per challenge the
// challenge manager lists for the location (banner, level entries, closing entry), the level to play
// next highlighted and scrolled to, the tournament and daily race tabs, the upgrade shortcuts, and the
// rewards button flying in while a reward tier can be claimed. Entries open the level info popup;
// the unit starts no flight itself. Main thread only (frame and challenge listener calls).
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvane::Layout
{
class CContainerObject;
class CTextObject;
}

namespace Skyhaul
{
class ChallengeBanner;
class ChallengeInfo;
class ChallengeManager;
class LevelRewardsButton;
class LevelSelector;
class LevelSelectorChallenge;
class SliderObject;
class SmartButton;

class LevelSelectionUnit : public BaseUnit, public EventHandler
{
public:
    static constexpr const char* kUnitId = "LevelSelection";
    static constexpr const char* kHandlerName = "LevelSelection";
    static constexpr const char* kTemplateEntry = "LevelSelector";
    static constexpr const char* kChallengeTemplate = "LevelSelectorChallenge";
    static constexpr const char* kBannerTemplate = "ChallengeBanner";
    static constexpr const char* kListContainer = "LevelSelectionLayout";
    static constexpr const char* kChallengeArguments = "ChallengeBase_";
    static constexpr const char* kCloseButton = "CloseButton";
    static constexpr const char* kRewardButton = "RewardButton";
    static constexpr const char* kAppearSlot = "Fade_In";
    static constexpr int kDisabledState = 4;
    // Seconds of the rewards button's flight: in at 0, out at kFlyOutTime.
    static constexpr float kFlyInDelay = 2.0f;
    static constexpr float kFlyOutTime = 2.0f;
    static constexpr float kClaimableWait = -1.0f;
    static constexpr float kNoRewardsWait = 60.0f;
    static constexpr int32_t kMinCompletedForRewards = 3;
    // From this challenge progress on the list scrolls to the next challenge level, not the banner.
    static constexpr int32_t kScrollToChallengeLevelFrom = 5;
    static constexpr int32_t kMaxHighlightLevel = 50;
    static constexpr float kSettleStep = 1.0f / 60.0f;
    static constexpr int32_t kCloseRewardPopupAction = 51;

    struct ChallengeSection
    {
        ChallengeBanner* banner = nullptr;
        LevelSelectorChallenge* closingEntry = nullptr;
        std::map<int32_t, LevelSelectorChallenge*> levelEntries;
    };

    LevelSelectionUnit();
    ~LevelSelectionUnit() override;

    void Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
              Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds) override;
    void Activate(bool fade) override;
    bool Update(float dt) override;
    bool ProcessInput(Orvane::CMappedInput& input) override;
    void OnLayoutCreated() override;
    // Runs the close button's action.
    void OnBack() override;
    void ReleaseResources(bool flush, bool destroyLayout) override;
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Also the challenge manager's phase listener: builds the challenge's section, or puts an existing
    // one back into the list. Only while active or activating.
    void AddChallengeSection(const std::string& key);
    // Also the challenge manager's end listener: destroys the challenge's section and rebuilds the list.
    void RemoveChallengeSection(const std::string& key);

    void OnShowUpgrades(Orvane::UI::ActionParameters* parameters);
    void OnEnterTournament(Orvane::UI::ActionParameters* parameters);
    void UpdateTournamentTabs();
    // type 0 the tournament tab, 1 the daily race tab.
    void SetTournamentTabEnabled(int type, bool enabled);

    void ScrollToCurrentEntry();
    void ScrollToLevel();
    void HighlightCurrentLevel();
    // The control of that name becomes the highlighted entry; an unknown name changes nothing.
    void SetHighlightedSelector(const char* name);
    void ShowHighlight();
    void UpdateChallengeHighlight(int32_t location, int32_t cid);

    // Names the clone "%s%d_%s" (prefix, index, suffix), links it after the template and adds it to
    // the unit's controls, which own it.
    void RegisterEntry(SliderObject* entry, int32_t index, const std::string& suffix,
                       Orvane::Layout::IObject* templateObject);
    // Takes the entry out of the list container, the links and the controls, and deletes it and its
    // host object.
    void DestroyEntry(SliderObject* entry);
    // A level entry, a challenge level entry or a closing entry; banners are not.
    bool IsListEntry(const Orvane::UI::Control* control) const;

    // Used by the challenge entries' "Submit" action.
    void ShowRewardPopup(bool show, Orvane::Layout::IObject* anchor);
    bool IsRewardPopupShown() const;
    void SetRewardPopupAmount(int32_t amount);

    // Angle, alpha and scale of the slot (not its position) on the target.
    static void FollowSpineSlot(Orvane::Layout::IObject* target, const Orvane::CSpineAnimation* animation,
                                const char* slot);

    const std::map<int32_t, LevelSelector*>& GetLevelEntries() const { return m_LevelEntries; }
    const std::map<std::string, ChallengeSection>& GetChallengeSections() const
    {
        return m_ChallengeSections;
    }
    LevelSelector* GetHighlightedEntry() const { return m_HighlightedEntry; }
    LevelSelectorChallenge* GetHighlightedChallengeEntry() const { return m_HighlightedChallengeEntry; }
    Orvane::Layout::CContainerObject* GetListContainer() const { return m_ListContainer; }
    Orvane::Layout::IObject* GetRewardButtonBack() const { return m_RewardButtonBack; }
    LevelRewardsButton* GetRewardButton() const { return m_RewardButton; }
    float GetRewardButtonTimer() const { return m_RewardButtonTimer; }
    Orvane::Layout::IObject* GetRewardPopup() const { return m_RewardPopup; }

private:
    // The token lives as long as the unit; the challenge manager's listeners hold it weakly, so a
    // destroyed unit is never called.
    void AddChallengeListeners();
    void ReleaseChallengeListeners();
    int32_t CurrentLocation() const;
    bool IsShownOrShowing() const { return IsActive() || IsActivating(); }
    void ResetLevelEntries();
    void SettleScroller();
    void StepRewardButton(float dt);
    // Where in the list container a clone of the template goes: at the template, else at the end.
    void InsertIntoList(Orvane::Layout::IObject* host, Orvane::Layout::IObject* templateHost);
    void BuildSection(const std::string& key, ChallengeInfo* challenge, ChallengeSection& section);

    std::map<int32_t, LevelSelector*> m_LevelEntries;
    LevelSelector* m_HighlightedEntry = nullptr;
    LevelSelectorChallenge* m_HighlightedChallengeEntry = nullptr;
    std::vector<Orvane::Layout::IObject*> m_TournamentObjects;
    SmartButton* m_TournamentTab = nullptr;
    SmartButton* m_DailyRaceTab = nullptr;
    Orvane::Layout::CTextObject* m_TitleText = nullptr;
    Orvane::Layout::CContainerObject* m_ListContainer = nullptr;
    Orvane::Layout::IObject* m_RewardButtonBack = nullptr;
    LevelRewardsButton* m_RewardButton = nullptr;
    Orvane::Layout::IObject* m_AppearAnim = nullptr;
    float m_RewardButtonTimer = 0.0f;
    bool m_LocationCompletePending = false;
    int32_t m_FuelSnapshot = 0;
    LevelSelectorChallenge* m_ChallengeTemplate = nullptr;
    ChallengeBanner* m_BannerTemplate = nullptr;
    std::map<std::string, ChallengeSection> m_ChallengeSections;
    Orvane::Layout::IObject* m_RewardPopup = nullptr;
    Orvane::Layout::CTextObject* m_RewardPopupText = nullptr;

    Orvane::UI::InputIds* m_UnitInputIds = nullptr;
    ChallengeManager* m_ChallengeManager = nullptr;
    int32_t m_PhaseListener = 0;
    int32_t m_EndListener = 0;
    std::shared_ptr<LevelSelectionUnit*> m_Life;
};
}
