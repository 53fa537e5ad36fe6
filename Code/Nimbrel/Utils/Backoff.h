// The client's wait before another attempt after consecutive failures: two seconds more for each,
// at most thirty; a success starts the count again.
#pragma once

#include <algorithm>
#include <cstdint>

namespace Nimbrel
{
namespace Utils
{
struct Backoff
{
    static constexpr float kStep = 2.0f;
    static constexpr float kMax = 30.0f;

    static float Seconds(int32_t failures)
    {
        return failures <= 0 ? 0.0f : std::min(kStep * static_cast<float>(failures), kMax);
    }
};
}
}
