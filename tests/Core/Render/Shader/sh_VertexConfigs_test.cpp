// The game's vertex configurations over the shipped programs: each layout's stride and elements
// (attribute locations, the four columns of the matrix stream, formats, offsets, divisors), a layout
// built once for the first program, and clones that keep the divisor but no layout.
#include "Core/Render/Shader/GameShadersFixture.h"
#include "Core/Render/Shader/sh_ShaderInterfaceMembers.h"
#include "Core/Render/Shader/sh_VertexConfigs.h"
#include "Plinth/Plinth_OpenGL_Program.h"

#include <functional>
#include <memory>
#include <vector>

using namespace KettleCore::Render;
using namespace GameShaderTest;

namespace
{
using Plinth::OpenGL::CVertexLayout;

// One expected vertex element. ExpectLayout compares each field with the element at the same index
// of the built layout, so a list must follow the order in which the configuration adds its
// elements, not the order of the offsets.
struct Element
{
    const char* name;
    // The column of a matrix attribute, else 0.
    uint32_t column;
    uint32_t components;
    GLenum type;
    bool normalised;
    uint32_t offset;
    uint32_t divisor;
};

// The ASSERT lines only return from this helper. A test that calls it carries on with its next
// statement, so a caller that needs the layout afterwards has to check it itself.
void ExpectLayout(const CVertexLayout* layout, Orvane::CShader* shader, uint32_t stride,
                  const std::vector<Element>& elements)
{
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->GetStride(), stride);
    // The loop below indexes the layout by the expected list, so the counts must agree first.
    ASSERT_EQ(layout->GetCount(), elements.size());
    const Plinth::OpenGL::CProgram& program = shader->GetProgram()->GetProgram();
    for (uint32_t i = 0; i < elements.size(); ++i) {
        const Element& expected = elements[i];
        SCOPED_TRACE(testing::Message() << expected.name << " #" << i);
        const Plinth::OpenGL::SVertexElement& element = layout->GetElement(i);
        // GL reports an inactive attribute as -1. Without this check, column 1 of a missing matrix
        // would expect location -1 + 1 = 0, which a wrong element could match.
        ASSERT_NE(program.GetAttribLocation(expected.name), -1);
        // A matrix attribute takes consecutive locations, one per column: with the name at
        // location 3, column 2 is expected at 5. Plain attributes use column 0 and so the location
        // itself.
        EXPECT_EQ(element.location,
                  program.GetAttribLocation(expected.name) + static_cast<int32_t>(expected.column));
        EXPECT_EQ(element.indexOffset, expected.column);
        EXPECT_EQ(element.components, expected.components);
        EXPECT_EQ(element.glType, expected.type);
        EXPECT_EQ(element.normalised != 0, expected.normalised);
        EXPECT_EQ(element.byteOffset, expected.offset);
        EXPECT_EQ(element.divisor, expected.divisor);
    }
}

// A 4x4 float matrix cannot be fed as one attribute, so it becomes four vec4 elements of 16 bytes
// each, at offsets 0, 16, 32 and 48. Together they fill the stride of 64.
std::vector<Element> MatrixColumns(uint32_t divisor)
{
    std::vector<Element> columns;
    for (uint32_t column = 0; column < 4; ++column)
        columns.push_back({"renderMatrix", column, 4, GL_FLOAT, false, column * 16, divisor});
    return columns;
}

