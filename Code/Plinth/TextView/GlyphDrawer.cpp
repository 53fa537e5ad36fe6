// The glyph quad drawer.
#include "Plinth/TextView/GlyphDrawer.h"

#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxR_RenderState.h"

#include <GLES3/gl3.h>

#include <vector>

namespace Plinth::Text
{
namespace GFA = Plinth::GeometryForAll;
using GFA::CShader;

namespace
{
// Draws batches of textured or solid quads with four small shader programs, working in
// premultiplied alpha. The constructor builds what the batches share: an index buffer for quads, a
// unit quad and one record per program. MakeBatch binds a set of vertices to these shared objects,
// DrawGeometry draws the batches in list order and switches program or texture only where they
// change, and FreeGeometry releases what MakeBatch created. Both drawing methods set the
// premultiplied blend for themselves and finish with SetBlendAlpha.
constexpr uint32_t kIndicesPerQuad = 6;
constexpr uint32_t kVerticesPerQuad = 4;
constexpr uint32_t kUnitQuadVertices = 4;

// Texture coordinates are highp: at lower precision they could not address single texels of a
// large atlas.
const char* const kTexturedVertexShader = R"(#version 100
attribute highp vec4 a_Position;
attribute highp vec2 a_TexCoord;
attribute lowp vec4 a_Color;
uniform highp mat4 transform;
uniform highp vec4 uvMod;
uniform lowp vec4 color;
varying highp vec2 v_uv;
varying lowp vec4 v_c;
void main()
{
    gl_Position = transform * a_Position;
    v_uv = uvMod.xy + a_TexCoord * uvMod.zw;
    v_c = a_Color * color;
})";

const char* const kSolidVertexShader = R"(#version 100
attribute highp vec4 a_Position;
attribute lowp vec4 a_Color;
uniform highp mat4 transform;
uniform lowp vec4 color;
varying lowp vec4 v_c;
void main()
{
    gl_Position = transform * a_Position;
    v_c = a_Color * color;
})";

// Uses only the alpha channel of the texture, as coverage. Vertex colour and tint are
// premultiplied, so scaling all four channels by the coverage keeps the result premultiplied.
const char* const kCoverageFragmentShader = R"(#version 100
precision mediump float;
uniform sampler2D samp;
varying highp vec2 v_uv;
varying lowp vec4 v_c;
void main()
{
    gl_FragColor = texture2D(samp, v_uv).a * v_c;
})";

// Passes the texel on without multiplying it by its alpha, so the colour atlas has to hold
// premultiplied pixels.
const char* const kColourFragmentShader = R"(#version 100
precision mediump float;
uniform sampler2D samp;
varying highp vec2 v_uv;
varying lowp vec4 v_c;
void main()
{
    gl_FragColor = texture2D(samp, v_uv) * v_c;
})";

// Sprite textures hold straight alpha, so the texel is premultiplied here: (c.rgb * c.a, c.a).
// Using the colour program for them would leave bright fringes on soft edges.
const char* const kSpriteFragmentShader = R"(#version 100
precision mediump float;
uniform sampler2D samp;
varying highp vec2 v_uv;
varying lowp vec4 v_c;
void main()
{
    lowp vec4 c = texture2D(samp, v_uv);
    gl_FragColor = c.a * vec4(c.rgb, 1.0) * v_c;
})";

const char* const kSolidFragmentShader = R"(#version 100
precision mediump float;
varying lowp vec4 v_c;
void main()
{
    gl_FragColor = v_c;
})";

// The textured flag must match the shaders: it decides whether the constructor looks up uvMod and
// samp and declares a_TexCoord.
struct ProgramSource
{
    const char* vertex;
    const char* fragment;
    bool textured;
};
// Indexed by program number, so the rows must stay in the order of the program constants.
const ProgramSource kSources[kGlyphProgramCount] = {
    {kTexturedVertexShader, kCoverageFragmentShader, true},
    {kTexturedVertexShader, kColourFragmentShader, true},
    {kTexturedVertexShader, kSpriteFragmentShader, true},
    {kSolidVertexShader, kSolidFragmentShader, false},
};

