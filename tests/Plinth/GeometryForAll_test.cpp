// Shaders, buffers and draw objects drawing on Mesa: every draw path puts a coloured quad where
// it belongs, indexed draws start at the right byte, instancing repeats the quad, uniforms and
// samplers reach the program.
#include "Plinth/GeometryForAll.h"

#include "DrawingGL.h"
#include "support/HeadlessGL.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace GFA = Plinth::GeometryForAll;
using GFA::CShader;
using TestSupport::Rgba;

namespace
{
// Used for the context, the viewport and the conversion in Pixel alike, so the three cannot drift
// apart.
constexpr int kSize = 64;

// Positions are in clip space; u_Offset shifts every vertex, a_Offset (per instance) too.
const char* const kVertexSource = R"(#version 300 es
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec4 a_Colour;
layout(location = 2) in vec2 a_Offset;
uniform mat4 u_Matrix;
out vec4 v_Colour;
void main() {
    v_Colour = a_Colour;
    gl_Position = u_Matrix * vec4(a_Position + a_Offset, 0.0, 1.0);
})";

const char* const kFragmentSource = R"(#version 300 es
precision mediump float;
in vec4 v_Colour;
out vec4 o_Colour;
void main() { o_Colour = v_Colour; })";

// Twelve bytes without padding: the position at offset 0 and the colour at offset 8. The vertex
// declarations below repeat these offsets and use sizeof(SVertex) as the stride.
struct SVertex
{
    float x, y;
    uint8_t r, g, b, a;
};

// The quad spans x0..x1 and y0..y1 in clip space, as a triangle strip of four vertices and as
// two indexed triangles.
void AddQuad(std::vector<SVertex>& vertices, float x0, float y0, float x1, float y1, RGBA colour)
{
    // Bottom-left, bottom-right, top-left, top-right: the order a strip needs to cover the
    // rectangle with two triangles. Vertices are appended, so a second quad in the same vector
    // starts at vertex 4.
    const std::pair<float, float> corners[] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    for (const auto& [x, y] : corners)
        vertices.push_back(SVertex{x, y, colour.r, colour.g, colour.b, colour.a});
}

// The first six indices draw vertices 0 to 3 and the last six draw 4 to 7. All values fit in a
// byte, which lets the tests reuse them as 8-bit indices.
const uint16_t kQuadIndices[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};

// Pixel centre of clip-space x or y on the 64-pixel target.
int Pixel(float clip)
{
    // Maps -1 to 0, 0 to 32 and 0.6 to 51 (51.2 cut down). Clip value 1 would give 64, one past
    // the last pixel, so sample points stay below it.
    return static_cast<int>((clip + 1.0f) * 0.5f * kSize);
}

// Gives each test a cleared 64 x 64 target, a shader with its matrix parameter and vertex layout,
// and two quads in memory. Tests make their own buffers from m_Vertices and must destroy them
// before TearDown takes the context away.
class GeometryFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        DrawingGL::Prepare();
        m_GL = std::make_unique<TestSupport::HeadlessGL>(kSize, kSize);
        // If the context is unusable, the assertion leaves SetUp and the test body is skipped.
        // TearDown still runs, with m_Shader null, which Destroy accepts.
        ASSERT_TRUE(m_GL->IsValid());
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        m_Shader = CShader::Create(kVertexSource, kFragmentSource);
        m_Matrix = CShader::CreateVSParamMx(m_Shader, "u_Matrix");
        // The third value is the byte offset within SVertex. The last is 0 for data that advances
        // per vertex; the instancing test uses 1 for per-instance data.
        const CShader::SVertexDeclElement elements[] = {
            {"a_Position", GFA::ElementFloat2, 0, 0},
            {"a_Colour", GFA::ElementUByte4Norm, 8, 0},
        };
        m_Layout = CShader::CreateVertexDecl(m_Shader, sizeof(SVertex), elements, 2);
        // Left half red (indices 0..5), right half green (6..11), with a gap in the middle.
        AddQuad(m_Vertices, -1.0f, -1.0f, -0.25f, 1.0f, RGBA(255, 0, 0, 255));
        AddQuad(m_Vertices, 0.25f, -1.0f, 1.0f, 1.0f, RGBA(0, 255, 0, 255));
    }
    void TearDown() override
    {
        // The shader's GL objects can only be deleted while the context exists, so this comes
        // before the reset.
        CShader::Destroy(m_Shader);
        m_GL.reset();
    }

    // Makes the shader current and gives it neutral inputs. The caller draws afterwards and must
    // finish with End.
    void BeginIdentity()
    {
        CShader::Begin(m_Shader);
        // A matrix uniform starts out as all zeros, which would collapse every vertex, so it has
        // to be set even when no transform is wanted. The program must be current for this, hence
        // Begin first.
        CShader::SetVSParamMx(m_Shader, m_Matrix, Plinth::M4::MakeIdentity());
        // The per-instance offset is a constant attribute unless a layout feeds it.
        glVertexAttrib2f(2, 0.0f, 0.0f);
    }

    // Reads the drawn pixel at a clip-space point, to be compared with a colour packed by Rgba.
    uint32_t At(float x, float y) const { return m_GL->ReadPixel(Pixel(x), Pixel(y)); }

    std::unique_ptr<TestSupport::HeadlessGL> m_GL;
    CShader* m_Shader = nullptr;
    CShader::SVSParamMx* m_Matrix = nullptr;
    Plinth::OpenGL::CVertexLayout* m_Layout = nullptr;
    std::vector<SVertex> m_Vertices;
};

