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
