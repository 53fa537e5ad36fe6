// GL programs on Mesa: compile and link failures with their logs, uniform and attribute lookups,
// vertex layouts, and the attribute-array state that skips redundant enable calls.
#include "Plinth/Plinth_OpenGL_Program.h"

#include "DrawingGL.h"
#include "support/HeadlessGL.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <memory>

namespace GL = Plinth::OpenGL;

namespace
{
// Fixed locations, so that tests can reason about them: position 0, colour 1, matrix 3..6.
const char* const kVertexSource = R"(#version 300 es
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec4 a_Colour;
layout(location = 3) in mat4 a_Matrix;
in float a_Unused;
uniform float u_Scale;
out vec4 v_Colour;
void main() {
    v_Colour = a_Colour;
    gl_Position = a_Matrix * vec4(a_Position * u_Scale, 0.0, 1.0);
})";

// Reading v_Colour here keeps a_Colour active in the linked program, so the tests can look it up.
const char* const kFragmentSource = R"(#version 300 es
precision mediump float;
in vec4 v_Colour;
out vec4 o_Colour;
void main() { o_Colour = v_Colour; })";

// Gives each test its own GL context and an empty record of enabled arrays. That record lives in
// the GL namespace, not in the context, so it would otherwise carry over from one test to the
// next.
class GLFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // In this style the death test child starts the binary again and runs the test from its
        // beginning, SetUp included. The child therefore makes its own GL context instead of using
        // one copied by a fork.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        DrawingGL::Prepare();
        m_GL = std::make_unique<TestSupport::HeadlessGL>(16, 16);
        ASSERT_TRUE(m_GL->IsValid());
        // Comes after the context is made because it acts on the current one. A fresh context has
        // its arrays off, and the record has to agree with that before the first ApplyLayout.
        GL::DisableAllAttributes();
    }
    void TearDown() override
    {
        // Has to run while the context still exists, so before the reset below.
        GL::DisableAllAttributes();
        m_GL.reset();
    }

    // Asks GL itself rather than the record behind IsAttributeArrayEnabled, so a test can tell
    // when the two differ.
    static bool GLEnabled(GLuint location)
    {
        GLint enabled = 0;
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        return enabled != 0;
    }

    std::unique_ptr<TestSupport::HeadlessGL> m_GL;
};

using ShaderProgram = GLFixture;
using GLStateAttributeArrays = GLFixture;

// One program that must fail to build, with the text its death has to leave on stderr.
struct FailureCase
{
    const char* what;
    const char* vertex;
    const char* fragment;
    const char* message; // regular expression
};