using GeometryDraw = GeometryFixture;
using GeometryBuffers = GeometryFixture;
using ShaderParams = GeometryFixture;

// Black is also what SetUp clears to, so finding it means that nothing was drawn at that point.
const uint32_t kBlack = Rgba(0, 0, 0);
const uint32_t kRed = Rgba(255, 0, 0);
const uint32_t kGreen = Rgba(0, 255, 0);

// The first six paths draw from GL buffers through a CRenderData; the last two take pointers to
// ordinary memory and need no render data.
enum class Path
{
    NoIndex,
    Indexed8,
    Indexed16,
    MultipleNoIndex,
    MultipleIndexed8,
    MultipleIndexed16,
    ArraysFromMemory,
    ElementsFromMemory,
};

struct PathCase
{
    const char* name;
    Path path;
};

// Found by GoogleTest through argument-dependent lookup; without it a failing case would be shown
// as the raw bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

// GeometryFixture already derives from testing::Test, so only the parameter interface is added.
class GeometryDrawPaths : public GeometryFixture, public testing::WithParamInterface<PathCase>
{
};

// Draws the second (green) quad only: strips start at vertex 4, indexed draws at index 6.
TEST_P(GeometryDrawPaths, DrawsTheQuadWhereExpectedAndNothingElse)
{
    const Path path = GetParam().path;
    // Narrows the same indices to bytes. The vector must live until CreateIndexBuffer has read
    // from it.
    std::vector<uint8_t> indices8(std::begin(kQuadIndices), std::end(kQuadIndices));
    CShader::SVertexBuffer* vb = CShader::CreateVertexBuffer(
        sizeof(SVertex), static_cast<uint32_t>(m_Vertices.size()), m_Vertices.data());
    // Stays null for the paths without an index buffer; render data made with a null one draws
    // plain arrays.
    CShader::SIndexBuffer* ib = nullptr;
    if (path == Path::Indexed8 || path == Path::MultipleIndexed8)
        ib = CShader::CreateIndexBuffer(1, 12, indices8.data());
    if (path == Path::Indexed16 || path == Path::MultipleIndexed16)
        ib = CShader::CreateIndexBuffer(2, 12, kQuadIndices);
    // Stays null for the two memory paths, which draw from m_Vertices directly.
    CShader::CRenderData* rd = nullptr;
    if (path == Path::NoIndex || path == Path::Indexed8 || path == Path::Indexed16)
        rd = CShader::CreateRenderData(m_Shader, m_Layout, vb, ib);
    if (path == Path::MultipleNoIndex || path == Path::MultipleIndexed8 || path == Path::MultipleIndexed16)
        rd = CShader::CreateRenderDataMultiple(m_Shader, &m_Layout, &vb, 1, ib);

    BeginIdentity();
    switch (path) {
    case Path::NoIndex:
    case Path::MultipleNoIndex:
        // Here first and count are in vertices: four vertices starting at vertex 4.
        CShader::Draw(m_Shader, GFA::PrimitiveTriangleStrip, rd, 4, 4);
        break;
    case Path::ArraysFromMemory:
        // This call has no argument for the first vertex, so the pointer itself is moved four
        // vertices on.
        CShader::DrawArraysFromMemory(m_Shader, GFA::PrimitiveTriangleStrip, m_Layout, m_Vertices.data() + 4,
                                      4);
        break;
    case Path::ElementsFromMemory:
        // Only the index pointer moves. The vertex pointer stays at the start of the array because
        // indices 4 to 7 count from there.
        CShader::DrawElementsFromMemory(m_Shader, GFA::PrimitiveTriangles, m_Layout, m_Vertices.data(),
                                        kQuadIndices + 6, 6);
        break;
    default:
        // First is in indices, whatever their size: index 6 lies at byte 6 of an 8-bit buffer and
        // at byte 12 of a 16-bit one. A wrong byte offset would draw other triangles.
        CShader::Draw(m_Shader, GFA::PrimitiveTriangles, rd, 6, 6);
        break;
    }
    CShader::End(m_Shader);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // This point lies in the quad's first triangle and the next one just beyond the diagonal, in
    // the second, so both triangles have to be drawn.
    EXPECT_EQ(At(0.6f, 0.0f), kGreen);
    EXPECT_EQ(At(0.3f, 0.9f), kGreen);
    EXPECT_EQ(At(0.0f, 0.0f), kBlack);
    // The red quad would cover this point if the draw had started at vertex or index 0.
    EXPECT_EQ(At(-0.6f, 0.0f), kBlack);
    EXPECT_EQ(Plinth::OpenGL::GetHighestEnabledAttribute(), -1);

    // The destroy calls accept the nulls that some paths leave here. The render data goes before
    // the buffers it refers to.
    CShader::DestroyRenderData(rd);
    CShader::DestroyIndexBuffer(ib);
    CShader::DestroyVertexBuffer(vb);
}

