// Shader helpers against real shader resources on Mesa: the helper of each interface kind, the
// parameters it writes (and those it leaves alone), wrapping, the second texture of the two-texture
// kinds, and the shader resource being unloaded and loaded again under a living object.
#include "Framework/Layout/ovShaderHelper.h"

#include "Framework/Core/Render/Shader/ovShader.h"
#include "Framework/Core/Render/Shader/ovShaderInterface.h"
#include "Framework/Layout/LayoutTestSupport.h"
#include "Framework/Resources/Shader/ovResourceShader.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/ShaderTestGL.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/VideoMemoryFixture.h"
#include "support/TempDir.h"

#include <tinyxml2.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace LayoutTest;

namespace
{
namespace GFA = Plinth::GeometryForAll;

// Fixture that writes shader sources into a temporary directory, mounts that directory as a volume
// and loads resources from it through the real loaders. Tests make shaders and textures with
// Shader() and Texture(), then attach them to TestObject locals. Those locals are destroyed when
// the test body ends, before TearDown() deletes the manager and its resources.
class ShaderHelpers : public VideoMemoryTest::VideoMemoryGL
{
protected:
    void SetUp() override
    {
        // The base comes first because loading a shader or a texture below needs the GL context
        // and video memory it sets up.
        VideoMemoryGL::SetUp();
        // The virtual file system is given the address of a member, so TearDown() has to unmount
        // it before the fixture is destroyed.
        Plinth::VirtualFileSystem::Mount(&m_Volume, Plinth::VirtualFileSystem::kMountFront);
        m_Manager = std::make_unique<CResourceManager>();
        m_Manager->SetRootPath("Root\\");
        // Both loaders are handed to the manager and never deleted here. The raw pointers are kept
        // because Shader() and Texture() call ParseParams() on them directly.
        m_ShaderLoader = new CResourceShader::CLoader();
        RegisterBuiltinShaderInterfaces(*m_ShaderLoader);
        m_Manager->AddLoader(m_ShaderLoader);
        m_TextureLoader = new CResourceTexture::CLoader(m_Group);
        m_Manager->AddLoader(m_TextureLoader);
        // The one vertex stage that every .shcfg written by Shader() refers to, so it must exist
        // before the first shader loads.
        m_Dir.WriteFile("Root/Shaders/Tex.vert", ShaderTest::kVertexSource);
    }
    void TearDown() override
    {
        // Programs and textures go with their resources, while the context and video memory live.
        m_Manager.reset();
        // Runs after the manager is gone and before m_Volume is destroyed, so the file system is
        // not left holding a pointer to a dead volume.
        Plinth::VirtualFileSystem::Unmount(&m_Volume);
        VideoMemoryGL::TearDown();
    }

