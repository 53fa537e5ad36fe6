// The few entry points of the global render state that the view camera and the built-in shader
// parameters call. The render state installs them when it initialises; until then the camera's
// matrices go nowhere and Plinth_VP keeps its value.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>

namespace Plinth::RenderStateLink
{
struct Functions
{
    // Copy the matrix into the render state's view / projection slot and bump its version.
    void (*setViewMatrix)(const M4& matrix) = nullptr;
    void (*setProjectionMatrix)(const M4& matrix) = nullptr;
    // The cached view x projection product, brought up to date; writes its version.
    const M4& (*getViewProjectionMatrixAndVersion)(int32_t* version) = nullptr;
};

// Replaces every entry point; a default-constructed value removes them.
void Install(const Functions& functions);
const Functions& Get();
}
