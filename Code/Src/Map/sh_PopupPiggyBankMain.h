// The piggy bank: a savings box the game services sell as an offer ("typeName" "offer_piggy_bank"). The
// stars of the levels fill it up to the offer's capacity ("stars"); from half capacity on the player can
// buy the current tier's product and gets the share of the tier's coins and gems the stars have earned.
// The class is both the bank's model (class-wide operations over the offer's data and the player's
// counters "PiggyBankTier" and "PiggyBankProgress") and the main popup "Popup_PiggyBankMain", which
// shows the fill, the contents, the price and the purchase button, and opens by itself after the start
// screen by the rule the tier's offer data sets. An offer without a capacity of at least 1 makes the
// bank unavailable. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Orvane::Layout
{
class CSoundObject;
class CSpineAnimObject;
class CTextObject;
}

namespace Skyhaul
{
class DialogManager;

// The value "session_id" of the value store's group "Events", which the game-services bridge raises at
// each session start; 0 when absent.
int32_t GetSessionNumber();

class PopupPiggyBankMain : public BaseUnit, public EventHandler
{
public:
    static constexpr const char* kUnitId = "Popup_PiggyBankMain";
    static constexpr const char* kHandlerName = "PiggyBankMain";
    static constexpr int kPopupId = 37;
    static constexpr const char* kOfferType = "offer_piggy_bank";
    static constexpr const char* kTierCounter = "PiggyBankTier";
    static constexpr const char* kProgressCounter = "PiggyBankProgress";
    static constexpr const char* kOnceKey = "PiggyMainOnce%i";
    static constexpr const char* kTimestampKey = "PiggyMainTimestamp%i";
    static constexpr const char* kSessionKey = "PiggyMainSID";
    // Rule 2 opens the popup at most once in this many server seconds.
    static constexpr uint64_t kTimestampPeriod = 86400;

    // Registers the handler and subscribes to "DeactivatedUnit", "OFFER_REMOVED", "CountersUpdated" and
    // "INNAPP_DATA_UPDATED".
    PopupPiggyBankMain();
    ~PopupPiggyBankMain() override;

    using BaseUnit::GetId;
    using BaseUnit::GetName;

    // The model. The smallest id of the active offers of the bank's type; -1 without one or without an
    // offer manager.
    static int32_t GetPiggyBankOfferId();
    // The player data and the offer manager exist, the bank's offer is active and not finished (step
    // -1), the tier counter (1 when absent) is not above "maxTier" and the capacity is at least 1.
    static bool IsPiggyBankAvailable();
    // The boolean "supportedLevelTypes"/<type> of the offer: type 1 for a challenge level, else 0.
    static bool IsLevelTypeSupported();
    // Adds the earned stars to the progress up to the capacity: earned becomes the stars taken and
    // progress the new progress. False, with nothing changed, when the bank is unavailable, the level
    // type does not fill it or it is full already. The caller stores the progress when it keeps it.
    static bool AddStars(int32_t& progress, int32_t& earned);
    // The price text of the tier's product; "" without a product or a "sku".
    static const char* GetTierPriceText(int32_t tier);
    // The offers whose missing capacity was logged are forgotten, so the next check logs again; for tests.
    static void ForgetCapacityReports();

    // The unit. Reads the tier, its contents, the capacity, the progress and "value_display"; false
    // when the bank is unavailable or the tier is above "maxTier".
    bool RefreshData();
    // Each reads the progress counter first.
    bool IsHalfFull();
    bool IsFull();
    // The share of the tier's coins and gems the progress has earned, rounded half away from zero.
    int32_t GetShownCoins() const;
    int32_t GetShownGems() const;
    // After the start screen, in the map state: opens the popup when the tier's trigger rule allows.
    // True when the popup was asked for, whether or not the dialog manager took it.
    bool TryAutoOpen();
    // Starts the purchase of the current tier's product through "purchase-offer"; the action "Submit".
    void InitBuy(Orvane::UI::ActionParameters* parameters = nullptr);
    void UpdateView();

    bool Update(float dt) override;
    void Activate(bool fade) override;
    void Deactivate(bool fade) override;
    void OnLayoutCreated() override;
    // Forgets the layout's objects and controls before they go.
    void DestroyLayout() override;
    // "DeactivatedUnit" of the start screen, "OFFER_REMOVED" of the bank's offer, "CountersUpdated" and
    // "INNAPP_DATA_UPDATED". Always non-zero: the dispatch goes on.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    int32_t GetTier() const { return m_Tier; }
    int32_t GetProgress() const { return m_Progress; }
    int32_t GetCapacity() const { return m_Capacity; }

    // The bank's looks "Piggy_T1" to "Piggy_T3" among the layout root's objects, by tier.
    static std::map<int32_t, Orvane::Layout::IObject*>
    FindTierObjects(const Orvane::Layout::CLayout2D* layout);

private:
    // "tiers/<tier>", where the offer's data keeps the tier's values.
    static std::string TierPath(int32_t tier);
    // The answer of "purchase-offer".
    void OnPurchaseAnswer(bool success, const nlohmann::json& data);
    void BindLayoutObject(Orvane::Layout::IObject* object, const char* id);
    // The sound and tier objects, which deactivation forgets while a kept layout stays.
    void CollectSoundAndTierObjects();
    Orvane::Layout::CSoundObject* Sound(const char* id) const;
    void StartTimer();
    void HideSelf(const char* name);

    int32_t m_Tier = 1;
    int32_t m_TierCoins = 0;
    int32_t m_TierGems = 0;
    int32_t m_Progress = 0;
    int32_t m_Capacity = 0;
    int32_t m_ValueDisplay = -1;
    float m_BarSoundTime = 0.0f;
    float m_IdleSoundTime = 0.0f;
    float m_IdleSoundPeriod = 0.0f;
    Orvane::Layout::CSoundObject* m_CurrentIdleSound = nullptr;
    std::string m_Sku;
    std::map<std::string, Orvane::Layout::CSoundObject*> m_SoundObjects;
    std::map<int32_t, Orvane::Layout::IObject*> m_TierObjects;
    Orvane::Layout::CTextObject* m_TextStars = nullptr;
    Orvane::Layout::CTextObject* m_StarReqMin = nullptr;
    Orvane::Layout::CTextObject* m_PriceText = nullptr;
    Orvane::Layout::CTextObject* m_PiggyValue = nullptr;
    Orvane::Layout::CSpineAnimObject* m_Piggy = nullptr;
    Orvane::Layout::CSpineAnimObject* m_Fill = nullptr;
    Orvane::Layout::IObject* m_TextFull = nullptr;
    Orvane::UI::Control* m_PurchaseButton = nullptr;
    Orvane::UI::Control* m_Timer = nullptr;
    DialogManager* m_Dialogs = nullptr;
    // The purchase answer's callback holds it weakly: the bridge may answer after the unit is gone.
    std::shared_ptr<PopupPiggyBankMain*> m_Self;
};
}
