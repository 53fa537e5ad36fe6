// How the library's script-owning classes reach the game's script manager without knowing it: the
// game installs these hooks at start-up. Until then (and in tests without a game) they are empty and
// the callers skip their script steps.
#pragma once

#include "Framework/Core/Script/Lua/ovFunction.h"

#include <cstdint>

namespace Orvane
{
class CScript;
}

namespace KettleCore
{
namespace Utilities
{
struct ScriptHooks
{
    // (environment id): 0 the global environment, 1 a flight's.
    using EnvironmentCallback = Orvane::FunctionBase<void, int32_t>;

    // Runs "Script:..." as a global script under the global name (empty: none); null when none ran.
    Orvane::CScript* (*executeGlobalScript)(const char* resource, const char* globalName) = nullptr;
    // The callback is copied.
    void (*addOnCreateCallback)(const EnvironmentCallback& callback) = nullptr;
    void (*addOnResumeCallback)(const EnvironmentCallback& callback) = nullptr;
    void (*addOnDestroyCallback)(const EnvironmentCallback& callback) = nullptr;
};

// Null clears them.
void SetScriptHooks(const ScriptHooks* hooks);
// Never null: empty hooks until the game installs its own.
const ScriptHooks& GetScriptHooks();
}
}
