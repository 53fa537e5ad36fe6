// Upgrades that can be had for a watched rewarded video: a control registers a callback under a key
// of its own and starts a video under that key; when the video-ads manager reports the reward, the
// callback of the key the last accepted video was started under runs once. One instance for the
// program. Main thread only; the manager calls the hooks on the main thread.
#pragma once

#include "Src/Ads/sh_VideoAdHandler.h"

#include <functional>
#include <map>
#include <string>

namespace Skyhaul
{
class VideoUpgradeManager : public VideoAdHandler
{
public:
    static constexpr const char* kHandlerName = "VideoUpgradeManager";
    using Callback = std::function<void()>;

    // Made on first use; destroyed when the program exits.
    static VideoUpgradeManager& GetInstance();

    // Replaces a callback already stored under the key. A null key is logged and ignored.
    void RegisterCallback(const char* key, Callback callback);
    // Nothing for a null or unknown key.
    void UnregisterCallback(const char* key);
    // False without a video-ads manager, without a current placement or once the placement's daily
    // limit is reached; else whether its video is ready.
    bool CanShowVideo() const;
    // Asks for the current placement's upgrade video; the key waits for the reward only when the
    // manager accepted the request, so that a reward of a video someone else started grants nothing.
    void ShowVideo(const char* key);

    // Runs the waiting key's callback once, then nothing waits. A key without a callback keeps
    // waiting.
    void OnVideoReward(const char* rewardName, int points, const VideoArgs& args) override;
    // A closed video keeps its key: the reward may arrive after the close.
    void OnVideoClose(const VideoArgs& args) override;
    // A video that never opened pays nothing out.
    void OnVideoOpenFailed(const VideoArgs& args) override;

    // Empty while no video waits for its reward.
    const std::string& GetPendingKey() const { return m_PendingKey; }
    bool HasCallback(const std::string& key) const { return m_Callbacks.count(key) != 0; }

private:
    VideoUpgradeManager();
    ~VideoUpgradeManager() override;

    std::string m_PendingKey;
    std::map<std::string, Callback> m_Callbacks;
};
}
