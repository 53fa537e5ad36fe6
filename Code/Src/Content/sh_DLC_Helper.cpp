// The content-download helper's stand-in.
#include "Src/Content/sh_DLC_Helper.h"

#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
namespace
{
DLC_Helper* g_DLC_Helper = nullptr;
}

DLC_Helper::~DLC_Helper()
{
    if (g_DLC_Helper == this)
        g_DLC_Helper = nullptr;
}

DLC_Helper* DLC_Helper::GetInstance()
{
    return g_DLC_Helper;
}

void DLC_Helper::SetInstance(DLC_Helper* instance)
{
    g_DLC_Helper = instance;
}

void DLC_Helper::CheckDownloadParseGameConfig()
{
    StandInLog::Record("DLC_Helper::CheckDownloadParseGameConfig()");
    m_GameConfigLoaded = false;
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->RequestGameConfig();
}
}
