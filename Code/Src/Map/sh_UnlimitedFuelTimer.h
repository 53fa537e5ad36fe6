// The bought unlimited fuel's end time, a value object of the game context. Times are server seconds.
#pragma once

#include <cstdint>

namespace Skyhaul
{
class UnlimitedFuelTimer
{
public:
    UnlimitedFuelTimer() = default;
    ~UnlimitedFuelTimer() = default;

    void Init() {}
    void Update(float) {}

    // 0 until unlimited fuel is bought.
    int64_t GetEndTime() const { return m_EndTime; }
    void SetEndTime(int64_t endTime) { m_EndTime = endTime; }
    // Running before the end time; the end second itself is already past it.
    bool IsRunning(int64_t now) const { return now < m_EndTime; }

private:
    int64_t m_EndTime = 0;
};
}
