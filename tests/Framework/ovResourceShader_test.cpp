// The shader resource: configuration files name their sources and interface, loading clones the
// registered prototype and builds the program on the main thread, the shipped shaders of the packed
// "VFS/Shader" volume draw, and bad configurations leave the resource unloaded.
#include "Framework/Resources/Shader/ovResourceShader.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Render/Shader/ovShader.h"
#include "Framework/Core/Render/Shader/ovShaderInterface.h"
#include "Framework/Core/Render/Shader/ovShaderVertexConfig.h"
#include "Framework/ResourceFileFixture.h"
#include "Framework/ShaderTestGL.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"

#include <functional>
#include <string>
#include <vector>

using namespace Orvane;
using namespace ShaderTest;

namespace
{
// The root element's name carries no meaning, and the children are found by name whatever their
// order. The defaults match the two sources that SetUp writes. No test writes "Tex.bin", yet these
// configurations load: the compiled path must be given, but its file need not exist.
std::string Config(const char* className, const char* vertex = "Tex.vert", const char* pixel = "Tex.frag")
{
    return std::string("<AnyRoot>\n  <ShaderInterface ClassName=\"") + className + "\"/>\n" +
           "  <PixelShader Path=\"" + pixel + "\"/>\n  <VertexShader Path=\"" + vertex + "\"/>\n" +
           "  <CompiledShader Path=\"Tex.bin\"/>\n</AnyRoot>\n";
}

class ShaderResources : public ResourceTest::ResourceFiles
{
protected:
    void SetUp() override
    {
        ResourceFiles::SetUp();
        m_Loader = new CResourceShader::CLoader();
        manager.AddLoader(m_Loader);
        // The prototypes go straight into this loader, so the tests here do not depend on
        // CAssetModule, whose own registration has a separate test.
        RegisterBuiltinShaderInterfaces(*m_Loader);
        Write("Shaders/Tex.vert", kVertexSource);
        Write("Shaders/Tex.frag", kTexturedPixelSource);
    }
    void TearDown() override
    {
        // Programs are deleted with their resources, while the context still exists.
        m_Owner.reset();
        ResourceFiles::TearDown();
    }

    // A registered resource "Shader:<fileName><suffix>" of a file in the kind's folder. A name is
    // registered once: the manager would not delete an object whose entry is overwritten.
    CResourceShader* Add(const char* fileName, const std::string& suffix = "")
    {
        // The parts are joined without a separator, so file "Bad" with suffix "not XML" becomes
        // "Shader:Badnot XML". The suffix changes only the name and never the file that is read.
        const std::string name = std::string("Shader:") + fileName + suffix;
        auto* resource =
            static_cast<CResourceShader*>(m_Loader->ParseParams(name.c_str(), fileName, nullptr, false));
        manager.AddResource(name.c_str(), resource);
        return resource;
    }
    // Runs both steps even when the first fails, so a test also sees that finishing a failed load
    // does nothing. The result is that of Load alone; whether the program was built has to be
    // asked with IsLoaded().
    static bool LoadAndFinish(CResourceShader* resource)
    {
        const bool loaded = resource->Load();
        resource->FinishLoad();
        return loaded;
    }

