// The process-wide parameter list and the engine's built-in parameters and prototypes:
// Plinth_VP (view x projection, pulled from the render state), the Plinth_W and Plinth_Bone
// prototypes, the camera and view-corner vectors, the two cube textures and the Plinth_WVP
// prototype, whose instances follow their own W times the global VP. Main thread only.
#pragma once

#include "Plinth/NamedParams.h"

#include <cstdint>

namespace Plinth::GlobalParams
{
NamedParamList& GetList();

// Registers the built-ins in the global list; a second call without Shutdown in between is fatal
// (the names are already registered).
void RegisterBuiltins();
// The engine's exit path: destroys the global list, then the Plinth_WVP instancer. Lists that
// still hold instances of global prototypes must be destroyed before.
void Shutdown();
// Moves on every RegisterBuiltins and Shutdown; code that keeps pointers into the global list
// compares it to know whether they still hold.
uint32_t GetGeneration();

// Find with type V3 / TexCube in the global list (another type is fatal); null when the name is
// absent or is a prototype.
CNamedParamV3* FindV3(const char* name);
CNamedParamTexCube* FindTexCube(const char* name);
}
