// The sale countdown of the piggy bank's popup: days, hours and minutes left until one end time, in its
// text "Time_string", on the game-services server clock. It takes no input. Main thread only.
#pragma once

#include "Framework/UI/ovUI_Control.h"

#include <cstdint>

namespace Orvane::Layout
{
class CTextObject;
}

namespace Nimbrel::Utils
{
class UtilsHelper;
}

namespace Skyhaul
{
class SaleTimer : public Orvane::UI::Control
{
public:
    // The clock is the bridge's server clock as it is at construction; without one, the bridge's own time.
    SaleTimer();
    ~SaleTimer() override;

    // Stopped, with the text showing 0, 0, 0.
    void Reset() override;
    void HandleInput(Orvane::CMappedInput&) override {}
    // While visible and running: the time left, or 0, 0, 0 and stopped once the end is reached.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "SaleTimer-"; }
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // Seconds since 1970; runs for an end above 0.
    void SetEndTime(int64_t endSeconds);
    int64_t GetEndTime() const { return m_EndTime; }
    bool IsRunning() const { return m_Running; }

private:
    int64_t GetNowSeconds() const;

    Orvane::Layout::CTextObject* m_TimeText = nullptr;
    int64_t m_EndTime = 0;
    bool m_Running = false;
    const Nimbrel::Utils::UtilsHelper* m_Clock = nullptr;
};
}