    // A loaded shader resource of the interface class, with a pixel stage using the uniforms, named
    // after the class unless a name is given.
    CResourceShader* Shader(const char* className, const std::vector<const char*>& samplers,
                            const std::vector<const char*>& floats = {}, bool colour = false,
                            const char* ownName = nullptr)
    {
        // With class VS_mat_PS_tex and own name Other, the files are Other.frag and Other.shcfg
        // and the resource is Shader:Other, while ClassName stays VS_mat_PS_tex. Two shaders of
        // one class in a test need this, otherwise they would share files and resource name.
        const std::string name = ownName ? ownName : className;
        m_Dir.WriteFile("Root/Shaders/" + name + ".frag", ShaderTest::PixelSource(samplers, floats, colour));
        // The x.bin named here is not written by the fixture. The stages it does supply are the
        // shared Tex.vert and the .frag written just above.
        m_Dir.WriteFile("Root/Shaders/" + name + ".shcfg",
                        "<Shader><CompiledShader Path=\"x.bin\"/><VertexShader Path=\"Tex.vert\"/>"
                        "<PixelShader Path=\"" +
                            name + ".frag\"/><ShaderInterface ClassName=\"" + className + "\"/></Shader>");
        const std::string fullName = "Shader:" + name;
        // No XML element is passed, unlike for textures: the interface class and the stages are in
        // the .shcfg instead.
        auto* resource = static_cast<CResourceShader*>(
            m_ShaderLoader->ParseParams(fullName.c_str(), name.c_str(), nullptr, false));
        m_Manager->AddResource(fullName.c_str(), resource);
        // An assertion that fails in Load() returns from Load() alone. The test is marked as
        // failed, but the resource is still returned and the test body goes on.
        Load(*resource);
        return resource;
    }
    // A 2 x 2 in-memory texture resource, loaded unless asked otherwise.
    CResourceTexture* Texture(const char* name, bool load = true)
    {
        tinyxml2::XMLDocument entry;
        // The texture needs no image file: the size comes from the XML. The document dies with
        // this function, so the loader can use the element only during ParseParams().
        entry.Parse(R"(<Texture FromMemory="True" WidthInMemory="2" HeightInMemory="2"/>)");
        const std::string fullName = std::string("Texture:") + name;
        auto* resource = static_cast<CResourceTexture*>(
            m_TextureLoader->ParseParams(fullName.c_str(), name, entry.FirstChildElement(), false));
        m_Manager->AddResource(fullName.c_str(), resource);
        // Passing false leaves the resource registered but unloaded, so a test can attach it first
        // and call Load() on it later.
        if (load)
            Load(*resource);
        return resource;
    }
    static void Load(CResourceBase& resource)
    {
        // Loading takes two steps, and IsLoaded() is checked only after FinishLoad() has run.
        ASSERT_TRUE(resource.Load());
        resource.FinishLoad();
        ASSERT_TRUE(resource.IsLoaded());
    }
    // An object drawing with the shader, built through the factory.
    std::unique_ptr<TestObject> Object(CResourceShader* shader)
    {
        // A helper appears only once the object has both a factory and a loaded shader. The object
        // is given the address of m_Factory, which as a fixture member outlives the objects local
        // to a test.
        auto object = std::make_unique<TestObject>(IObject::TypeSprite, nullptr, "object");
        object->SetShaderHelperFactory(&m_Factory);
        object->SetShader(shader);
        return object;
    }
    template <class I> static I& InterfaceOf(CResourceShader* shader)
    {
        // The interface is reached through the loaded shader, and a reload makes a new one. Fetch
        // it after loading and do not keep the reference across an Unload().
        I* found = dynamic_cast<I*>(shader->GetShader()->GetShaderInterface());
        EXPECT_NE(found, nullptr);
        return *found;
    }
    // Uploads the interface as a draw would, then leaves the program.
    static void Upload(CResourceShader* shader)
    {
        CShader* engineShader = shader->GetShader();
        // Ending the program is a separate call to EndProgram(), so a test can upload several
        // times, check what is bound in between and end once.
        engineShader->GetShaderInterface()->Apply(engineShader);
    }
    static void EndProgram(CResourceShader* shader) { GFA::CShader::End(shader->GetShader()->GetProgram()); }
    static std::vector<float> Floats(CResourceShader* shader, const char* name, size_t count)
    {
        // Reads the uniform back from the GL program, so a check covers the whole path from
        // property through helper and interface to the uniform.
        return ShaderTest::UniformFloats(shader->GetShader()->GetProgram(), name, count);
    }
    static GLuint NameOf(const Plinth::VideoMemory::CTextureBase* texture)
    {
        // The GL name lets a test compare an engine texture with what GL reports as bound to a
        // unit.
        return Plinth::VideoMemory::CTexture::GetGLName(texture);
    }
    static GLint Wrap(GLuint texture, GLenum axis) { return ShaderTest::TextureParameter(texture, axis); }

    TestSupport::TempDir m_Dir;
    // Built from the path of m_Dir, so it must stay declared after it: members are initialised in
    // the order of their declaration.
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    std::unique_ptr<CResourceManager> m_Manager;
    CResourceShader::CLoader* m_ShaderLoader = nullptr;
    CResourceTexture::CLoader* m_TextureLoader = nullptr;
    ShaderHelperFactory m_Factory;
};

// Create() hands over ownership, hence the unique_ptr. The interface is built on the stack with a
// null argument, which is enough because the factory is only asked which helper matches its type.
template <class Helper, class Interface> void ExpectHelperFor(const ShaderHelperFactory& factory)
{
    Interface shaderInterface(nullptr);
    std::unique_ptr<ShaderHelper> helper(factory.Create(&shaderInterface));
    EXPECT_NE(dynamic_cast<Helper*>(helper.get()), nullptr) << Interface::kKind;
}
}

