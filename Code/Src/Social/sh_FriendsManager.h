// Stand-in for the friends manager: records its calls, its construction and its destruction in StandInLog.
// Main thread only.
#pragma once

namespace Skyhaul
{
class FriendsManager
{
public:
    FriendsManager();
    ~FriendsManager();

    void Init();
};
}
