// The virtual-screen conversions. Each is written out in the order older drawing code computed it,
// so that its rounding, and with it every position built on it, stays the same.
#include "Core/Utilities/Rendering/sh_VirtualScreen.h"

#include "Plinth/PxR_RenderState.h"

namespace KettleCore
{
namespace Utilities
{
namespace
{
// Converts between layout units and virtual units, where the visible screen spans 512 units each
// way around 2048, from 1792 to 2304, whatever its aspect. Horizontal conversions use the cached
// aspect, which is 1 until SetAspect or UpdateAspect changes it and must not be 0; vertical ones
// do not need it.
constexpr float kCentre = 2048.0f;
constexpr float kVirtualHeight = 512.0f;
constexpr float kUnitsPerLayoutUnit = 256.0f;

float g_Aspect = 1.0f;
}

void VirtualScreen::SetAspect(float aspect)
{
    g_Aspect = aspect;
}

float VirtualScreen::UpdateAspect()
{
    g_Aspect = Plinth::Render::GetScreenAspect();
    return g_Aspect;
}

float VirtualScreen::GetAspect()
{
    return g_Aspect;
}

float VirtualScreen::XToVirtual(float x)
{
    return x * kVirtualHeight * 0.5f / g_Aspect + kCentre;
}

float VirtualScreen::YToVirtual(float y)
{
    return kCentre - kUnitsPerLayoutUnit * y;
}

Plinth::V2 VirtualScreen::ToVirtual(const Plinth::V2& point)
{
    return {XToVirtual(point.x), YToVirtual(point.y)};
}

float VirtualScreen::XLengthFromVirtual(float length)
{
    // Adding and removing the centre cancels on paper but rounds the length to the float spacing
    // near 2048, so it must not be simplified away.
    return ((length + kCentre) - kCentre) * g_Aspect * 2.0f / kVirtualHeight;
}

float VirtualScreen::LengthFromVirtual(float length)
{
    return ((length - kCentre) + kCentre) * 2.0f / kVirtualHeight;
}

float VirtualScreen::XLengthToVirtual(float length)
{
    return (length * kVirtualHeight * 0.5f / g_Aspect + kCentre) - kCentre;
}

float VirtualScreen::LengthToVirtual(float length)
{
    return kCentre - (kCentre - kUnitsPerLayoutUnit * length);
}

float VirtualScreen::YLengthToXLength(float length)
{
    // With aspect 2, a vertical 100 becomes 0.390625 layout units and then a horizontal 50.
    return XLengthToVirtual(LengthFromVirtual(length));
}

Plinth::V2 VirtualScreen::VectorFromVirtual(const Plinth::V2& vector)
{
    return {XLengthFromVirtual(vector.x), LengthFromVirtual(vector.y)};
}
}
}