// A plain TEST without the fixture, since picking a helper needs no shader resource and no GL
// context.
TEST(ShaderHelperFactory, MakesTheHelperOfEachKindAndNoneForOthers)
{
    ShaderHelperFactory factory;
    ExpectHelperFor<ShaderHelper_VS_mat_PS, ShaderInterface_VS_mat_PS>(factory);
    ExpectHelperFor<ShaderHelper_VS_mat_PS_tex, ShaderInterface_VS_mat_PS_tex>(factory);
    ExpectHelperFor<ShaderHelper_VS_mat_PS_tex_f, ShaderInterface_VS_mat_PS_tex_f>(factory);
    ExpectHelperFor<ShaderHelper_VS_mat_PS_tex_2f, ShaderInterface_VS_mat_PS_tex_2f>(factory);
    ExpectHelperFor<ShaderHelper_VS_mat_PS_tex_3f, ShaderInterface_VS_mat_PS_tex_3f>(factory);
    ExpectHelperFor<ShaderHelper_VS_mat_PS_tex_4f, ShaderInterface_VS_mat_PS_tex_4f>(factory);
    ExpectHelperFor<ShaderHelper_VS_mat_PS_2tex_f, ShaderInterface_VS_mat_PS_2tex_f>(factory);
    ExpectHelperFor<ShaderHelper_VS_mat_PS_2tex_col, ShaderInterface_VS_mat_PS_2tex_col>(factory);
    // The three-texture kind is a real interface without a helper, so the factory answers null for
    // it just as it does for a null interface.
    ShaderInterface_VS_mat_PS_3tex threeTextures(nullptr);
    EXPECT_EQ(factory.Create(&threeTextures), nullptr);
    EXPECT_EQ(factory.Create(nullptr), nullptr);
}

TEST_F(ShaderHelpers, ObjectGetsAHelperOnlyForALoadedShaderOfAKindWithOne)
{
    CResourceShader* shader = Shader("VS_mat_PS_tex", {"paramTexture"});
    auto object = Object(shader);
    // The cast checks the kind as well: it gives null if the factory built a helper for some other
    // interface.
    auto* helper = dynamic_cast<ShaderHelper_VS_mat_PS_tex*>(object->GetShaderHelper());
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->GetOwner(), object.get());
    EXPECT_EQ(helper->GetShader(), shader->GetShader());
    EXPECT_EQ(helper->GetInterface(), shader->GetShader()->GetShaderInterface());
    EXPECT_EQ(object->GetShader(), shader);

    // No factory, no helper; the factory back rebuilds it.
    object->SetShaderHelperFactory(nullptr);
    EXPECT_EQ(object->GetShaderHelper(), nullptr);
    object->SetShaderHelperFactory(&m_Factory);
    EXPECT_NE(object->GetShaderHelper(), nullptr);

    // A resource of another kind is no shader; the three-texture kind has no helper.
    object->SetShader(Texture("NotAShader"));
    // The texture is loaded and not null, so the null result comes from its type. It also drops
    // the shader the object held before.
    EXPECT_EQ(object->GetShader(), nullptr);
    EXPECT_EQ(object->GetShaderHelper(), nullptr);
    CResourceShader* three = Shader("VS_mat_PS_3tex", {"paramTexture1", "paramTexture2", "paramTexture3"});
    object->SetShader(three);
    // The object keeps the shader even though no helper exists for it, so a null helper does not
    // mean that no shader is set.
    EXPECT_EQ(object->GetShader(), three);
    EXPECT_EQ(object->GetShaderHelper(), nullptr);

    // A shader not loaded when it is resolved leaves the object without a helper.
    three->Unload();
    // The object holds the three-texture shader at this point, so setting this one again resolves
    // it anew, this time unloaded.
    shader->Unload();
    object->SetShader(shader);
    EXPECT_EQ(object->GetShaderHelper(), nullptr);
}