// Each name becomes part of a test name, so it must be unique and made of letters, digits or
// underscores.
const PathCase kPaths[] = {
    {"NoIndex", Path::NoIndex},
    {"Indexed8", Path::Indexed8},
    {"Indexed16", Path::Indexed16},
    {"MultipleNoIndex", Path::MultipleNoIndex},
    {"MultipleIndexed8", Path::MultipleIndexed8},
    {"MultipleIndexed16", Path::MultipleIndexed16},
    {"ArraysFromMemory", Path::ArraysFromMemory},
    {"ElementsFromMemory", Path::ElementsFromMemory},
};
INSTANTIATE_TEST_SUITE_P(AllPaths, GeometryDrawPaths, testing::ValuesIn(kPaths),
                         [](const testing::TestParamInfo<PathCase>& info) { return info.param.name; });

TEST_F(GeometryDraw, IndexSizePicksTheIndexTypeAndFirstCountsInIndices)
{
    struct Case
    {
        uint32_t size;
        GLenum type;
    };
    const Case cases[] = {{1, GL_UNSIGNED_BYTE}, {2, GL_UNSIGNED_SHORT}, {4, GL_UNSIGNED_SHORT}};
    // Written out as bytes, since a size of 1 makes CreateIndexBuffer read one byte per index.
    const uint8_t indices8[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    CShader::SVertexBuffer* vb = CShader::CreateVertexBuffer(
        sizeof(SVertex), static_cast<uint32_t>(m_Vertices.size()), m_Vertices.data());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const void* data = c.size == 1 ? static_cast<const void*>(indices8) : kQuadIndices;
        // The data is 12 indices of two bytes, 24 bytes in all. At four bytes an index that is
        // enough for six, so the count is halved to keep the read inside the array.
        CShader::SIndexBuffer* ib = CShader::CreateIndexBuffer(c.size, c.size == 4 ? 6 : 12, data);
        EXPECT_EQ(ib->m_GLType, static_cast<uint32_t>(c.type));
        EXPECT_EQ(ib->m_IndexSize, c.size);
        CShader::DestroyIndexBuffer(ib);
    }

    // First 0 draws the red quad only; first 6 the green one only.
    CShader::SIndexBuffer* ib = CShader::CreateIndexBuffer(2, 12, kQuadIndices);
    CShader::CRenderData* rd = CShader::CreateRenderData(m_Shader, m_Layout, vb, ib);
    BeginIdentity();
    // Complements the path tests, which begin at index 6: beginning at 0 with the same count must
    // select the other quad.
    CShader::Draw(m_Shader, GFA::PrimitiveTriangles, rd, 0, 6);
    CShader::End(m_Shader);
    EXPECT_EQ(At(-0.6f, 0.0f), kRed);
    EXPECT_EQ(At(0.6f, 0.0f), kBlack);
    CShader::DestroyRenderData(rd);
    CShader::DestroyIndexBuffer(ib);
    CShader::DestroyVertexBuffer(vb);
}

TEST_F(GeometryDraw, InstancedDrawsRepeatTheQuadPerInstanceOffset)
{
    // One small quad at the bottom-left, moved by (0.5 * instance, 0.5 * instance).
    std::vector<SVertex> quad;
    AddQuad(quad, -1.0f, -1.0f, -0.6f, -0.6f, RGBA(255, 0, 0, 255));
    const float offsets[3][2] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}};
    CShader::SVertexBuffer* vb = CShader::CreateVertexBuffer(sizeof(SVertex), 4, quad.data());
    // Each instance takes 8 bytes, two floats. The buffer holds three offsets although two
    // instances are drawn, so an instance too many would show up as a red quad instead of reading
    // past the end.
    CShader::SVertexBuffer* instances = CShader::CreateVertexBuffer(8, 3, offsets);
    CShader::SIndexBuffer* ib = CShader::CreateIndexBuffer(2, 6, kQuadIndices);
    // The final 1 makes the attribute advance once per instance rather than once per vertex.
    const CShader::SVertexDeclElement perInstance[] = {{"a_Offset", GFA::ElementFloat2, 0, 1}};
    Plinth::OpenGL::CVertexLayout* instanceLayout = CShader::CreateVertexDecl(m_Shader, 8, perInstance, 1);
    // The two arrays run in parallel: layouts[i] describes the contents of buffers[i], and both
    // need as many entries as the count passed to CreateRenderDataMultiple.
    Plinth::OpenGL::CVertexLayout* layouts[] = {m_Layout, instanceLayout};
    CShader::SVertexBuffer* buffers[] = {vb, instances};

    struct Case
    {
        const char* name;
        CShader::SIndexBuffer* indices;
    };
    for (const Case& c : {Case{"indexed", ib}, Case{"arrays", nullptr}}) {
        SCOPED_TRACE(c.name);
        // Without clearing, the second case would pass on the pixels left by the first.
        glClear(GL_COLOR_BUFFER_BIT);
        CShader::CRenderData* rd =
            CShader::CreateRenderDataMultiple(m_Shader, layouts, buffers, 2, c.indices);
        // This also sets attribute 2 to a constant zero, which has no effect here: once the
        // instance layout enables an array for that location, the array is used instead.
        BeginIdentity();
        if (c.indices)
            CShader::DrawInstanced(m_Shader, GFA::PrimitiveTriangles, rd, 0, 6, 2);
        else
            CShader::DrawInstanced(m_Shader, GFA::PrimitiveTriangleStrip, rd, 0, 4, 2);
        CShader::End(m_Shader);
        // Instance 0 covers -1 to -0.6 and instance 1 covers -0.5 to -0.1 on both axes, so -0.8
        // and -0.3 are inside and -0.55 is in the gap. A third instance would cover 0 to 0.4 and
        // colour the point at 0.2.
        EXPECT_EQ(At(-0.8f, -0.8f), kRed);
        EXPECT_EQ(At(-0.3f, -0.3f), kRed);
        EXPECT_EQ(At(-0.55f, -0.55f), kBlack);
        EXPECT_EQ(At(0.2f, 0.2f), kBlack); // only two instances
        CShader::DestroyRenderData(rd);
    }
    CShader::DestroyIndexBuffer(ib);
    CShader::DestroyVertexBuffer(instances);
    CShader::DestroyVertexBuffer(vb);
}