    // Destroyed before the members of the base class, m_Owner among them. Without the explicit
    // reset in TearDown the resources would outlive the GL context they delete their programs in.
    GLScope m_GL;
    CResourceShader::CLoader* m_Loader = nullptr;
};

TEST_F(ShaderResources, LoaderIsTheShaderKindAndHoldsTheBuiltinsByName)
{
    EXPECT_STREQ(m_Loader->GetTypeName().CStr(), "Shader");
    EXPECT_STREQ(m_Loader->GetFolder().CStr(), "Shaders\\");
    EXPECT_STREQ(m_Loader->GetExtension().CStr(), ".shcfg");
    EXPECT_EQ(m_Loader->GetChildListStart("x"), nullptr);
    EXPECT_EQ(m_Loader->GetChildListMode("x"), -1);

    // The kinds run from -1 to 7, so -1 is a real kind here and not a sign of failure.
    const std::pair<const char*, int32_t> builtins[] = {
        {"VS_mat_PS", -1},       {"VS_mat_PS_tex", 0},      {"VS_mat_PS_tex_f", 1},
        {"VS_mat_PS_tex_2f", 2}, {"VS_mat_PS_tex_3f", 3},   {"VS_mat_PS_tex_4f", 4},
        {"VS_mat_PS_2tex_f", 5}, {"VS_mat_PS_2tex_col", 6}, {"VS_mat_PS_3tex", 7}};
    for (const auto& [name, kind] : builtins) {
        const IShaderInterface* prototype = m_Loader->FindShaderInterface(name);
        ASSERT_NE(prototype, nullptr) << name;
        EXPECT_EQ(prototype->GetKind(), kind) << name;
    }
    // Lookup ignores case, and both spellings give the very same prototype object.
    EXPECT_EQ(m_Loader->FindShaderInterface("vs_MAT_ps_2TEX_col"),
              m_Loader->FindShaderInterface("VS_mat_PS_2tex_col"));
    // The whole name has to match; the beginning of a registered name finds nothing.
    EXPECT_EQ(m_Loader->FindShaderInterface("VS_mat"), nullptr);

    // A second prototype under a registered name stays hidden behind the first.
    const IShaderInterface* first = m_Loader->FindShaderInterface("VS_mat_PS");
    m_Loader->RegisterShaderInterface("vs_mat_ps", new ShaderInterface_VS_mat_PS_3tex(nullptr));
    EXPECT_EQ(m_Loader->FindShaderInterface("VS_mat_PS"), first);
}

TEST_F(ShaderResources, AssetModuleRegistersTheShaderLoaderWithTheBuiltins)
{
    CAssetModule module("");
    module.Init();
    // The module has a resource manager of its own, so this loader is not the fixture's m_Loader.
    // The dynamic_cast also checks that the loader found under "Shader" has the right class.
    auto* loader = dynamic_cast<CResourceShader::CLoader*>(module.GetResourceManager()->FindLoader("Shader"));
    ASSERT_NE(loader, nullptr);
    for (const char* name :
         {"VS_mat_PS", "VS_mat_PS_tex", "VS_mat_PS_tex_f", "VS_mat_PS_tex_2f", "VS_mat_PS_tex_3f",
          "VS_mat_PS_tex_4f", "VS_mat_PS_2tex_f", "VS_mat_PS_2tex_col", "VS_mat_PS_3tex"})
        EXPECT_NE(loader->FindShaderInterface(name), nullptr) << name;
    module.Shutdown();
}

TEST_F(ShaderResources, PathsAreTheConfigurationDirectoryPlusEachPath)
{
    // Paths in the configuration are relative to the folder of the configuration file, not to the
    // kind's folder: "Sub\Glow.frag" in "Shaders\Effects\Glow.shcfg" becomes
    // "Root\Shaders\Effects\Sub\Glow.frag".
    Write("Shaders/Effects/Glow.shcfg", Config("VS_mat_PS_tex", "Glow.vert", "Sub\\Glow.frag"));
    CResourceShader* resource = Add("Effects\\Glow");
    EXPECT_STREQ(resource->GetPath().CStr(), "Root\\Shaders\\Effects\\Glow.shcfg");
    EXPECT_STREQ(resource->GetShaderDirectory().CStr(), "Root\\Shaders\\Effects\\");
    EXPECT_STREQ(resource->GetTypeName().CStr(), "Shader");
    EXPECT_FALSE(resource->HasChildren());

    // Only the first step runs. It reads the configuration and sets the paths, and it succeeds
    // although neither "Glow.vert" nor "Glow.frag" was written, because the sources are not opened
    // until FinishLoad.
    ASSERT_TRUE(resource->Load());
    EXPECT_FALSE(resource->IsLoaded());
    EXPECT_STREQ(resource->GetCompiledShaderPath().CStr(), "Root\\Shaders\\Effects\\Tex.bin");
    EXPECT_STREQ(resource->GetVertexShaderPath().CStr(), "Root\\Shaders\\Effects\\Glow.vert");
    EXPECT_STREQ(resource->GetPixelShaderPath().CStr(), "Root\\Shaders\\Effects\\Sub\\Glow.frag");
    EXPECT_STREQ(resource->GetInterfaceClassName().CStr(), "VS_mat_PS_tex");
    resource->Unload();
    // Unload clears what came from the configuration. The directory stays, as it follows from the
    // resource's own path.
    EXPECT_TRUE(resource->GetVertexShaderPath().IsEmpty());
    EXPECT_TRUE(resource->GetInterfaceClassName().IsEmpty());
    EXPECT_STREQ(resource->GetShaderDirectory().CStr(), "Root\\Shaders\\Effects\\");
}

TEST_F(ShaderResources, LowerCaseClassNameClonesTheRegisteredPrototype)
{
    Write("Shaders/Lower.shcfg", Config("vs_mat_ps_tex"));
    CResourceShader* resource = Add("Lower");
    EXPECT_EQ(resource->GetShader(), nullptr);
    ASSERT_TRUE(LoadAndFinish(resource));
    ASSERT_TRUE(resource->IsLoaded());
    CShader* shader = resource->GetShader();
    ASSERT_NE(shader, nullptr);
    ASSERT_NE(shader->GetProgram(), nullptr);
    IShaderInterface* shaderInterface = shader->GetShaderInterface();
    // The shader must hold a clone. Were it the prototype itself, values set for one resource
    // would show up in the others of its class.
    EXPECT_NE(shaderInterface, m_Loader->FindShaderInterface("VS_mat_PS_tex"));
    EXPECT_NE(dynamic_cast<ShaderInterface_VS_mat_PS_tex*>(shaderInterface), nullptr);
    EXPECT_NE(shaderInterface->GetVertexDecl(), nullptr);
}

TEST_F(ShaderResources, TwoResourcesOfOneClassHaveIndependentInterfaces)
{
    Write("Shaders/Tex.shcfg", Config("VS_mat_PS_tex"));
    CResourceShader* a = Add("Tex");
    Write("Shaders/Other.shcfg", Config("VS_mat_PS_tex"));
    CResourceShader* b = Add("Other");
    ASSERT_TRUE(LoadAndFinish(a));
    ASSERT_TRUE(LoadAndFinish(b));
    auto* first = static_cast<ShaderInterface_VS_mat_PS_tex*>(a->GetShader()->GetShaderInterface());
    auto* second = static_cast<ShaderInterface_VS_mat_PS_tex*>(b->GetShader()->GetShaderInterface());
    ASSERT_NE(first, second);
    ASSERT_NE(first->GetVertexDecl(), second->GetVertexDecl());

    const FakeTexture& texture = m_GL.MakeTexture(RGBA(1, 2, 3, 4));
    // Only the first interface gets a texture. The second is applied before it and must leave unit
    // 0 empty; with shared state the texture would already be bound there.
    first->SetTexture(AsTexture(texture));
    second->Apply(b->GetShader());
    EXPECT_EQ(BoundTexture(0), 0u);
    first->Apply(a->GetShader());
    EXPECT_EQ(BoundTexture(0), texture.name);
    // Ends the program of the resource that was applied last.
    GFA::CShader::End(a->GetShader()->GetProgram());
}

TEST_F(ShaderResources, UnloadAndLoadBuildAFreshProgramAndClone)
{
    Write("Shaders/Tex.shcfg", Config("VS_mat_PS_tex"));
    CResourceShader* resource = Add("Tex");
    ASSERT_TRUE(LoadAndFinish(resource));
    // Taken before Unload, after which GetShader() returns null and the name could no longer be
    // asked for.
    const GLuint oldProgram = resource->GetShader()->GetProgram()->GetProgram().GetName();
    // Gives the old interface some state, so that carrying it over into the next load would show
    // at the end of the test.
    const FakeTexture& texture = m_GL.MakeTexture(RGBA(1, 2, 3, 4));
    static_cast<ShaderInterface_VS_mat_PS_tex*>(resource->GetShader()->GetShaderInterface())
        ->SetTexture(AsTexture(texture));

    resource->Unload();
    EXPECT_FALSE(resource->IsLoaded());
    EXPECT_EQ(resource->GetShader(), nullptr);
    // Dropping the pointer is not enough; the GL program itself has to be deleted.
    EXPECT_EQ(glIsProgram(oldProgram), GL_FALSE);

    ASSERT_TRUE(LoadAndFinish(resource));
    CShader* shader = resource->GetShader();
    ASSERT_NE(shader, nullptr);
    // Checks that the new program exists rather than that its name differs, since GL may hand out
    // a deleted name again.
    EXPECT_EQ(glIsProgram(shader->GetProgram()->GetProgram().GetName()), GL_TRUE);
    // The new interface is a fresh clone of the prototype, not the old one with its texture.
    shader->GetShaderInterface()->Apply(shader);
    EXPECT_EQ(BoundTexture(0), 0u);
    GFA::CShader::End(shader->GetProgram());
}

TEST_F(ShaderResources, MissingOrOversizedSourceIsFatal)
{
    // 1048577 spaces, one byte more than 1 MiB.
    Write("Shaders/Huge.vert", std::string((1u << 20) + 1, ' '));
    struct Case
    {
        const char* vertex;
        const char* pixel;
        const char* message;
    };
    // The messages are regular expressions for EXPECT_DEATH. Four backslashes in the literal are
    // two in the pattern and match one in the path, and "\\." matches a plain dot.
    const Case cases[] = {
        {"Missing.vert", "Tex.frag", "No such file: Root\\\\Shaders\\\\Missing\\.vert"},
        {"Tex.vert", "Gone\\Missing.frag", "No such file: Root\\\\Shaders\\\\Gone\\\\Missing\\.frag"},
        {"Huge.vert", "Tex.frag", "Shader source too large: Root\\\\Shaders\\\\Huge\\.vert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The cases share one file, rewritten each time, while the suffix built from both paths
        // gives each resource a name of its own, such as "Shader:FatalMissing.vertTex.frag".
        Write("Shaders/Fatal.shcfg", Config("VS_mat_PS_tex", c.vertex, c.pixel));
        CResourceShader* resource = Add("Fatal", c.vertex + std::string(c.pixel));
        // Succeeds in each case, since this step reads the configuration but not the sources it
        // names.
        ASSERT_TRUE(resource->Load());
        // The statement runs in a child process, and only that one dies. In this process the
        // resource is still between Load and FinishLoad, which is why it is unloaded afterwards.
        EXPECT_DEATH(resource->FinishLoad(), c.message);
        resource->Unload();
    }
}

TEST_F(ShaderResources, BadConfigurationsLeaveTheResourceUnloaded)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* log;
    };
    // First text that does not parse, then each required element or attribute left out in turn,
    // then an unknown interface, and last two paths that would lead out of the configuration's
    // directory. The PixelShader case has the element but names its file with the wrong attribute.
    const Case cases[] = {
        {"not XML", "<Shader><VertexShader", "XML"},
        {"no CompiledShader",
         "<S><VertexShader Path=\"Tex.vert\"/><PixelShader Path=\"Tex.frag\"/>"
         "<ShaderInterface ClassName=\"VS_mat_PS_tex\"/></S>",
         "has no CompiledShader with a Path"},
        {"no VertexShader",
         "<S><CompiledShader Path=\"x\"/><PixelShader Path=\"Tex.frag\"/>"
         "<ShaderInterface ClassName=\"VS_mat_PS_tex\"/></S>",
         "has no VertexShader with a Path"},
        {"no PixelShader Path",
         "<S><CompiledShader Path=\"x\"/><VertexShader Path=\"Tex.vert\"/><PixelShader File=\"Tex.frag\"/>"
         "<ShaderInterface ClassName=\"VS_mat_PS_tex\"/></S>",
         "has no PixelShader with a Path"},
        {"no ShaderInterface",
         "<S><CompiledShader Path=\"x\"/><VertexShader Path=\"Tex.vert\"/>"
         "<PixelShader Path=\"Tex.frag\"/></S>",
         "has no ShaderInterface with a ClassName"},
        {"unregistered class", Config("VS_mat_PS_tex_5f"),
         "names the unregistered interface \"VS_mat_PS_tex_5f\""},
        {"parent directory", Config("VS_mat_PS_tex", "..\\..\\Tex.vert"),
         "refuses the path \"..\\..\\Tex.vert\""},
        {"absolute path", Config("VS_mat_PS_tex", "Tex.vert", "/etc/Tex.frag"),
         "refuses the path \"/etc/Tex.frag\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("Shaders/Bad.shcfg", c.text);
        CResourceShader* resource = Add("Bad", c.name);
        // Starts after Add, so the captured log covers loading and finishing only.
        CaptureLog();
        EXPECT_FALSE(LoadAndFinish(resource));
        const std::string log = TakeLog();
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        EXPECT_FALSE(resource->IsLoaded());
        EXPECT_EQ(resource->GetShader(), nullptr);
        // Holds also for the cases whose configuration names a usable vertex shader: a failed load
        // keeps none of the paths.
        EXPECT_TRUE(resource->GetVertexShaderPath().IsEmpty());
    }

    // Here the configuration file itself does not exist, unlike the cases above, where it is read
    // and then rejected.
    CResourceShader* missing = Add("Absent");
    CaptureLog();
    EXPECT_FALSE(LoadAndFinish(missing));
    EXPECT_NE(TakeLog().find("No such file: Root\\Shaders\\Absent.shcfg"), std::string::npos);
    EXPECT_FALSE(missing->IsLoaded());
}

// The engine's own shaders, read from the volume the build packs.
class ShippedShaders : public ShaderResources
{
protected:
    void SetUp() override
    {
        // Supplies the loader and the builtin interfaces that the shipped configurations name.
        ShaderResources::SetUp();
        Plinth::VirtualFileSystem::Mount(&m_Archive, Plinth::VirtualFileSystem::kMountFront);
        manager.SetRootPath("");
    }
    void TearDown() override
    {
        // The resources go first, while the GL context exists and the archive is still mounted.
        m_Owner.reset();
        // Mount was given the address of m_Archive, so the volume has to be taken out before that
        // member is destroyed.
        Plinth::VirtualFileSystem::Unmount(&m_Archive);
        // Calls the grandparent directly. ShaderResources::TearDown would add only the reset of
        // m_Owner, which is already done above.
        ResourceFiles::TearDown();
    }