TEST_F(ShaderHelpers, FloatsComeFromTheirPropertiesAndMissingOnesAreLeftAlone)
{
    CResourceShader* shader = Shader("VS_mat_PS_tex_4f", {"paramTexture"},
                                     {"paramFloat1", "paramFloat2", "paramFloat3", "paramFloat4"});
    auto& target = InterfaceOf<ShaderInterface_VS_mat_PS_tex_4f>(shader);
    // Distinct values are put into the interface first, so a parameter the helper leaves alone can
    // be told from one it writes. Only the second has a property of the right type, so 0.1, 0.2,
    // 0.3, 0.4 should become 0.1, 0.9, 0.3, 0.4.
    target.SetFloat1(0.1f);
    target.SetFloat2(0.2f);
    target.SetFloat3(0.3f);
    target.SetFloat4(0.4f);
    // Switched off here, while GL_LINEAR is expected after the upload: the filter is not among the
    // values the helper leaves as it found them.
    target.SetFilter(false);
    auto object = std::make_unique<TestObject>(IObject::TypeSprite, nullptr, "object");
    // The name is in lower case on purpose: 0.9 reaches paramFloat2 only if the property lookup
    // ignores case. The pointer is kept to change the value later, while the object's collection
    // holds the property.
    auto* second = new CGenericProperty<float>("shaderparameter_float2", 0.9f);
    object->GetProperties()->Add(second);
    // Of the wrong type: never read.
    object->GetProperties()->Add(new CGenericProperty<int>("ShaderParameter_Float3", 7));
    object->SetShaderHelperFactory(&m_Factory);
    object->SetShader(shader);
    ShaderHelper* helper = object->GetShaderHelper();
    ASSERT_NE(helper, nullptr);
    CResourceTexture* texture = Texture("Diffuse");
    // Scale and translation differ between x and y, so swapped axes or a transposed matrix would
    // not compare equal.
    const Plinth::M4 matrix = Plinth::M4::MakeScalingTranslation(2, 3, 1, 0.5f, -0.5f, 0);
    helper->SetTransform(matrix);
    helper->SetTexture(texture->GetTexture());

    // ApplyParameters() fills the interface and Upload() sends the interface to GL, so both have
    // to run, in this order, before uniforms and bindings are checked.
    helper->ApplyParameters();
    Upload(shader);
    // Exact comparison works because the floats are passed on without arithmetic. The colour test
    // needs a tolerance since it divides.
    EXPECT_EQ(Floats(shader, "paramFloat1", 1)[0], 0.1f);
    EXPECT_EQ(Floats(shader, "paramFloat2", 1)[0], 0.9f);
    EXPECT_EQ(Floats(shader, "paramFloat3", 1)[0], 0.3f);
    EXPECT_EQ(Floats(shader, "paramFloat4", 1)[0], 0.4f);
    EXPECT_EQ(Floats(shader, "paramMatrix", 16), ShaderTest::MatrixFloats(matrix));
    EXPECT_EQ(ShaderTest::BoundTexture(0), NameOf(texture->GetTexture()));
    EXPECT_EQ(ShaderTest::TextureParameter(NameOf(texture->GetTexture()), GL_TEXTURE_MIN_FILTER), GL_LINEAR);

    // Each ApplyParameters reads the value of that moment.
    second->SetEffectiveValue(0.6f);
    helper->ApplyParameters();
    Upload(shader);
    EXPECT_EQ(Floats(shader, "paramFloat2", 1)[0], 0.6f);
    EndProgram(shader);
}

