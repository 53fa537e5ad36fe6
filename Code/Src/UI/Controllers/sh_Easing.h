// Easing curves for tweens: each maps the time t of a tween of the given duration to a value from
// start to start + change. Neither clamps, so a time past the duration goes on along the curve; a time
// or a duration of 0 gives the start.
#pragma once

namespace Skyhaul
{
// Slow at both ends: 3p^2 - 2p^3 of p = t / duration.
float EaseSmoothStep(float t, float start, float change, float duration);
// Fast at first, settling at the end: 1 - (1 - p)^5 of p = t / duration.
float EaseOutQuint(float t, float start, float change, float duration);
}
