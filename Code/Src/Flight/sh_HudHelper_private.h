// What the HUD helper's source files share. Main thread only.
#pragma once

#include "Framework/Layout/ovSpineAnimObject.h"
#include "Src/sh_GameContext.h"

#include <algorithm>

namespace Skyhaul::HudHelperDetail
{
// The lower bound is applied first: -0.5 gives 0, 1.5 gives 1, and a NaN, which compares false,
// also ends as 0.
inline float Clamp01(float value)
{
    return std::min(1.0f, std::max(0.0f, value));
}

// Null without a game context, so callers have to test the result before they use it.
inline GameplayManager* Gameplay()
{
    const GameContext* context = GameContext::GetInstance();
    return context ? context->GetGameplayManager() : nullptr;
}

inline LocationContext* Location()
{
    const GameContext* context = GameContext::GetInstance();
    return context ? context->GetLocationContext() : nullptr;
}

inline Orvane::CSpineAnimation* AnimationOf(Orvane::Layout::CSpineAnimObject* object)
{
    return object ? object->GetAnimation() : nullptr;
}
}