TEST_F(ShaderHelpers, WrapModesRepeatOnlyForRepeat)
{
    // Here u and v are property values, or -1 for no property, and wrapS and wrapT are what GL
    // should then report. They are ints because the property's unsigned char could not hold -1.
    struct Case
    {
        const char* name;
        int u;
        int v;
        GLint wrapS;
        GLint wrapT;
    };
    // -1: no such property, so the interface keeps what it held (repeat on both axes here).
    const Case cases[] = {
        {"mirror clamps, repeat repeats", 2, 1, GL_CLAMP_TO_EDGE, GL_REPEAT},
        {"repeat and clamp", 1, 0, GL_REPEAT, GL_CLAMP_TO_EDGE},
        {"missing properties", -1, -1, GL_REPEAT, GL_REPEAT},
    };
    CResourceShader* shader = Shader("VS_mat_PS_tex", {"paramTexture"});
    CResourceShader* twoTextures =
        Shader("VS_mat_PS_2tex_f", {"paramTexture1", "paramTexture2"}, {"paramFloat"});
    CResourceTexture* first = Texture("First");
    CResourceTexture* second = Texture("Second");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto object = std::make_unique<TestObject>(IObject::TypeSprite, nullptr, "object");
        // The value is stored as an unsigned char marked PROPERTY_TEXTURE_WRAP. Only 1 repeats;
        // both 0 and 2 are expected to clamp to the edge.
        if (c.u >= 0)
            object->GetProperties()->Add(new CGenericProperty<unsigned char>(
                "UVWrapModeU", static_cast<unsigned char>(c.u), PROPERTY_TEXTURE_WRAP));
        if (c.v >= 0)
            object->GetProperties()->Add(new CGenericProperty<unsigned char>(
                "UVWrapModeV", static_cast<unsigned char>(c.v), PROPERTY_TEXTURE_WRAP));
        // Present in the single-texture run too, where that kind has no second texture to set.
        object->GetProperties()->Add(
            new CGenericProperty<CResourceBase*>("ShaderParameter_Texture2", second));
        object->SetShaderHelperFactory(&m_Factory);

        auto& single = InterfaceOf<ShaderInterface_VS_mat_PS_tex>(shader);
        // The interface is shared by all cases and keeps its last values, so it is reset each
        // time. The second case leaves V clamped; without the reset the third, which has no
        // properties, would find clamp where it expects repeat.
        single.SetWrapU(true);
        single.SetWrapV(true);
        object->SetShader(shader);
        object->GetShaderHelper()->SetTexture(first->GetTexture());
        object->GetShaderHelper()->ApplyParameters();
        Upload(shader);
        EndProgram(shader);
        // Wrapping is stored in the texture object and not in the program, so it can still be read
        // after the program has ended.
        EXPECT_EQ(Wrap(NameOf(first->GetTexture()), GL_TEXTURE_WRAP_S), c.wrapS);
        EXPECT_EQ(Wrap(NameOf(first->GetTexture()), GL_TEXTURE_WRAP_T), c.wrapT);

        // The two-texture kinds set the same wrapping on both.
        auto& pair = InterfaceOf<ShaderInterface_VS_mat_PS_2tex_f>(twoTextures);
        // The pair has separate wrap flags for each texture, while the object has one U and one V
        // property. All four start at repeat, so a clamp on either texture can only come from the
        // helper.
        pair.SetWrapU1(true);
        pair.SetWrapV1(true);
        pair.SetWrapU2(true);
        pair.SetWrapV2(true);
        object->SetShader(twoTextures);
        // The new shader is of another kind and brings another helper, so the texture must be set
        // again on that one.
        object->GetShaderHelper()->SetTexture(first->GetTexture());
        object->GetShaderHelper()->ApplyParameters();
        Upload(twoTextures);
        EndProgram(twoTextures);
        for (const CResourceTexture* texture : {first, second}) {
            EXPECT_EQ(Wrap(NameOf(texture->GetTexture()), GL_TEXTURE_WRAP_S), c.wrapS);
            EXPECT_EQ(Wrap(NameOf(texture->GetTexture()), GL_TEXTURE_WRAP_T), c.wrapT);
        }
    }
}

