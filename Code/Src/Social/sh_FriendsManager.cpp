// The friends manager's stand-in.
#include "Src/Social/sh_FriendsManager.h"

#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
FriendsManager::FriendsManager()
{
    StandInLog::Record("FriendsManager::FriendsManager()");
}

FriendsManager::~FriendsManager()
{
    StandInLog::Record("FriendsManager::~FriendsManager()");
}

void FriendsManager::Init()
{
    StandInLog::Record("FriendsManager::Init()");
}
}