TEST_F(ShaderProgram, CompileAndLinkFailuresReportTheGLLog)
{
    // The semicolon after vec4(1.0) is left out, which is the compile error wanted here.
    const char* const badSyntax = "#version 300 es\nvoid main() { gl_Position = vec4(1.0) }";
    // This shader and noVarying each compile alone. Linking fails because v_Missing is read here
    // and no vertex shader output supplies it, so the log names it.
    const char* const wantsVarying = "#version 300 es\nprecision mediump float;\nin vec4 v_Missing;\n"
                                     "out vec4 o;\nvoid main() { o = v_Missing; }";
    const char* const noVarying = "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }";
    const FailureCase cases[] = {
        {"vertex", badSyntax, kFragmentSource, "vertex shader: compile error:\n.*error"},
        {"fragment", kVertexSource, "#version 300 es\nvoid main() { nonsense; }",
         "fragment shader: compile error:\n.*error"},
        {"link", noVarying, wantsVarying, "link error: .*v_Missing"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The constructor itself has to end the process; there is no program object to ask for an
        // error afterwards.
        EXPECT_DEATH(GL::CProgram program(c.vertex, c.fragment), c.message);
    }
}

TEST_F(ShaderProgram, UniformLookupFindsActiveUniformsOnly)
{
    GL::CProgram program(kVertexSource, kFragmentSource);
    EXPECT_NE(program.GetName(), 0u);
    EXPECT_GE(program.GetUniformLocation("u_Scale"), 0);
    // The death happens in the child process, so the parent's program is untouched and the test
    // could go on using it.
    EXPECT_DEATH(program.GetUniformLocation("u_Nothing"), "Uniform \"u_Nothing\" is not available");
}

// The vertex shader declares a_Unused but never reads it, so the linker drops it and it has no
// location. The optional flag decides whether that skips the element or ends the process.
TEST_F(ShaderProgram, OptionalAttributeOptimisedAwayIsDroppedOthersAreFatal)
{
    GL::CProgram program(kVertexSource, kFragmentSource);
    GL::CVertexLayout* layout = program.CreateLayout(12, 3);
    GL::CVertexLayout::AddElement(layout, &program, "a_Position", 0, 2, GL_FLOAT, false, 0, 0);
    GL::CVertexLayout::AddElement(layout, &program, "a_Unused", 0, 1, GL_FLOAT, false, 8,
                                  GL::kElementOptional);
    // Two elements were offered and one was stored, so a dropped element takes no slot.
    EXPECT_EQ(layout->GetCount(), 1u);
    EXPECT_DEATH(GL::CVertexLayout::AddElement(layout, &program, "a_Unused", 0, 1, GL_FLOAT, false, 8, 0),
                 "Attribute \"a_Unused\" is not available");
}

// The 76 byte vertex is 8 bytes of position, 4 of colour and 64 of matrix. The matrix columns
// start at 12, 28, 44 and 60, and the last one ends at 76.
TEST_F(ShaderProgram, ElementsKeepTheirFormatAndMatrixColumnsTakeConsecutiveLocations)
{
    GL::CProgram program(kVertexSource, kFragmentSource);
    GL::CVertexLayout* layout = program.CreateLayout(76, 6);
    // The divisor travels in the upper bits of the flags argument: 2 shifted up here is read back
    // as a divisor of 2 below.
    GL::CVertexLayout::AddElement(layout, &program, "a_Colour", 0, 4, GL_UNSIGNED_BYTE, true, 8,
                                  2u << GL::kElementDivisorShift);
    for (uint32_t column = 0; column < 4; ++column)
        GL::CVertexLayout::AddElement(layout, &program, "a_Matrix", column, 4, GL_FLOAT, false,
                                      12 + 16 * column, 0);
    ASSERT_EQ(layout->GetCount(), 5u);
    const GL::SVertexElement& colour = layout->GetElement(0);
    EXPECT_EQ(colour.location, 1);
    EXPECT_EQ(colour.components, 4u);
    EXPECT_EQ(colour.glType, static_cast<uint32_t>(GL_UNSIGNED_BYTE));
    EXPECT_EQ(colour.normalised, 1);
    EXPECT_EQ(colour.byteOffset, 8);
    EXPECT_EQ(colour.divisor, 2);
    for (uint32_t column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        // The shader puts a_Matrix at 3 and the column index is added to that, so column 2 lands
        // at location 5.
        EXPECT_EQ(layout->GetElement(1 + column).location, static_cast<int32_t>(3 + column));
        EXPECT_EQ(layout->GetElement(1 + column).indexOffset, column);
    }
}

TEST_F(ShaderProgram, RepeatedLocationIsFatalWithTheElementNumber)
{
    GL::CProgram program(kVertexSource, kFragmentSource);
    GL::CVertexLayout* layout = program.CreateLayout(76, 4);
    GL::CVertexLayout::AddElement(layout, &program, "a_Position", 0, 2, GL_FLOAT, false, 0, 0);
    GL::CVertexLayout::AddElement(layout, &program, "a_Matrix", 0, 4, GL_FLOAT, false, 8, 0);
    // Column 1 of a_Matrix and column 0 added twice both hit taken locations.
    EXPECT_DEATH(GL::CVertexLayout::AddElement(layout, &program, "a_Position", 0, 2, GL_FLOAT, false, 0, 0),
                 "Repeated attribute index for #3 a_Position");
    // The fatal call ran in the child, so the layout here still has two elements. Column 1 becomes
    // the third, at location 4, and the next attempt is therefore reported as #4.
    GL::CVertexLayout::AddElement(layout, &program, "a_Matrix", 1, 4, GL_FLOAT, false, 24, 0);
    EXPECT_DEATH(GL::CVertexLayout::AddElement(layout, &program, "a_Matrix", 1, 4, GL_FLOAT, false, 40, 0),
                 "Repeated attribute index for #4 a_Matrix");
}

TEST_F(ShaderProgram, LayoutLimitsAreFatalRatherThanSilentlyWrong)
{
    GL::CProgram program(kVertexSource, kFragmentSource);
    // A stride of 300 is accepted; the byte limit tested below applies to an element's offset.
    GL::CVertexLayout* layout = program.CreateLayout(300, 1);
    EXPECT_DEATH(GL::CVertexLayout::AddElement(layout, &program, "a_Position", 0, 2, GL_FLOAT, false, 256, 0),
                 "Attribute \"a_Position\" offset 256 does not fit in a byte");
    // 255 is the largest offset that fits. The failed attempt with 256 took no slot in this
    // process, so this element fills the single one and the next is refused.
    GL::CVertexLayout::AddElement(layout, &program, "a_Position", 0, 2, GL_FLOAT, false, 255, 0);
    EXPECT_DEATH(GL::CVertexLayout::AddElement(layout, &program, "a_Colour", 0, 4, GL_FLOAT, false, 0, 0),
                 "Vertex layout is full");
}

TEST_F(ShaderProgram, DestroyingAnotherProgramsLayoutIsFatal)
{
    GL::CProgram first(kVertexSource, kFragmentSource);
    GL::CProgram second(kVertexSource, kFragmentSource);
    GL::CVertexLayout* kept = first.CreateLayout(8, 1);
    GL::CVertexLayout* dropped = first.CreateLayout(8, 1);
    first.DestroyLayout(dropped);
    // The search covers the layouts of the program it is called on, so a layout made by first is
    // unknown to second.
    EXPECT_DEATH(second.DestroyLayout(kept), "Not found");
    // The first layout is still the first program's.
    first.DestroyLayout(kept);
    EXPECT_DEATH(first.DestroyLayout(kept), "Not found");
}

// The hooks below capture nothing, so they can count only in variables outside the test.
int g_Acquired = 0;
int g_Released = 0;

// Equal counts mean that each acquire had its release. The counts are compared after construction
// and again after destruction, since both make GL calls.
TEST_F(ShaderProgram, CreationAndDestructionRunInsideTheContextBracket)
{
    g_Acquired = g_Released = 0;
    GL::SetContextHooks([] { ++g_Acquired; }, [] { ++g_Released; });
    {
        GL::CProgram program(kVertexSource, kFragmentSource);
        EXPECT_GE(g_Acquired, 1);
        EXPECT_EQ(g_Acquired, g_Released);
        // A lookup made after construction has to acquire the context again, not rely on an
        // earlier bracket.
        const int before = g_Acquired;
        program.GetUniformLocation("u_Scale");
        EXPECT_GT(g_Acquired, before);
    }
    // Read after the inner scope has closed, so it includes the destructor's acquires.
    const int afterDestroy = g_Acquired;
    EXPECT_EQ(g_Acquired, g_Released);
    // Clears the hooks for later tests too. The program built next must then leave the counter
    // where it was.
    GL::SetContextHooks(nullptr, nullptr);
    GL::CProgram program(kVertexSource, kFragmentSource);
    EXPECT_EQ(g_Acquired, afterDestroy);
}

// Three layouts of one program with chosen overlaps: positionColour uses locations 0 and 1,
// positionOnly uses 0, and matrix uses 3 to 6. Building it compiles shaders, so it needs the
// fixture's context to be current.
struct LayoutSet
{
    GL::CProgram program{kVertexSource, kFragmentSource};
    GL::CVertexLayout* positionColour;
    GL::CVertexLayout* positionOnly;
    GL::CVertexLayout* matrix;

    LayoutSet()
    {
        positionColour = program.CreateLayout(12, 2);
        GL::CVertexLayout::AddElement(positionColour, &program, "a_Position", 0, 2, GL_FLOAT, false, 0, 0);
        GL::CVertexLayout::AddElement(positionColour, &program, "a_Colour", 0, 4, GL_UNSIGNED_BYTE, true, 8,
                                      0);
        positionOnly = program.CreateLayout(8, 1);
        GL::CVertexLayout::AddElement(positionOnly, &program, "a_Position", 0, 2, GL_FLOAT, false, 0, 0);
        matrix = program.CreateLayout(64, 4);
        for (uint32_t column = 0; column < 4; ++column)
            GL::CVertexLayout::AddElement(matrix, &program, "a_Matrix", column, 4, GL_FLOAT, false,
                                          16 * column, 0);
    }
};

// Nothing is drawn from these vertices, so their values do not matter. The tests use the address
// as the base of the attribute pointers.
const float kVertices[64] = {};

TEST_F(GLStateAttributeArrays, ArraysStayEnabledAcrossDrawsOfTheSameLayout)
{
    LayoutSet set;
    GL::ApplyLayout(set.positionColour, kVertices, false);
    EXPECT_TRUE(GLEnabled(0));
    EXPECT_TRUE(GLEnabled(1));
    EXPECT_EQ(GL::GetHighestEnabledAttribute(), 1);

    // Disabled behind the state's back: a second apply issues no enable call, so GL keeps it off.
    glDisableVertexAttribArray(1);
    GL::ApplyLayout(set.positionColour, kVertices, true);
    EXPECT_FALSE(GLEnabled(1));
    // The record still says enabled although GL says disabled, which shows that the second apply
    // trusted the record.
    EXPECT_TRUE(GL::IsAttributeArrayEnabled(1));

    // Once the state has been emptied it enables again.
    GL::DisableAllAttributes();
    EXPECT_EQ(GL::GetHighestEnabledAttribute(), -1);
    GL::ApplyLayout(set.positionColour, kVertices, false);
    EXPECT_TRUE(GLEnabled(1));
}

TEST_F(GLStateAttributeArrays, DisablingOthersKeepsOnlyTheNewLayoutsArrays)
{
    LayoutSet set;
    GL::ApplyLayout(set.matrix, kVertices, false);
    GL::ApplyLayout(set.positionColour, kVertices, false);
    // With false as the last argument the second apply adds to the first: 3 to 6 stay on and 0 and
    // 1 join them. Location 2 remains a gap.
    EXPECT_EQ(GL::GetHighestEnabledAttribute(), 6);
    for (GLuint location : {0u, 1u, 3u, 4u, 5u, 6u})
        EXPECT_TRUE(GLEnabled(location)) << location;

    GL::ApplyLayout(set.positionOnly, kVertices, true);
    EXPECT_TRUE(GLEnabled(0));
    for (GLuint location : {1u, 3u, 4u, 5u, 6u}) {
        EXPECT_FALSE(GLEnabled(location)) << location;
        EXPECT_FALSE(GL::IsAttributeArrayEnabled(location)) << location;
    }
    // The highest has to fall from 6 straight to 0, past the disabled arrays and past location 2,
    // which was never on.
    EXPECT_EQ(GL::GetHighestEnabledAttribute(), 0);
}

TEST_F(GLStateAttributeArrays, PointersFollowTheBaseAndTheElementOffsets)
{
    LayoutSet set;
    GL::ApplyLayout(set.positionColour, kVertices, true);
    void* pointer = nullptr;
    glGetVertexAttribPointerv(1, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    // The cast makes the 8 count bytes; on the float pointer it would move 32 bytes.
    EXPECT_EQ(pointer, reinterpret_cast<const char*>(kVertices) + 8);
    GLint stride = 0;
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    EXPECT_EQ(stride, 12);
    GLint normalised = 0;
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalised);
    EXPECT_EQ(normalised, GL_TRUE);
}

TEST_F(GLStateAttributeArrays, DisableAllTurnsEveryTrackedArrayOff)
{
    LayoutSet set;
    GL::ApplyLayout(set.matrix, kVertices, false);
    GL::ApplyLayout(set.positionColour, kVertices, false);
    GL::DisableAllAttributes();
    // Goes beyond the locations in use: 2 and 7 were never enabled and must read as off as well.
    for (GLuint location = 0; location < 8; ++location) {
        EXPECT_FALSE(GLEnabled(location)) << location;
        EXPECT_FALSE(GL::IsAttributeArrayEnabled(location)) << location;
    }
    EXPECT_EQ(GL::GetHighestEnabledAttribute(), -1);
}
}