TEST_F(ShaderHelpers, SecondTextureWaitsForItsResourceToLoad)
{
    CResourceShader* shader = Shader("VS_mat_PS_2tex_f", {"paramTexture1", "paramTexture2"}, {"paramFloat"});
    CResourceTexture* first = Texture("First");
    CResourceTexture* previous = Texture("Previous");
    CResourceTexture* pending = Texture("Pending", false);
    auto& target = InterfaceOf<ShaderInterface_VS_mat_PS_2tex_f>(shader);
    // The interface starts with another texture in its second slot. If the helper wrote a null or
    // an unloaded texture there, unit 1 would no longer show this one.
    target.SetTexture2(previous->GetTexture());

    auto object = std::make_unique<TestObject>(IObject::TypeSprite, nullptr, "object");
    object->GetProperties()->Add(new CGenericProperty<CResourceBase*>("ShaderParameter_Texture2", pending));
    object->GetProperties()->Add(new CGenericProperty<float>("ShaderParameter_Float", 0.25f));
    object->SetShaderHelperFactory(&m_Factory);
    object->SetShader(shader);
    ShaderHelper* helper = object->GetShaderHelper();
    ASSERT_NE(helper, nullptr);
    helper->SetTexture(first->GetTexture());

    helper->ApplyParameters();
    Upload(shader);
    EXPECT_EQ(ShaderTest::BoundTexture(0), NameOf(first->GetTexture()));
    // The float below still arrives, so the pending texture holds back its own parameter and not
    // the whole ApplyParameters() call.
    EXPECT_EQ(ShaderTest::BoundTexture(1), NameOf(previous->GetTexture()));
    EXPECT_EQ(Floats(shader, "paramFloat", 1)[0], 0.25f);

    // Neither the property nor the shader is set again: the next ApplyParameters() finds the
    // resource loaded and passes its texture on.
    Load(*pending);
    helper->ApplyParameters();
    Upload(shader);
    EXPECT_EQ(ShaderTest::BoundTexture(1), NameOf(pending->GetTexture()));
    // Guards the check above, which would prove nothing if both resources had the same GL name.
    EXPECT_NE(NameOf(pending->GetTexture()), NameOf(previous->GetTexture()));
    EndProgram(shader);
}

TEST_F(ShaderHelpers, ColourOfTheTwoTextureKind)
{
    CResourceShader* shader = Shader("VS_mat_PS_2tex_col", {"paramTexture1", "paramTexture2"}, {}, true);
    auto object = std::make_unique<TestObject>(IObject::TypeSprite, nullptr, "object");
    // Four different channels, so a swapped order shows. Each byte is divided by 255: 255 gives 1,
    // 0 gives 0, 51 gives 0.2 and 102 gives 0.4.
    auto* colour = new CGenericProperty<RGBA>("ShaderParameter_Color", RGBA(255, 0, 51, 102));
    object->GetProperties()->Add(colour);
    object->SetShaderHelperFactory(&m_Factory);
    object->SetShader(shader);
    ASSERT_NE(object->GetShaderHelper(), nullptr);
    // No texture has been set on the helper and the object has no second-texture property, so this
    // also covers applying a colour without either texture.
    object->GetShaderHelper()->ApplyParameters();
    Upload(shader);
    const std::vector<float> uploaded = Floats(shader, "paramColor", 4);
    EXPECT_NEAR(uploaded[0], 1.0f, 1e-6f);
    EXPECT_NEAR(uploaded[1], 0.0f, 1e-6f);
    EXPECT_NEAR(uploaded[2], 0.2f, 1e-6f);
    EXPECT_NEAR(uploaded[3], 0.4f, 1e-6f);
    EndProgram(shader);
}