TEST_F(GeometryDraw, InstancedDrawOfAPlainIndexedObjectBindsItsOwnBuffers)
{
    // Needs no per-instance attribute: gl_InstanceID moves each further instance up by 1, so one
    // vertex buffer is enough and the plain render data can be used.
    const char* const instancedSource = R"(#version 300 es
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec4 a_Colour;
uniform mat4 u_Matrix;
out vec4 v_Colour;
void main() {
    v_Colour = a_Colour;
    gl_Position = u_Matrix * vec4(a_Position + vec2(0.0, 1.0) * float(gl_InstanceID), 0.0, 1.0);
})";
    CShader* shader = CShader::Create(instancedSource, kFragmentSource);
    CShader::SVSParamMx* matrix = CShader::CreateVSParamMx(shader, "u_Matrix");
    const CShader::SVertexDeclElement elements[] = {
        {"a_Position", GFA::ElementFloat2, 0, 0},
        {"a_Colour", GFA::ElementUByte4Norm, 8, 0},
    };
    Plinth::OpenGL::CVertexLayout* layout = CShader::CreateVertexDecl(shader, sizeof(SVertex), elements, 2);
    std::vector<SVertex> quad;
    AddQuad(quad, -1.0f, -1.0f, -0.6f, -0.6f, RGBA(0, 255, 0, 255));
    CShader::SVertexBuffer* vb = CShader::CreateVertexBuffer(sizeof(SVertex), 4, quad.data());
    CShader::SIndexBuffer* ib = CShader::CreateIndexBuffer(2, 6, kQuadIndices);
    // Made by CreateRenderData, not the multiple-buffer version, to cover instancing with that
    // kind of object too.
    CShader::CRenderData* rd = CShader::CreateRenderData(shader, layout, vb, ib);

    // No Draw through this object first: DrawInstanced must not depend on one.
    CShader::Begin(shader);
    CShader::SetVSParamMx(shader, matrix, Plinth::M4::MakeIdentity());
    CShader::DrawInstanced(shader, GFA::PrimitiveTriangles, rd, 0, 6, 2);
    CShader::End(shader);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Instance 0 covers y from -1 to -0.6 and instance 1 from 0 to 0.4. The points at -0.8 and 0.2
    // are inside them, and -0.3 lies between.
    EXPECT_EQ(At(-0.8f, -0.8f), kGreen);
    EXPECT_EQ(At(-0.8f, 0.2f), kGreen);
    EXPECT_EQ(At(-0.8f, -0.3f), kBlack);

    CShader::DestroyRenderData(rd);
    CShader::DestroyIndexBuffer(ib);
    CShader::DestroyVertexBuffer(vb);
    CShader::Destroy(shader);
}

TEST_F(GeometryDraw, EndLeavesNoArrayEnabledAndNothingBound)
{
    CShader::SVertexBuffer* vb = CShader::CreateVertexBuffer(
        sizeof(SVertex), static_cast<uint32_t>(m_Vertices.size()), m_Vertices.data());
    CShader::SIndexBuffer* ib = CShader::CreateIndexBuffer(2, 12, kQuadIndices);
    CShader::CRenderData* rd = CShader::CreateRenderData(m_Shader, m_Layout, vb, ib);
    BeginIdentity();
    CShader::Draw(m_Shader, GFA::PrimitiveTriangles, rd, 0, 12);
    // Draw leaves its arrays enabled until End. Locations 0 and 1 are fed by the layout, so 1 is
    // the highest; location 2 is a constant and enables nothing.
    EXPECT_EQ(Plinth::OpenGL::GetHighestEnabledAttribute(), 1);
    CShader::End(m_Shader);
    EXPECT_EQ(Plinth::OpenGL::GetHighestEnabledAttribute(), -1);
    // Starts at a value no check accepts, so a query that fails and writes nothing cannot pass for
    // a zero.
    GLint value = -1;
    for (GLuint location = 0; location < 3; ++location) {
        // Asks GL itself, as GetHighestEnabledAttribute could report -1 while an array is still
        // enabled.
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
        EXPECT_EQ(value, 0) << location;
    }
    for (GLenum binding : {GL_CURRENT_PROGRAM, GL_ARRAY_BUFFER_BINDING, GL_ELEMENT_ARRAY_BUFFER_BINDING,
                           GL_VERTEX_ARRAY_BINDING}) {
        glGetIntegerv(binding, &value);
        EXPECT_EQ(value, 0) << binding;
    }
    CShader::DestroyRenderData(rd);
    CShader::DestroyIndexBuffer(ib);
    CShader::DestroyVertexBuffer(vb);
}

