// The resource manager driven from a script as "ResourceManager": descriptor lists, group requests
// and releases, the load and unload passes, and the argument checks of the group methods.
#include "Framework/Resources/ovResourceManager.h"
#include "LuaScriptFixture.h"
#include "ResourceTestKind.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Orvane;
using namespace ResourceTest;

namespace
{
// What the one list file declares.
const char* const kListFile = "Lists/Sample.res";
// Each name needs a colon: the reader passes the text after it to ParseParams as the file name, so
// "TestKind:A" yields "A".
const char* const kDeclared[] = {"TestKind:A", "TestKind:B"};

// Each test gets a fresh manager with one loader and a reader that knows a single list. Scripts
// reach the manager through a Lua global, while the C++ checks look at the same object directly.
class ResourceManagerLuaTest : public LuaScriptFixture
{
public:
    ResourceManagerLuaTest() : LuaScriptFixture("resources") {}

protected:
    void SetUp() override
    {
        LuaScriptFixture::SetUp();
        m_Manager = std::make_unique<CResourceManager>();
        m_Manager->AddLoader(new TestLoader());
        m_Manager->SetDescriptorReader(
            [this](CResourceManager& m, const char* fileName, std::vector<CResourceBase*>& declared) {
                // The name is recorded before it is checked, so m_Read counts each call of the
                // reader, including those that return false.
                m_Read.push_back(fileName);
                if (std::string(fileName) != kListFile)
                    return false;
                for (const char* name : kDeclared) {
                    // A second read of the list must not create a second object under the same
                    // name; it raises the declaration count of the registered one instead.
                    CResourceBase* r = m.GetResource(name);
                    if (r) {
                        r->IncrementDescriptorCount();
                    } else {
                        r = m.FindLoader("TestKind")
                                ->ParseParams(name, std::strchr(name, ':') + 1, nullptr, true);
                        m.AddResource(name, r);
                    }
                    // Existing and new resources are both reported, because the manager adds what
                    // is declared here to the group named in LoadDescriptors.
                    declared.push_back(r);
                }
                return true;
            });
        SetGlobal("ResourceManager", m_Manager.get());
    }
    void TearDown() override
    {
        // The manager goes first, while the script fixture and the members captured by the reader
        // through this still exist.
        m_Manager.reset();
        LuaScriptFixture::TearDown();
    }

    // Tests look resources up again for each check instead of keeping pointers, since unloading
    // the descriptors deletes the objects. The result is null for a name that is not registered.
    TestResource* Get(const char* name) const { return m_Manager->GetResource<TestResource>(name); }

