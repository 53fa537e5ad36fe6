// The video-ads manager's stand-in.
#include "Src/Ads/sh_VideoAdsManager.h"

#include "Src/Ads/sh_VideoAdHandler.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

#include <algorithm>
#include <map>
#include <string>

namespace Skyhaul
{
namespace
{
// Answers video-ad queries from scripted values and writes many of the calls to StandInLog. The
// Set functions fill one VideoAdsAnswers object that all managers share, so the answers outlast
// any single manager and hold until they are overwritten or ResetAnswers is called. The handler
// list, by contrast, belongs to each manager. Starting a video only returns the scripted answer;
// handlers hear of a reward, a close or a failed open only through the Deliver functions.
VideoAdsManager* g_VideoAdsInstance = nullptr;

// The defaults here are also the state that ResetAnswers restores.
struct VideoAdsAnswers
{
    // A placement without an entry counts as not ready.
    std::map<std::string, bool> ready;
    std::map<std::string, bool> dailyLimitReached;
    // Shared by Show, ShowWithParams and ShowUpgradeVideo, whatever the placement: they all
    // succeed until SetShowAnswer says otherwise.
    bool starts = true;
    int32_t doubleCoinsOfferId = -1;
    std::map<std::string, int32_t> frequencies;
    // Used wherever a null placement is passed through VideoAdsPlacement.
    std::string current = "LevelDoubleCoins";
    std::map<std::string, int32_t> offerIds;
    // Placement -> kind -> reward.
    std::map<std::string, std::map<std::string, float>> rewards;
};

VideoAdsAnswers& VideoAdsScript()
{
    // Created on first use, so the Set functions work before any manager exists.
    static VideoAdsAnswers answers;
    return answers;
}

// Only null selects the current placement; an empty string stays an empty name.
std::string VideoAdsPlacement(const char* placement)
{
    return placement ? placement : VideoAdsScript().current;
}
}

VideoAdsManager::VideoAdsManager(adsystem::Communicator* communicator, const adsystem::Parameters& parameters,
                                 adsystem::Events* events)
{
    StandInLog::Record(StandInCall("VideoAdsManager::VideoAdsManager", communicator ? "communicator" : "null",
                                   adsystem::FormatParameters(parameters), events ? "events" : "null"));
    // A later manager takes over as the instance even while an earlier one lives.
    g_VideoAdsInstance = this;
}

VideoAdsManager::~VideoAdsManager()
{
    StandInLog::Record("VideoAdsManager::~VideoAdsManager()");
    // With A constructed before B, destroying A leaves B as the instance. Destroying B leaves
    // none, even if A still lives.
    if (g_VideoAdsInstance == this)
        g_VideoAdsInstance = nullptr;
}

void VideoAdsManager::Init()
{
    StandInLog::Record("VideoAdsManager::Init()");
}

void VideoAdsManager::Update(float dt)
{
    StandInLog::Record(StandInCall("VideoAdsManager::Update", dt));
}

VideoAdsManager* VideoAdsManager::GetInstance()
{
    return g_VideoAdsInstance;
}

bool VideoAdsManager::RegisterHandler(VideoAdHandler* handler)
{
    // Refusing a second entry keeps each handler to one call per event, and lets a single
    // UnregisterHandler remove it fully.
    if (!handler || std::find(m_Handlers.begin(), m_Handlers.end(), handler) != m_Handlers.end())
        return false;
    m_Handlers.push_back(handler);
    return true;
}

bool VideoAdsManager::UnregisterHandler(VideoAdHandler* handler)
{
    const auto found = std::find(m_Handlers.begin(), m_Handlers.end(), handler);
    // An unknown or null handler is simply not found, so unregistering twice does no harm.
    if (found == m_Handlers.end())
        return false;
    m_Handlers.erase(found);
    return true;
}

void VideoAdsManager::DeliverReward(const char* rewardName, int points)
{
    // A handler may leave the list from its hook.
    const std::vector<VideoAdHandler*> handlers = m_Handlers;
    for (VideoAdHandler* handler : handlers)
        handler->OnVideoReward(rewardName, points, VideoAdHandler::VideoArgs());
}

void VideoAdsManager::DeliverClose()
{
    // Walks a copy because a hook that registers or unregisters a handler changes m_Handlers,
    // which would invalidate the loop's iterators. A handler added during the walk first hears the
    // next event.
    const std::vector<VideoAdHandler*> handlers = m_Handlers;
    for (VideoAdHandler* handler : handlers)
        handler->OnVideoClose(VideoAdHandler::VideoArgs());
}

void VideoAdsManager::DeliverOpenFailed()
{
    const std::vector<VideoAdHandler*> handlers = m_Handlers;
    for (VideoAdHandler* handler : handlers)
        handler->OnVideoOpenFailed(VideoAdHandler::VideoArgs());
}

bool VideoAdsManager::IsDailyLimitReached(const char* placement) const
{
    // Null does not mean the current placement here, unlike in the other placement queries: it
    // reads as limit reached.
    if (!placement)
        return true;
    const auto found = VideoAdsScript().dailyLimitReached.find(placement);
    return found != VideoAdsScript().dailyLimitReached.end() && found->second;
}

bool VideoAdsManager::ShowUpgradeVideo(const char* placement)
{
    StandInLog::Record(StandInCall("VideoAdsManager::ShowUpgradeVideo", VideoAdsPlacement(placement)));
    return VideoAdsScript().starts;
}

bool VideoAdsManager::IsReadyToShow(const char* placement) const
{
    // The name is resolved before it is recorded, so the log shows the real placement even for a
    // null argument.
    const std::string name = VideoAdsPlacement(placement);
    StandInLog::Record(StandInCall("VideoAdsManager::IsReadyToShow", name));
    const auto found = VideoAdsScript().ready.find(name);
    return found != VideoAdsScript().ready.end() && found->second;
}

bool VideoAdsManager::ShowWithParams(const char* placement, int32_t offerId,
                                     const std::map<std::string, std::string>& parameters,
                                     bool skipRequirements)
{
    // Joined in key order, as std::map iterates: b=2 and a=1 are recorded as "a=1,b=2". An empty
    // map gives an empty text.
    std::string listed;
    for (const auto& [key, value] : parameters)
        listed += (listed.empty() ? "" : ",") + key + "=" + value;
    // The offer id, the parameters and skipRequirements are recorded but do not affect the answer.
    StandInLog::Record(StandInCall("VideoAdsManager::ShowWithParams", VideoAdsPlacement(placement), offerId,
                                   listed, skipRequirements));
    return VideoAdsScript().starts;
}

int32_t VideoAdsManager::GetDoubleCoinsOfferId() const
{
    return VideoAdsScript().doubleCoinsOfferId;
}

int32_t VideoAdsManager::GetLevelFrequency(const char* placement) const
{
    const auto found = VideoAdsScript().frequencies.find(VideoAdsPlacement(placement));
    // 0 stands for a placement whose frequency was not set.
    return found != VideoAdsScript().frequencies.end() ? found->second : 0;
}

const char* VideoAdsManager::GetCurrentPlacement() const
{
    // The pointer refers to the shared string, so it must not be kept across SetCurrentPlacement
    // or ResetAnswers.
    return VideoAdsScript().current.c_str();
}

void VideoAdsManager::AddPlacementConfig(const std::string& name, const std::string& rewardAdUnit,
                                         const std::map<std::string, int32_t>& limits)
{
    // Here the separator has a space and the list gets braces: limits a=1 and b=2 are recorded as
    // "{a=1, b=2}", and no limits as "{}".
    std::string text;
    for (const auto& [key, value] : limits)
        text += (text.empty() ? "" : ", ") + key + "=" + std::to_string(value);
    StandInLog::Record(
        StandInCall("VideoAdsManager::AddPlacementConfig", name, rewardAdUnit, "{" + text + "}"));
}

void VideoAdsManager::LoadPlacement(const char* placement)
{
    // Leaves the ready entry as it is: a placement that was already set ready stays ready.
    StandInLog::Record(StandInCall("VideoAdsManager::LoadPlacement", VideoAdsPlacement(placement)));
}

bool VideoAdsManager::Show(const char* placement, int32_t offerId)
{
    StandInLog::Record(StandInCall("VideoAdsManager::Show", VideoAdsPlacement(placement), offerId));
    return VideoAdsScript().starts;
}

int32_t VideoAdsManager::GetVideoOfferId(const char* offerType) const
{
    // A null type is looked up as the empty string, so it gives -1 unless an offer was set under
    // that name.
    const auto found = VideoAdsScript().offerIds.find(offerType ? offerType : "");
    return found != VideoAdsScript().offerIds.end() ? found->second : -1;
}

float VideoAdsManager::GetVideoReward(int32_t offerId, const char* placement, const char* kind) const
{
    // The reward is found by placement, then by kind; offerId is recorded but does not narrow the
    // search. find is used at both levels so that a query adds no entries.
    const std::string name = VideoAdsPlacement(placement);
    StandInLog::Record(StandInCall("VideoAdsManager::GetVideoReward", offerId, name, kind ? kind : ""));
    const auto byPlacement = VideoAdsScript().rewards.find(name);
    if (byPlacement == VideoAdsScript().rewards.end())
        return 0.0f;
    const auto found = byPlacement->second.find(kind ? kind : "");
    return found != byPlacement->second.end() ? found->second : 0.0f;
}

void VideoAdsManager::SetVideoOfferId(const std::string& offerType, int32_t id)
{
    VideoAdsScript().offerIds[offerType] = id;
}

void VideoAdsManager::SetVideoReward(const std::string& placement, const std::string& kind, float reward)
{
    // Creates the placement's inner map on first use, and replaces the reward if that kind was
    // already set.
    VideoAdsScript().rewards[placement][kind] = reward;
}

void VideoAdsManager::SetReady(const std::string& placement, bool ready)
{
    VideoAdsScript().ready[placement] = ready;
}

void VideoAdsManager::SetShowAnswer(bool starts)
{
    VideoAdsScript().starts = starts;
}

void VideoAdsManager::SetDoubleCoinsOfferId(int32_t id)
{
    VideoAdsScript().doubleCoinsOfferId = id;
}

void VideoAdsManager::SetLevelFrequency(const std::string& placement, int32_t frequency)
{
    VideoAdsScript().frequencies[placement] = frequency;
}

void VideoAdsManager::SetCurrentPlacement(const std::string& placement)
{
    VideoAdsScript().current = placement;
}

void VideoAdsManager::SetDailyLimitReached(const std::string& placement, bool reached)
{
    VideoAdsScript().dailyLimitReached[placement] = reached;
}

void VideoAdsManager::ResetAnswers()
{
    // Replaces all answers at once, so the current placement is "LevelDoubleCoins" again, videos
    // start and both kinds of offer id read -1. The instance and the registered handlers are
    // untouched.
    VideoAdsScript() = VideoAdsAnswers();
}
}