TEST_F(GeometryDraw, InvalidPrimitiveOrElementTypeIsFatal)
{
    // The highest code in the mapping test below is 35, and 36 is the first one after it.
    const CShader::SVertexDeclElement bad[] = {{"a_Position", 36, 0, 0}};
    EXPECT_DEATH(CShader::CreateVertexDecl(m_Shader, 8, bad, 1), "Invalid vertex element type 36");
    // A shader has to be current for the draw attempted next. The death happens in a child
    // process, so this process still has to call End.
    BeginIdentity();
    EXPECT_DEATH(CShader::DrawArraysFromMemory(m_Shader, static_cast<GFA::PrimitiveType>(5), m_Layout,
                                               m_Vertices.data(), 4),
                 "Invalid primitive type 5");
    CShader::End(m_Shader);
}

TEST_F(GeometryDraw, DeclarationCodesMapToGLFormats)
{
    struct Case
    {
        uint32_t code;
        uint32_t components;
        GLenum type;
        uint8_t normalised;
    };
    // The listed codes fit a pattern: the component count is code % 4 + 1, so 9 gives 2 and 27
    // gives 4. From 4 upwards the types come in blocks of four, first plain and then normalised,
    // for unsigned byte, byte, short and unsigned short.
    const Case cases[] = {
        {0, 1, GL_FLOAT, 0},           {3, 4, GL_FLOAT, 0},  {7, 4, GL_UNSIGNED_BYTE, 0},
        {9, 2, GL_UNSIGNED_BYTE, 1},   {13, 2, GL_BYTE, 0},  {19, 4, GL_BYTE, 1},
        {21, 2, GL_SHORT, 0},          {27, 4, GL_SHORT, 1}, {29, 2, GL_UNSIGNED_SHORT, 0},
        {35, 4, GL_UNSIGNED_SHORT, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The byte offset of 4 is there to show that it reaches the layout unchanged; zero could
        // not be told from a default.
        const CShader::SVertexDeclElement element[] = {{"a_Colour", c.code, 4, 0}};
        Plinth::OpenGL::CVertexLayout* layout = CShader::CreateVertexDecl(m_Shader, 16, element, 1);
        ASSERT_EQ(layout->GetCount(), 1u);
        EXPECT_EQ(layout->GetElement(0).components, c.components);
        EXPECT_EQ(layout->GetElement(0).glType, static_cast<uint32_t>(c.type));
        EXPECT_EQ(layout->GetElement(0).normalised, c.normalised);
        EXPECT_EQ(layout->GetElement(0).byteOffset, 4);
        CShader::DestroyVertexDecl(m_Shader, layout);
    }
    CShader* other = CShader::Create(kVertexSource, kFragmentSource);
    // A layout belongs to the shader that created it. The other shader has identical source, yet
    // it must refuse a layout it did not make.
    EXPECT_DEATH(CShader::DestroyVertexDecl(other, m_Layout), "Not found");
    CShader::Destroy(other);
}

TEST_F(GeometryBuffers, BuffersLeaveNothingBoundAndIndexBuffersStayOutOfVertexArrays)
{
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    // The index buffer binding is part of the bound vertex array's state, while the
    // GL_ARRAY_BUFFER binding is not. Creating an index buffer with this array bound would
    // therefore record it there unless the code guards against that.
    glBindVertexArray(vertexArray);
    CShader::SIndexBuffer* ib = CShader::CreateIndexBuffer(2, 12, kQuadIndices);
    CShader::SVertexBuffer* vb = CShader::CreateVertexBuffer(sizeof(SVertex), 8, m_Vertices.data());
    GLint value = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &value);
    EXPECT_EQ(value, 0);
    // Bound again before the query, because creating the buffers may have changed which vertex
    // array is current.
    glBindVertexArray(vertexArray);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &value);
    EXPECT_EQ(value, 0) << "the index buffer was captured by a vertex array";
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);

    // A dynamic buffer has no storage until updated; the update sizes it.
    CShader::SVertexBuffer* dynamic = CShader::CreateDynamicVertexBuffer(sizeof(SVertex));
    EXPECT_EQ(dynamic->m_Count, 0u);
    CShader::UpdateVertexBuffer(dynamic, sizeof(SVertex), 8, m_Vertices.data());
    EXPECT_EQ(dynamic->m_Count, 8u);
    // Binds the buffer by its GL name to ask for its real size, which must be 8 * 12 = 96 bytes;
    // m_Count alone would not prove that storage was allocated.
    glBindBuffer(GL_ARRAY_BUFFER, dynamic->m_GLName);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &value);
    EXPECT_EQ(value, static_cast<GLint>(8 * sizeof(SVertex)));
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // Null is ignored by every destroy operation.
    CShader::DestroyVertexBuffer(nullptr);
    CShader::DestroyIndexBuffer(nullptr);
    CShader::DestroyRenderData(nullptr);
    CShader::Destroy(nullptr);
    // GL keeps an error until it is read, so this also covers the buffer creation and update
    // above.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    CShader::DestroyVertexBuffer(dynamic);
    CShader::DestroyVertexBuffer(vb);
    CShader::DestroyIndexBuffer(ib);
}

