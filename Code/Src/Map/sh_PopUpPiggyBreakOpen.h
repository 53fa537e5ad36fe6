// The bought piggy bank opened: the services deliver its contents as events typed "PIGGYBANK-<tier>";
// once gameplay is calm the popup shows the bank, five taps break it, the coins and gems ride out on
// the opening and, when it ends, the event manager credits them and the popup fades out. A bank
// without an opening animation credits at the fifth tap. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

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
class PopUpPiggyBreakOpen : public BaseUnit
{
public:
    static constexpr const char* kUnitId = "Popup_PiggyBreakOpen";
    static constexpr int kPopupId = 51;
    static constexpr const char* kEventPrefix = "PIGGYBANK-";
    static constexpr int32_t kBreakTaps = 5;

    using BaseUnit::GetId;
    using BaseUnit::GetName;

    // Asked by the event manager when piggy-bank events arrive. Takes the events' rewards and asks the
    // dialog manager for the popup, unless it is active, there are no such events or no dialog
    // manager, or a flight is busy (the cart moving, or without one the gameplay flags 0 and 1).
    void TryShow();
    // The received piggy-bank events' rewards and tier taken, five taps set; false without such events.
    bool TakeEvents();
    // The text takes the slot's position, angle, alpha and scale; nothing without the slot.
    static void PlaceTextAtSlot(Orvane::Layout::CTextObject* text, Orvane::CSpineAnimation* bank,
                                const char* slot);
    // The tier after the prefix; 1 for a text that is no positive number.
    static int32_t ParseTier(const std::string& rest);

    void OnLayoutCreated() override;
    void Activate(bool fade) override;
    void Deactivate(bool fade) override;
    bool Update(float dt) override;
    bool ProcessInput(Orvane::CMappedInput& input) override;
    // Forgets the layout's objects before they go.
    void DestroyLayout() override;

    int32_t GetTier() const { return m_Tier; }
    int32_t GetBreakTapsLeft() const { return m_BreakTapsLeft; }
    int32_t GetRewardCoins() const { return m_RewardCoins; }
    int32_t GetRewardGems() const { return m_RewardGems; }
    float GetOpenTime() const { return m_OpenTime; }

private:
    void BindObjects();
    Orvane::Layout::CSoundObject* Sound(const std::string& id) const;
    std::string IdleSoundId() const;
    void Tap();
    // Hands this tier's events to the event manager and fades the popup out.
    void FinishOpening();

    int32_t m_Tier = 1;
    int32_t m_BreakTapsLeft = 0;
    float m_OpenTime = 0.0f;
    int32_t m_RewardCoins = 0;
    int32_t m_RewardGems = 0;
    float m_IdleSoundTime = 0.0f;
    float m_IdleSoundPeriod = 0.0f;
    Orvane::Layout::CSpineAnimObject* m_Piggy = nullptr;
    Orvane::Layout::CTextObject* m_TextCoins = nullptr;
    Orvane::Layout::CTextObject* m_TextGems = nullptr;
    std::map<std::string, Orvane::Layout::CSoundObject*> m_SoundObjects;
};
}
