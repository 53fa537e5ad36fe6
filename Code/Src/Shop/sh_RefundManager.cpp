// The refund manager's stand-in.
#include "Src/Shop/sh_RefundManager.h"

#include "Nimbrel/Context/ComplexEvent.h"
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

void RefundManager::OnEventAdded(const Nimbrel::Context::ComplexEvent* event)
{
    StandInLog::Record(StandInCall("RefundManager::OnEventAdded", event ? event->GetEid() : "null"));
}

void RefundManager::OnEventUpdated(const Nimbrel::Context::ComplexEvent* event)
{
    StandInLog::Record(StandInCall("RefundManager::OnEventUpdated", event ? event->GetEid() : "null"));
}

void RefundManager::OnEventRemoved(const Nimbrel::Context::ComplexEvent* event)
{
    StandInLog::Record(StandInCall("RefundManager::OnEventRemoved", event ? event->GetEid() : "null"));
}
}
