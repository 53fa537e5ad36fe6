// Stand-in for the refund manager: records its calls, its construction and its destruction in StandInLog.
// Main thread only.
#pragma once

namespace Nimbrel::Context
{
class ComplexEvent;
}

namespace Skyhaul
{
class RefundManager
{
public:
    RefundManager();
    ~RefundManager();

    void Init();
    void Update(float dt);
    // Told about every complex service event; recorded with the event id.
    void OnEventAdded(const Nimbrel::Context::ComplexEvent* event);
    void OnEventUpdated(const Nimbrel::Context::ComplexEvent* event);
    void OnEventRemoved(const Nimbrel::Context::ComplexEvent* event);
};
}