// a_TexCoord stands last so that the solid program can take just the first two elements. The
// offsets follow GlyphVertex: three position floats from byte 0, two texture floats from 12, four
// colour bytes from 20.
const CShader::SVertexDeclElement kElements[] = {
    {"a_Position", GFA::ElementFloat3, 0, 0},
    {"a_Color", GFA::ElementUByte4Norm, 20, 0},
    {"a_TexCoord", GFA::ElementFloat2, 12, 0},
};
constexpr uint32_t kSolidElementCount = 2;
constexpr uint32_t kTexturedElementCount = 3;

// Straight-alpha colour to premultiplied 0..1 floats.
V4 Premultiplied(RGBA colour)
{
    const auto channel = [&colour](uint8_t value) {
        // Rounds in the same way as GeometryBuilder::ColourAt: a channel of 200 at alpha 128
        // becomes 100, then 100 / 255, about 0.39.
        return static_cast<float>((uint32_t(value) * colour.a + 127) / 255) / 255.0f;
    };
    return V4{channel(colour.r), channel(colour.g), channel(colour.b), static_cast<float>(colour.a) / 255.0f};
}

void SetPremultipliedBlend()
{
    // The source factor is GL_ONE because the shaders already put out colour times alpha;
    // GL_SRC_ALPHA would apply alpha twice and darken soft edges.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}
}

GlyphDrawer::GlyphDrawer()
{
    // One index buffer serves every batch, since each batch numbers its vertices from 0.
    std::vector<uint16_t> indices;
    indices.reserve(size_t(kMaxQuadsPerBatch) * kIndicesPerQuad);
    for (uint32_t quad = 0; quad < kMaxQuadsPerBatch; ++quad) {
        // Indices have 16 bits, which limits a batch to 65536 / 4 = 16384 quads. With a larger
        // kMaxQuadsPerBatch the cast would wrap and later quads would reuse the first vertices.
        const auto base = static_cast<uint16_t>(quad * kVerticesPerQuad);
        // The corners arrive as top left, top right, bottom right, bottom left, and are split
        // along the diagonal from top left to bottom right. Quad 3 starts at vertex 12 and gives
        // 12, 14, 13 and 12, 15, 14.
        for (const uint16_t corner : {0, 2, 1, 0, 3, 2})
            indices.push_back(static_cast<uint16_t>(base + corner));
    }
    m_IndexBuffer =
        CShader::CreateIndexBuffer(sizeof(uint16_t), static_cast<uint32_t>(indices.size()), indices.data());

    // Drawn as a triangle strip without indices, so the corners go in a zigzag and not round the
    // edge as in AddQuad. The vertices are white, which leaves the colour to the uniform.
    const GlyphVertex unitQuad[kUnitQuadVertices] = {
        {0, 0, 0, 0, 1, {255, 255, 255, 255}},
        {1, 0, 0, 1, 1, {255, 255, 255, 255}},
        {0, 1, 0, 0, 0, {255, 255, 255, 255}},
        {1, 1, 0, 1, 0, {255, 255, 255, 255}},
    };
    m_UnitQuad = CShader::CreateVertexBuffer(sizeof(GlyphVertex), kUnitQuadVertices, unitQuad);

    for (uint32_t number = 0; number < kGlyphProgramCount; ++number) {
        const ProgramSource& source = kSources[number];
        Program& program = m_Programs[number];
        program.shader = CShader::Create(source.vertex, source.fragment);
        program.transform = CShader::CreateVSParamMx(program.shader, "transform");
        if (source.textured) {
            program.uvMod = CShader::CreateVSParamV4(program.shader, "uvMod");
            program.sampler = CShader::CreatePSParamSmp(program.shader, "samp");
        }
        program.colour = CShader::CreateVSParamV4(program.shader, "color");
        program.layout =
            CShader::CreateVertexDecl(program.shader, sizeof(GlyphVertex), kElements,
                                      source.textured ? kTexturedElementCount : kSolidElementCount);
        program.unitQuad = CShader::CreateRenderData(program.shader, program.layout, m_UnitQuad, nullptr);
    }
}

GlyphDrawer::~GlyphDrawer()
{
    for (Program& program : m_Programs) {
        // Taken down in reverse order of creation: the bindings refer to the layouts, shaders and
        // buffers, so they go first and the shared buffers last.
        CShader::DestroyRenderData(program.unitQuad);
        CShader::DestroyVertexDecl(program.shader, program.layout);
        CShader::Destroy(program.shader);
    }
    CShader::DestroyIndexBuffer(m_IndexBuffer);
    CShader::DestroyVertexBuffer(m_UnitQuad);
}

