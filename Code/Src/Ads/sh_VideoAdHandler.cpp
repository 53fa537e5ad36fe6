// The video-ad handler base.
#include "Src/Ads/sh_VideoAdHandler.h"

#include "Src/Ads/sh_VideoAdsManager.h"

namespace Skyhaul
{
// Joins a handler to whichever manager exists when it is constructed; one constructed earlier than
// the manager is not registered later by this class. A null name is kept as an empty one.
VideoAdHandler::VideoAdHandler(const char* name) : m_Name(name ? name : "")
{
    if (VideoAdsManager* ads = VideoAdsManager::GetInstance())
        ads->RegisterHandler(this);
}

VideoAdHandler::~VideoAdHandler()
{
    // Looked up again, not stored, because the manager may have been destroyed or replaced since
    // construction.
    if (VideoAdsManager* ads = VideoAdsManager::GetInstance())
        ads->UnregisterHandler(this);
}

void VideoAdHandler::OnVideoReward(const char*, int, const VideoArgs&) {}

void VideoAdHandler::OnVideoClose(const VideoArgs&) {}

void VideoAdHandler::OnVideoOpen(const VideoArgs&) {}

void VideoAdHandler::OnVideoOpenFailed(const VideoArgs&) {}

void VideoAdHandler::OnVideoLoad(const VideoArgs&) {}

bool VideoAdHandler::IsVideoReady()
{
    const VideoAdsManager* ads = VideoAdsManager::GetInstance();
    return ads && ads->IsReadyToShow(nullptr);
}
}
