// The GL objects for drawing a cube map around the viewer: a unit cube, its program with the matrix
// "mxWVP" and the cube sampler "smp", a vertex layout and the geometry joining them. Made once at
// engine start when there is a GL context; nothing draws with them yet.
#pragma once

#include "Plinth/GeometryForAll.h"

namespace Debug
{
struct SCubeMapDrawing
{
    Plinth::GeometryForAll::CShader* shader = nullptr;
    Plinth::GeometryForAll::CShader::SVSParamMx* mxWVP = nullptr;
    Plinth::GeometryForAll::CShader::SPSParamSmp* smp = nullptr;
    Plinth::GeometryForAll::CShader::SVertexBuffer* vertices = nullptr;
    Plinth::GeometryForAll::CShader::SIndexBuffer* indices = nullptr;
    Plinth::OpenGL::CVertexLayout* layout = nullptr;
    Plinth::GeometryForAll::CShader::CRenderData* geometry = nullptr;
};

// Vertices and indices of the cube: 8 corners at +-1, 12 triangles.
constexpr unsigned kCubeVertexCount = 8;
constexpr unsigned kCubeIndexCount = 36;

// Builds the objects once; later calls return the same ones.
const SCubeMapDrawing& SetUpCubeMapDrawing();
// Frees them; a later set-up builds them again.
void ShutDownCubeMapDrawing();
}
