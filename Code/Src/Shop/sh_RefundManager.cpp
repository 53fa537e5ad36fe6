// The refund manager's stand-in.
#include "Src/Shop/sh_RefundManager.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
RefundManager::RefundManager()
{
    StandInLog::Record("RefundManager::RefundManager()");
}

RefundManager::~RefundManager()
{
    StandInLog::Record("RefundManager::~RefundManager()");
}

void RefundManager::Init()
{
    StandInLog::Record("RefundManager::Init()");
}

void RefundManager::Update(float dt)
{
    StandInLog::Record(StandInCall("RefundManager::Update", dt));
}
}