TEST_F(GeometryBuffers, UpdatedVerticesAreDrawn)
{
    CShader::SVertexBuffer* vb = CShader::CreateDynamicVertexBuffer(sizeof(SVertex));
    CShader::UpdateVertexBuffer(vb, sizeof(SVertex), 4, m_Vertices.data());
    // Built once and used for both draws: updating the buffer's contents must not require new
    // render data.
    CShader::CRenderData* rd = CShader::CreateRenderData(m_Shader, m_Layout, vb, nullptr);
    BeginIdentity();
    CShader::Draw(m_Shader, GFA::PrimitiveTriangleStrip, rd, 0, 4);
    EXPECT_EQ(At(-0.6f, 0.0f), kRed);
    // Replaces the contents between two draws of the same Begin and End. The green quad's vertices
    // now sit at the start of the buffer, so the next draw still begins at vertex 0.
    CShader::UpdateVertexBuffer(vb, sizeof(SVertex), 4, m_Vertices.data() + 4);
    CShader::Draw(m_Shader, GFA::PrimitiveTriangleStrip, rd, 0, 4);
    CShader::End(m_Shader);
    EXPECT_EQ(At(0.6f, 0.0f), kGreen);
    CShader::DestroyRenderData(rd);
    CShader::DestroyVertexBuffer(vb);
}

// Each uniform takes part in the result, because a compiler may drop an unused one and looking up
// a missing uniform is fatal. The matrix is applied first and bone 2 after it.
const char* const kUniformVertexSource = R"(#version 300 es
layout(location = 0) in vec2 a_Position;
uniform mat4 u_Matrix;
uniform mat4 u_Bones[3];
uniform float u_Scale;
uniform vec3 u_Shift;
uniform vec4 u_Tint;
out vec4 v_Tint;
void main() {
    v_Tint = u_Tint;
    vec4 p = u_Bones[2] * u_Matrix * vec4(a_Position * u_Scale + u_Shift.xy, 0.0, 1.0);
    gl_Position = p;
})";

// Red and blue come from u_Colour and green from u_Green, so a white pixel needs both parameters
// to arrive.
const char* const kUniformFragmentSource = R"(#version 300 es
precision mediump float;
in vec4 v_Tint;
uniform vec4 u_Colour;
uniform float u_Green;
out vec4 o_Colour;
void main() { o_Colour = vec4(u_Colour.r, u_Green, u_Colour.b, 1.0) + v_Tint; })";

TEST_F(ShaderParams, EveryUniformKindReachesTheProgram)
{
    CShader* shader = CShader::Create(kUniformVertexSource, kUniformFragmentSource);
    auto* matrix = CShader::CreateVSParamMx(shader, "u_Matrix");
    // One parameter stands for the whole array, and the element is chosen when it is set. The
    // shader reads only element 2, so that is the only one given a value.
    auto* bones = CShader::CreateVSParamMxArr(shader, "u_Bones");
    auto* scale = CShader::CreateVSParamFloat(shader, "u_Scale");
    auto* shift = CShader::CreateVSParamV3(shader, "u_Shift");
    auto* tint = CShader::CreateVSParamV4(shader, "u_Tint");
    auto* colour = CShader::CreatePSParamV4(shader, "u_Colour");
    auto* green = CShader::CreatePSParamFloat(shader, "u_Green");
    EXPECT_DEATH(CShader::CreatePSParamFloat(shader, "u_Missing"), "Uniform \"u_Missing\" is not available");
    // Builds the layout by hand instead of from a declaration: a stride of 8 bytes, then one
    // attribute of two floats.
    Plinth::OpenGL::CVertexLayout* layout = CShader::CreateVertexDeclEmpty(shader, 8, 1);
    Plinth::OpenGL::CVertexLayout::AddElement(layout, &shader->GetProgram(), "a_Position", 0, 2, GL_FLOAT,
                                              false, 0, 0);

    // A quad of half size 1 at the origin, scaled by 0.25, then translated by the matrix (row-major,
    // translation in elements 12..14) to the right and by bone 2 upwards.
    const float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    // Uniform values go to the current program, so every Set call stands between Begin and End.
    CShader::Begin(shader);
    CShader::SetVSParamMx(shader, matrix, Plinth::M4::MakeTranslation(0.25f, 0.0f, 0.0f));
    CShader::SetVSParamMxArr(shader, bones, 2, Plinth::M4::MakeTranslation(0.0f, 0.5f, 0.0f));
    CShader::SetVSParamFloat(shader, scale, 0.25f);
    CShader::SetVSParamV3(shader, shift, Plinth::V3{0.0f, 0.0f, 0.0f});
    CShader::SetVSParamV4(shader, tint, Plinth::V4{0.0f, 0.0f, 0.0f, 0.0f});
    CShader::SetPSParamV4(shader, colour, Plinth::V4{1.0f, 0.0f, 1.0f, 1.0f});
    CShader::SetPSParamFloat(shader, green, 1.0f);
    CShader::DrawArraysFromMemory(shader, GFA::PrimitiveTriangleStrip, layout, quad, 4);
    CShader::End(shader);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Quad spans x 0..0.5 and y 0.25..0.75.
    EXPECT_EQ(At(0.25f, 0.5f), Rgba(255, 255, 255));
    // Each of the three points would be covered if one input were lost: this one without the
    // matrix, the next without the bone, and the last without the scale.
    EXPECT_EQ(At(-0.1f, 0.5f), kBlack);
    EXPECT_EQ(At(0.25f, 0.1f), kBlack);
    EXPECT_EQ(At(0.25f, 0.9f), kBlack);
    CShader::Destroy(shader);
}

