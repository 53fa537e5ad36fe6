// Draws laid-out text as batched textured quads. A text block builds its geometry once per layout
// change (GeometryBuilder) and draws it every frame with a transform and a tint; a solid rectangle
// serves the caret. Geometry is a list of GPU batches, one per (layer, texture, program), capped at
// 16384 quads each so that the one shared 16-bit index buffer serves them all. Colours reach the GPU
// premultiplied and blend with (ONE, ONE_MINUS_SRC_ALPHA).
//
// The text system owns the one drawer, made on first use with the GL context. Main thread only.
#pragma once

#include "Plinth/GeometryForAll.h"
#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <vector>

namespace Plinth::VideoMemory
{
class CTextureBase;
}

namespace Plinth::Text
{
// The vertex buffer layout: 24 bytes.
struct GlyphVertex
{
    float x;
    float y;
    float z;
    float u;
    float v;
    // R, G, B, A, premultiplied.
    uint8_t colour[4];
};
static_assert(sizeof(GlyphVertex) == 24, "glyph vertices are 24 bytes");

enum GlyphProgram : uint32_t
{
    // Coverage glyphs from the alpha atlas.
    ProgramCoverage = 0,
    // Colour glyphs from the RGBA atlas.
    ProgramColour = 1,
    // Sprites and sprite-font glyphs.
    ProgramSprite = 2,
    // Underlines and solid rectangles, untextured.
    ProgramSolid = 3,
};
constexpr uint32_t kGlyphProgramCount = 4;

struct QuadRect
{
    float x;
    float y;
    float width;
    float height;
};

struct GlyphBatch
{
    uint32_t program = ProgramCoverage;
    GeometryForAll::CShader::SVertexBuffer* vertexBuffer = nullptr;
    GeometryForAll::CShader::CRenderData* binding = nullptr;
    // Null for untextured quads.
    const VideoMemory::CTextureBase* texture = nullptr;
    // 6 per quad.
    uint32_t indexCount = 0;
};

// Batches in drawing order: the last shadow first, fill glyphs last.
struct GlyphGeometry
{
    std::vector<GlyphBatch> batches;
};

class GlyphDrawer
{
public:
    // Quads one batch (and the shared index buffer) holds.
    static constexpr uint32_t kMaxQuadsPerBatch = 16384;
    static constexpr uint32_t kMaxVerticesPerBatch = kMaxQuadsPerBatch * 4;

    // Builds the index buffer, the unit quad and the four programs; needs the GL context.
    GlyphDrawer();
    ~GlyphDrawer();
    GlyphDrawer(const GlyphDrawer&) = delete;
    GlyphDrawer& operator=(const GlyphDrawer&) = delete;

    // Draws the batches in order, the tint (straight alpha) multiplying every vertex colour; restores
    // the renderer's alpha blending afterwards.
    void DrawGeometry(const GlyphGeometry& geometry, const M4& transform, RGBA tint);
    // One solid rectangle in the colour (straight alpha), drawn through the transform.
    void DrawRect(RGBA colour, const QuadRect& rect, const M4& transform);
    // Releases the batches' buffers and bindings and deletes the geometry; null is ignored.
    void FreeGeometry(GlyphGeometry* geometry);

    // A GPU batch of the program over the vertices (at most kMaxVerticesPerBatch, a multiple of 4).
    GlyphBatch MakeBatch(uint32_t program, const VideoMemory::CTextureBase* texture,
                         const GlyphVertex* vertices, uint32_t count);

private:
    struct Program
    {
        GeometryForAll::CShader* shader = nullptr;
        OpenGL::CVertexLayout* layout = nullptr;
        GeometryForAll::CShader::SVSParamMx* transform = nullptr;
        GeometryForAll::CShader::SVSParamV4* uvMod = nullptr;
        GeometryForAll::CShader::SPSParamSmp* sampler = nullptr;
        GeometryForAll::CShader::SVSParamV4* colour = nullptr;
        GeometryForAll::CShader::CRenderData* unitQuad = nullptr;
    };

    GeometryForAll::CShader::SIndexBuffer* m_IndexBuffer = nullptr;
    GeometryForAll::CShader::SVertexBuffer* m_UnitQuad = nullptr;
    Program m_Programs[kGlyphProgramCount];
};
}
