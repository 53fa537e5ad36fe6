// A shop tab of in-app packs, the coins tab ("CoinsTab") or the gems tab ("GemsTab") by its host's
// "UI_ObjectID": an item whose purchase buttons (children named "BuyInAppButton...") sell the packs of
// its currency, most expensive first, and which appears with a Spine animation ("AppearAnimation",
// started after its "AutoplayDelay") and a sound ("AutoplaySound") that starts with it. The buttons
// take input only while no purchase is in progress. A host without an id is refused: the tab logs it
// once and fills no buttons. Main thread only.
#pragma once

#include "Src/UI/Controllers/sh_SliderObject.h"

#include <vector>

namespace Orvane::Layout
{
class CSoundObject;
class CSpineAnimObject;
}

namespace Skyhaul
{
class BuyInApp;

class TabSlider : public SliderObject
{
public:
    enum TabKind
    {
        TabCoins = 0,
        TabGems = 1,
    };

    TabSlider();
    ~TabSlider() override;

    // The slider object's reset; the purchase buttons left without a pack stay hidden, although their
    // hosts are among the item's always-on objects.
    void Reset() override;
    // The sound when its delay has passed, the buttons' enabling, then the children in name order.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "TabSlider-"; }
    // The slider object's registration, then the appear animation, its delay and the sound.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    // The tab kind from the host's id; the purchase buttons in name order, disabled. A child named as a
    // purchase button that is none is logged and left out.
    void OnLayoutAttached() override;

    // The server manager's products of the tab's category by price, highest first (equal prices in the
    // list's order); each that gives the tab's currency goes to the next button, with the pictures from
    // 6 down. Buttons left over are hidden, products left over dropped; then the item resets.
    void FillProducts();
    // The appear animation queued again after its delay, and its sound with it.
    void RestartAppearAnimation();
    // Every purchase button writes its amount again (a language change).
    void RefreshBuyButtons();

    int GetTabKind() const { return m_TabKind; }
    const std::vector<BuyInApp*>& GetBuyButtons() const { return m_BuyButtons; }

protected:
    SliderObject* CreateEmpty() const override { return new TabSlider; }

private:
    int m_TabKind = TabCoins;
    bool m_Refused = false;
    Orvane::Layout::CSpineAnimObject* m_AppearAnimation = nullptr;
    Orvane::Layout::CSoundObject* m_AutoplaySound = nullptr;
    std::vector<BuyInApp*> m_BuyButtons;
    float m_AutoplayDelay = 0.0f;
    float m_Elapsed = 0.0f;
    // Clear at first, so that the layout's own first appearance gets its sound too.
    bool m_SoundPlayed = false;
};
}
