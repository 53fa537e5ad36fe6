// The game's resource manager over the running asset module: the layouts a list file names, the
// request counts of the resource trees it requests and releases, the script set-up through the
// library's hooks and "LoadSync" from scripts.
#include "Core/Utilities/Resources/sh_ResourceManager.h"

#include "Core/Utilities/Lua/sh_ScriptHooks.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/LuaScriptFixture.h"
#include "Framework/ResourceTestKind.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using KettleCore::Utilities::ResourceManager;
using ResourceTest::TestResource;
namespace VFS = Plinth::VirtualFileSystem;

// A mounted temporary directory and a running asset module rooted at "Root\\" inside it.
class ResourceManagerTest : public LuaScriptFixture
{
protected:
    ResourceManagerTest() : LuaScriptFixture("resources") {}
    void SetUp() override
    {
        LuaScriptFixture::SetUp();
        // Mounted before Init and unmounted after Shutdown, so the directory is there for as long
        // as the asset module runs.
        VFS::Mount(&m_Volume, VFS::kMountFront);
        ASSERT_TRUE(m_Assets.Init());
        // Borrowed from the asset module and used by the tests only between Init and Shutdown.
        m_Engine = m_Assets.GetResourceManager();
    }
    void TearDown() override
    {
        m_Assets.Shutdown();
        VFS::Unmount(&m_Volume);
        LuaScriptFixture::TearDown();
    }

    // Puts the file under the directory the asset module is rooted at, so tests name paths
    // relative to that root.
    void Write(const std::string& path, const std::string& text) { m_Dir.WriteFile("Root/" + path, text); }

    // Registered in the engine manager, which owns it; `tree` gives it child resources.
    TestResource* Add(const char* name, bool tree, const std::vector<TestResource*>& children = {})
    {
        TestResource* resource = ResourceTest::MakeResource(name, m_Engine);
        resource->hasChildren = tree;
        // The list holds plain pointers and owns nothing: a resource may stand in several lists,
        // and two lists may lead to each other.
        resource->GetChildren().assign(children.begin(), children.end());
        m_Engine->AddResource(name, resource);
        return resource;
    }

    // Declared before the volume, which is built from its path; members are initialised in this
    // order and destroyed in reverse.
    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    Orvane::CAssetModule m_Assets{"Root\\"};
    Orvane::CResourceManager* m_Engine = nullptr;
};

// A and D qualify, one under Directory and one under Folder. B says False, C has no Load attribute
// and T is not a layout, so these three are passed over. Missing is still collected, because
// collecting goes by the name in the list and does not ask whether such a resource is registered.
constexpr const char* kDialogList = R"(<Resources>
    <Directory Path="GUI\Units\">
        <Layout2D Name="Layout2D:A" FileName="A" Load="True"/>
        <Layout2D Name="Layout2D:B" FileName="B" Load="False"/>
        <Layout2D Name="Layout2D:C" FileName="C"/>
        <Texture Name="Texture:T" FileName="T" Load="True"/>
    </Directory>
    <Folder>
        <Layout2D Name="Layout2D:D" FileName="D" Load="True"/>
        <Layout2D Name="Layout2D:Missing" FileName="Missing" Load="True"/>
    </Folder>
</Resources>
)";

