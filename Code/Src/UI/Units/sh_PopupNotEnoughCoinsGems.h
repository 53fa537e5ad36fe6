// The popup for a price the player lacks both coins and gems for: a pack of each, the shop and its
// sale, claims of finished tasks and achievements, a rewarded video and an exchange of smiles. Main
// thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <memory>

namespace Orvane::Layout
{
class CTextObject;
}

namespace Skyhaul
{
class NotEnoughCurrencySlots;

class PopupNotEnoughCoinsGems : public BaseUnit
{
public:
    PopupNotEnoughCoinsGems();
    ~PopupNotEnoughCoinsGems() override;

    bool Update(float dt) override;
    // The shown buttons and the close button hidden; they come back only with a new layout.
    void Deactivate(bool fade) override;
    // Runs at each activation: the layout is made again each time, so prices, shortfalls and the
    // video are read anew.
    void OnLayoutCreated() override;
    void ReleaseResources(bool flush, bool destroyLayout) override;

    void SetButtonsTriggers();
    void OnWatchAd(Orvane::UI::ActionParameters* parameters);
    void OnClaimSmiles(Orvane::UI::ActionParameters* parameters);

    const NotEnoughCurrencySlots& GetSlots() const { return *m_Slots; }
    // The video button's reward text while a popup of this class has a layout; null otherwise.
    static Orvane::Layout::CTextObject* GetCoinsRewardText() { return s_CoinsRewardText; }

private:
    static Orvane::Layout::CTextObject* s_CoinsRewardText;
    std::unique_ptr<NotEnoughCurrencySlots> m_Slots;
};
}
