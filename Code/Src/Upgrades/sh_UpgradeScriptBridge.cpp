// The upgrade script bridge.
#include "Src/Upgrades/sh_UpgradeScriptBridge.h"

namespace Skyhaul
{
void UpgradeScriptBridge::Init() {}

void UpgradeScriptBridge::Release()
{
    m_SouvenirManager = Orvane::LuaObject();
    m_UpgradeHelper = Orvane::LuaObject();
    m_ApparatusParameters = Orvane::LuaObject();
    for (Orvane::LuaObject& function : m_Functions)
        function = Orvane::LuaObject();
}
}
