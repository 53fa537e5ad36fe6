// Resource manager: names, counted requests, groups, resource-list declarations and load passes.
#include "Framework/Resources/ovAsyncLoader.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Timer.h"
#include "ResourceTestKind.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <chrono>
#include <map>
#include <thread>
#include <vector>

using namespace Orvane;
using namespace ResourceTest;

namespace
{
// One entry of a fake resource list; children stand for the nested list of a kind with children.
struct Entry
{
    // The defaults let a plain entry be written as a name and a file name; nested entries need the
    // flag spelled out before their children.
    Entry(const char* n, const char* f, bool lazy = false, std::vector<Entry> c = {})
        : name(n), fileName(f), loadOnDemand(lazy), children(std::move(c))
    {}
    std::string name;
    std::string fileName;
    bool loadOnDemand;
    std::vector<Entry> children;
};

// Resource-list files are named without regard to letter case, by the fake reader too.
struct FileNameLess
{
    // Two spellings that differ only in case compare as equivalent, so the map finds one entry for
    // "Lists/A.res" and "lists/a.RES".
    bool operator()(const std::string& a, const std::string& b) const
    {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

// The hook is a plain function pointer and cannot capture a test's state, hence a global counter.
// A test has to set it to zero before counting.
int g_ProgressCalls = 0;
void CountProgress()
{
    ++g_ProgressCalls;
}

// Tests either register resources directly with Declare or fill lists and let LoadDescriptors call
// the fake reader. The journal records the order of loads, finishes and unloads for comparison as
// one string.
class ResourceManagerTest : public ::testing::Test
{
protected:
    // Declared before owner so that it is destroyed after the manager: the loader holds a pointer
    // to it for as long as the manager lives.
    Journal journal;
    std::unique_ptr<CResourceManager> owner{new CResourceManager()};
    // Refers to the object held by owner, so neither this nor loader may be used once a test has
    // reset owner.
    CResourceManager& manager = *owner;
    TestLoader* loader = new TestLoader();
    std::map<std::string, std::vector<Entry>, FileNameLess> lists;
    std::vector<std::string> readFiles;
    bool readerFails = false;

    void SetUp() override
    {
        loader->journal = &journal;
        manager.AddLoader(loader);
        InstallReader();
    }
    // The hook is static and would otherwise stay installed for the tests that follow.
    void TearDown() override { CResourceManager::SetSyncLoadProgressHook(nullptr); }

    void InstallReader()
    {
        manager.SetDescriptorReader(
            [this](CResourceManager& m, const char* fileName, std::vector<CResourceBase*>& declared) {
                readFiles.push_back(fileName);
                if (readerFails)
                    return false;
                // Indexing the map creates an empty entry for an unknown file, so such a file
                // reads successfully as an empty list. Only readerFails makes a read fail.
                for (const Entry& e : lists[fileName]) {
                    CResourceBase* r = ReadEntry(m, e);
                    // Only top-level resources are reported, each once even if the list repeats
                    // it. Their descendants are reached through the children lists, which is how
                    // nested entries still end up in the group.
                    if (std::find(declared.begin(), declared.end(), r) == declared.end())
                        declared.push_back(r);
                }
                return true;
            });
    }

    // The counting reader: a name already registered counts one more declaration of it and of
    // everything below it; a new one is created by the kind's loader and registered.
    CResourceBase* ReadEntry(CResourceManager& m, const Entry& e)
    {
        if (CResourceBase* existing = m.GetResource(e.name.c_str())) {
            // The flag survives only if each declaration sets it: an entry without it turns true
            // into false, and a later entry with it cannot turn it back.
            existing->SetLoadOnDemand(existing->IsLoadOnDemand() && e.loadOnDemand);
            existing->IncrementDescriptorCount();
            std::vector<CResourceBase*> below;
            // The children in the entry are not read again; the already linked descendants are
            // counted instead. Reading a parent with one child twice therefore leaves both at 2.
            existing->CollectDescendants(below);
            for (CResourceBase* d : below)
                d->IncrementDescriptorCount();
            return existing;
        }
        auto* r = static_cast<TestResource*>(
            m.FindLoader("TestKind")->ParseParams(e.name.c_str(), e.fileName.c_str(), nullptr, true));
        r->SetLoadOnDemand(e.loadOnDemand);
        r->hasChildren = !e.children.empty();
        // Registered before the children are read, so a nested entry repeating this name would
        // find the resource instead of creating it a second time.
        m.AddResource(e.name.c_str(), r);
        for (const Entry& c : e.children) {
            CResourceBase* child = ReadEntry(m, c);
            auto& list = r->GetChildren();
            // An entry may name the same child twice, but the parent must hold it once, or
            // recursive requests would count it twice.
            if (std::find(list.begin(), list.end(), child) == list.end())
                list.push_back(child);
        }
        return r;
    }

    // Registers a resource without any list or group. The manager owns the result, so the returned
    // pointer is good only until the resource or the manager is deleted.
    TestResource* Declare(const char* name, const char* fileName = "File")
    {
        auto* r = static_cast<TestResource*>(loader->ParseParams(name, fileName, nullptr, true));
        manager.AddResource(name, r);
        return r;
    }
    TestResource* Get(const char* name) { return manager.GetResource<TestResource>(name); }

    // Names come in list order, repeats included. A missing group and an empty one both give an
    // empty vector, so tests that must tell them apart ask HasGroup.
    std::vector<std::string> GroupNames(const char* group)
    {
        std::vector<std::string> names;
        if (const auto* list = manager.GetGroupResources(group))
            for (CResourceBase* r : *list)
                names.push_back(r->GetName());
        return names;
    }

    bool RunFramesUntilComplete() { return UpdateUntilLoaded(manager); }
};
}

TEST_F(ResourceManagerTest, NamesOfResourcesLoadersGroupsAndFilesIgnoreLetterCase)
{
    TestResource* r = Declare("Texture:System.Textures.Default");
    EXPECT_EQ(manager.GetResource("texture:system.textures.default"), r);
    EXPECT_TRUE(manager.HasResource("TEXTURE:SYSTEM.TEXTURES.DEFAULT"));
    // Lookup ignores case, but the name keeps the spelling it was registered with.
    EXPECT_STREQ(r->GetName(), "Texture:System.Textures.Default");
    EXPECT_EQ(manager.FindLoader("testkind"), loader);
    EXPECT_TRUE(manager.HasLoader("TESTKIND"));

    manager.CreateGroup("system");
    manager.AddToGroup("TEXTURE:system.textures.DEFAULT", "System");
    EXPECT_EQ(GroupNames("SYSTEM"), std::vector<std::string>{"Texture:System.Textures.Default"});

    lists["Lists/A.res"] = {{"TestKind:Listed", "Listed"}};
    // Both calls read the same list, so the declaration count becomes 2, while the group gains the
    // resource only once. The single unload below takes the count back to 1 and the resource stays
    // registered.
    manager.LoadDescriptors("Lists/A.res", "G");
    manager.LoadDescriptors("lists/a.RES", "g");
    EXPECT_EQ(Get("TestKind:Listed")->GetDescriptorCount(), 2u);
    EXPECT_EQ(GroupNames("G").size(), 1u) << "the same file adds to the same group once";
    manager.UnloadDescriptors("LISTS/A.res");
    ASSERT_TRUE(manager.HasResource("TestKind:Listed"));
    EXPECT_EQ(Get("TestKind:Listed")->GetDescriptorCount(), 1u) << "one record for all spellings";
}

TEST_F(ResourceManagerTest, SkipListMatchesOnlyTheExactName)
{
    TestResource* exact = Declare("TestKind:Exact");
    TestResource* other = Declare("TestKind:Other");
    manager.AddSkip("TestKind:Exact");
    // This entry differs in case from the registered name and therefore holds nothing back: the
    // resource loads in the pass below.
    manager.AddSkip("testkind:other");
    EXPECT_TRUE(manager.IsSkipped("TestKind:Exact"));
    EXPECT_FALSE(manager.IsSkipped("testkind:exact"));
    exact->IncrementRequestCount();
    other->IncrementRequestCount();
    manager.LoadSyncRequested();
    EXPECT_FALSE(exact->IsLoaded());
    EXPECT_TRUE(other->IsLoaded());

    manager.RemoveSkip("TestKind:Exact");
    // Skipping did not use up the request, so the next pass loads the resource without a new one.
    manager.LoadSyncRequested();
    EXPECT_TRUE(exact->IsLoaded());
}

TEST_F(ResourceManagerTest, RequestsCountAndOnlyPassesLoadAndUnload)
{
    TestResource* r = Declare("TestKind:A");
    // One request by pointer and one by name in another case reach the same counter. The pending
    // count is still 1 because it counts resources, not requests.
    manager.RequestResource(r, false, false);
    manager.RequestResourceByName("testkind:a", false, false);
    EXPECT_EQ(r->GetRequestCount(), 2);
    EXPECT_FALSE(r->IsLoaded());
    EXPECT_EQ(manager.CountPendingLoads(), 1u);

    manager.LoadSyncRequested();
    EXPECT_TRUE(r->IsLoaded());
    EXPECT_EQ(r->loadThread, std::this_thread::get_id());
    EXPECT_EQ(r->finishThread, std::this_thread::get_id());
    EXPECT_EQ(manager.CountPendingLoads(), 0u);

    // The count goes from 2 to 1 here, so the unload pass must keep the resource. Only the second
    // release brings it to 0.
    manager.ReleaseResource(r, false, false);
    manager.UnloadUnused();
    EXPECT_TRUE(r->IsLoaded()) << "count 1 is never unloaded";
    manager.ReleaseResourceByName("TESTKIND:A", false, false);
    EXPECT_EQ(r->GetRequestCount(), 0);
    EXPECT_TRUE(r->IsLoaded()) << "a release unloads nothing";
    manager.UnloadUnused();
    EXPECT_FALSE(r->IsLoaded());

    // The counter is not held at zero: one more release takes it from 0 to -1, and a later request
    // would only bring it back to 0.
    manager.ReleaseResource(r, false, false);
    EXPECT_EQ(r->GetRequestCount(), -1) << "unbalanced releases go below zero";
    // Unknown names have to be tolerated; there is no result to check beyond the calls returning.
    manager.RequestResourceByName("TestKind:Missing", false, false);
    manager.ReleaseResourceByName("TestKind:Missing", false, false);
}

TEST_F(ResourceManagerTest, SynchronousPassLoadsRequestedResourcesInNameOrderAndReportsProgress)
{
    for (const char* name : {"TestKind:b", "TestKind:A", "TestKind:c", "TestKind:Unrequested"})
        Declare(name);
    for (const char* name : {"TestKind:b", "TestKind:A", "TestKind:c"})
        manager.RequestResourceByName(name, false, false);
    // This one is requested but already loaded, so the pass must leave it out. Two resources
    // remain to load, which gives two calls of the progress hook.
    Get("TestKind:c")->Load();
    Get("TestKind:c")->FinishLoad();
    // Cleared after the manual load so that only the events of the pass are compared.
    journal.Clear();
    g_ProgressCalls = 0;
    CResourceManager::SetSyncLoadProgressHook(&CountProgress);

    manager.LoadSyncRequested();
    EXPECT_EQ(journal.Joined(), "load:TestKind:A finish:TestKind:A load:TestKind:b finish:TestKind:b");
    EXPECT_EQ(g_ProgressCalls, 2);
    EXPECT_FALSE(Get("TestKind:Unrequested")->IsLoaded());
}

TEST_F(ResourceManagerTest, FailedLoadLeavesTheResourcePendingForTheNextPass)
{
    // The failing parameter cannot be given through Declare, so the resource is built with the
    // loader's Create and registered by hand.
    TestParams params;
    params.fail = true;
    auto* broken = static_cast<TestResource*>(loader->Create("TestKind:Broken", "Broken", params));
    manager.AddResource("TestKind:Broken", broken);
    TestResource* fine = Declare("TestKind:Fine");
    broken->IncrementRequestCount();
    fine->IncrementRequestCount();

    TestSupport::LogCapture capture;
    // In name order the broken resource comes before the fine one, so this also shows that a
    // failure does not end the pass.
    manager.LoadSyncRequested();
    const std::string log = capture.Take();
    EXPECT_NE(log.find("TestKind: cannot read \"Broken.tst\""), std::string::npos) << log;
    EXPECT_FALSE(broken->IsLoaded());
    EXPECT_TRUE(fine->IsLoaded());
    EXPECT_EQ(manager.CountPendingLoads(), 1u);
}

TEST_F(ResourceManagerTest, GroupRequestsAreIdempotentAndSkipLoadOnDemandUnlessForced)
{
    TestResource* a = Declare("TestKind:A");
    TestResource* lazy = Declare("TestKind:Lazy");
    lazy->SetLoadOnDemand(true);
    manager.CreateGroup("G");
    manager.AddToGroup("TestKind:A", "G");
    manager.AddToGroup("TestKind:Lazy", "G");
    // Adding an unregistered resource, or adding to a group that does not exist, changes nothing
    // and creates nothing.
    manager.AddToGroup("TestKind:Missing", "G");
    manager.AddToGroup("TestKind:A", "NoSuchGroup");
    EXPECT_EQ(GroupNames("G"), (std::vector<std::string>{"TestKind:A", "TestKind:Lazy"}));

    // Without the check of the requested mark the count would drop to -1 here.
    manager.ReleaseGroup("G", true, false);
    EXPECT_EQ(a->GetRequestCount(), 0) << "a group never requested is not released";

    manager.RequestGroup("G", true, false);
    manager.RequestGroup("g", true, false);
    EXPECT_TRUE(manager.IsGroupRequested("G"));
    EXPECT_EQ(a->GetRequestCount(), 1);
    EXPECT_EQ(lazy->GetRequestCount(), 0);
    manager.RequestResourceByName("TestKind:Lazy", false, false);
    EXPECT_EQ(lazy->GetRequestCount(), 1) << "by name, load on demand does not matter";

    // The first release takes the plain resource from 1 to 0 and clears the mark; the second finds
    // no mark and does nothing. The load-on-demand resource keeps the 1 from its request by name,
    // since the group never counted it.
    manager.ReleaseGroup("G", true, false);
    manager.ReleaseGroup("G", true, false);
    EXPECT_FALSE(manager.IsGroupRequested("G"));
    EXPECT_EQ(a->GetRequestCount(), 0);
    EXPECT_EQ(lazy->GetRequestCount(), 1);

    // Forcing includes the load-on-demand member, which goes from 1 to 2. The release must use the
    // same flags to give back exactly what the request added.
    manager.RequestGroup("G", false, true);
    EXPECT_EQ(a->GetRequestCount(), 1);
    EXPECT_EQ(lazy->GetRequestCount(), 2);
    manager.ReleaseGroup("G", false, true);
    EXPECT_EQ(lazy->GetRequestCount(), 1);

    // Creating a group under an existing name, in any case, starts it with an empty list.
    manager.CreateGroup("g");
    EXPECT_TRUE(GroupNames("G").empty());
    EXPECT_FALSE(manager.IsGroupRequested("G"));
    manager.RequestGroup("G", false, false);
    EXPECT_TRUE(manager.IsGroupRequested("G")) << "an empty group is marked requested too";
}

TEST_F(ResourceManagerTest, RecursiveGroupRequestCountsChildrenButNotLoadOnDemandSubtrees)
{
    lists["L.res"] = {
        {"TestKind:Parent",
         "Parent",
         false,
         {{"TestKind:Child", "Child"}, {"TestKind:Lazy", "Lazy", true, {{"TestKind:Deep", "Deep"}}}}}};
    manager.LoadDescriptors("L.res", "G");
    EXPECT_EQ(GroupNames("G"), (std::vector<std::string>{"TestKind:Child", "TestKind:Deep", "TestKind:Lazy",
                                                         "TestKind:Parent"}))
        << "each resource after its descendants";

    // Requesting the group counts members and, recursively, children: the child twice (as a
    // member and as the parent's child), the load-on-demand subtree only as a member of the group.
    manager.RequestGroup("G", true, false);
    EXPECT_EQ(Get("TestKind:Parent")->GetRequestCount(), 1);
    EXPECT_EQ(Get("TestKind:Child")->GetRequestCount(), 2);
    EXPECT_EQ(Get("TestKind:Lazy")->GetRequestCount(), 0);
    EXPECT_EQ(Get("TestKind:Deep")->GetRequestCount(), 1);
    // Deep was counted as a member of the group, so it loads even though its parent Lazy does not:
    // a load pass looks at each resource's own count.
    manager.LoadSyncRequested();
    EXPECT_FALSE(Get("TestKind:Lazy")->IsLoaded());
    EXPECT_TRUE(Get("TestKind:Deep")->IsLoaded());

    // The release with the same flags walks the same way as the request, so the child loses both
    // of its counts, 2 to 0, and Lazy stays at 0 instead of going negative.
    manager.ReleaseGroup("G", true, false);
    for (const char* name : {"TestKind:Parent", "TestKind:Child", "TestKind:Lazy", "TestKind:Deep"})
        EXPECT_EQ(Get(name)->GetRequestCount(), 0) << name;

    // One forced, recursive request on the parent now goes through Lazy down to Deep, which the
    // unforced group request did not do.
    manager.RequestResourceByName("TestKind:Parent", true, true);
    EXPECT_EQ(Get("TestKind:Lazy")->GetRequestCount(), 1);
    EXPECT_EQ(Get("TestKind:Deep")->GetRequestCount(), 1);
}

TEST_F(ResourceManagerTest, FileReadForTwoGroupsIsDeclaredTwiceAndUnloadedGroupByGroup)
{
    Journal listenerLog;
    RecordingListener listener(listenerLog, "l");
    lists["L.res"] = {{"TestKind:Parent", "Parent", false, {{"TestKind:Child", "Child"}}},
                      {"TestKind:Solo", "Solo"}};
    manager.LoadDescriptors("L.res", "First");
    manager.LoadDescriptors("L.res", "Second");
    EXPECT_EQ(readFiles, (std::vector<std::string>{"L.res", "L.res"})) << "read on every call";
    for (const char* name : {"TestKind:Parent", "TestKind:Child", "TestKind:Solo"})
        EXPECT_EQ(Get(name)->GetDescriptorCount(), 2u) << name;
    // The listener is a local object, so the resource has to be deleted before the test ends.
    // Unloading for the second group does that.
    Get("TestKind:Solo")->AddLoadingListener(&listener);

    // Each count drops from 2 to 1. The first group is emptied although its resources live on,
    // because they are now declared only on behalf of the second.
    manager.UnloadDescriptorsForGroup("L.res", "First");
    EXPECT_TRUE(GroupNames("First").empty());
    for (const char* name : {"TestKind:Parent", "TestKind:Child", "TestKind:Solo"})
        EXPECT_EQ(Get(name)->GetDescriptorCount(), 1u) << name;
    EXPECT_EQ(GroupNames("Second").size(), 3u);

    // Repeating the call must not take away the declaration that belongs to the second group.
    manager.UnloadDescriptorsForGroup("L.res", "First");
    EXPECT_EQ(Get("TestKind:Solo")->GetDescriptorCount(), 1u) << "the file no longer holds that group";

    manager.UnloadDescriptorsForGroup("L.res", "Second");
    for (const char* name : {"TestKind:Parent", "TestKind:Child", "TestKind:Solo"})
        EXPECT_FALSE(manager.HasResource(name)) << name;
    EXPECT_TRUE(GroupNames("Second").empty());
    // Deleting a resource tells its listeners of an unload even if it was never loaded, as here.
    EXPECT_EQ(listenerLog.Joined(), "l.unloadStarted:TestKind:Solo l.unloadFinished:TestKind:Solo");

    // No declarations are left for this file, so the call does nothing. The load after it passes
    // no group, which only declares the resource, and counting starts again at 1.
    manager.UnloadDescriptors("L.res");
    lists["L.res"] = {{"TestKind:Solo", "Solo"}};
    manager.LoadDescriptors("L.res", nullptr);
    EXPECT_EQ(Get("TestKind:Solo")->GetDescriptorCount(), 1u) << "the emptied record was freed";
}

TEST_F(ResourceManagerTest, UnloadDescriptorsDropsOneDeclarationAndDeletesTheLast)
{
    // Shared is declared plainly here and for load on demand in the second list. The reader
    // combines the two as false && true, which leaves it a normal resource.
    lists["A.res"] = {{"TestKind:Shared", "Shared"}, {"TestKind:OnlyA", "OnlyA"}};
    lists["B.res"] = {{"TestKind:Shared", "Shared", true}};
    manager.LoadDescriptors("A.res", "G");
    manager.LoadDescriptors("B.res", "G");
    EXPECT_FALSE(Get("TestKind:Shared")->IsLoadOnDemand()) << "load on demand only when both say so";
    // Different files each add their own entry, so Shared stands twice in the group, unlike one
    // file loaded twice into the same group.
    EXPECT_EQ(GroupNames("G"),
              (std::vector<std::string>{"TestKind:Shared", "TestKind:OnlyA", "TestKind:Shared"}));

    manager.UnloadDescriptors("Never.res");
    // Shared goes from 2 to 1 and stays; OnlyA goes from 1 to 0 and is deleted.
    manager.UnloadDescriptors("A.res");
    EXPECT_FALSE(manager.HasResource("TestKind:OnlyA"));
    ASSERT_TRUE(manager.HasResource("TestKind:Shared"));
    EXPECT_EQ(Get("TestKind:Shared")->GetDescriptorCount(), 1u);
    manager.UnloadDescriptors("A.res");
    EXPECT_EQ(Get("TestKind:Shared")->GetDescriptorCount(), 1u) << "a file is unloaded once";

    manager.UnloadDescriptors("B.res");
    EXPECT_FALSE(manager.HasResource("TestKind:Shared"));
    EXPECT_TRUE(GroupNames("G").empty()) << "a deleted resource leaves no pointer in its groups";
    // A pointer left in the group would be followed here after its resource was freed, so simply
    // getting through both calls is the check.
    manager.RequestGroup("G", true, false);
    manager.ReleaseGroup("G", true, false);
}

TEST_F(ResourceManagerTest, ReadingAListNeedsAReaderAndAReadableFile)
{
    // Without a reader the call logs and gives up before it creates the group.
    manager.SetDescriptorReader(nullptr);
    TestSupport::LogCapture capture;
    manager.LoadDescriptors("L.res", "G");
    std::string log = capture.Take();
    EXPECT_NE(log.find("no resource-list reader to read \"L.res\""), std::string::npos) << log;
    EXPECT_FALSE(manager.HasGroup("G"));

    InstallReader();
    readerFails = true;
    // The root path is set so that the message can be seen to name the full path, "Root/" followed
    // by the file name.
    manager.SetRootPath("Root/");
    manager.LoadDescriptors("Missing.res", "G");
    log = capture.Take();
    EXPECT_NE(log.find("resource list \"Root/Missing.res\" cannot be read"), std::string::npos) << log;
    EXPECT_FALSE(manager.HasGroup("G"));
    // A file that could not be read must be accepted by the unload as well.
    manager.UnloadDescriptors("Missing.res");
}

TEST_F(ResourceManagerTest, DeletingResourcesLeavesNoPointerBehind)
{
    TestResource* a = Declare("TestKind:A");
    TestResource* b = Declare("TestKind:B");
    TestResource* parent = Declare("TestKind:Parent");
    parent->hasChildren = true;
    // The children are linked by hand, without a list, so that deleting them has to clean up a
    // parent outside the group.
    parent->GetChildren() = {a, b};
    manager.CreateGroup("Code");
    // Adding by name does not filter repeats, so the group holds A twice. Deletion has to allow
    // for that, or it would free A a second time.
    for (const char* name : {"TestKind:A", "TestKind:B", "TestKind:A"})
        manager.AddToGroup(name, "Code");
    manager.CreateGroup("Other");
    manager.AddToGroup("TestKind:A", "Other");

    Journal listenerLog;
    RecordingListener listener(listenerLog, "l");
    a->AddLoadingListener(&listener);
    // Unlike DeleteGroup, this removes the group together with its resources. They must also
    // vanish from other groups and from the children of their parents.
    manager.DeleteGroupResources("code");
    EXPECT_FALSE(manager.HasGroup("Code"));
    EXPECT_FALSE(manager.HasResource("TestKind:A"));
    EXPECT_FALSE(manager.HasResource("TestKind:B"));
    EXPECT_EQ(listenerLog.Joined(), "l.unloadStarted:TestKind:A l.unloadFinished:TestKind:A")
        << "deleted once although listed twice";
    EXPECT_TRUE(parent->GetChildren().empty());
    EXPECT_TRUE(GroupNames("Other").empty());
    // A recursive request walks the children, so a pointer left to A or B would be followed here.
    manager.RequestResource(parent, true, true);

    manager.DeleteResource(parent);
    EXPECT_FALSE(manager.HasResource("TestKind:Parent"));
    manager.DeleteResource(nullptr);
}

TEST_F(ResourceManagerTest, DeleteGroupKeepsItsResources)
{
    lists["L.res"] = {{"TestKind:A", "A"}};
    manager.LoadDescriptors("L.res", "G");
    manager.DeleteGroup("g");
    EXPECT_FALSE(manager.HasGroup("G"));
    EXPECT_TRUE(manager.HasResource("TestKind:A"));
    // The second read raises the declaration count to 2. Had the file's record still listed the
    // old group, the resource would not have been added to the new one. The unload for that group
    // then takes the count back to 1.
    manager.LoadDescriptors("L.res", "G");
    EXPECT_EQ(GroupNames("G").size(), 1u) << "the file's record forgot the deleted group";
    manager.UnloadDescriptorsForGroup("L.res", "G");
    EXPECT_EQ(Get("TestKind:A")->GetDescriptorCount(), 1u);
}

TEST_F(ResourceManagerTest, UnknownKindsGroupsAndNamesAreQuiet)
{
    Declare("TestKind:A");
    EXPECT_EQ(manager.FindLoader("Texture"), nullptr);
    EXPECT_FALSE(manager.HasLoader("Texture"));
    EXPECT_EQ(manager.FindLoader(nullptr), nullptr);
    EXPECT_EQ(manager.GetResource("Texture:None"), nullptr);
    EXPECT_EQ(manager.GetGroupResources("None"), nullptr);
    EXPECT_FALSE(manager.IsGroupRequested("None"));
    EXPECT_EQ(manager.GetResource<TestResource>("TestKind:A"), Get("TestKind:A"));

    // A minimal second resource type, needed to show that the typed lookup checks the actual type
    // and returns null instead of a wrongly cast pointer.
    struct OtherKind : CResourceBase
    {
        OtherKind() : CResourceBase("other", nullptr) {}
        // Unload is called while the derived object is still whole; virtual calls made from the
        // base destructor would no longer reach these overrides.
        ~OtherKind() override { Unload(); }
        void OnUnload() override {}
        bool OnLoad() override { return true; }
        void OnLoadFinished() override {}
        bool IsLoaded() const override { return false; }
        CResourceParams* GetParams() override { return &params; }
        bool HasChildren() const override { return false; }
        CResourceParams params;
    };
    manager.AddResource("Other:X", new OtherKind());
    EXPECT_EQ(manager.GetResource<TestResource>("Other:X"), nullptr) << "a typed lookup of another kind";

    // The cast is needed because a bare nullptr beside a string literal leaves the list without a
    // single element type to deduce.
    for (const char* group : {"None", static_cast<const char*>(nullptr)}) {
        manager.RequestGroup(group, true, true);
        manager.ReleaseGroup(group, true, true);
        manager.LoadSyncGroup(group);
        manager.UnloadUnusedGroup(group);
        manager.DeleteGroup(group);
        manager.DeleteGroupResources(group);
        manager.UnloadDescriptorsForGroup("L.res", group);
    }
    EXPECT_TRUE(manager.HasResource("TestKind:A"));

    TestSupport::LogCapture capture;
    // Null arguments are logged and ignored rather than stored, so later passes never meet a null
    // entry.
    manager.AddResource(nullptr, nullptr);
    manager.AddLoader(nullptr);
    const std::string log = capture.Take();
    EXPECT_NE(log.find("cannot register"), std::string::npos) << log;
    EXPECT_NE(log.find("no loader to add"), std::string::npos) << log;
}

TEST_F(ResourceManagerTest, RootPathReachesLoadersAddedBeforeAndAfter)
{
    // Set between the two loaders: the first receives the path from this call, the second when it
    // is added.
    manager.SetRootPath("Data/");
    auto* later = new TestLoader("Other");
    manager.AddLoader(later);
    EXPECT_STREQ(loader->GetRootPath().CStr(), "Data/");
    EXPECT_STREQ(later->GetRootPath().CStr(), "Data/");
    EXPECT_EQ(later->GetManager(), &manager);
    EXPECT_STREQ(manager.GetRootPath().CStr(), "Data/");
    // ParseParams does not register what it creates. This resource is never given to AddResource,
    // so the test has to own and delete it.
    std::unique_ptr<CResourceBase> r(later->ParseParams("Other:X", "X", nullptr, false));
    // The path is the loader's root, then the kind's folder, the file name and the extension,
    // joined as they stand with both kinds of slash.
    EXPECT_STREQ(r->GetPath().CStr(), "Data/Tests\\X.tst");
    EXPECT_EQ(r->GetManager(), &manager);
}

TEST_F(ResourceManagerTest, SecondLoaderOfAKindIsFatal)
{
    // In this style the death test runs the test program anew for the child process instead of
    // continuing from a plain fork, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(manager.AddLoader(new TestLoader("testKIND")),
                 "Resource loader \"testKIND\" is already registered");
}

TEST_F(ResourceManagerTest, GroupPassesWalkTheGroupsList)
{
    for (const char* name : {"TestKind:A", "TestKind:B", "TestKind:C"})
        Declare(name)->IncrementRequestCount();
    manager.CreateGroup("G");
    // C is added before A so that list order differs from name order. Loading follows the list, C
    // then A, and unloading goes through it backwards, A then C.
    manager.AddToGroup("TestKind:C", "G");
    manager.AddToGroup("TestKind:A", "G");
    journal.Clear();
    manager.LoadSyncGroup("G");
    EXPECT_EQ(journal.Joined(), "load:TestKind:C finish:TestKind:C load:TestKind:A finish:TestKind:A");
    EXPECT_FALSE(Get("TestKind:B")->IsLoaded());

    // Loads B too, which is outside the group, so that the group's unload pass has a loaded,
    // unrequested resource it must leave alone.
    manager.LoadSyncRequested();
    for (const char* name : {"TestKind:A", "TestKind:B", "TestKind:C"})
        Get(name)->DecrementRequestCount();
    journal.Clear();
    manager.UnloadUnusedGroup("G");
    EXPECT_EQ(journal.Joined(), "unload:TestKind:A unload:TestKind:C");
    EXPECT_TRUE(Get("TestKind:B")->IsLoaded());
    journal.Clear();
    manager.UnloadUnused();
    EXPECT_EQ(journal.Joined(), "unload:TestKind:B");
}

TEST_F(ResourceManagerTest, UnloadUnusedWalksInReverseNameOrder)
{
    // The mixed case makes the order tell: ignoring case the names sort A, b, C, so the reverse is
    // C, b, A. A comparison by byte would place C before b and unload b first.
    for (const char* name : {"TestKind:b", "TestKind:A", "TestKind:C"})
        Declare(name)->IncrementRequestCount();
    manager.LoadSyncRequested();
    for (const char* name : {"TestKind:b", "TestKind:A", "TestKind:C"})
        manager.ReleaseResourceByName(name, false, false);
    journal.Clear();
    manager.UnloadUnused();
    EXPECT_EQ(journal.Joined(), "unload:TestKind:C unload:TestKind:b unload:TestKind:A");
}

TEST_F(ResourceManagerTest, LoadContextGoesToRequestedResourcesNotLoaded)
{
    TestResource* pending = Declare("TestKind:Pending");
    TestResource* loaded = Declare("TestKind:Loaded");
    TestResource* idle = Declare("TestKind:Idle");
    pending->IncrementRequestCount();
    loaded->IncrementRequestCount();
    loaded->Load();
    loaded->FinishLoad();
    // Only the address matters here; the test compares it and never reads the value.
    int context = 0;
    // Only the requested and unloaded resource receives the context. The background loader keeps
    // it as well, whatever is pending.
    manager.SetLoadContextForPending(&context);
    EXPECT_EQ(pending->GetLoadContext(), &context);
    EXPECT_EQ(loaded->GetLoadContext(), nullptr);
    EXPECT_EQ(idle->GetLoadContext(), nullptr);
    EXPECT_EQ(manager.GetAsyncLoader()->GetLoadContext(), &context);
}

TEST_F(ResourceManagerTest, BackgroundPassLoadsOnTheWorkerAndFinishesOnTheMainThread)
{
    TestResource* a = Declare("TestKind:A", "PayloadA");
    TestResource* b = Declare("TestKind:B", "PayloadB");
    TestResource* skipped = Declare("TestKind:Skipped");
    manager.AddSkip("TestKind:Skipped");
    for (TestResource* r : {a, b, skipped})
        r->IncrementRequestCount();
    // Loaded by hand with a request count of 0, so the unload at the end of the background pass
    // has something to remove.
    TestResource* unused = Declare("TestKind:Unused");
    unused->Load();
    unused->FinishLoad();

    manager.LoadAsyncRequested();
    EXPECT_FALSE(manager.IsLoadingComplete());
    // Three resources are requested, but the two held by the background loader are not counted as
    // pending, which leaves 1.
    EXPECT_EQ(manager.CountPendingLoads(), 1u) << "only the skipped resource is left to a synchronous pass";
    ASSERT_TRUE(RunFramesUntilComplete());

    for (TestResource* r : {a, b}) {
        EXPECT_TRUE(r->IsLoaded()) << r->Label();
        // Loading runs on the worker, while finishing is left to the updates made by this thread,
        // once for each resource.
        EXPECT_NE(r->loadThread, std::this_thread::get_id());
        EXPECT_EQ(r->finishThread, std::this_thread::get_id());
        EXPECT_EQ(r->finishCount, 1);
    }
    EXPECT_EQ(a->Data(), "PayloadA");
    EXPECT_FALSE(skipped->IsLoaded());
    EXPECT_FALSE(unused->IsLoaded()) << "the end of the pass unloads what nobody requests";
    EXPECT_FALSE(manager.GetAsyncLoader()->IsQueued(a));
}

TEST_F(ResourceManagerTest, BackgroundPassWithNothingToLoadCompletesOnlyAfterAnUpdate)
{
    manager.LoadAsyncRequested();
    // Even an empty pass is not complete when the call returns; the manager's update is what marks
    // it so.
    EXPECT_FALSE(manager.IsLoadingComplete());
    ASSERT_TRUE(RunFramesUntilComplete());
}

namespace
{
// A constant is enough: the test needs an external clock to be installed, not time that advances.
float SimulatedClockForLoads()
{
    return 1.0f;
}
}

// On simulated time a frame's update waits for the worker, so a scripted run does not depend on how
// fast the machine loads.
TEST_F(ResourceManagerTest, OnSimulatedTimeOneUpdateFinishesTheWholeBackgroundPass)
{
    std::vector<TestResource*> resources;
    for (const char* label : {"TestKind:One", "TestKind:Two", "TestKind:Three"}) {
        resources.push_back(Declare(label));
        resources.back()->IncrementRequestCount();
    }
    Plinth::Timer::SetExternalClock(&SimulatedClockForLoads);
    manager.LoadAsyncRequested();
    // A single update has to do here what other tests spread over as many frames as the worker
    // needs.
    manager.Update(0.016f);
    // The clock is shared by the whole process, so it is removed before the checks and before any
    // other test runs.
    Plinth::Timer::SetExternalClock(nullptr);

    EXPECT_TRUE(manager.IsLoadingComplete());
    for (TestResource* r : resources) {
        EXPECT_TRUE(r->IsLoaded()) << r->Label();
        EXPECT_NE(r->loadThread, std::this_thread::get_id()) << r->Label();
        EXPECT_EQ(r->finishThread, std::this_thread::get_id()) << r->Label();
    }
}

TEST_F(ResourceManagerTest, SynchronousPassLeavesWhatTheBackgroundLoaderHolds)
{
    TestResource* queued = Declare("TestKind:Queued");
    TestResource* other = Declare("TestKind:Other");
    queued->IncrementRequestCount();
    other->IncrementRequestCount();

    // While this thread holds the batch the worker cannot take the resource, and the passes'
    // questions to the loader do not lock a second time.
    CAsyncLoader* async = manager.GetAsyncLoader();
    async->LockBatch();
    async->Enqueue(queued);
    // The synchronous pass must step over the queued resource, or it could be loaded twice, once
    // on each thread.
    manager.LoadSyncRequested();
    EXPECT_EQ(queued->loadCount, 0);
    EXPECT_TRUE(other->IsLoaded());
    // Neither resource is pending: one has just been loaded and the other belongs to the
    // background loader.
    EXPECT_EQ(manager.CountPendingLoads(), 0u);
    // From here on the worker can take the resource. The checks below show that it was loaded and
    // finished exactly once.
    async->UnlockBatch();

    ASSERT_TRUE(UpdateUntilLoaded(manager));
    EXPECT_EQ(queued->finishCount, 1);
    EXPECT_TRUE(queued->IsLoaded());
    EXPECT_EQ(queued->loadCount, 1);
}

TEST_F(ResourceManagerTest, ResourceReleasedWhileLoadingIsStillFinishedAndUnloadedLater)
{
    Gate gate;
    TestResource* slow = Declare("TestKind:Slow");
    TestResource* waiting = Declare("TestKind:Waiting");
    // The worker stops inside this load until the gate is opened, which holds the resource in the
    // middle of loading for as long as the test needs.
    slow->onLoad = [&gate](TestResource&) { gate.Pass(); };
    // Makes the resource report itself loaded before it is finished, the state in which the unload
    // pass below has to leave it alone.
    slow->publishOnLoad = true;
    slow->IncrementRequestCount();
    waiting->IncrementRequestCount();
    manager.LoadAsyncRequested();
    ASSERT_TRUE(gate.WaitEntered());

    // Both counts fall from 1 to 0, but only the resource whose load has not begun can be taken
    // out of the queue.
    manager.ReleaseResource(slow, false, false);
    manager.ReleaseResource(waiting, false, false);
    EXPECT_TRUE(manager.GetAsyncLoader()->IsQueued(slow)) << "a load in progress is not cancelled";
    EXPECT_FALSE(manager.GetAsyncLoader()->IsQueued(waiting)) << "a queued resource at 0 is cancelled";
    gate.Open();
    // Waits without calling the manager's update, so the load can end while the finishing step is
    // still outstanding.
    ASSERT_TRUE(Plinth::WaitUntil([&] { return slow->IsLoaded(); }, 30.0f));

    // Loaded but not finished: the loader still holds it, so it is not unloaded under it.
    manager.UnloadUnused();
    EXPECT_EQ(slow->unloadCount, 0);
    EXPECT_TRUE(slow->IsLoaded());

    ASSERT_TRUE(RunFramesUntilComplete());
    EXPECT_EQ(slow->finishCount, 1);
    EXPECT_EQ(slow->unloadCount, 1) << "unloaded by the pass's closing UnloadUnused";
    EXPECT_FALSE(slow->IsLoaded());
    EXPECT_EQ(waiting->loadCount, 0);
}

TEST_F(ResourceManagerTest, DeletingAResourceTheWorkerLoadsWaitsForTheLoad)
{
    Gate gate;
    TestResource* slow = Declare("TestKind:Slow");
    slow->onLoad = [&gate](TestResource&) { gate.Pass(); };
    slow->IncrementRequestCount();
    manager.LoadAsyncRequested();
    ASSERT_TRUE(gate.WaitEntered());
    // DeleteResource blocks this thread until the worker's load returns, so the gate has to be
    // opened from another thread; otherwise both would wait forever.
    std::thread opener([&gate] { gate.Open(); });
    manager.DeleteResource(slow);
    opener.join();
    EXPECT_FALSE(manager.HasResource("TestKind:Slow"));
    // The pass must still come to its end although the resource it was loading is gone.
    ASSERT_TRUE(RunFramesUntilComplete());
}

TEST_F(ResourceManagerTest, DestroyingTheManagerWaitsForTheWorkerAndDeletesEverything)
{
    Gate gate;
    Journal listenerLog;
    RecordingListener listener(listenerLog, "l");
    TestResource* slow = Declare("TestKind:Slow");
    Declare("TestKind:Queued")->IncrementRequestCount();
    slow->onLoad = [&gate](TestResource&) { gate.Pass(); };
    slow->AddLoadingListener(&listener);
    slow->IncrementRequestCount();
    manager.LoadAsyncRequested();
    ASSERT_TRUE(gate.WaitEntered());
    std::thread opener([&gate] { gate.Open(); });
    // The destructor waits for the load in progress, so the gate is again opened from another
    // thread. After this line manager and loader refer to destroyed objects, and only locals are
    // used.
    owner.reset();
    opener.join();
    // There is no load-finished event: no update ran after the worker's load, so the resource went
    // straight from loading to being unloaded and deleted.
    EXPECT_EQ(listenerLog.Joined(), "l.loadStarted:TestKind:Slow l.unloadStarted:TestKind:Slow "
                                    "l.unloadFinished:TestKind:Slow");
}