TEST_F(GameShaders, EachConfigurationLaysOutItsStreamForItsProgram)
{
    struct Case
    {
        const char* shader;
        const char* stream;
        std::function<const CVertexLayout*(const ShaderInterfaceMember&)> layout;
        uint32_t stride;
        std::vector<Element> elements;
    };
    auto main = [](const ShaderInterfaceMember& i) { return i.GetVertexDecl(); };
    // Returns a picker for the layout at a position in the list that the interface collects. The
    // index is captured by value because the picker outlives this call. Too short a list gives
    // null, which ExpectLayout reports as a failure instead of reading past the end.
    auto collected = [](size_t index) {
        return [index](const ShaderInterfaceMember& i) {
            std::vector<CVertexLayout*> layouts;
            i.CollectVertexDeclarations(layouts);
            return index < layouts.size() ? layouts[index] : nullptr;
        };
    };
    auto matrix = [](const ShaderInterfaceMember& i) { return i.GetMatrixVertexDecl(); };
    // Strides are the packed sizes: textured is 16 bytes of position, 4 of colour at 16 and 8 of
    // texture coordinates at 20, making 28; spine is 8 + 8 + 16 + 16 + 8 = 56. Per-vertex elements
    // have divisor 0, instance streams 1.
    const Case cases[] = {
        {"Shader:Shaders.Simple",
         "textured",
         main,
         28,
         {{"a_Position", 0, 4, GL_FLOAT, false, 0, 0},
          {"a_TexCoord", 0, 2, GL_FLOAT, false, 20, 0},
          {"a_Color", 0, 4, GL_UNSIGNED_BYTE, true, 16, 0}}},
        {"Shader:Shaders.Primitive",
         "primitive",
         main,
         20,
         {{"a_Position", 0, 3, GL_FLOAT, false, 0, 0}, {"a_TexCoord", 0, 2, GL_FLOAT, false, 12, 0}}},
        {"Shader:Shaders.Primitive", "matrix", matrix, 64, MatrixColumns(1)},
        {"Shader:Shaders.Spine",
         "spine",
         main,
         56,
         {{"a_Position", 0, 2, GL_FLOAT, false, 0, 0},
          {"a_TexCoord", 0, 2, GL_FLOAT, false, 8, 0},
          {"a_Color", 0, 4, GL_FLOAT, false, 16, 0},
          {"bone", 0, 4, GL_FLOAT, false, 32, 0},
          {"offsetBone", 0, 2, GL_FLOAT, false, 48, 0}}},
        {"Shader:Shaders.Instanced.SimpleHSBC",
         "alpha",
         collected(1),
         4,
         {{"alpha", 0, 1, GL_FLOAT, false, 0, 1}}},
        {"Shader:Shaders.Instanced.SimpleHSBC", "matrix", collected(2), 64, MatrixColumns(1)},
        {"Shader:Shaders.Instanced.AlphaFade.Model", "matrix", matrix, 64, MatrixColumns(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shader << " " << c.stream);
        Orvane::CShader* shader = Shader(c.shader);
        ASSERT_NE(shader, nullptr);
        // The cast to a reference throws when the interface is of another kind, so a wrong type
        // fails the test here and no null is dereferenced.
        const auto& member = dynamic_cast<const ShaderInterfaceMember&>(*shader->GetShaderInterface());
        ExpectLayout(c.layout(member), shader, c.stride, c.elements);
    }
}

TEST_F(GameShaders, SetupBuildsOnceForTheFirstProgramAndClonesKeepTheDivisorOnly)
{
    struct Case
    {
        const char* name;
        std::function<Orvane::ShaderVertexConfig*()> make;
        const char* shader;
        uint32_t stride;
        std::vector<Element> elements;
    };
    // An empty element list means that only the stride is compared. The divisors 3 and 2 differ
    // from the 1 that the shipped interfaces use above, so a clone falling back to 1 would be
    // noticed.
    const Case cases[] = {
        {"textured", [] { return new TexturedVertexConfig(); }, "Shader:Shaders.Model", 28, {}},
        {"primitive",
         [] { return new PrimitiveVertexConfig(); },
         "Shader:Shaders.Instanced.SimpleBasic",
         20,
         {}},
        {"spine", [] { return new SpineShaderVertexConfig(); }, "Shader:Shaders.Depth.DepthSpine", 56, {}},
        {"matrix", [] { return new MatrixVertexConfig(3); }, "Shader:Shaders.Instanced.Model", 64,
         MatrixColumns(3)},
        {"alpha",
         [] { return new AlphaVertexConfig(2); },
         "Shader:Shaders.Instanced.AlphaFade.Simple",
         4,
         {{"alpha", 0, 1, GL_FLOAT, false, 0, 2}}},
    };
    // Has none of the attributes of the Spine and instance streams: a second set-up that did not stop
    // at once would be fatal.
    Orvane::CShader* other = Shader("Shader:Shaders.BackgroundShadow.BGShadow");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Orvane::CShader* shader = Shader(c.shader);
        std::unique_ptr<Orvane::ShaderVertexConfig> config(c.make());
        config->Setup(shader, shader->GetShaderInterface());
        CVertexLayout* layout = config->GetVertexDecl();
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->GetStride(), c.stride);
        if (!c.elements.empty())
            ExpectLayout(layout, shader, c.stride, c.elements);

        // The second call must leave everything as it was: the same layout object, compared by
        // address, and still the program of the first shader.
        config->Setup(other, other->GetShaderInterface());
        EXPECT_EQ(config->GetVertexDecl(), layout);
        EXPECT_EQ(config->GetProgram(), shader->GetProgram());

        std::unique_ptr<Orvane::ShaderVertexConfig> clone(config->Clone());
        const Orvane::ShaderVertexConfig& original = *config;
        const Orvane::ShaderVertexConfig& cloned = *clone;
        // Through a reference to a polymorphic object typeid gives the dynamic type, so a clone
        // made as a base class would differ here.
        EXPECT_EQ(typeid(cloned), typeid(original));
        EXPECT_EQ(clone->GetVertexDecl(), nullptr);
        // The clone builds a layout of its own, at another address. Nobody passes the divisor
        // again, so a matching element list proves that Clone carried it over.
        clone->Setup(shader, shader->GetShaderInterface());
        ASSERT_NE(clone->GetVertexDecl(), nullptr);
        EXPECT_NE(clone->GetVertexDecl(), layout);
        if (!c.elements.empty())
            ExpectLayout(clone->GetVertexDecl(), shader, c.stride, c.elements);
    }
}

// The accepted range is 0 to 255, probed just outside each end with 256 and -1. EXPECT_DEATH runs
// the call in a child process, so the first death does not end the test, and the message must
// match as well.
TEST_F(GameShaders, InstanceDivisorsBeyondAByteAreFatal)
{
    Orvane::CShader* shader = Shader("Shader:Shaders.Instanced.Simple");
    MatrixVertexConfig matrix(256);
    EXPECT_DEATH(matrix.Setup(shader, nullptr),
                 "Attribute \"renderMatrix\" divisor 256 does not fit in a byte");
    AlphaVertexConfig alpha(-1);
    EXPECT_DEATH(alpha.Setup(shader, nullptr), "Attribute \"alpha\" divisor -1 does not fit in a byte");
}
}
