// The offer manager's stand-in.
#include "Src/Offers/sh_OfferManager.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
namespace
{
OfferManager* g_OfferManagerInstance = nullptr;
}

OfferManager::OfferManager()
{
    StandInLog::Record("OfferManager::OfferManager()");
}

OfferManager::~OfferManager()
{
    StandInLog::Record("OfferManager::~OfferManager()");
    if (g_OfferManagerInstance == this)
        g_OfferManagerInstance = nullptr;
}

OfferManager* OfferManager::GetInstance()
{
    return g_OfferManagerInstance;
}

void OfferManager::SetInstance(OfferManager* instance)
{
    g_OfferManagerInstance = instance;
}

void OfferManager::Init()
{
    StandInLog::Record("OfferManager::Init()");
}

void OfferManager::Update(float dt)
{
    StandInLog::Record(StandInCall("OfferManager::Update", dt));
}

void OfferManager::Detach()
{
    StandInLog::Record("OfferManager::Detach()");
}
}
