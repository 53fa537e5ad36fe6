// The draw helpers that renderers share: vertices or indexed vertices from memory, and index
// ranges of a draw object, each bracketed by the shader interface's Apply and the program's End.
// Nothing is drawn for a null shader or one without program or interface. Main thread, GL context
// current.
#pragma once

#include "Plinth/GeometryForAll.h"

#include <cstdint>

namespace Orvane
{
class CShader;
}

namespace KettleCore
{
namespace Render
{
// The vertex format of the immediate quads: x, y, z (f32), colour RGBA (4 x u8), u, v (f32).
struct ImmediateVertex
{
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
};
static_assert(sizeof(ImmediateVertex) == 24, "immediate vertices are 24 bytes");
constexpr uint32_t kImmediateVertexStride = 24;

// count vertices, stride bytes apart, as a triangle list with the interface's vertex layout.
void DrawVertices(const void* vertices, uint32_t count, uint32_t stride, Orvane::CShader* shader);
// A 16-bit indexed triangle list of 24-byte vertices from memory.
void DrawIndexedVertices(const void* vertices, uint32_t vertexCount, const uint16_t* indices,
                         uint32_t indexCount, Orvane::CShader* shader);
// count indices from first of the draw object, as triangles; nothing for a null draw object.
void DrawRenderData(Plinth::GeometryForAll::CShader::CRenderData* drawObject, uint32_t first, uint32_t count,
                    Orvane::CShader* shader);
}
}
