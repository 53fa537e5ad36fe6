// The screen that closes a won or lost level. The gameplay manager tells it the level's result; each
// activation builds a timed results sequence out of the layout's parts, named by their "WinScreenPart"
// and delayed by their "AutoplayDelay": money flowing into the reached stars, their fills and pops, the
// reward boxes counting their coins, the new stars flying into the HUD's star counter, the reward
// panels, the partial fill of the next star with its score target, the ribbon and the result sound.
// The flying parts draw on a layer of their own above the HUD. Leaving pays what the sequence has not
// credited yet (sh_WinScreen_Rewards.cpp). Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvane
{
class CLayout2DRenderer;
class CRenderNode;
namespace Layout
{
class CLayout2D;
class CTextObject;
}
}

namespace Skyhaul
{
class WinScreen : public BaseUnit, public EventHandler
{
public:
    // Currency (0 coins, 1 gems, 2 fuel) to amount.
    using Reward = std::map<int32_t, int32_t>;
    using ObjectMap = std::map<std::string, Orvane::Layout::IObject*>;
    using IndexedObjects = std::map<int32_t, Orvane::Layout::IObject*>;

    static constexpr const char* kUnitId = "WinScreen";
    static constexpr const char* kHandlerName = "WinScreen";
    static constexpr const char* kDoubleCoinsOfferType = "offer_video_level_double_coins";
    static constexpr const char* kInterstitialPlacement = "OnLevelEnd_interstitial";
    static constexpr const char* kRateAppUnit = "Popup_RateApp";
    static constexpr const char* kPartProperty = "WinScreenPart";
    static constexpr const char* kDelayProperty = "AutoplayDelay";
    static constexpr const char* kHudNodeName = "WinScreenAnimHudNode";
    static constexpr const char* kPiggyUnit = "PiggyWinScreen";
    static constexpr const char* kStarSource = "level_earnings";
    static constexpr const char* kBonusSource = "level_bonus";
    static constexpr int32_t kThreeStars = 3;
    static constexpr int32_t kMedal = 1;
    static constexpr int32_t kResultSoundGroup = 16;
    // Next-star fills closer than this to empty or full are drawn at it, so they read as partial.
    static constexpr float kLeastFill = 0.15f;
    static constexpr float kMostFill = 0.9f;
    // A box's count starts this long after its pop.
    static constexpr float kBoxTextDelay = 0.45f;

    struct VisibilityEntry
    {
        float delay;
        Orvane::Layout::IObject* object;
        bool visible;
    };
    struct FillEntry
    {
        float time;
        float end;
        std::string animation;
        Orvane::Layout::CSpineAnimObject* object;
    };
    struct AttachmentEntry
    {
        Orvane::Layout::IObject* object;
        Orvane::CSpineAnimation* animation;
    };
    struct StarAwardEntry
    {
        float delay;
        int32_t kind;
    };
    struct SoundEntry
    {
        Orvane::Layout::CSoundObject* sound;
        float delay;
    };

    WinScreen();
    ~WinScreen() override;

    using BaseUnit::GetId;
    using BaseUnit::GetName;

    bool Update(float dt) override;
    void Activate(bool fade) override;
    // Pays what the sequence has not credited yet.
    void Deactivate(bool fade) override;
    void OnLayoutCreated() override;
    // The dialog manager answers the back button with the next button's action.
    void OnBack() override {}
    // The result is forgotten with the layer: it must be set again before the next showing.
    void ReleaseResources(bool flush, bool destroyLayout) override;

    // At level start, with the player's smiles total then; nothing reads it back but the tests.
    void StoreSmilesAtLevelStart();
    int32_t GetSmilesAtLevelStart() const { return m_SmilesAtLevelStart; }

    // At each level's end, in this order: the level, the score, the smiles, the result (first with no
    // stars, again once a threshold was reached) and each new star's reward.
    void SetLevel(int32_t level);
    // Level coins and total coins become the score times the location's coin multiplier, rounded down;
    // nothing without a location.
    void SetScore(int32_t score);
    void SetSmiles(int32_t smiles) { m_Smiles = smiles; }
    void SetResult(int32_t stars, int32_t kind, int32_t newStars);
    // Its coins join the total coins; an empty reward is ignored.
    void AddStarRewards(int32_t star, const Reward& rewards);

