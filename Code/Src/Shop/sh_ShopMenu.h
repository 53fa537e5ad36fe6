// Stand-in for the shop's unit: keeps the tab it was asked for and records the request in StandInLog,
// and answers the sales a test sets. Offer slides handed over by scripts are held by offer id and the
// queued removals and restorations recorded; the script table is "LuaExposed.Skyhaul::ShopMenu".
// Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>
#include <map>
#include <string>

namespace Skyhaul
{
class OfferSlider;

class ShopMenu : public BaseUnit, public Orvane::LuaExposed<ShopMenu>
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

    // Selected now when active, else kept for the next activation.
    void SetScrollToTabNameOnActivate(const char* tab);
    const std::string& GetScrollToTab() const { return m_ScrollToTab; }
    bool IsOfferSliderAdded(int32_t offerId) const { return m_OfferSliders.count(offerId) != 0; }
    OfferSlider* FindOfferSlider(int32_t offerId) const;
    void AddOfferSlider(int32_t offerId, OfferSlider* slide);
    void RemoveOfferSlider(int32_t offerId);
    void RestoreOfferSlider(int32_t offerId, BaseUnit* unit, const char* controlName);

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    std::string m_SelectedTab;
    std::string m_ScrollToTab;
    std::map<int32_t, OfferSlider*> m_OfferSliders;
};
}