TEST_F(ShaderHelpers, UnloadedShaderMakesApplyANoOpAndReloadingRestoresIt)
{
    CResourceShader* shader = Shader("VS_mat_PS_tex_f", {"paramTexture"}, {"paramFloat"});
    auto object = std::make_unique<TestObject>(IObject::TypeSprite, nullptr, "object");
    object->GetProperties()->Add(new CGenericProperty<float>("ShaderParameter_Float", 0.7f));
    object->SetShaderHelperFactory(&m_Factory);
    object->SetShader(shader);
    auto* helper = dynamic_cast<ShaderHelper_VS_mat_PS_tex_f*>(object->GetShaderHelper());
    ASSERT_NE(helper, nullptr);

    // Unloading takes the shader and its interface away but leaves the helper object in place, so
    // a pointer to the helper remains valid while shader and interface read as null.
    shader->Unload();
    EXPECT_EQ(helper->GetShader(), nullptr);
    EXPECT_EQ(helper->GetInterface(), nullptr);
    // Has to return without writing, since there is no interface to write to.
    helper->ApplyParameters();

    Load(*shader);
    // The same helper is connected to the reloaded shader instead of being replaced. The shader
    // and interface behind it are new, so they are compared with what the resource holds now.
    EXPECT_EQ(object->GetShaderHelper(), helper);
    EXPECT_EQ(helper->GetShader(), shader->GetShader());
    EXPECT_EQ(helper->GetInterface(), shader->GetShader()->GetShaderInterface());
    // The fresh interface starts from the prototype's values until the helper writes its own.
    Upload(shader);
    EXPECT_EQ(Floats(shader, "paramFloat", 1)[0], 0.0f);
    helper->ApplyParameters();
    Upload(shader);
    EXPECT_EQ(Floats(shader, "paramFloat", 1)[0], 0.7f);
    EndProgram(shader);

    // The helper stops listening when the object goes; later loads reach nothing.
    object.reset();
    // If the helper were still registered with the resource, this unload and load would call into
    // freed memory.
    shader->Unload();
    Load(*shader);
}

// At exit the resource manager may delete a shader before the layouts that draw with it.
TEST_F(ShaderHelpers, AShaderDeletedUnderItsHelperIsForgotten)
{
    CResourceShader* shader = Shader("VS_mat_PS_tex", {"paramTexture"});
    auto object = Object(shader);
    auto* helper = dynamic_cast<ShaderHelper_VS_mat_PS_tex*>(object->GetShaderHelper());
    ASSERT_NE(helper, nullptr);
    // This frees the resource, so the shader pointer must not be used from here on. The helper has
    // to clear its own pointers during the deletion.
    m_Manager->DeleteResource(shader);
    EXPECT_EQ(helper->GetShader(), nullptr);
    EXPECT_EQ(helper->GetInterface(), nullptr);
    helper->ApplyParameters();
    // The object now dies after its shader, so its cleanup must not reach for the deleted
    // resource.
    object.reset();
}