    int32_t GetKind() const { return m_Kind; }
    int32_t GetMaxStars() const { return m_Kind; }
    int32_t GetLevelCoins() const { return m_LevelCoins; }
    int32_t GetStarsToAward() const { return m_StarsToAward; }
    int32_t GetTotalCoins() const { return m_TotalCoins; }
    int32_t GetStars() const { return m_Stars; }
    int32_t GetNewStars() const { return m_NewStars; }
    int32_t GetScore() const { return m_Score; }
    int32_t GetSmiles() const { return m_Smiles; }
    int32_t GetLevel() const { return m_Level; }
    bool IsDoubled() const { return m_Doubled; }
    // Star index (0 to 2) to its reward.
    const std::map<int32_t, Reward>& GetStarRewards() const { return m_StarRewards; }

    float GetHudTimer() const { return m_HudTimer; }
    float GetPiggyTimer() const { return m_PiggyTimer; }
    float GetStarToHudSpan() const { return m_StarToHudSpan; }
    float GetDoubleTimer() const { return m_DoubleTimer; }
    const std::deque<VisibilityEntry>& GetVisibilityList() const { return m_VisibilityList; }
    const std::deque<FillEntry>& GetFillList() const { return m_FillList; }
    const std::deque<StarAwardEntry>& GetStarAwardList() const { return m_StarAwardList; }
    const std::deque<SoundEntry>& GetSoundList() const { return m_SoundList; }

    // The registry of the layout's parts.
    const ObjectMap& GetDummies() const { return m_Dummies; }
    Orvane::Layout::IObject* FindIndexed(const char* format, int32_t index) const;
    Orvane::Layout::CLayout2D* GetHudEffectsLayout() const { return m_HudLayout.get(); }
    Orvane::CRenderNode* GetHudEffectsNode() const { return m_HudNode.get(); }

    // The share of the way from the last reached star's threshold to the next one the score has made,
    // drawn no closer to empty or full than the partial-fill bounds; 0 for equal thresholds.
    static float NextStarFill(int32_t score, int32_t previous, int32_t next);

    // "VideoAdClose": the forced interstitial leads on, the rewarded video doubles the coins. The event
    // always goes on to other handlers.
    int32_t HandleEvent(const Orvane::CEvent& event) override;
    void OnVideoOpenFailed();
    // The unit action "VideoAd".
    void OnDoubleCoinsVideo(Orvane::UI::ActionParameters* parameters);
    // The next buttons' action.
    void OnNext(Orvane::UI::ActionParameters* parameters);

    // What the rating prompt depends on; times in milliseconds.
    struct RatePromptState
    {
        int32_t stars;
        int32_t level;
        uint32_t count;
        int64_t now;
        int64_t last;
        int64_t first;
        int64_t play;
        int32_t starTotal;
        // Locations in progress or completed whose highest played level is at least 40.
        int32_t advancedLocations;
    };
    static bool IsRatePromptDue(const RatePromptState& state);
    RatePromptState GetRatePromptState() const;
    // Unless the one double-coins offer forbids it after a doubling.
    bool IsForcedInterstitialAllowed() const;

    // The double-coins video can be offered: an offer of its type held for this player, coins not
    // doubled yet and a video ready.
    bool IsDoubleCoinsOfferAvailable() const;
    // The reward texts, the closed boxes and which next button is offered.
    void RefreshRewards();

    // The time the pop of box b ends, counting the amount up in its text; start when it cannot pop.
    float PopRewardBox(int32_t box, int32_t amount, float start);

private:
    // A layout name with one integer conversion filled in, as "Dummy%d" with 2 gives "Dummy2".
    static std::string IndexedName(const char* format, int32_t index);
    // Null when the map has no object of that name.
    static Orvane::Layout::IObject* FindObject(const ObjectMap& objects, const std::string& name);
    // The star index (0 to 2) of the i-th new star (from 1): new stars follow the stored best, so a
    // replay that adds the third star to two pays and shows the third star's reward.
    int32_t NewStarIndex(int32_t i) const { return std::max(m_Stars - m_NewStars, 0) + i - 1; }
    void ClearRegistry();
    void RegisterPart(Orvane::Layout::IObject* object, const char* part);
    void RegisterRewardPanels();
    void BindRewardTexts();
    void CreateHudLayer();
    void DestroyHudLayer();
    void RunSequence();
    // Steps of the sequence; each returns nothing and adds to the lists.
    void HideResultObjects();
    void PlayReachedStars(float& money, float& popStart, float& popLength, float sums[4]);
    void PlayNextStar(float& money, float& popStart, float sums[4]);
    float PlayRewardBoxes(float base);
    void PlayStarFlights(float start);
    void PlaceRewardPanels(float start);
    void PlayRibbon();
    void ShowResult();
    void UpdateAttachments();
    void ClearLists();

