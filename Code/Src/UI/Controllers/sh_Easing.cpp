// The easing curves.
#include "Src/UI/Controllers/sh_Easing.h"

namespace Skyhaul
{
namespace
{
// A zero duration would divide by zero; such a tween has nothing to run.
float EasingProgress(float t, float duration)
{
    return t == 0.0f || duration == 0.0f ? 0.0f : t / duration;
}
}

float EaseSmoothStep(float t, float start, float change, float duration)
{
    const float p = EasingProgress(t, duration);
    return start + change * (p * p * (3.0f - 2.0f * p));
}

float EaseOutQuint(float t, float start, float change, float duration)
{
    const float rest = 1.0f - EasingProgress(t, duration);
    const float rest2 = rest * rest;
    return start + change * (1.0f - rest2 * rest2 * rest);
}
}