    std::unique_ptr<CResourceManager> m_Manager;
    std::vector<std::string> m_Read;
};

TEST_F(ResourceManagerLuaTest, AGroupIsDeclaredRequestedLoadedReleasedAndUnloaded)
{
    Run("ResourceManager:LoadDescriptors('Lists/Sample.res', 'Sample')");
    ASSERT_NE(Get("TestKind:A"), nullptr);
    ASSERT_NE(Get("TestKind:B"), nullptr);
    EXPECT_EQ(m_Read, std::vector<std::string>{kListFile});
    EXPECT_EQ(m_Manager->GetGroupResources("Sample")->size(), 2u);

    Run("ResourceManager:RequestGroup('Sample', true, false)\n"
        "ResourceManager:RequestGroup('Sample', true, false)\n");
    EXPECT_EQ(Get("TestKind:A")->GetRequestCount(), 1) << "a second request of a group is ignored";
    EXPECT_FALSE(Get("TestKind:A")->IsLoaded()) << "requests load nothing";

    Run("ResourceManager:LoadSyncGroup('Sample')");
    EXPECT_TRUE(Get("TestKind:A")->IsLoaded());
    EXPECT_TRUE(Get("TestKind:B")->IsLoaded());

    // Both unload passes run while each count is still 1, so neither may touch the group.
    Run("ResourceManager:UnloadUnusedGroup('Sample')\n"
        "ResourceManager:UnloadUnused()\n");
    EXPECT_TRUE(Get("TestKind:A")->IsLoaded()) << "requested resources stay loaded";

    Run("ResourceManager:ReleaseGroup('Sample', true, false)");
    EXPECT_FALSE(m_Manager->IsGroupRequested("Sample"));
    EXPECT_EQ(Get("TestKind:A")->GetRequestCount(), 0);
    Run("ResourceManager:UnloadUnusedGroup('Sample')");
    EXPECT_FALSE(Get("TestKind:A")->IsLoaded());
    EXPECT_FALSE(Get("TestKind:B")->IsLoaded());

    // A released group can be requested again. This round goes through the passes over all
    // resources instead of the group passes, and the request is not recursive.
    Run("ResourceManager:RequestGroup('Sample', false, false)\n"
        "ResourceManager:LoadSyncRequested()\n");
    EXPECT_TRUE(Get("TestKind:B")->IsLoaded());
    Run("ResourceManager:ReleaseGroup('Sample', false, false)\n"
        "ResourceManager:UnloadUnused()\n");
    EXPECT_FALSE(Get("TestKind:B")->IsLoaded());

    // The list was read once, so each declaration count falls from 1 to 0 and the resources are
    // deleted.
    Run("ResourceManager:UnloadDescriptors('Lists/Sample.res')");
    EXPECT_EQ(Get("TestKind:A"), nullptr) << "resources declared no more are forgotten";
    EXPECT_EQ(Get("TestKind:B"), nullptr);
}

TEST_F(ResourceManagerLuaTest, UnknownGroupsAndFilesChangeNothing)
{
    // The real list is loaded first, so that a call wrongly matching an unknown name would have
    // resources to change.
    Run("ResourceManager:LoadDescriptors('Lists/Sample.res', 'Sample')\n"
        "ResourceManager:RequestGroup('Nope', true, true)\n"
        "ResourceManager:ReleaseGroup('Nope', true, true)\n"
        "ResourceManager:LoadSyncGroup('Nope')\n"
        "ResourceManager:UnloadUnusedGroup('Nope')\n"
        "ResourceManager:UnloadDescriptors('Lists/Other.res')\n");
    EXPECT_FALSE(m_Manager->HasGroup("Nope"));
    ASSERT_NE(Get("TestKind:A"), nullptr);
    EXPECT_EQ(Get("TestKind:A")->GetRequestCount(), 0);
    EXPECT_FALSE(Get("TestKind:A")->IsLoaded());
}

TEST_F(ResourceManagerLuaTest, BadArgumentsAreRefusedBeforeAnythingChanges)
{
    Run("ResourceManager:LoadDescriptors('Lists/Sample.res', 'Sample')");
    struct Case
    {
        const char* script;
        const char* error;
    };
    // Parameter numbers leave out the object before the colon: in RequestGroup('Sample', true, 1)
    // the 1 is number 3. Numbers and nil are not converted to bool. The last case uses a dot, so
    // the table takes the object's place and the cast of the object itself fails, with the script
    // position in the message.
    const Case cases[] = {
        {"ResourceManager:RequestGroup('Sample', true, 1)",
         "Lua parameter mismatch: parameter number 3, expected of type \"bool\""},
        {"ResourceManager:RequestGroup('Sample', nil, false)",
         "Lua parameter mismatch: parameter number 2, expected of type \"bool\""},
        {"ResourceManager:ReleaseGroup('Sample', 0, false)",
         "Lua parameter mismatch: parameter number 2, expected of type \"bool\""},
        {"ResourceManager:LoadSyncGroup(nil)",
         "Lua parameter mismatch: parameter number 1, expected of type \"const char*\""},
        {"ResourceManager:LoadDescriptors('Lists/Sample.res', {})",
         "Lua parameter mismatch: parameter number 2, expected of type \"const char*\""},
        {"ResourceManager.UnloadUnused({})", "[string \"resources\"]:1: Failed to cast table"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fail(c.script), c.error) << c.script;
    // The first case has a valid group name and first flag, yet no request was counted. The single
    // read comes from the opening script, so the LoadDescriptors call with a table never reached
    // the reader.
    EXPECT_EQ(Get("TestKind:A")->GetRequestCount(), 0);
    EXPECT_EQ(m_Read.size(), 1u);
}
}
