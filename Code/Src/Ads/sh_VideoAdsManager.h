// Stand-in for the video-ads manager that the server manager owns: records its calls in StandInLog.
// Main thread only.
#pragma once

#include "AdSystem/Parameters.h"

namespace adsystem
{
class Communicator;
class Events;
}

namespace Skyhaul
{
class VideoAdsManager
{
public:
    // The communicator and the event module are not owned and must outlive the manager.
    VideoAdsManager(adsystem::Communicator* communicator, const adsystem::Parameters& parameters,
                    adsystem::Events* events);
    ~VideoAdsManager();

    void Init();
    void Update(float dt);
};
}