    CVolumePkf_Ios m_Archive{SKYHAUL_TEST_RESOURCE_DIR "VFS/Shader"};
};

TEST_F(ShippedShaders, EachDrawsWithItsInterfaceValues)
{
    struct Case
    {
        const char* fileName;
        int32_t kind;
        RGBA vertexColour;
        RGBA texel;
        bool blend;
        // Sets the values of one interface class. The same signature serves all the cases, so
        // "Colored" is handed a texture too and ignores it.
        std::function<void(IShaderInterface&, Texture, const Plinth::M4&)> set;
        uint32_t expected;
    };
    // The textured case multiplies vertex colour and texel: cyan times yellow leaves only green.
    // The fade case draws white at 0.5 over black with blending, and 0.5 * 255 = 127.5 gives about
    // 128 in each channel.
    const Case cases[] = {
        {"Colored", ShaderInterface_VS_mat_PS::kKind, RGBA(255, 0, 0, 255), RGBA(0, 0, 0, 0), false,
         [](IShaderInterface& i, Texture, const Plinth::M4& m) {
             static_cast<ShaderInterface_VS_mat_PS&>(i).SetMatrix(m);
         },
         TestSupport::Rgba(255, 0, 0)},
        {"Textured", ShaderInterface_VS_mat_PS_tex::kKind, RGBA(0, 255, 255, 255), RGBA(255, 255, 0, 255),
         false,
         [](IShaderInterface& i, Texture t, const Plinth::M4& m) {
             auto& textured = static_cast<ShaderInterface_VS_mat_PS_tex&>(i);
             textured.SetMatrix(m);
             textured.SetTexture(t);
         },
         TestSupport::Rgba(0, 255, 0)},
        {"TexturedFade", ShaderInterface_VS_mat_PS_tex_f::kKind, RGBA(255, 255, 255, 255),
         RGBA(255, 255, 255, 255), true,
         [](IShaderInterface& i, Texture t, const Plinth::M4& m) {
             auto& fade = static_cast<ShaderInterface_VS_mat_PS_tex_f&>(i);
             fade.SetMatrix(m);
             fade.SetTexture(t);
             fade.SetFloat(0.5f);
         },
         TestSupport::Rgba(128, 128, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        CResourceShader* resource = Add(c.fileName);
        ASSERT_TRUE(LoadAndFinish(resource));
        CShader* shader = resource->GetShader();
        IShaderInterface* shaderInterface = shader->GetShaderInterface();
        // Checked before c.set runs, because its static_cast relies on the interface being of the
        // expected class.
        ASSERT_EQ(shaderInterface->GetKind(), c.kind);

        // The cases share one target; without the clear, the right half would still show the
        // previous shader's result.
        glClear(GL_COLOR_BUFFER_BIT);
        if (c.blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        // The full quad moved right by half the screen covers the right half only.
        const std::vector<SVertex> quad = FullQuad(c.vertexColour);
        // Clip space is two units wide, so a shift of 1 moves the quad from -1..1 to 0..2, of
        // which 0..1 is visible. A matrix that never reached the shader would fill the left half
        // as well.
        c.set(*shaderInterface, AsTexture(m_GL.MakeTexture(c.texel)),
              Plinth::M4::MakeTranslation(1.0f, 0, 0));
        // Comes after the values are set and before the draw, because Apply is what passes them on
        // to GL.
        shaderInterface->Apply(shader);
        GFA::CShader::DrawArraysFromMemory(shader->GetProgram(), GFA::PrimitiveTriangleStrip,
                                           shaderInterface->GetVertexDecl(), quad.data(), 4);
        GFA::CShader::End(shader->GetProgram());
        // Blending is switched off even if this case did not use it, so that the next case starts
        // without it.
        glDisable(GL_BLEND);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        // The middle of the right half, well away from the quad's edge at the centre of the
        // screen.
        const uint32_t right = m_GL.ReadPixel(kSize * 3 / 4, kSize / 2);
        // Compares the three upper bytes, one channel each, and leaves out the lowest. The
        // tolerance of 2 absorbs rounding, such as 127 against 128 in the fade case.
        for (int shift : {24, 16, 8}) {
            const int got = static_cast<int>((right >> shift) & 0xFF);
            const int want = static_cast<int>((c.expected >> shift) & 0xFF);
            EXPECT_NEAR(got, want, 2) << "channel at bit " << shift;
        }
        // The middle of the left half, which the shifted quad must not touch. It keeps the clear
        // colour, so the comparison can be exact.
        EXPECT_EQ(m_GL.ReadPixel(kSize / 4, kSize / 2), TestSupport::Rgba(0, 0, 0));
    }
}
}