// The count may not exceed four times kMaxQuadsPerBatch, as the shared index buffer covers no
// more. The binding builds on the drawer's shader, layout and index buffer, so geometry should be
// freed before the drawer is destroyed.
GlyphBatch GlyphDrawer::MakeBatch(uint32_t program, const VideoMemory::CTextureBase* texture,
                                  const GlyphVertex* vertices, uint32_t count)
{
    GlyphBatch batch;
    batch.program = program;
    batch.texture = texture;
    batch.vertexBuffer = CShader::CreateVertexBuffer(sizeof(GlyphVertex), count, vertices);
    const Program& record = m_Programs[program];
    batch.binding =
        CShader::CreateRenderData(record.shader, record.layout, batch.vertexBuffer, m_IndexBuffer);
    // 40 vertices are 10 quads and give 60 indices. Dividing first means that an incomplete quad
    // at the end would not be drawn.
    batch.indexCount = count / kVerticesPerQuad * kIndicesPerQuad;
    return batch;
}

void GlyphDrawer::DrawGeometry(const GlyphGeometry& geometry, const M4& transform, RGBA tint)
{
    SetPremultipliedBlend();
    const V4 colour = Premultiplied(tint);
    const Program* current = nullptr;
    const VideoMemory::CTextureBase* bound = nullptr;
    for (const GlyphBatch& batch : geometry.batches) {
        const Program& program = m_Programs[batch.program];
        // Consecutive batches with the same program share one Begin and End, and the transform and
        // tint are set once for them.
        if (&program != current) {
            if (current != nullptr)
                CShader::End(current->shader);
            CShader::Begin(program.shader);
            CShader::SetVSParamMx(program.shader, program.transform, transform);
            CShader::SetVSParamV4(program.shader, program.colour, colour);
            current = &program;
            // Sampler and uvMod were set for the previous program. Forgetting the texture makes
            // the new program receive its own, even if the next batch uses the same one.
            bound = nullptr;
        }
        // The solid program has no sampler, so its batches skip all texture set-up.
        if (program.sampler != nullptr && batch.texture != bound) {
            CShader::SetPSParamSmp(program.shader, program.sampler, batch.texture);
            CShader::SetPSParamSmpFilter(program.shader, program.sampler, true);
            CShader::SetPSParamSmpWrap(program.shader, program.sampler, false, false);
            const VideoMemory::UVScale scale = VideoMemory::GetUVScale(batch.texture);
            CShader::SetVSParamV4(program.shader, program.uvMod, V4{0.0f, 0.0f, scale.u, scale.v});
            bound = batch.texture;
        }
        CShader::Draw(program.shader, GFA::PrimitiveTriangles, batch.binding, 0, batch.indexCount);
    }
    // Closes the last program; with no batches none was begun.
    if (current != nullptr)
        CShader::End(current->shader);
    RenderState::SetBlendAlpha();
}

void GlyphDrawer::DrawRect(RGBA colour, const QuadRect& rect, const M4& transform)
{
    SetPremultipliedBlend();
    const Program& program = m_Programs[ProgramSolid];
    M4 placed;
    // The unit quad is first scaled and moved to the rectangle, then put through the caller's
    // transform. For a rectangle at (10, 20) of 100 by 50, the corner (1, 1) lands on (110, 70)
    // before that transform.
    M4::Multiply(placed, M4::MakeScalingTranslation(rect.width, rect.height, 1.0f, rect.x, rect.y, 0.0f),
                 transform);
    CShader::Begin(program.shader);
    CShader::SetVSParamMx(program.shader, program.transform, placed);
    CShader::SetVSParamV4(program.shader, program.colour, Premultiplied(colour));
    CShader::Draw(program.shader, GFA::PrimitiveTriangleStrip, program.unitQuad, 0, kUnitQuadVertices);
    CShader::End(program.shader);
    RenderState::SetBlendAlpha();
}

// Null is accepted and ignored. The shared index buffer and the textures are not touched, since
// the batches do not own them.
void GlyphDrawer::FreeGeometry(GlyphGeometry* geometry)
{
    if (geometry == nullptr)
        return;
    for (GlyphBatch& batch : geometry->batches) {
        // The binding refers to the vertex buffer, so it is destroyed first.
        CShader::DestroyRenderData(batch.binding);
        CShader::DestroyVertexBuffer(batch.vertexBuffer);
    }
    delete geometry;
}
}