// Takes the place of a real texture, so samplers can be tested with nothing but a GL name and
// flags.
struct FakeTexture
{
    GLuint name;
    uint32_t flags;
};

// The result is only an opaque handle: no CTextureBase exists there, so nothing may call a method
// through it. The sampler parameter keeps the pointer, so the FakeTexture must outlive its use.
const Plinth::VideoMemory::CTextureBase* AsTexture(const FakeTexture& texture)
{
    return reinterpret_cast<const Plinth::VideoMemory::CTextureBase*>(&texture);
}

// Reverses the cast of AsTexture and is valid only for pointers made by it. Installed as the
// binding query, it supplies the GL name and flags without the shader code looking into the
// texture.
GFA::STextureBinding QueryFake(const Plinth::VideoMemory::CTextureBase* texture)
{
    const FakeTexture* fake = reinterpret_cast<const FakeTexture*>(texture);
    return GFA::STextureBinding{fake->name, fake->flags};
}

// Passes clip positions through and maps them from -1..1 to texture coordinates 0..1, so a quad
// over the whole target shows the whole texture.
const char* const kTexturedVertexSource = R"(#version 300 es
layout(location = 0) in vec2 a_Position;
out vec2 v_UV;
void main() { v_UV = a_Position * 0.5 + 0.5; gl_Position = vec4(a_Position, 0.0, 1.0); })";

const char* const kTexturedFragmentSource = R"(#version 300 es
precision mediump float;
in vec2 v_UV;
uniform sampler2D s_A;
uniform sampler2D s_B;
uniform sampler2D s_C;
out vec4 o_Colour;
// s_B and s_C only scale by their alpha (1 for the textures used), so the picture is s_A's.
void main() { o_Colour = texture(s_A, v_UV) * texture(s_B, v_UV).a * texture(s_C, v_UV).a; })";

class ShaderSamplers : public GeometryFixture
{
protected:
    void TearDown() override
    {
        // The query is shared by all shaders and outlives a test, so it is removed here; otherwise
        // the test that expects none would depend on the order of the tests.
        GFA::SetTextureBindingQuery(nullptr);
        GeometryFixture::TearDown();
    }

    // Makes a 2 x 2 texture of one colour, so that the sampled position does not matter. It has a
    // single mip level, and the caller deletes it.
    static GLuint MakeTexture(RGBA colour)
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        const RGBA pixels[4] = {colour, colour, colour, colour};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glBindTexture(GL_TEXTURE_2D, 0);
        return name;
    }

    // Reads a parameter back from the texture object. As a side effect unit 0 becomes active and
    // has this texture bound, so callers test a sampler on another unit.
    static GLint Parameter(GLuint texture, GLenum parameter)
    {
        GLint value = 0;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
        return value;
    }
};

