// The helper registry over real shader resources on Mesa: helpers attaching and detaching as their
// shaders load, unload and load again, shaders loaded before the registry listens, the first
// registration of a name winning, clearing, the custom-shader list with its faults, the resource
// manager deleting its shaders first, the process-wide instance and the game's registrations.
#include "Core/Render/Shader/sh_ShaderHelperRegistry.h"

#include "Core/Render/Shader/sh_ShaderHelperPrimitive.h"
#include "Core/Render/Shader/sh_ShaderHelperRenderTarget.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "ShaderHelperFixture.h"
#include "support/LogCapture.h"

#include <tinyxml2.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

using namespace ShaderHelperTest;
using KettleCore::Render::ShaderHelperRegistry;

namespace
{
// Full resource names, used unchanged for the registry, for the list entries and for the resources
// that Shader() adds, so that all three meet on the same string.
constexpr const char* kSimple = "Shader:Shaders.Simple";
constexpr const char* kModel = "Shader:Shaders.Model";
// Carries the root directory itself and uses backslashes, yet it names the file that WriteList
// stores as Root/Config/CustomShaders_iOS.res in the temporary directory.
constexpr const char* kListPath = "Root\\Config\\CustomShaders_iOS.res";

// A resource list of one group naming the shaders.
std::string ListOf(const std::vector<std::string>& names)
{
    // The Directory element is the group and the shaders are its children. FileName "x" matches no
    // file of the fixture: the resources are added beforehand by Shader(), and the list only has
    // to name them.
    std::string text = "<Resources>\n  <Directory Path=\"Shaders\\\" ExplicitDir=\"True\">\n";
    for (const std::string& name : names)
        text += "    <Shader Name=\"" + name + "\" FileName=\"x\"/>\n";
    return text + "  </Directory>\n</Resources>\n";
}

// A resource of another kind.
class PlainResource : public Orvane::CResourceBase
{
public:
    explicit PlainResource(Orvane::CResourceManager* manager) : CResourceBase("Plain", manager)
    {
        SetTypeName("Plain");
    }
    // Unloads here because virtual calls still reach this class's overrides in its own destructor;
    // once the base destructor runs they no longer do.
    ~PlainResource() override { Unload(); }
    void OnUnload() override {}
    bool OnLoad() override { return true; }
    void OnLoadFinished() override {}
    bool IsLoaded() const override { return false; }
    Orvane::CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return false; }

private:
    Orvane::CResourceParams m_Params;
};

// Puts a registry on top of the shader files. A test registers helpers, adds resources with
// Shader() and calls Listen(); loading a shader may come before or after Listen(), and both orders
// are tested.
class ShaderHelperRegistryTest : public ShaderFiles
{
protected:
    void TearDown() override
    {
        // The registry goes while the manager and its shaders still exist. The reset does nothing
        // for a test that has already emptied the optional.
        m_Registry.reset();
        ShaderFiles::TearDown();
    }
    void WriteList(const std::string& text) { m_Dir.WriteFile("Root/Config/CustomShaders_iOS.res", text); }
    // The resources must have been added first, since the registry logs and skips names that the
    // manager does not know.
    void Listen(const std::vector<std::string>& names)
    {
        WriteList(ListOf(names));
        m_Registry->LoadCustomShaders(kListPath, *m_Manager);
    }

    // Optional so that tests can destroy or replace the registry midway. It is built with the
    // fixture, before SetUp and the test body, and so before any registry a test makes itself.
    std::optional<ShaderHelperRegistry> m_Registry{std::in_place};
};

TEST_F(ShaderHelperRegistryTest, AHelperIsAttachedWhileItsShaderIsLoadedAndAgainAfterAReload)
{
    auto* helper = new ShaderHelperBasic();
    m_Registry->Register(kSimple, helper);
    Orvane::CResourceShader* shader = Shader(kSimple);
    Listen({kSimple});
    // Registered and listed is not enough: GetHelper answers null until the shader is loaded.
    EXPECT_EQ(m_Registry->GetHelper(kSimple), nullptr);

    Load(*shader);
    EXPECT_EQ(m_Registry->GetHelper(kSimple), helper);
    EXPECT_EQ(helper->GetShader(), shader->GetShader());
    EXPECT_EQ(helper->GetShaderInterface(), InterfaceOf<ShaderInterfaceBasic>(*shader));

    // The helper object survives the unload, but both of its pointers must be cleared, as the
    // shader and interface they refer to belong to the loaded resource.
    shader->Unload();
    EXPECT_EQ(m_Registry->GetHelper(kSimple), nullptr);
    EXPECT_EQ(helper->GetShader(), nullptr);
    EXPECT_EQ(helper->GetShaderInterface(), nullptr);

    Load(*shader);
    EXPECT_EQ(m_Registry->GetHelper(kSimple), helper);
    EXPECT_EQ(helper->GetShader(), shader->GetShader());
    // InterfaceOf gives null for an interface of another class, so without this check the
    // comparison below could pass on two nulls.
    ASSERT_NE(helper->GetShaderInterface(), nullptr);
    EXPECT_EQ(helper->GetShaderInterface(), InterfaceOf<ShaderInterfaceBasic>(*shader));
}

