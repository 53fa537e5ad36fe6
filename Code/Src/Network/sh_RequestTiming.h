// Stand-in for the game-services request-timing reporter: records what the game asks of it.
#pragma once

namespace Skyhaul
{
class RequestTiming
{
public:
    // The application paused while a request was under way.
    static void MarkAppPaused();
};
}
