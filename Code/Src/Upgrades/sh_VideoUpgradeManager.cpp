// The video upgrade manager.
#include "Src/Upgrades/sh_VideoUpgradeManager.h"

#include "Plinth/Log.h"
#include "Src/Ads/sh_VideoAdsManager.h"

#include <utility>

namespace Skyhaul
{
VideoUpgradeManager::VideoUpgradeManager() : VideoAdHandler(kHandlerName) {}

VideoUpgradeManager::~VideoUpgradeManager() = default;

VideoUpgradeManager& VideoUpgradeManager::GetInstance()
{
    // A function-local static is built on the first call, and the language guarantees that this
    // happens once.
    static VideoUpgradeManager instance;
    return instance;
}

void VideoUpgradeManager::RegisterCallback(const char* key, Callback callback)
{
    if (!key) {
        Plinth::Log("VideoUpgradeManager: a callback without a key is ignored\n");
        return;
    }
    m_Callbacks[key] = std::move(callback);
}

void VideoUpgradeManager::UnregisterCallback(const char* key)
{
    if (key)
        m_Callbacks.erase(key);
}

bool VideoUpgradeManager::CanShowVideo() const
{
    const VideoAdsManager* ads = VideoAdsManager::GetInstance();
    if (!ads)
        return false;
    const char* placement = ads->GetCurrentPlacement();
    if (ads->IsDailyLimitReached(placement))
        return false;
    return ads->IsReadyToShow(placement);
}

void VideoUpgradeManager::ShowVideo(const char* key)
{
    VideoAdsManager* ads = VideoAdsManager::GetInstance();
    if (!ads) {
        Plinth::Log("VideoUpgradeManager: no video-ads manager to show a video\n");
        return;
    }
    // The key is stored only after acceptance, so a refused request leaves an earlier waiting key
    // alone, while an accepted one replaces it. A null key becomes the empty string, which
    // OnVideoReward reads as nothing waiting.
    if (ads->ShowUpgradeVideo(ads->GetCurrentPlacement()))
        m_PendingKey = key ? key : "";
}

void VideoUpgradeManager::OnVideoReward(const char*, int, const VideoArgs&)
{
    const auto found = m_Callbacks.find(m_PendingKey);
    // Returns before the key is cleared, so a key whose callback is not registered yet can still
    // be served by a later reward.
    if (m_PendingKey.empty() || found == m_Callbacks.end())
        return;
    // The key is free again before the callback runs, which may start the next video.
    m_PendingKey.clear();
    // A copy, because the callback may unregister or replace itself, which would destroy the
    // stored function while it is running.
    const Callback callback = found->second;
    if (callback)
        callback();
}

void VideoUpgradeManager::OnVideoClose(const VideoArgs&) {}

void VideoUpgradeManager::OnVideoOpenFailed(const VideoArgs&)
{
    // Without this, the reward of a later video could run the callback of the one that failed.
    m_PendingKey.clear();
}
}
