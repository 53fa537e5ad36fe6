// The base through which a game object hears the video-ads manager's callbacks for its current
// rewarded placement: constructing one registers it with the server manager's video-ads manager, when
// there is one, and destroying it unregisters it. Every hook does nothing unless overridden. Main
// thread only; the manager calls the hooks on the main thread.
#pragma once

#include <string>
#include <unordered_map>

namespace Skyhaul
{
class VideoAdHandler
{
public:
    // The manager's copy of the arguments of the video being shown.
    using VideoArgs = std::unordered_map<std::string, std::string>;

    explicit VideoAdHandler(const char* name);
    virtual ~VideoAdHandler();
    VideoAdHandler(const VideoAdHandler&) = delete;
    VideoAdHandler& operator=(const VideoAdHandler&) = delete;

    // A rewarded video of the current placement paid out; every handler hears it.
    virtual void OnVideoReward(const char* rewardName, int points, const VideoArgs& args);
    virtual void OnVideoClose(const VideoArgs& args);
    virtual void OnVideoOpen(const VideoArgs& args);
    virtual void OnVideoOpenFailed(const VideoArgs& args);
    virtual void OnVideoLoad(const VideoArgs& args);

    // Whether the manager has a video of its current placement ready; false without a manager.
    static bool IsVideoReady();

    const std::string& GetName() const { return m_Name; }

private:
    std::string m_Name;
};
}
