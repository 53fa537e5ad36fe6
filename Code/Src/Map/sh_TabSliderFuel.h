// The shop's fuel tab: an item of the shop's scroller that shows the player's fuel ("CurrentFuel"), a
// fuel bar ("FuelBar", its first animation posed at fuel / cap), the countdown to the next unit of fuel
// ("UnitTime") or, while unlimited fuel lasts, its time left ("UnlimitedFuelTImeRemaining"), the objects
// tagged by "AdditionalStringProperty" for a full storage, generating fuel and unlimited fuel, and the
// fuel buttons (children named "FuelButton...", each selling the package of its host's
// "AdditionalIntProperty"). The buttons stay disabled until the shop enables them. The layout must give
// "CurrentFuel", "UnitTime" and "UnlimitedFuelTImeRemaining"; a missing one is logged when the layout is
// attached and left out. Main thread only.
#pragma once

#include "Src/UI/Controllers/sh_SliderObject.h"

#include <vector>

namespace Orvane::Layout
{
class CLayout2D;
class CSpineAnimObject;
class CTextObject;
}

namespace Skyhaul
{
class FuelButton;

class TabSliderFuel : public SliderObject
{
public:
    // The layouts' "UI_Control" of the class.
    static constexpr const char* kClassName = "TabSliderFuel";
    static constexpr float kRefreshInterval = 1.0f;

    TabSliderFuel();
    ~TabSliderFuel() override;

    // Refresh.
    void Reset() override;
    // Once a second the timer, and the full refresh unless a fuel button is pressed; a pressed button
    // takes the drawing place of the list's last; then the children in name order.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "TabSliderFuel-"; }
    // The slider object's registration, then the texts (prepared for values), the Spine objects and
    // the tagged groups.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    // The fuel buttons in name order, each given its package and disabled. A child named as a fuel
    // button that is none is logged and left out, as are the missing required texts.
    void OnLayoutAttached() override;
    TabSliderFuel* Clone() const override { return static_cast<TabSliderFuel*>(SliderObject::Clone()); }

    // The slider object's reset, the fuel, the bar and the groups for the player's fuel and
    // unlimited fuel.
    void Refresh();
    // The unlimited-fuel time left while unlimited fuel lasts, else the countdown of the wait-fuel
    // button.
    void RefreshTimer();
    void RefreshAll();
    // The appear animation queued again after its "AutoplayDelay" (0 without one).
    void PlayAppearAnimation();
    void SetButtonsEnabled(bool enabled);
    // Pressed, or counting a hold.
    bool AnyButtonPressed() const;

    // In name order at first; a pressed button trades places with the last.
    const std::vector<FuelButton*>& GetFuelButtons() const { return m_FuelButtons; }

protected:
    SliderObject* CreateEmpty() const override { return new TabSliderFuel; }

private:
    // The sub-layout of the host; null without a scene host.
    Orvane::Layout::CLayout2D* OwnLayout() const;

    std::vector<FuelButton*> m_FuelButtons;
    Orvane::UI::ObjectList m_StorageFullObjects;
    Orvane::UI::ObjectList m_GeneratingFuelObjects;
    Orvane::UI::ObjectList m_UnlimitedFuelObjects;
    Orvane::Layout::CTextObject* m_CurrentFuelText = nullptr;
    Orvane::Layout::CTextObject* m_UnitTimeText = nullptr;
    Orvane::Layout::CTextObject* m_UnlimitedFuelTitleText = nullptr;
    Orvane::Layout::CTextObject* m_UnlimitedFuelBodyText = nullptr;
    Orvane::Layout::CTextObject* m_UnlimitedFuelTimeText = nullptr;
    Orvane::Layout::CSpineAnimObject* m_FuelBar = nullptr;
    Orvane::Layout::CSpineAnimObject* m_AppearAnimation = nullptr;
    float m_RefreshTimer = 0.0f;
    int m_LastShownFuel = -1;
};
}
