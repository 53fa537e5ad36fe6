// Indexed triangles from client memory through an engine shader: the render-object library's draw
// routine, kept beside the shader code because the engine's own Spine drawing calls it and may not
// reach the library's layer. Main thread, GL context current.
#pragma once

#include <cstdint>

namespace Orvane
{
class CResourceShader;
class CShader;
}

namespace KettleCore::Render
{
// Applies the shader's interface, draws indexCount 16-bit indices as triangles with the interface's
// vertex layout, then ends the program. The vertices are stride bytes apart, which must be the
// layout's stride (fatal otherwise). Nothing is drawn for a null shader, a shader without program or
// vertex layout, or no indices.
void DrawIndexedTriangles(const void* vertices, uint32_t vertexCount, uint32_t stride,
                          const uint16_t* indices, uint32_t indexCount, Orvane::CShader* shader);
// The same with the shader of a shader resource; nothing while it is not loaded.
void DrawIndexedTriangles(const void* vertices, uint32_t vertexCount, uint32_t stride,
                          const uint16_t* indices, uint32_t indexCount, Orvane::CResourceShader* shader);

// Called right before each draw, with the GL state the draw runs with already set; tests count and
// inspect draws through it. Null removes it.
using DrawIndexedTrianglesObserver = void (*)(const void* vertices, uint32_t vertexCount, uint32_t stride,
                                              const uint16_t* indices, uint32_t indexCount);
void SetDrawIndexedTrianglesObserver(DrawIndexedTrianglesObserver observer);
}
