// Cube-map drawing objects.
#include "Plinth/Debug/CubeMapDrawing.h"

#include <cstdint>

namespace Debug
{
namespace
{
using Plinth::GeometryForAll::CShader;

// Builds and frees one shared set of GL objects for a cube textured from a cube map. Set-up
// uploads the corner and index tables, compiles the program, looks up its parameters and joins
// everything into the geometry. The shader pointer in g_Drawing marks the set as built, so both
// functions test it first.
constexpr const char* kVertexSource =
    "uniform mat4 mxWVP; attribute highp vec3 aPos; varying highp vec3 vUV; void main() { gl_Position = "
    "mxWVP*vec4(aPos, 1); vUV = gl_Position.xyz; }";
constexpr const char* kFragmentSource =
    "uniform samplerCube smp; varying highp vec3 vUV; void main() { gl_FragColor = textureCube(smp,vUV); }";
// Three floats of 4 bytes for each corner.
constexpr uint32_t kStride = 12;

// Corner i has x = +-1 by bit 0, y by bit 1 and z by bit 2.
constexpr float kCorners[kCubeVertexCount][3] = {
    {-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1},
};
// Triangles run counter-clockwise seen from outside, so a viewer inside the cube sees them
// clockwise; this matters for face culling.
constexpr uint16_t kIndices[kCubeIndexCount] = {
    0, 2, 1, 1, 2, 3, // z = -1
    4, 5, 6, 5, 7, 6, // z = +1
    0, 1, 4, 1, 5, 4, // y = -1
    2, 6, 3, 3, 6, 7, // y = +1
    0, 4, 2, 2, 4, 6, // x = -1
    1, 3, 5, 3, 7, 5, // x = +1
};

SCubeMapDrawing g_Drawing;
}

const SCubeMapDrawing& SetUpCubeMapDrawing()
{
    if (g_Drawing.shader)
        return g_Drawing;
    g_Drawing.vertices = CShader::CreateVertexBuffer(kStride, kCubeVertexCount, kCorners);
    g_Drawing.indices = CShader::CreateIndexBuffer(sizeof(uint16_t), kCubeIndexCount, kIndices);
    g_Drawing.shader = CShader::Create(kVertexSource, kFragmentSource);
    g_Drawing.mxWVP = CShader::CreateVSParamMx(g_Drawing.shader, "mxWVP");
    g_Drawing.smp = CShader::CreatePSParamSmp(g_Drawing.shader, "smp");
    const CShader::SVertexDeclElement position{"aPos", Plinth::GeometryForAll::ElementFloat3, 0, 0};
    // The layout needs the program, and the geometry needs the layout and both buffers, which
    // fixes this order.
    g_Drawing.layout = CShader::CreateVertexDecl(g_Drawing.shader, kStride, &position, 1);
    g_Drawing.geometry =
        CShader::CreateRenderData(g_Drawing.shader, g_Drawing.layout, g_Drawing.vertices, g_Drawing.indices);
    return g_Drawing;
}

void ShutDownCubeMapDrawing()
{
    if (!g_Drawing.shader)
        return;
    CShader::DestroyRenderData(g_Drawing.geometry);
    // The layout belongs to the program and goes with it.
    CShader::Destroy(g_Drawing.shader);
    CShader::DestroyIndexBuffer(g_Drawing.indices);
    CShader::DestroyVertexBuffer(g_Drawing.vertices);
    // Nulling the shader lets the next set-up build again.
    g_Drawing = SCubeMapDrawing{};
}
}
