// The video-ads manager's stand-in.
#include "Src/Ads/sh_VideoAdsManager.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
VideoAdsManager::VideoAdsManager(adsystem::Communicator* communicator, const adsystem::Parameters& parameters,
                                 adsystem::Events* events)
{
    StandInLog::Record(StandInCall("VideoAdsManager::VideoAdsManager", communicator ? "communicator" : "null",
                                   adsystem::FormatParameters(parameters), events ? "events" : "null"));
}

VideoAdsManager::~VideoAdsManager()
{
    StandInLog::Record("VideoAdsManager::~VideoAdsManager()");
}

void VideoAdsManager::Init()
{
    StandInLog::Record("VideoAdsManager::Init()");
}

void VideoAdsManager::Update(float dt)
{
    StandInLog::Record(StandInCall("VideoAdsManager::Update", dt));
}
}
