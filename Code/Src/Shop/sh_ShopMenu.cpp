// The shop unit's stand-in.
#include "Src/Shop/sh_ShopMenu.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
ShopMenu::ShopMenu() = default;
ShopMenu::~ShopMenu() = default;

void ShopMenu::SelectTab(const char* name)
{
    m_SelectedTab = name ? name : "";
    StandInLog::Record(StandInCall("ShopMenu::SelectTab", m_SelectedTab));
}
}
