// Stand-in for the refund manager: records its calls, its construction and its destruction in StandInLog.
// Main thread only.
#pragma once

namespace Skyhaul
{
class RefundManager
{
public:
    RefundManager();
    ~RefundManager();

    void Init();
    void Update(float dt);
};
}
