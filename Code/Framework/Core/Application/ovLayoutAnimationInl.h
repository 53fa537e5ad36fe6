// The scene-agnostic update of a layout animation, apart so that only its callers meet the Lua
// call templates.
#pragma once

#include "Framework/Core/Application/ovLayoutAnimation.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"

namespace Orvane
{
template <typename Handle> void CLayoutAnimation::UpdateWith(Handle* handle, float dt)
{
    if (!m_Update.IsValid())
        return;
    if (m_Update.Call(m_Table, handle, dt) != 0)
        Reset();
}
}
