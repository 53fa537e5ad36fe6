// Stand-in for the shop's unit: keeps the tab it was asked for and records the request in StandInLog,
// and answers the sales a test sets.
// Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <string>

namespace Skyhaul
{
class ShopMenu : public BaseUnit
{
public:
    ShopMenu();
    ~ShopMenu() override;

    // "Coins", "Gems" and "Fuel" name the shop's sections, another name a control.
    void SelectTab(const char* name);
    const std::string& GetSelectedTab() const { return m_SelectedTab; }
    // Whether a sale of coin or gem packs runs; false until set.
    bool HasCoinsOffer() const;
    bool HasGemsOffer() const;
    static void SetOffers(bool coins, bool gems);
    // Whether one of the shop's offers can be shown now; false until set.
    bool HasShowableOffer() const;
    static void SetShowableOffer(bool showable);

private:
    std::string m_SelectedTab;
};
}