TEST_F(ShaderHelperRegistryTest, AShaderThatFailsToLoadLeavesItsHelperDetached)
{
    auto* helper = new ShaderHelperBasic();
    m_Registry->Register(kSimple, helper);
    // The sources are the valid Basic ones; only the interface class name is unknown to the
    // loader, and that alone makes the load fail.
    Orvane::CResourceShader* shader = Shader(kSimple, "NoSuchInterface");
    Listen({kSimple});
    TestSupport::LogCapture log;
    EXPECT_FALSE(shader->Load());
    // Finishing is run even after the failed load, to show that this step does not attach the
    // helper either.
    shader->FinishLoad();
    EXPECT_EQ(m_Registry->GetHelper(kSimple), nullptr);
    EXPECT_EQ(helper->GetShader(), nullptr);
}

// The resource lists may load the shaders before the game reads its custom-shader list.
TEST_F(ShaderHelperRegistryTest, AShaderLoadedBeforeTheRegistryListensIsAttachedAtOnce)
{
    auto* helper = new ShaderHelperBasic();
    m_Registry->Register(kSimple, helper);
    Orvane::CResourceShader* shader = Shader(kSimple);
    Load(*shader);
    EXPECT_EQ(m_Registry->GetHelper(kSimple), nullptr);

    // No load follows, so the attachment has to happen inside LoadCustomShaders itself. The unload
    // further down shows that the registry also hears later events of such a shader.
    Listen({kSimple});
    EXPECT_EQ(m_Registry->GetHelper(kSimple), helper);
    EXPECT_EQ(helper->GetShader(), shader->GetShader());
    shader->Unload();
    EXPECT_EQ(m_Registry->GetHelper(kSimple), nullptr);
}

TEST_F(ShaderHelperRegistryTest, TheFirstHelperOfANameStaysAndLaterOnesAreDeleted)
{
    int firstDeleted = 0, laterDeleted = 0;
    auto* first = new Counted<ShaderHelperBasic>(firstDeleted);
    m_Registry->Register(kSimple, first);
    m_Registry->Register(kSimple, new Counted<ShaderHelperBasic>(laterDeleted));
    // Resource names ignore ASCII case.
    m_Registry->Register("shader:shaders.SIMPLE", new Counted<ShaderHelperBasic>(laterDeleted));
    // Register takes ownership even of a helper it turns down, and deletes it before returning:
    // both later ones are gone before any shader is loaded.
    EXPECT_EQ(laterDeleted, 2);

    Load(*Shader(kSimple));
    Listen({kSimple});
    EXPECT_EQ(m_Registry->GetHelper(kSimple), first);
    EXPECT_EQ(m_Registry->GetHelper("SHADER:SHADERS.simple"), first);
    EXPECT_EQ(firstDeleted, 0);
}

TEST_F(ShaderHelperRegistryTest, ClearDeletesTheHelpersOfLoadedAndUnloadedShadersAndStopsListening)
{
    int deleted = 0;
    m_Registry->Register(kSimple, new Counted<ShaderHelperBasic>(deleted));
    m_Registry->Register(kModel, new Counted<ShaderHelperBasic>(deleted));
    Orvane::CResourceShader* simple = Shader(kSimple);
    Orvane::CResourceShader* model = Shader(kModel);
    Load(*simple);
    // Simple is loaded and so attached, Model is still waiting for its load. Clear has to delete
    // the helper in either state, which makes two.
    Listen({kSimple, kModel});

    m_Registry->Clear();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(m_Registry->GetHelper(kSimple), nullptr);
    // Not listening any more: helpers registered now are not attached by loads.
    m_Registry->Register(kSimple, new Counted<ShaderHelperBasic>(deleted));
    m_Registry->Register(kModel, new Counted<ShaderHelperBasic>(deleted));
    // Simple stayed loaded through Clear, so it is unloaded first to make the next Load a real
    // one. Model is loaded here for the first time.
    simple->Unload();
    Load(*simple);
    Load(*model);
    EXPECT_EQ(m_Registry->GetHelper(kSimple), nullptr);
    EXPECT_EQ(m_Registry->GetHelper(kModel), nullptr);
}

