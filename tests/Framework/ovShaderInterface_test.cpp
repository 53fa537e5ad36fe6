// Shader interfaces on Mesa: each built-in looks its uniforms up in table order, Apply makes the
// program current and uploads its values (textures on units in order, wrap and filter on the bound
// texture), clones keep the values but not the handles, and the textured vertex layout is built once.
#include "Framework/Core/Render/Shader/ovShaderInterface.h"

#include "Framework/Core/Render/Shader/ovShader.h"
#include "Framework/Core/Render/Shader/ovShaderVertexConfig.h"
#include "Framework/ShaderTestGL.h"
#include "Plinth/Plinth_OpenGL_Program.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "support/TempDir.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Orvane;
using namespace ShaderTest;

namespace
{
// Fixture that owns a GL context, a temporary directory mounted as a volume, and the shaders built
// from it. Tests create each interface with a raw new, hand it to Build and never delete it
// themselves.
class ShaderInterfaces : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here makes gtest skip the test body but still run TearDown.
        ASSERT_TRUE(m_GL.IsValid());
        // The file system is given the address of a member, so TearDown has to unmount it before
        // the fixture is destroyed.
        Plinth::VirtualFileSystem::Mount(&m_Volume, Plinth::VirtualFileSystem::kMountFront);
    }
    void TearDown() override
    {
        // The shaders go first, while the GL scope is still alive and the volume still mounted;
        // leaving them to the member destructors would put their end after the unmount.
        m_Shaders.clear();
        Plinth::VirtualFileSystem::Unmount(&m_Volume);
    }

    // An engine shader over the interface, built from the sources through the file system.
    CShader* Build(IShaderInterface* shaderInterface, const std::string& pixelSource,
                   const std::string& vertexSource = kVertexSource)
    {
        // The index is the number of shaders built so far, so no two builds in one test share
        // files. The first build writes Sources/S0.vert to disk but asks for Sources\S0.vert,
        // which also makes the volume resolve backslash paths.
        const std::string stem = "Sources\\S" + std::to_string(m_Shaders.size());
        m_Dir.WriteFile("Sources/S" + std::to_string(m_Shaders.size()) + ".vert", vertexSource);
        m_Dir.WriteFile("Sources/S" + std::to_string(m_Shaders.size()) + ".frag", pixelSource);
        // Stored before Create, and after the names are formed from the vector's size; swapping
        // those steps would shift the index between the files written and the files opened.
        m_Shaders.push_back(std::make_unique<CShader>(shaderInterface));
        m_Shaders.back()->Create((stem + ".vert").c_str(), (stem + ".frag").c_str());
        // The vector holds unique_ptrs, so this pointer stays good when later builds make the
        // vector grow.
        return m_Shaders.back().get();
    }

    // Declaration order matters: m_Volume is initialised from m_Dir's path, so m_Dir must come
    // before it, and m_GL comes first so that it is destroyed last.
    GLScope m_GL;
    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    std::vector<std::unique_ptr<CShader>> m_Shaders;
};

// One built-in: how to make it, what it exposes and how to give it its textures.
struct BuiltinCase
{
    const char* name;
    std::function<IShaderInterface*()> make;
    // The setters are called on the concrete class, so each case wraps them in a function that
    // casts down from the interface. The cast is unchecked: pass only an interface that came from
    // the same case's make.
    std::function<void(IShaderInterface&, const Plinth::M4&)> setMatrix;
    std::function<void(IShaderInterface&, const std::vector<Texture>&)> setTextures;
    // Expected GetKind value; the built-in without textures reports -1 and the others count up
    // from 0.
    int32_t kind;
    // In unit order: the sampler at position i is expected to read texture unit i.
    std::vector<const char*> samplers;
    // These uniforms are never set by the table test, so each must hold its default of 0.
    std::vector<const char*> floats;
    bool colour;
};

// T is always given explicitly, which lets nullptr and the captureless lambda convert to the
// function pointer and picks the right instance of SetOne or SetTwo.
template <class T>
BuiltinCase Builtin(const char* name, int32_t kind, std::vector<const char*> samplers,
                    std::vector<const char*> floats, bool colour,
                    void (*setTextures)(T&, const std::vector<Texture>&))
{
    return BuiltinCase{name,
                       [] { return new T(new TexturedVertexConfig()); },
                       [](IShaderInterface& i, const Plinth::M4& m) { static_cast<T&>(i).SetMatrix(m); },
                       [setTextures](IShaderInterface& i, const std::vector<Texture>& t) {
                           // The case without samplers passes nullptr, so there is nothing to
                           // call.
                           if (setTextures)
                               setTextures(static_cast<T&>(i), t);
                       },
                       kind,
                       std::move(samplers),
                       std::move(floats),
                       colour};
}