// Objects whose helpers apply alike may share a draw: the same kind and shader, and every parameter
// either missing on both or at one value.
TEST_F(ShaderHelpers, HelpersApplyAlikeOnlyWithTheSameShaderAndParameterValues)
{
    using Parameters = void (*)(PropertyCollection&, CResourceBase * texture);
    // shaderA and shaderB are keys of the map further down, not interface classes. The functions a
    // and b fill the properties of the two objects.
    struct Case
    {
        const char* name;
        const char* shaderA;
        const char* shaderB;
        Parameters a;
        Parameters b;
        bool alike;
    };
    // These lambdas capture nothing, which lets them convert to a plain function pointer. That is
    // why the texture arrives as an argument.
    const Parameters none = [](PropertyCollection&, CResourceBase*) {};
    const Parameters half = [](PropertyCollection& p, CResourceBase*) {
        p.Add(new CGenericProperty<float>("ShaderParameter_Float", 0.5f));
    };
    const Parameters quarter = [](PropertyCollection& p, CResourceBase*) {
        p.Add(new CGenericProperty<float>("ShaderParameter_Float", 0.25f));
    };
    const Parameters repeatU = [](PropertyCollection& p, CResourceBase*) {
        p.Add(new CGenericProperty<unsigned char>("UVWrapModeU", 1, PROPERTY_TEXTURE_WRAP));
    };
    const Parameters clampU = [](PropertyCollection& p, CResourceBase*) {
        p.Add(new CGenericProperty<unsigned char>("UVWrapModeU", 0, PROPERTY_TEXTURE_WRAP));
    };
    const Parameters third = [](PropertyCollection& p, CResourceBase*) {
        p.Add(new CGenericProperty<float>("ShaderParameter_Float3", 0.5f));
    };
    const Parameters otherThird = [](PropertyCollection& p, CResourceBase*) {
        p.Add(new CGenericProperty<float>("ShaderParameter_Float3", 0.75f));
    };
    const Parameters secondTexture = [](PropertyCollection& p, CResourceBase* texture) {
        p.Add(new CGenericProperty<CResourceBase*>("ShaderParameter_Texture2", texture));
    };
    const Parameters red = [](PropertyCollection& p, CResourceBase*) {
        p.Add(new CGenericProperty<RGBA>("ShaderParameter_Color", RGBA(255, 0, 0, 255)));
    };
    const Parameters blue = [](PropertyCollection& p, CResourceBase*) {
        p.Add(new CGenericProperty<RGBA>("ShaderParameter_Color", RGBA(0, 0, 255, 255)));
    };
    // A parameter present on one side only never counts as alike: a helper without the property
    // keeps whatever the interface held, which may be a value another helper wrote.
    const Case cases[] = {
        {"one shader, no parameters", "tex", "tex", none, none, true},
        {"another shader of the kind", "tex", "texOther", none, none, false},
        {"another kind", "tex", "texFloat", none, none, false},
        {"one float", "texFloat", "texFloat", half, half, true},
        {"another float", "texFloat", "texFloat", half, quarter, false},
        {"a float on one only", "texFloat", "texFloat", half, none, false},
        {"one wrap", "tex", "tex", repeatU, repeatU, true},
        {"another wrap", "tex", "tex", repeatU, clampU, false},
        {"a wrap on one only", "tex", "tex", repeatU, none, false},
        {"another third float", "tex4f", "tex4f", third, otherThird, false},
        {"one third float", "tex4f", "tex4f", third, third, true},
        {"one second texture", "tex2f", "tex2f", secondTexture, secondTexture, true},
        {"a second texture on one only", "tex2f", "tex2f", secondTexture, none, false},
        {"another colour", "tex2col", "tex2col", red, blue, false},
        {"one colour", "tex2col", "tex2col", red, red, true},
    };
    // The entries tex and texOther have the same interface class but are separate resources, so
    // they tell a comparison by shader from one by kind.
    const std::map<std::string, CResourceShader*> shaders = {
        {"tex", Shader("VS_mat_PS_tex", {"paramTexture"})},
        {"texOther", Shader("VS_mat_PS_tex", {"paramTexture"}, {}, false, "Other")},
        {"texFloat", Shader("VS_mat_PS_tex_f", {"paramTexture"}, {"paramFloat"})},
        {"tex4f", Shader("VS_mat_PS_tex_4f", {"paramTexture"},
                         {"paramFloat1", "paramFloat2", "paramFloat3", "paramFloat4"})},
        {"tex2f", Shader("VS_mat_PS_2tex_f", {"paramTexture1", "paramTexture2"}, {"paramFloat"})},
        {"tex2col", Shader("VS_mat_PS_2tex_col", {"paramTexture1", "paramTexture2"}, {}, true)},
    };
    CResourceTexture* texture = Texture("Second");
    // Each call creates new property objects, so a case such as half against half passes only if
    // values are compared and not the identity of the properties.
    const auto make = [&](const char* shader, Parameters parameters) {
        auto object = std::make_unique<TestObject>(IObject::TypeSprite, nullptr, "object");
        parameters(*object->GetProperties(), texture);
        object->SetShaderHelperFactory(&m_Factory);
        object->SetShader(shaders.at(shader));
        return object;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto a = make(c.shaderA, c.a);
        const auto b = make(c.shaderB, c.b);
        ASSERT_NE(a->GetShaderHelper(), nullptr);
        ASSERT_NE(b->GetShaderHelper(), nullptr);
        // Both directions are checked, because the answer must not depend on which helper is
        // asked.
        EXPECT_EQ(a->GetShaderHelper()->AppliesAlike(*b->GetShaderHelper()), c.alike);
        EXPECT_EQ(b->GetShaderHelper()->AppliesAlike(*a->GetShaderHelper()), c.alike);
    }

    // Without its shader a helper draws nothing, so it shares no draw, not even with itself.
    const auto object = make("tex", none);
    // The helper outlives the unload, so the comparison is made on a living helper whose shader is
    // null.
    shaders.at("tex")->Unload();
    ASSERT_NE(object->GetShaderHelper(), nullptr);
    EXPECT_FALSE(object->GetShaderHelper()->AppliesAlike(*object->GetShaderHelper()));
}
