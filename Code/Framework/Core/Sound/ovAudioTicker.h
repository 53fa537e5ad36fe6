// The audio ticker: a thread that ticks the audio controller every 0.05 s, so that streams are fed
// and voices end while the main thread is busy elsewhere.
#pragma once

#include "Plinth/Thread.h"

#include <cstdint>

namespace Orvane
{
class CAudioTicker : public CThread
{
public:
    static constexpr uint32_t kStackSize = 65536;
    static constexpr float kInterval = 0.05f;

    CAudioTicker();
    ~CAudioTicker() override;

    // One tick, then the interval; Stop cuts the interval short.
    bool Run() override;

private:
    float m_Interval = kInterval;
};
}
