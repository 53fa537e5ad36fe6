// The popup that announces a bought unlimited-fuel period with its hours and, when the player
// confirms, asks the game services to start it. The bought-unlimited-fuel notice opens it. Main
// thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <memory>

namespace Skyhaul
{
class PopupUnlimitedFuel : public BaseUnit
{
public:
    static constexpr const char* kUnitId = "Popup_UnlimitedFuel";

    PopupUnlimitedFuel();
    ~PopupUnlimitedFuel() override;

    void Activate(bool fade) override;
    // "Submit": the popup stays until the game services answer, either way.
    void OnHide(Orvane::UI::ActionParameters* parameters);

private:
    // Held while the answer is awaited; it goes with the popup, and a later answer then calls nothing.
    std::shared_ptr<void> m_UnlimitedFuelAnswer;
};
}