TEST_F(ShaderHelperRegistryTest, TheCustomShaderListSkipsWhatItCannotUseAndLogsIt)
{
    struct Case
    {
        const char* title;
        // Null: no file.
        const char* list;
        // In the log; null: nothing logged.
        const char* logged;
        // Whether each helper is attached once the list is read and both shaders are loaded. For
        // the unknown name this is false and true: a bad entry is skipped and the one after it
        // still counts.
        bool simpleAttached;
        bool modelAttached;
    };
    const Case cases[] = {
        {"entries of both groups",
         "<Resources><A><Shader Name=\"Shader:Shaders.Simple\"/></A>"
         "<B><Shader Name=\"Shader:Shaders.Model\"/></B></Resources>",
         nullptr, true, true},
        {"malformed", "<Resources><A><Shader Name=\"Shader:Shaders.Simple\"></A>", "CustomShaders_iOS.res",
         false, false},
        {"an entry without a name",
         "<Resources><A><Shader FileName=\"Simple\"/><Shader Name=\"Shader:Shaders.Model\"/></A></Resources>",
         "has no Name", false, true},
        {"an unknown name",
         "<Resources><A><Shader Name=\"Shader:Shaders.Missing\"/><Shader Name=\"Shader:Shaders.Model\"/></A>"
         "</Resources>",
         "no resource \"Shader:Shaders.Missing\"", false, true},
        {"a resource of another kind",
         "<Resources><A><Shader Name=\"Plain:Shaders.Simple\"/><Shader Name=\"Shader:Shaders.Simple\"/></A>"
         "</Resources>",
         "\"Plain:Shaders.Simple\" of \"Root\\Config\\CustomShaders_iOS.res\" is not a shader", true, false},
        {"no file", nullptr, nullptr, false, false},
    };
    // Must exist under its name, so that the lookup succeeds and the entry is refused for its
    // kind, not as a missing resource.
    m_Manager->AddResource("Plain:Shaders.Simple", new PlainResource(m_Manager.get()));
    Orvane::CResourceShader* simple = Shader(kSimple);
    Orvane::CResourceShader* model = Shader(kModel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Both shaders are shared by all cases, so each case starts with them unloaded and the
        // loads below happen anew.
        simple->Unload();
        model->Unload();
        // Destroys the previous case's registry, with its helpers and its listening, before
        // building the new one.
        m_Registry.emplace();
        m_Registry->Register(kSimple, new ShaderHelperBasic());
        m_Registry->Register(kModel, new ShaderHelperBasic());
        if (c.list)
            WriteList(c.list);

        TestSupport::LogCapture log;
        // The file of the previous case is still on disk, so the case without a file asks for a
        // path that was never written.
        m_Registry->LoadCustomShaders(c.list ? kListPath : "Root\\Config\\Missing.res", *m_Manager);
        Load(*simple);
        Load(*model);
        if (c.logged)
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        else
            EXPECT_EQ(log.Text(), "");
        EXPECT_EQ(m_Registry->GetHelper(kSimple) != nullptr, c.simpleAttached);
        EXPECT_EQ(m_Registry->GetHelper(kModel) != nullptr, c.modelAttached);
    }
}

TEST_F(ShaderHelperRegistryTest, AManagerDeletingItsShadersFirstLeavesTheHelpersDetached)
{
    auto* helper = new ShaderHelperBasic();
    m_Registry->Register(kSimple, helper);
    Load(*Shader(kSimple));
    Listen({kSimple});
    ASSERT_NE(helper->GetShader(), nullptr);

    // Here the resources die before the registry, the reverse of TearDown. The helper must lose
    // its shader pointer during this call.
    m_Manager.reset();
    EXPECT_EQ(helper->GetShader(), nullptr);
    EXPECT_EQ(m_Registry->GetHelper(kSimple), nullptr);
    // Clearing must not reach the deleted resources.
    m_Registry.reset();
}