TEST_F(ShaderSamplers, SamplersTakeUnitsInCreationOrderAndBindTheirTexture)
{
    // Has to be installed before the first texture is set, since setting one asks the query for
    // its GL name.
    GFA::SetTextureBindingQuery(QueryFake);
    CShader* shader = CShader::Create(kTexturedVertexSource, kTexturedFragmentSource);
    auto* a = CShader::CreatePSParamSmp(shader, "s_A");
    auto* b = CShader::CreatePSParamSmp(shader, "s_B");
    auto* c = CShader::CreatePSParamSmp(shader, "s_C");
    EXPECT_EQ(a->m_Unit, 0u);
    EXPECT_EQ(b->m_Unit, 1u);
    EXPECT_EQ(c->m_Unit, 2u);
    Plinth::OpenGL::CVertexLayout* layout = CShader::CreateVertexDeclEmpty(shader, 8, 1);
    Plinth::OpenGL::CVertexLayout::AddElement(layout, &shader->GetProgram(), "a_Position", 0, 2, GL_FLOAT,
                                              false, 0, 0);

    const FakeTexture blue{MakeTexture(RGBA(0, 0, 255, 255)), 0};
    const FakeTexture red{MakeTexture(RGBA(255, 0, 0, 255)), 0};
    const float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    CShader::Begin(shader);
    CShader::SetPSParamSmp(shader, a, AsTexture(blue));
    CShader::SetPSParamSmp(shader, b, AsTexture(red));
    // Null unbinds the unit. Sampling a unit without a complete texture gives opaque black, whose
    // alpha of 1 leaves the product in the fragment shader unchanged.
    CShader::SetPSParamSmp(shader, c, nullptr);
    EXPECT_EQ(b->m_Texture, AsTexture(red));
    // Without mipmaps the default minification leaves a texture incomplete (it samples black).
    CShader::SetPSParamSmpFilter(shader, a, true);
    CShader::SetPSParamSmpFilter(shader, b, true);
    // Compares what GL has bound on each unit with the expected name; unit 2 must hold 0 after the
    // null.
    const std::pair<GLenum, GLuint> bindings[] = {
        {GL_TEXTURE0, blue.name}, {GL_TEXTURE1, red.name}, {GL_TEXTURE2, 0}};
    for (const auto& [unit, expected] : bindings) {
        GLint bound = -1;
        glActiveTexture(unit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), expected) << unit;
    }
    CShader::DrawArraysFromMemory(shader, GFA::PrimitiveTriangleStrip, layout, quad, 4);
    CShader::End(shader);
    // Blue times two alphas of 1 stays blue. If s_A read unit 1 instead of its own, the pixel
    // would be red.
    EXPECT_EQ(At(0.0f, 0.0f), Rgba(0, 0, 255));

    glDeleteTextures(1, &blue.name);
    glDeleteTextures(1, &red.name);
    CShader::Destroy(shader);
}

TEST_F(ShaderSamplers, FilterAndWrapFollowTheTextureAndTheFlags)
{
    GFA::SetTextureBindingQuery(QueryFake);
    CShader* shader = CShader::Create(kTexturedVertexSource, kTexturedFragmentSource);
    // Created only to occupy unit 0, which pushes s_B to unit 1 and out of the way of Parameter's
    // bindings.
    CShader::CreatePSParamSmp(shader, "s_A");
    auto* b = CShader::CreatePSParamSmp(shader, "s_B");
    CShader::Begin(shader);

    struct Case
    {
        const char* name;
        uint32_t flags;
        bool linear;
        GLint min;
        GLint mag;
    };
    // Mip levels are used only when the texture has them and linear filtering is asked for.
    // Nearest ignores them, and magnification never uses them.
    const Case cases[] = {
        {"linear without mipmaps", 0, true, GL_LINEAR, GL_LINEAR},
        {"linear with mipmaps", GFA::kTextureHasMipmaps, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {"nearest with mipmaps", GFA::kTextureHasMipmaps, false, GL_NEAREST, GL_NEAREST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh texture for each case, because filter settings are stored in the texture object
        // and would carry over. The mipmap flag is only claimed here; nothing is drawn, so the
        // missing levels do not matter.
        const FakeTexture texture{MakeTexture(RGBA(1, 2, 3, 4)), c.flags};
        // The texture comes first: the filter is applied to whatever the sampler holds, and its
        // flags decide whether mip levels are used.
        CShader::SetPSParamSmp(shader, b, AsTexture(texture));
        CShader::SetPSParamSmpFilter(shader, b, c.linear);
        EXPECT_EQ(Parameter(texture.name, GL_TEXTURE_MIN_FILTER), c.min);
        EXPECT_EQ(Parameter(texture.name, GL_TEXTURE_MAG_FILTER), c.mag);
        glDeleteTextures(1, &texture.name);
    }

    const FakeTexture texture{MakeTexture(RGBA(1, 2, 3, 4)), 0};
    CShader::SetPSParamSmp(shader, b, AsTexture(texture));
    // The first flag is for the S direction and the second for T. The two calls use opposite
    // values, so swapped directions would be noticed.
    CShader::SetPSParamSmpWrap(shader, b, true, false);
    EXPECT_EQ(Parameter(texture.name, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(Parameter(texture.name, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    // Parameter has left unit 0 active, so the texture is set on the sampler's own unit again
    // before the wrap mode changes.
    CShader::SetPSParamSmp(shader, b, AsTexture(texture));
    CShader::SetPSParamSmpWrap(shader, b, false, true);
    EXPECT_EQ(Parameter(texture.name, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(Parameter(texture.name, GL_TEXTURE_WRAP_T), GL_REPEAT);
    CShader::End(shader);
    glDeleteTextures(1, &texture.name);
    CShader::Destroy(shader);
}

TEST_F(ShaderSamplers, BindingATextureWithoutAQueryIsFatal)
{
    CShader* shader = CShader::Create(kTexturedVertexSource, kTexturedFragmentSource);
    auto* a = CShader::CreatePSParamSmp(shader, "s_A");
    // The name 1 need not belong to a real texture, since the call must stop at the missing query
    // before GL sees it.
    const FakeTexture texture{1, 0};
    CShader::Begin(shader);
    EXPECT_DEATH(CShader::SetPSParamSmp(shader, a, AsTexture(texture)), "No texture binding query installed");
    CShader::End(shader);
    CShader::Destroy(shader);
}
}