TEST_F(ResourceManagerTest, ListsYieldTheLayoutsToLoadInOrderAndBrokenOrMissingOnesNothing)
{
    const struct
    {
        const char* label;
        const char* text;
        std::vector<std::string> collected;
    } cases[] = {
        {"directories of entries", kDialogList, {"Layout2D:A", "Layout2D:D", "Layout2D:Missing"}},
        {"missing file", nullptr, {}},
        {"cut short", "<Resources><Directory><Layout2D Name=\"Layout2D:A\" Load=\"True\"/>", {}},
        {"not XML", "Layout2D:A", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a file name of its own, so the missing file cannot be found as a leftover
        // of another case.
        const std::string name = std::string("Lists/") + c.label + ".res";
        if (c.text)
            Write(name, c.text);
        // The entry already present shows that names are appended, and that a list which cannot be
        // read leaves the vector as it was.
        std::vector<CString> out{CString("Earlier")};
        // The list cut short holds one complete layout entry before it breaks off, yet nothing of
        // it may be added: a list counts as a whole or not at all.
        ResourceManager::CollectLayouts(name.c_str(), "Root/", out);
        std::vector<std::string> names;
        for (const CString& entry : out)
            names.emplace_back(entry.CStr());
        std::vector<std::string> expected{"Earlier"};
        expected.insert(expected.end(), c.collected.begin(), c.collected.end());
        EXPECT_EQ(names, expected);
    }
}

TEST_F(ResourceManagerTest, TreesCountOneRequestPerLayoutListAndLeaveResourcesWithoutChildrenAlone)
{
    Write("Lists/Dialogs.res", kDialogList);
    TestResource* texture = Add("Texture:T", false);
    TestResource* font = Add("Font:F", false);
    TestResource* skin = Add("Layout2D:Skin", true, {font});
    TestResource* a = Add("Layout2D:A", true, {texture, skin});
    // The skin's own list leads back to the layout that named it.
    skin->GetChildren().push_back(a);
    // Registered with children like the others, so its count of 0 comes from Load="False" in the
    // list and not from the resource itself.
    TestResource* b = Add("Layout2D:B", true);
    TestResource* d = Add("Layout2D:D", true);
    ResourceManager manager;

    manager.RequestLayouts("Lists/Dialogs.res");
    // A repeated request has to count again instead of being skipped as already made.
    manager.RequestLayouts("Lists/Dialogs.res");
    // One request of the list gives A one, Skin one through A, and D one. Skin leads back to A,
    // which must neither loop nor count A twice. Two requests thus make 2, and one release leaves
    // 1. Texture and font have no children of their own and stay at 0.
    const struct
    {
        const TestResource* resource;
        int requested;
        int afterRelease;
    } counts[] = {{a, 2, 1}, {skin, 2, 1}, {d, 2, 1}, {texture, 0, 0}, {font, 0, 0}, {b, 0, 0}};
    for (const auto& c : counts)
        EXPECT_EQ(c.resource->GetRequestCount(), c.requested) << c.resource->Label();

    manager.ReleaseLayouts("Lists/Dialogs.res");
    for (const auto& c : counts)
        EXPECT_EQ(c.resource->GetRequestCount(), c.afterRelease) << c.resource->Label();

    // An absent list names no layouts, so the one request left on A after the release stays as it
    // is.
    manager.RequestLayouts("Lists/Absent.res");
    EXPECT_EQ(a->GetRequestCount(), 1);
}

// The hooks the game installs, recording what the library asks of them.
std::vector<std::string> g_ExecutedScripts;
std::unique_ptr<KettleCore::Utilities::ScriptHooks::EnvironmentCallback> g_OnCreate;

Orvane::CScript* RecordExecute(const char* resource, const char* globalName)
{
    // Records the request without running a script; the test defines the ResourceManager table
    // itself.
    g_ExecutedScripts.push_back(std::string(resource) + " as " + globalName);
    return nullptr;
}

void RecordOnCreate(const KettleCore::Utilities::ScriptHooks::EnvironmentCallback& callback)
{
    g_OnCreate.reset(callback.Clone());
}

TEST_F(ResourceManagerTest, TheScriptTableGetsTheObjectNowAndInEveryNewEnvironment)
{
    KettleCore::Utilities::ScriptHooks hooks;
    hooks.executeGlobalScript = &RecordExecute;
    hooks.addOnCreateCallback = &RecordOnCreate;
    KettleCore::Utilities::SetScriptHooks(&hooks);
    // The record is at namespace scope, so entries from an earlier run would spoil the exact
    // comparison below.
    g_ExecutedScripts.clear();
    // Has to be defined before InitScript, which hands the object to this table through SetCpp.
    // The counter shows that it does so exactly once.
    Run("ResourceManager = {} function ResourceManager:SetCpp(cpp) self.cpp = cpp; calls = (calls or 0) + 1 "
        "end");
    ResourceManager manager;
    manager.InitScript();
    EXPECT_EQ(g_ExecutedScripts,
              std::vector<std::string>{"Script:CommonScripts.ResourceManager as ResourceManager"});
    Run("assert(calls == 1 and getmetatable(ResourceManager.cpp).__type == "
        "'KettleCore::Utilities::ResourceManager')");

    ASSERT_NE(g_OnCreate, nullptr);
    // A fresh table plays the part of a new environment: its cpp starts out nil, so only the
    // callback can have filled it.
    Run("ResourceManager = {SetCpp = function(self, cpp) self.cpp = cpp end}");
    g_OnCreate->Call(1);
    Run("assert(ResourceManager.cpp ~= nil)");
    Run("ResourceManager = nil");
    // Without the table there is nothing to hand the object to, and the callback has to return
    // without an error.
    g_OnCreate->Call(1);
    KettleCore::Utilities::SetScriptHooks(nullptr);
    // The clone came from the manager local to this test, so it is dropped before that manager
    // goes out of scope.
    g_OnCreate.reset();
}

TEST_F(ResourceManagerTest, LoadSyncFromScriptsLoadsWhatIsRequestedAndNothingElse)
{
    TestResource* requested = Add("TestKind:Requested", false);
    TestResource* idle = Add("TestKind:Idle", false);
    m_Engine->RequestResource(requested, false, false);
    ResourceManager manager;
    // Scripts get the object directly as a global here, so neither InitScript nor the hooks are
    // needed.
    SetGlobal("resources", &manager);
    // Loading is finished when the call returns, which is why the checks follow without a wait.
    Run("resources:LoadSync()");
    EXPECT_TRUE(requested->IsLoaded());
    // Registered in the same engine manager but never requested, so it must stay unloaded.
    EXPECT_FALSE(idle->IsLoaded());
}
}
