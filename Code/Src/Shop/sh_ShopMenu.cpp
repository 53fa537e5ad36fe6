// The shop unit's stand-in.
#include "Src/Shop/sh_ShopMenu.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
namespace
{
struct ShopMenuAnswers
{
    bool coins = false;
    bool gems = false;
    bool showable = false;
};

ShopMenuAnswers& ShopMenuScript()
{
    static ShopMenuAnswers answers;
    return answers;
}
}

ShopMenu::ShopMenu() = default;
ShopMenu::~ShopMenu() = default;

void ShopMenu::SelectTab(const char* name)
{
    m_SelectedTab = name ? name : "";
    StandInLog::Record(StandInCall("ShopMenu::SelectTab", m_SelectedTab));
}

bool ShopMenu::HasCoinsOffer() const
{
    return ShopMenuScript().coins;
}

bool ShopMenu::HasGemsOffer() const
{
    return ShopMenuScript().gems;
}

void ShopMenu::SetOffers(bool coins, bool gems)
{
    ShopMenuScript().coins = coins;
    ShopMenuScript().gems = gems;
}

bool ShopMenu::HasShowableOffer() const
{
    return ShopMenuScript().showable;
}

void ShopMenu::SetShowableOffer(bool showable)
{
    ShopMenuScript().showable = showable;
}
}

namespace Skyhaul
{
void ShopMenu::SetScrollToTabNameOnActivate(const char* tab)
{
    m_ScrollToTab = tab ? tab : "";
    StandInLog::Record(StandInCall("ShopMenu::SetScrollToTabNameOnActivate", m_ScrollToTab));
    if (IsActive())
        SelectTab(m_ScrollToTab.c_str());
}

OfferSlider* ShopMenu::FindOfferSlider(int32_t offerId) const
{
    const auto found = m_OfferSliders.find(offerId);
    return found != m_OfferSliders.end() ? found->second : nullptr;
}

void ShopMenu::AddOfferSlider(int32_t offerId, OfferSlider* slide)
{
    m_OfferSliders[offerId] = slide;
    StandInLog::Record(StandInCall("ShopMenu::AddOfferSlider", offerId));
}

void ShopMenu::RemoveOfferSlider(int32_t offerId)
{
    StandInLog::Record(StandInCall("ShopMenu::RemoveOfferSlider", offerId));
}

void ShopMenu::RestoreOfferSlider(int32_t offerId, BaseUnit* unit, const char* controlName)
{
    StandInLog::Record(StandInCall("ShopMenu::RestoreOfferSlider", offerId, unit ? unit->GetId() : nullptr, controlName));
}
}
