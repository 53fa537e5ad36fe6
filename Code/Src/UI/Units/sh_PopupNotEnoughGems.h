// The popup that offers ways to get the gems the player lacks: packs by price tier or by the
// shortfall, the shop, its sale, and an exchange of smiles for gems. Main thread only.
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

class PopupNotEnoughGems : public BaseUnit
{
public:
    PopupNotEnoughGems();
    ~PopupNotEnoughGems() override;

    bool Update(float dt) override;
    // The shown buttons and the close button hidden; they come back only with a new layout.
    void Deactivate(bool fade) override;
    // Runs at each activation: the layout is made again each time, so prices, shortfalls and the
    // video are read anew.
    void OnLayoutCreated() override;
    void ReleaseResources(bool flush, bool destroyLayout) override;

    void SetButtonsTriggers();
    void OnClaimSmiles(Orvane::UI::ActionParameters* parameters);

    const NotEnoughCurrencySlots& GetSlots() const { return *m_Slots; }

private:
    std::unique_ptr<NotEnoughCurrencySlots> m_Slots;
};
}
