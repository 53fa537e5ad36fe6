// The 4096-unit virtual screen of older drawing code, centred on 2048 with y down, and its
// conversions from and to layout units, computed in single precision over a cached aspect.
#pragma once

#include "Plinth/PlinthMath.h"

namespace KettleCore
{
namespace Utilities
{
class VirtualScreen
{
public:
    static void SetAspect(float aspect);
    // Takes the screen's current aspect and returns it.
    static float UpdateAspect();
    static float GetAspect();

    static float XToVirtual(float x);
    static float YToVirtual(float y);
    static Plinth::V2 ToVirtual(const Plinth::V2& point);
    static float XLengthFromVirtual(float length);
    // Vertical lengths.
    static float LengthFromVirtual(float length);
    static float XLengthToVirtual(float length);
    static float LengthToVirtual(float length);
    // The virtual horizontal length that looks as long as the virtual vertical one.
    static float YLengthToXLength(float length);
    static Plinth::V2 VectorFromVirtual(const Plinth::V2& vector);
};
}
}