    void QueueAnimation(Orvane::Layout::IObject* object, const char* animation, float delay);
    void QueueVisibility(Orvane::Layout::IObject* object, float delay, bool visible);
    void QueueSound(Orvane::Layout::IObject* object, float delay);
    // Sound sum plus the sound's own delay: where it plays. Unknown sounds keep the sum.
    float QueueSummedSound(const char* format, int32_t index, float& sum, float offset);
    float DurationOf(Orvane::Layout::IObject* object, const char* animation) const;

    // The level end's bookkeeping; the rewards part.
    void RecordLevelEnd();
    void BindNextButtons();
    void Finish(Orvane::UI::ActionParameters* parameters);
    void PayOut();
    void AddPiggyProgress();

    Orvane::Layout::IObject* m_LevelText = nullptr;
    std::vector<Orvane::Layout::IObject*> m_Completed;
    std::vector<Orvane::Layout::IObject*> m_Failed;
    Orvane::Layout::IObject* m_SoundCompleted = nullptr;
    Orvane::Layout::IObject* m_SoundFailed = nullptr;
    ObjectMap m_OfferGroup;
    ObjectMap m_NextGroup;
    Orvane::Layout::IObject* m_Medal = nullptr;
    Orvane::Layout::IObject* m_MedalEmpty = nullptr;
    Orvane::Layout::IObject* m_PanelTemplate = nullptr;
    ObjectMap m_RewardInfo;
    ObjectMap m_ScoreTargets;
    Orvane::Layout::CTextObject* m_ScoreTargetText = nullptr;
    ObjectMap m_Dummies;
    // Format ("WinStar%d" ...) to its objects by 0-based index (stars) or by index (the rest).
    std::map<std::string, IndexedObjects> m_Indexed;
    Orvane::Layout::IObject* m_Ribbon = nullptr;
    // The next buttons' own targets, which the rating prompt's mark replaces.
    std::map<std::string, std::string> m_NextTargets;
    // Objects moved onto the HUD-effects layer, in their order.
    std::vector<Orvane::Layout::IObject*> m_HudObjects;

    std::unique_ptr<Orvane::Layout::CLayout2D> m_HudLayout;
    std::unique_ptr<Orvane::CLayout2DRenderer> m_HudRenderer;
    std::unique_ptr<Orvane::CRenderNode> m_HudNode;

    int32_t m_Kind = kThreeStars;
    int32_t m_LevelCoins = 0;
    int32_t m_StarsToAward = 0;
    int32_t m_TotalCoins = 0;
    int32_t m_Stars = 0;
    int32_t m_NewStars = 0;
    int32_t m_Score = 0;
    int32_t m_SmilesAtLevelStart = 0;
    int32_t m_Smiles = 0;
    int32_t m_Level = 1;
    bool m_PlayResultSound = false;
    bool m_FirstShow = true;
    bool m_Doubled = false;
    bool m_DoubledPopDone = false;
    std::map<int32_t, Reward> m_StarRewards;

    float m_HudTimer = 0.0f;
    float m_PiggyTimer = 0.0f;
    float m_StarToHudSpan = 0.0f;
    float m_DoubleTimer = 0.0f;

    std::deque<VisibilityEntry> m_VisibilityList;
    std::deque<FillEntry> m_FillList;
    std::deque<AttachmentEntry> m_AttachmentList;
    std::deque<StarAwardEntry> m_StarAwardList;
    std::deque<SoundEntry> m_SoundList;
};
}
