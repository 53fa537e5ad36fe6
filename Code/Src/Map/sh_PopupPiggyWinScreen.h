// The piggy-bank popup over the win screen ("PiggyWinScreen", popup 50, an overlay): it shows the bank,
// lets the level's new stars fly into it, fills the bar from the old to the new share, counts the coins
// and gems the bank now holds, pops the bank when the stars take it to half capacity, and sells it
// through the main popup's purchase. A full bank shows by the offer's "winPopupTriggerWhenFull" rule
// (1: once a day per tier, 2: once per session, other values: always). The bank's model is
// PopupPiggyBankMain's; this popup keeps its own copies of the values it animates. Stars still on
// their way when it closes reach the counter then. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>
#include <map>
#include <string>

namespace Orvane::Layout
{
class CSoundObject;
class CSpineAnimObject;
class CTextObject;
}

namespace Skyhaul
{
class PopupPiggyWinScreen : public BaseUnit, public EventHandler
{
public:
    static constexpr const char* kUnitId = "PiggyWinScreen";
    static constexpr const char* kHandlerName = "PiggyBankWin";
    static constexpr int kPopupId = 50;
    static constexpr const char* kTimestampKey = "PiggyWinTimestamp%i";
    static constexpr const char* kSessionKey = "PiggyWinSID";
    // Rule 1 shows a full bank at most once in this many server seconds per tier.
    static constexpr uint64_t kTimestampPeriod = 86400;

    // Registers the handler and subscribes to "OFFER_REMOVED", "CountersUpdated" and
    // "INNAPP_DATA_UPDATED".
    PopupPiggyWinScreen();
    ~PopupPiggyWinScreen() override;

    using BaseUnit::GetId;
    using BaseUnit::GetName;

    // The win screen's piggy step: the level's new stars, its star layout (3 stars or 1 medal) and how
    // long its stars fly to the HUD, after which the bank's stars start. Recorded, then
    // TryShowAfterLevel.
    void ShowProgress(int32_t newStars, int32_t kind, float starToHudSpan);
    // Shows the popup when the bank is available for this level type and either stars were earned or
    // the bank is full and its rule allows; plans the stars a bank that is not full takes.
    void TryShowAfterLevel(int32_t earned, float startDelay);
    // The stars the bank takes of the earned ones become the pending stars.
    void PlanStars(int32_t earned);
    // Adds the stars to the progress counter through the main popup's model and takes its values.
    void CommitStars(int32_t stars);
    // The main popup's progress and shown coins and gems, when it exists.
    void SyncFromMainPopup();
    // The progress counter; 1 without player data.
    int32_t ReadProgress();
    void UpdateView();

    int32_t GetCoinsValue() const { return m_ShownCoins; }
    int32_t GetGemsValue() const { return m_ShownGems; }
    int32_t GetPendingStars() const { return m_PendingStars; }
    bool HasPendingStars() const { return m_HasPendingStars; }
    bool CrossesHalf() const { return m_CrossesHalf; }
    float GetFillStartTime() const { return m_FillStartTime; }

    // What the win screen handed last, and how often.
    int32_t GetShownNewStars() const { return m_NewStars; }
    int32_t GetShownKind() const { return m_Kind; }
    float GetShownStarToHudSpan() const { return m_StarToHudSpan; }
    int32_t GetShowCount() const { return m_ShowCount; }

    bool Update(float dt) override;
    void Activate(bool fade) override;
    void Deactivate(bool fade) override;
    void OnLayoutCreated() override;
    // Forgets the layout's objects and controls before they go.
    void DestroyLayout() override;
    // "OFFER_REMOVED" of the bank's offer, "CountersUpdated" with a new tier and "INNAPP_DATA_UPDATED".
    // Always non-zero: the dispatch goes on.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

private:
    // The purchase goes through the main popup, which keeps the answer's state.
    void Buy(Orvane::UI::ActionParameters* parameters);
    // Whether a full bank shows now by the offer's rule; the rule's cached key is written when it does.
    bool FullBankRuleAllows(int32_t rule) const;
    void BindLayoutObject(Orvane::Layout::IObject* object, const char* id);
    void CollectSoundAndTierObjects();
    Orvane::Layout::CSoundObject* Sound(const std::string& id) const;
    int32_t ReadCapacity() const;
    void StartFill();
    void PlayMiniPop();
    void HideSelf();

    int32_t m_Tier = 1;
    int32_t m_Progress = 0;
    int32_t m_ShownCoins = 0;
    int32_t m_ShownGems = 0;
    int32_t m_PendingStars = 0;
    bool m_HasPendingStars = false;
    bool m_CrossesHalf = false;
    float m_StartDelay = 0.0f;
    float m_FillStartTime = 0.0f;
    float m_BarSoundTime = 0.0f;
    float m_StarsSoundTime = 0.0f;
    float m_IdleSoundTime = 0.0f;
    float m_IdleSoundPeriod = 0.0f;
    std::string m_StarsSoundName;
    std::map<std::string, Orvane::Layout::CSoundObject*> m_SoundObjects;
    std::map<int32_t, Orvane::Layout::IObject*> m_TierObjects;
    Orvane::Layout::CTextObject* m_PriceText = nullptr;
    Orvane::Layout::CTextObject* m_StarGoal = nullptr;
    Orvane::Layout::IObject* m_TextFull = nullptr;
    Orvane::Layout::CSpineAnimObject* m_Piggy = nullptr;
    Orvane::Layout::CSpineAnimObject* m_Fill = nullptr;
    Orvane::Layout::CSpineAnimObject* m_StarsToHud = nullptr;
    Orvane::UI::Control* m_PurchaseButton = nullptr;

    int32_t m_NewStars = 0;
    int32_t m_Kind = 0;
    float m_StarToHudSpan = 0.0f;
    int32_t m_ShowCount = 0;
};
}
