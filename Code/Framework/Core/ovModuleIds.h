// Ids of the engine's modules; states list the ids of the modules they need.
#pragma once

#include <cstdint>

namespace Orvane
{
enum EModuleId : uint32_t
{
    MODULE_ASSET = 0,
    MODULE_DEBUG = 1,
    MODULE_SAVE = 2,
    MODULE_INPUT = 3,
    MODULE_SCRIPT = 4,
    MODULE_NETWORK = 5,
    MODULE_PHYSICS = 6,
    MODULE_RENDER = 7,
    MODULE_SOUND = 8,
};
}