TEST_F(ShaderHelperRegistryTest, TheFirstRegistryIsTheProcessWideOneUntilItIsDestroyed)
{
    EXPECT_EQ(ShaderHelperRegistry::GetInstance(), &*m_Registry);
    {
        // A second registry neither takes the place of the first while it lives nor clears it when
        // it goes out of scope.
        ShaderHelperRegistry second;
        EXPECT_EQ(ShaderHelperRegistry::GetInstance(), &*m_Registry);
    }
    EXPECT_EQ(ShaderHelperRegistry::GetInstance(), &*m_Registry);
    m_Registry.reset();
    EXPECT_EQ(ShaderHelperRegistry::GetInstance(), nullptr);
    // With the place empty again, the next registry constructed takes it.
    ShaderHelperRegistry next;
    EXPECT_EQ(ShaderHelperRegistry::GetInstance(), &next);
}

TEST_F(ShaderHelperRegistryTest, TheGameRegistersTheHelperClassOfEachKindOfShader)
{
    using namespace KettleCore::Render;
    struct Case
    {
        const char* name;
        // A reference, because type_info cannot be copied; the object behind typeid lives until
        // the program ends.
        const std::type_info& helper;
    };
    const Case cases[] = {
        {"Shader:Shaders.AlphaFade.SpineHSBC", typeid(ShaderHelperBasic)},
        {"Shader:Shaders.RTBlur.RTBlur_V", typeid(ShaderHelperRenderTarget)},
        {"Shader:Shaders.Instanced.SimpleBasic", typeid(ShaderHelperPrimitive)},
    };
    RegisterGameShaderHelpers(*m_Registry);
    std::vector<std::string> names;
    for (const Case& c : cases) {
        // Every shader gets the same Basic sources and interface, so only its name can decide
        // which helper class it receives.
        Load(*Shader(c.name));
        names.push_back(c.name);
    }
    Listen(names);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShaderHelperBasic* helper = m_Registry->GetHelper(c.name);
        ASSERT_NE(helper, nullptr);
        // Compares the dynamic type exactly: a class derived from the expected one would fail,
        // where a dynamic_cast would accept it.
        EXPECT_EQ(typeid(*helper), c.helper);
    }
}

// The list the game ships and its registrations must name the same shaders.
TEST_F(ShaderHelperRegistryTest, EveryShaderOfTheGamesCustomListGetsAGameHelper)
{
    CVolumeDir_Ios data(SKYHAUL_TEST_SOURCE_DATA "/../Data-iOS/");
    struct Mounted
    {
        // Unmounts on every way out of the test, including the early return of a failed ASSERT.
        // Declared after the volume, it is destroyed before it.
        explicit Mounted(CVolumeDir_Ios& volume) : volume(volume)
        {
            Plinth::VirtualFileSystem::Mount(&volume, Plinth::VirtualFileSystem::kMountFront);
        }
        ~Mounted() { Plinth::VirtualFileSystem::Unmount(&volume); }
        CVolumeDir_Ios& volume;
    } mounted(data);
    tinyxml2::XMLDocument list;
    ASSERT_EQ(Orvane::LoadXmlDocument("Config\\CustomShaders_iOS.res", list), tinyxml2::XML_SUCCESS);
    std::vector<std::string> names;
    for (auto* group = list.RootElement()->FirstChildElement(); group; group = group->NextSiblingElement()) {
        for (auto* entry = group->FirstChildElement(); entry; entry = entry->NextSiblingElement())
            names.push_back(entry->Attribute("Name"));
    }
    int deleted = 0;
    RegisterGameShaderHelpers(*m_Registry);
    // Registering a counted helper under each name is a probe: if the game already registered that
    // name, the newcomer is deleted at once, so the count must reach the number of names.
    for (const std::string& name : names) {
        Load(*Shader(name));
        m_Registry->Register(name.c_str(), new Counted<ShaderHelperBasic>(deleted));
    }

    TestSupport::LogCapture log;
    m_Registry->LoadCustomShaders("Config\\CustomShaders_iOS.res", *m_Manager);
    EXPECT_EQ(log.Text(), "");
    // Every name of the list was registered already.
    EXPECT_EQ(deleted, static_cast<int>(names.size()));
    // Pins the length of the list, since an empty one would pass the count above with zero equal
    // to zero. Adding or removing a shader in the list means changing this number.
    EXPECT_EQ(names.size(), 26u);
    for (const std::string& name : names)
        EXPECT_NE(m_Registry->GetHelper(name.c_str()), nullptr) << name;
}
}
