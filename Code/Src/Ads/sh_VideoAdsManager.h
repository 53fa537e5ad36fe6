// Stand-in for the video-ads manager that the server manager owns: records its calls in StandInLog.
// Main thread only.
#pragma once

#include "AdSystem/Parameters.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace adsystem
{
class Communicator;
class Events;
}

namespace Skyhaul
{
class VideoAdHandler;

class VideoAdsManager
{
public:
    // The communicator and the event module are not owned and must outlive the manager.
    VideoAdsManager(adsystem::Communicator* communicator, const adsystem::Parameters& parameters,
                    adsystem::Events* events);
    ~VideoAdsManager();

    void Init();
    void Update(float dt);

    // The last one constructed while it lives; null otherwise.
    static VideoAdsManager* GetInstance();
    // Appends a handler not yet listed (true then); removes its entry keeping the order (true when
    // there was one). The handlers hear the hooks in registration order.
    bool RegisterHandler(VideoAdHandler* handler);
    bool UnregisterHandler(VideoAdHandler* handler);
    // Recorded; the answers come from the Set... script (placement null: the current rewarded one).
    bool IsReadyToShow(const char* placement) const;
    bool ShowWithParams(const char* placement, int32_t offerId,
                        const std::map<std::string, std::string>& parameters, bool skipRequirements);
    int32_t GetDoubleCoinsOfferId() const;
    int32_t GetLevelFrequency(const char* placement) const;
    const char* GetCurrentPlacement() const;
    // True for a null placement; otherwise what SetDailyLimitReached set (false until then).
    bool IsDailyLimitReached(const char* placement) const;
    // Recorded; requests the placement's rewarded video for an upgrade and answers as ShowWithParams.
    bool ShowUpgradeVideo(const char* placement);
    // Recorded; the placement counts as loading until SetReady.
    void LoadPlacement(const char* placement);
    // A placement's configuration from the game services: its reward ad unit and its limits by name.
    // Recorded until the placements are kept.
    void AddPlacementConfig(const std::string& name, const std::string& rewardAdUnit,
                            const std::map<std::string, int32_t>& limits);
    // Recorded; starts the video as ShowWithParams without parameters does.
    bool Show(const char* placement, int32_t offerId);
    // The id of the video offer of that type; -1 until set.
    int32_t GetVideoOfferId(const char* offerType) const;
    // The reward of that kind of the placement's video offers (offerId -1: any offer); 0 until set.
    float GetVideoReward(int32_t offerId, const char* placement, const char* kind) const;
    static void SetReady(const std::string& placement, bool ready);
    static void SetShowAnswer(bool starts);
    static void SetDoubleCoinsOfferId(int32_t id);
    static void SetLevelFrequency(const std::string& placement, int32_t frequency);
    static void SetCurrentPlacement(const std::string& placement);
    static void SetVideoOfferId(const std::string& offerType, int32_t id);
    static void SetVideoReward(const std::string& placement, const std::string& kind, float reward);
    static void SetDailyLimitReached(const std::string& placement, bool reached);
    static void ResetAnswers();

    // What the ad system tells the manager about the video being shown, passed on to every handler
    // registered when the call starts (with no arguments).
    void DeliverReward(const char* rewardName, int points);
    void DeliverClose();
    void DeliverOpenFailed();

private:
    std::vector<VideoAdHandler*> m_Handlers;
};
}