// The helpers index without a check, so the caller must supply at least one texture per sampler;
// the table test creates exactly that many.
template <class T> void SetOne(T& i, const std::vector<Texture>& t)
{
    i.SetTexture(t[0]);
}
template <class T> void SetTwo(T& i, const std::vector<Texture>& t)
{
    i.SetTexture1(t[0]);
    i.SetTexture2(t[1]);
}

// One row per built-in. The names must match the interface's own uniforms exactly, because the
// pixel shader is generated from them and a uniform that is missing is fatal.
std::vector<BuiltinCase> BuiltinCases()
{
    return {
        Builtin<ShaderInterface_VS_mat_PS>("VS_mat_PS", -1, {}, {}, false, nullptr),
        Builtin<ShaderInterface_VS_mat_PS_tex>("VS_mat_PS_tex", 0, {"paramTexture"}, {}, false, SetOne),
        Builtin<ShaderInterface_VS_mat_PS_tex_f>("VS_mat_PS_tex_f", 1, {"paramTexture"}, {"paramFloat"},
                                                 false, SetOne),
        Builtin<ShaderInterface_VS_mat_PS_tex_2f>("VS_mat_PS_tex_2f", 2, {"paramTexture"},
                                                  {"paramFloat1", "paramFloat2"}, false, SetOne),
        Builtin<ShaderInterface_VS_mat_PS_tex_3f>("VS_mat_PS_tex_3f", 3, {"paramTexture"},
                                                  {"paramFloat1", "paramFloat2", "paramFloat3"}, false,
                                                  SetOne),
        Builtin<ShaderInterface_VS_mat_PS_tex_4f>(
            "VS_mat_PS_tex_4f", 4, {"paramTexture"},
            {"paramFloat1", "paramFloat2", "paramFloat3", "paramFloat4"}, false, SetOne),
        Builtin<ShaderInterface_VS_mat_PS_2tex_f>("VS_mat_PS_2tex_f", 5, {"paramTexture1", "paramTexture2"},
                                                  {"paramFloat"}, false, SetTwo),
        Builtin<ShaderInterface_VS_mat_PS_2tex_col>("VS_mat_PS_2tex_col", 6,
                                                    {"paramTexture1", "paramTexture2"}, {}, true, SetTwo),
        Builtin<ShaderInterface_VS_mat_PS_3tex>(
            "VS_mat_PS_3tex", 7, {"paramTexture1", "paramTexture2", "paramTexture3"}, {}, false,
            [](ShaderInterface_VS_mat_PS_3tex& i, const std::vector<Texture>& t) {
                i.SetTexture1(t[0]);
                i.SetTexture2(t[1]);
                i.SetTexture3(t[2]);
            }),
    };
}

TEST_F(ShaderInterfaces, EachBuiltinUploadsItsDefaultsAndTexturesToItsUniforms)
{
    // The translation puts non-zero values off the diagonal and the scales differ, so a transposed
    // or reordered upload cannot compare equal.
    const Plinth::M4 matrix = Plinth::M4::MakeScalingTranslation(0.5f, 0.25f, 1.0f, 0.125f, -0.5f, 0.0f);
    for (const BuiltinCase& c : BuiltinCases()) {
        SCOPED_TRACE(c.name);
        IShaderInterface* shaderInterface = c.make();
        EXPECT_EQ(shaderInterface->GetKind(), c.kind);
        // The generated shader declares just the uniforms this case lists.
        CShader* shader = Build(shaderInterface, PixelSource(c.samplers, c.floats, c.colour));
        // The shader must hold this very object and not a copy, since the setters below are called
        // on it directly. A failed ASSERT leaves the whole test, not just this case.
        ASSERT_EQ(shader->GetShaderInterface(), shaderInterface);
        ASSERT_NE(shaderInterface->GetVertexDecl(), nullptr);
        EXPECT_EQ(shaderInterface->GetVertexDecl()->GetStride(), TexturedVertexConfig::kStride);

        std::vector<Texture> textures;
        std::vector<GLuint> names;
        for (size_t i = 0; i < c.samplers.size(); ++i) {
            const FakeTexture& texture = m_GL.MakeTexture(RGBA(10, 20, 30, 40));
            textures.push_back(AsTexture(texture));
            names.push_back(texture.name);
        }
        // Only the matrix and the textures are set; floats and colour are left alone so that the
        // checks below see the defaults.
        c.setMatrix(*shaderInterface, matrix);
        c.setTextures(*shaderInterface, textures);
        shaderInterface->Apply(shader);

        GFA::CShader* program = shader->GetProgram();
        EXPECT_EQ(CurrentProgram(), program->GetProgram().GetName());
        EXPECT_EQ(UniformFloats(program, "paramMatrix", 16), MatrixFloats(matrix));
        for (size_t i = 0; i < c.samplers.size(); ++i) {
            SCOPED_TRACE(c.samplers[i]);
            // Both halves are needed: the sampler uniform must name the unit, and that unit must
            // hold the texture. For the third sampler of the three-texture case that means
            // paramTexture3 == 2 and names[2] bound on unit 2.
            EXPECT_EQ(UniformInt(program, c.samplers[i]), static_cast<GLint>(i));
            EXPECT_EQ(BoundTexture(static_cast<GLuint>(i)), names[i]);
        }
        for (size_t i = 0; i < c.samplers.size(); ++i) {
            // The defaults are clamping on both axes and linear filtering. These textures are made
            // without the mipmap flag, so the minifying filter is plain GL_LINEAR.
            EXPECT_EQ(TextureParameter(names[i], GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
            EXPECT_EQ(TextureParameter(names[i], GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
            EXPECT_EQ(TextureParameter(names[i], GL_TEXTURE_MIN_FILTER), GL_LINEAR);
            EXPECT_EQ(TextureParameter(names[i], GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        }
        for (const char* name : c.floats)
            EXPECT_EQ(UniformFloats(program, name, 1), std::vector<float>{0.0f}) << name;
        // The default is 1/255 in each channel, what a byte value of 1 becomes after division by
        // 255, and not full white.
        if (c.colour) {
            EXPECT_EQ(UniformFloats(program, "paramColor", 4), std::vector<float>(4, 1.0f / 255.0f));
        }
        Plinth::GeometryForAll::CShader::End(program);
        // GL keeps an error until it is read, so checking inside the loop ties a failure to the
        // case named in the trace.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// Applies one interface twice: first with a single texture in both slots, where the order of the
// parameter calls decides the result, then with two textures, where each slot's flags must stay
// apart.
TEST_F(ShaderInterfaces, TwoTextureFloatAppliesWrapAndFilterPerTextureAfterBindingThem)
{
    auto* shaderInterface = new ShaderInterface_VS_mat_PS_2tex_f(new TexturedVertexConfig());
    CShader* shader =
        Build(shaderInterface, PixelSource({"paramTexture1", "paramTexture2"}, {"paramFloat"}, false));
    const FakeTexture& decoy = m_GL.MakeTexture(RGBA(0, 0, 0, 255));
    // Only this texture has mipmaps, which is what makes a linear filter request come out as a
    // mipmapped one below.
    const FakeTexture& shared = m_GL.MakeTexture(RGBA(1, 2, 3, 4), GFA::kTextureHasMipmaps);
    const FakeTexture& first = m_GL.MakeTexture(RGBA(5, 6, 7, 8));
    // Parameters set before the binds would land on the decoy.
    for (GLuint unit : {0u, 1u}) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, decoy.name);
    }
    // Read back instead of assumed, so the check holds whatever parameters a new texture starts
    // with.
    const GLint decoyWrap = TextureParameter(decoy.name, GL_TEXTURE_WRAP_S);
    const GLint decoyMin = TextureParameter(decoy.name, GL_TEXTURE_MIN_FILTER);

    // One texture on both samplers: what texture 2 asks for must win, so its wrap and filter come last.
    shaderInterface->SetTexture1(AsTexture(shared));
    shaderInterface->SetTexture2(AsTexture(shared));
    // The slots disagree on wrap U (repeat against clamp) and on filter (nearest against linear),
    // so those two show which slot was written last. Wrap V is repeat in both and only shows that
    // it was applied.
    shaderInterface->SetWrapU1(true);
    shaderInterface->SetWrapV1(true);
    shaderInterface->SetFilter1(false);
    shaderInterface->SetWrapU2(false);
    shaderInterface->SetWrapV2(true);
    shaderInterface->SetFilter2(true);
    shaderInterface->SetFloat(0.75f);
    const Plinth::M4 matrix = Plinth::M4::MakeTranslation(0.5f, 0.0f, 0.0f);
    shaderInterface->SetMatrix(matrix);
    shaderInterface->Apply(shader);

    GFA::CShader* program = shader->GetProgram();
    EXPECT_EQ(BoundTexture(0), shared.name);
    EXPECT_EQ(BoundTexture(1), shared.name);
    EXPECT_EQ(TextureParameter(shared.name, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(TextureParameter(shared.name, GL_TEXTURE_WRAP_T), GL_REPEAT);
    // Linear filtering on a texture with mipmaps gives the trilinear mode for minifying;
    // magnifying has no mipmap modes in GL, so it stays GL_LINEAR.
    EXPECT_EQ(TextureParameter(shared.name, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(TextureParameter(shared.name, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    // Unchanged values prove that no parameter was set while the decoy was still bound.
    EXPECT_EQ(TextureParameter(decoy.name, GL_TEXTURE_WRAP_S), decoyWrap);
    EXPECT_EQ(TextureParameter(decoy.name, GL_TEXTURE_MIN_FILTER), decoyMin);
    EXPECT_EQ(UniformFloats(program, "paramFloat", 1), std::vector<float>{0.75f});
    EXPECT_EQ(UniformFloats(program, "paramMatrix", 16), MatrixFloats(matrix));

    // With two textures, each keeps the flags of its own slot.
    shaderInterface->SetTexture1(AsTexture(first));
    // Slot 2 still holds the shared texture and all flags are kept from before, so only the
    // texture in slot 1 differs from the first Apply.
    shaderInterface->Apply(shader);
    EXPECT_EQ(BoundTexture(0), first.name);
    EXPECT_EQ(TextureParameter(first.name, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(TextureParameter(first.name, GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(TextureParameter(first.name, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    // The repeat asked for by slot 1 now goes to the other texture, and the shared one keeps slot
    // 2's clamp.
    EXPECT_EQ(TextureParameter(shared.name, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    GFA::CShader::End(program);
}

// Gives neighbouring parameters different values, so that a setter wired to the wrong uniform or
// slot shows up as a swapped or missing value.
TEST_F(ShaderInterfaces, SettersReachTheirOwnUniformOnly)
{
    auto* floats = new ShaderInterface_VS_mat_PS_tex_4f(new TexturedVertexConfig());
    CShader* floatShader =
        Build(floats, PixelSource({"paramTexture"},
                                  {"paramFloat1", "paramFloat2", "paramFloat3", "paramFloat4"}, false));
    // SetFloat3 is left out on purpose: paramFloat3 must stay 0 while its neighbours change. No
    // texture is set either, so Apply has to work with the default one.
    floats->SetFloat1(0.5f);
    floats->SetFloat2(-2.0f);
    floats->SetFloat4(8.0f);
    floats->Apply(floatShader);
    const std::pair<const char*, float> expected[] = {
        {"paramFloat1", 0.5f}, {"paramFloat2", -2.0f}, {"paramFloat3", 0.0f}, {"paramFloat4", 8.0f}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(UniformFloats(floatShader->GetProgram(), name, 1), std::vector<float>{value}) << name;

    auto* coloured = new ShaderInterface_VS_mat_PS_2tex_col(new TexturedVertexConfig());
    CShader* colourShader = Build(coloured, PixelSource({"paramTexture1", "paramTexture2"}, {}, true));
    // Four different channels reveal a wrong channel order. Bytes are divided by 255, so 51
    // becomes 0.2 and 102 becomes 0.4; the comparison is exact, with no tolerance.
    coloured->SetColor(RGBA(255, 51, 0, 102));
    coloured->Apply(colourShader);
    EXPECT_EQ(UniformFloats(colourShader->GetProgram(), "paramColor", 4),
              (std::vector<float>{1.0f, 51 / 255.0f, 0.0f, 102 / 255.0f}));

    auto* three = new ShaderInterface_VS_mat_PS_3tex(new TexturedVertexConfig());
    CShader* threeShader =
        Build(three, PixelSource({"paramTexture1", "paramTexture2", "paramTexture3"}, {}, false));
    const FakeTexture& a = m_GL.MakeTexture(RGBA(1, 1, 1, 1));
    const FakeTexture& b = m_GL.MakeTexture(RGBA(2, 2, 2, 2));
    const FakeTexture& c = m_GL.MakeTexture(RGBA(3, 3, 3, 3));
    three->SetTexture1(AsTexture(a));
    three->SetTexture2(AsTexture(b));
    three->SetTexture3(AsTexture(c));
    // Only slot 3 leaves its defaults, and only in wrap U and filter. Its wrap V must stay
    // clamped, and the textures in slots 1 and 2 must keep clamp and linear.
    three->SetWrapU3(true);
    three->SetFilter3(false);
    three->Apply(threeShader);
    EXPECT_EQ(BoundTexture(2), c.name);
    EXPECT_EQ(TextureParameter(c.name, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(TextureParameter(c.name, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(TextureParameter(c.name, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    for (const FakeTexture* other : {&a, &b}) {
        EXPECT_EQ(TextureParameter(other->name, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(TextureParameter(other->name, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    }
    // Only the last program is ended; the earlier ones were replaced as current by the Apply that
    // followed them.
    GFA::CShader::End(threeShader->GetProgram());
}

// Clones an interface that is already initialised, shows that the clone cannot be applied yet,
// then builds a second shader around it and checks that the copied values arrive there.
TEST_F(ShaderInterfaces, CloneKeepsValuesAndKindButMustBeInitialisedWithItsOwnShader)
{
    auto* original = new ShaderInterface_VS_mat_PS_tex_f(new TexturedVertexConfig());
    const std::string pixel = PixelSource({"paramTexture"}, {"paramFloat"}, false);
    CShader* first = Build(original, pixel);
    const FakeTexture& texture = m_GL.MakeTexture(RGBA(9, 9, 9, 9));
    const Plinth::M4 matrix = Plinth::M4::MakeUniformScaling(0.5f);
    // Every value set here differs from its default, so the checks on the clone cannot pass by
    // accident.
    original->SetTexture(AsTexture(texture));
    original->SetMatrix(matrix);
    original->SetFloat(0.25f);
    original->SetWrapU(true);
    original->SetWrapV(true);
    original->SetFilter(false);

    IShaderInterface* clone = original->Clone();
    EXPECT_EQ(clone->GetKind(), ShaderInterface_VS_mat_PS_tex_f::kKind);
    // The original has had a layout since its Build; the clone gets none until it goes through a
    // Build of its own.
    EXPECT_EQ(clone->GetVertexDecl(), nullptr);
    // The death test runs Apply in a child process, so the clone and the GL state of this process
    // are untouched and can be used below.
    EXPECT_DEATH(clone->Apply(first), "Shader interface applied before Init");

    // The same pixel source gives a separate program, and this build is what looks up the clone's
    // handles in it.
    CShader* second = Build(clone, pixel);
    ASSERT_NE(clone->GetVertexDecl(), nullptr);
    // Each interface has a layout of its own, so the two do not share one object.
    EXPECT_NE(clone->GetVertexDecl(), original->GetVertexDecl());
    clone->Apply(second);
    GFA::CShader* program = second->GetProgram();
    EXPECT_EQ(CurrentProgram(), program->GetProgram().GetName());
    EXPECT_EQ(BoundTexture(0), texture.name);
    EXPECT_EQ(UniformFloats(program, "paramMatrix", 16), MatrixFloats(matrix));
    EXPECT_EQ(UniformFloats(program, "paramFloat", 1), std::vector<float>{0.25f});
    EXPECT_EQ(TextureParameter(texture.name, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(TextureParameter(texture.name, GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(TextureParameter(texture.name, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    GFA::CShader::End(program);
}

// Checks the layout element by element against the linked program, then sets it up again in
// several ways to show that the first result is kept.
TEST_F(ShaderInterfaces, TexturedVertexConfigBuildsItsLayoutOnceForTheFirstProgram)
{
    auto* shaderInterface = new ShaderInterface_VS_mat_PS(new TexturedVertexConfig());
    CShader* shader = Build(shaderInterface, PixelSource({}, {}, false));
    Plinth::OpenGL::CVertexLayout* layout = shaderInterface->GetVertexDecl();
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->GetCount(), 3u);
    struct Element
    {
        const char* name;
        uint32_t components;
        GLenum type;
        bool normalised;
        uint32_t offset;
    };
    // Offsets follow from the sizes: three floats fill bytes 0 to 11, four colour bytes 12 to 15,
    // and two floats 16 to 23. The colour is normalised so that the shader sees 0 to 1 instead of
    // 0 to 255.
    const Element expected[] = {{"a_Position", 3, GL_FLOAT, false, 0},
                                {"a_Color", 4, GL_UNSIGNED_BYTE, true, 12},
                                {"a_TexCoord", 2, GL_FLOAT, false, 16}};
    const Plinth::OpenGL::CProgram& program = shader->GetProgram()->GetProgram();
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        const Plinth::OpenGL::SVertexElement& element = layout->GetElement(i);
        // The location is asked of the program, because the linker may assign attributes in any
        // order.
        EXPECT_EQ(element.location, program.GetAttribLocation(expected[i].name));
        EXPECT_EQ(element.components, expected[i].components);
        EXPECT_EQ(element.glType, expected[i].type);
        EXPECT_EQ(element.normalised != 0, expected[i].normalised);
        EXPECT_EQ(element.byteOffset, expected[i].offset);
        // A divisor of 0 advances the attribute per vertex, not per instance.
        EXPECT_EQ(element.divisor, 0u);
    }

    // A second set-up, even for another shader, keeps the layout of the first program.
    shaderInterface->SetupVertexConfig(shader);
    // Built without a vertex config, so this interface must still have no layout at the end.
    CShader* other = Build(new ShaderInterface_VS_mat_PS(nullptr), PixelSource({}, {}, false));
    TexturedVertexConfig config;
    // Calls the config directly, without an interface that owns it, so that its remembered program
    // can be inspected too.
    config.Setup(shader, shaderInterface);
    Plinth::OpenGL::CVertexLayout* built = config.GetVertexDecl();
    // Here the program really differs, unlike the repeated set-up above; the config must keep both
    // the layout and the program of its first call.
    config.Setup(other, other->GetShaderInterface());
    EXPECT_EQ(shaderInterface->GetVertexDecl(), layout);
    EXPECT_EQ(config.GetVertexDecl(), built);
    EXPECT_EQ(config.GetProgram(), shader->GetProgram());
    EXPECT_EQ(other->GetShaderInterface()->GetVertexDecl(), nullptr);
}

// Each case lacks exactly one name and must die with a message that quotes it. Build runs in the
// child process, so m_Shaders stays empty here and all three cases use the stem S0.
TEST_F(ShaderInterfaces, ProgramsLackingAUniformOrAnAttributeAreFatal)
{
    EXPECT_DEATH(
        Build(new ShaderInterface_VS_mat_PS_tex_f(nullptr), PixelSource({"paramTexture"}, {}, false)),
        "Uniform \"paramFloat\" is not available");
    // A uniform with a near-miss spelling is present, so the lookup has to match the exact name.
    EXPECT_DEATH(Build(new ShaderInterface_VS_mat_PS_2tex_col(nullptr),
                       PixelSource({"paramTexture1", "paramTexture2"}, {"paramColour"}, false)),
                 "Uniform \"paramColor\" is not available");
    // Keeps paramMatrix and writes v_TexCoord from a constant, so the program still links and its
    // uniforms are found; only the attribute is absent.
    const char* const noTexCoord = R"(#version 300 es
in vec3 a_Position;
in vec4 a_Color;
uniform mat4 paramMatrix;
out vec4 v_Color;
out vec2 v_TexCoord;
void main() { v_Color = a_Color; v_TexCoord = vec2(0.0); gl_Position = paramMatrix * vec4(a_Position, 1.0); })";
    // Needs a real vertex config, since the attributes are looked up when the layout is built; the
    // two cases above pass nullptr and fail on uniforms alone.
    EXPECT_DEATH(Build(new ShaderInterface_VS_mat_PS(new TexturedVertexConfig()), PixelSource({}, {}, false),
                       noTexCoord),
                 "Attribute \"a_TexCoord\" is not available");
}
}
