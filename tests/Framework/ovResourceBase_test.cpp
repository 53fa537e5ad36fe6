// Resource base, loader path rule and resource handles.
#include "Framework/Resources/ovAsyncLoader.h"
#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceLoader.h"
#include "ResourceTestKind.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace Orvane;
using namespace ResourceTest;

TEST(ResourceBase, NewResourceHasNoRequestsOneDeclarationAndNoIdentity)
{
    std::unique_ptr<TestResource> r(MakeResource("a"));
    EXPECT_EQ(r->GetRequestCount(), 0);
    EXPECT_EQ(r->GetDescriptorCount(), 1u);
    EXPECT_STREQ(r->GetTypeName().CStr(), "Unknown");
    EXPECT_EQ(r->GetName(), nullptr);
    EXPECT_TRUE(r->GetChildren().empty());
    EXPECT_FALSE(r->IsLoadOnDemand());
    EXPECT_FALSE(r->IsLoaded());
    EXPECT_EQ(r->GetLoadContext(), nullptr);
    EXPECT_EQ(r->GetFileListPath(), nullptr);
    EXPECT_STREQ(r->GetPath().CStr(), "a");
}

TEST(ResourceBase, LoadFinishAndUnloadCallListenersAroundTheKindsSteps)
{
    Journal journal;
    RecordingListener first(journal, "first");
    RecordingListener second(journal, "second");
    std::unique_ptr<TestResource> r(MakeResource("r"));
    r->journal = &journal;
    r->AddLoadingListener(&first);
    r->AddLoadingListener(&second);

    EXPECT_TRUE(r->Load());
    EXPECT_FALSE(r->IsLoaded());
    r->FinishLoad();
    EXPECT_TRUE(r->IsLoaded());
    EXPECT_EQ(r->Data(), "data");
    r->Unload();
    EXPECT_FALSE(r->IsLoaded());
    EXPECT_EQ(journal.Joined(), "first.loadStarted:r second.loadStarted:r load:r "
                                "finish:r first.loadFinished:r second.loadFinished:r "
                                "first.unloadStarted:r second.unloadStarted:r unload:r "
                                "first.unloadFinished:r second.unloadFinished:r");
}

TEST(ResourceBase, ListenerAddedTwiceHearsTwiceAndRemovingDropsOneRegistration)
{
    Journal journal;
    RecordingListener listener(journal, "l");
    RecordingListener other(journal, "o");
    std::unique_ptr<TestResource> r(MakeResource("r"));
    r->AddLoadingListener(&listener);
    r->AddLoadingListener(&other);
    r->AddLoadingListener(&listener);
    r->Load();
    EXPECT_EQ(journal.Joined(), "l.loadStarted:r o.loadStarted:r l.loadStarted:r");

    journal.Clear();
    r->RemoveLoadingListener(&listener);
    r->Load();
    EXPECT_EQ(journal.Joined(), "o.loadStarted:r l.loadStarted:r");

    journal.Clear();
    r->RemoveLoadingListener(&listener);
    r->RemoveLoadingListener(&listener);
    r->Load();
    EXPECT_EQ(journal.Joined(), "o.loadStarted:r");
}

TEST(ResourceBase, DeletingANeverLoadedResourceStillTellsListenersOfTheUnload)
{
    Journal journal;
    RecordingListener listener(journal, "l");
    TestResource* r = MakeResource("r");
    r->AddLoadingListener(&listener);
    delete r;
    EXPECT_EQ(journal.Joined(), "l.unloadStarted:r l.unloadFinished:r");
}

TEST(ResourceBase, FileListPathIsAnOwnCopy)
{
    std::unique_ptr<TestResource> r(MakeResource("r"));
    char text[] = "Effects/List.txt";
    r->SetFileListPath(text);
    text[0] = 'X';
    EXPECT_STREQ(r->GetFileListPath(), "Effects/List.txt");
    r->SetFileListPath(nullptr);
    EXPECT_EQ(r->GetFileListPath(), nullptr);
}

TEST(ResourceBase, DescriptorCountNeverGoesBelowZero)
{
    std::unique_ptr<TestResource> r(MakeResource("r"));
    r->IncrementDescriptorCount();
    EXPECT_EQ(r->GetDescriptorCount(), 2u);
    r->DecrementDescriptorCount();
    r->DecrementDescriptorCount();
    r->DecrementDescriptorCount();
    EXPECT_EQ(r->GetDescriptorCount(), 0u);
}

namespace
{
// parent -> { a -> { a1 }, lazy (load on demand) -> { lazyChild }, b }
struct Tree
{
    std::unique_ptr<TestResource> parent{MakeResource("parent")};
    std::unique_ptr<TestResource> a{MakeResource("a")};
    std::unique_ptr<TestResource> a1{MakeResource("a1")};
    std::unique_ptr<TestResource> lazy{MakeResource("lazy")};
    std::unique_ptr<TestResource> lazyChild{MakeResource("lazyChild")};
    std::unique_ptr<TestResource> b{MakeResource("b")};

    Tree()
    {
        parent->hasChildren = a->hasChildren = lazy->hasChildren = true;
        parent->GetChildren() = {a.get(), lazy.get(), b.get()};
        a->GetChildren() = {a1.get()};
        lazy->GetChildren() = {lazyChild.get()};
        lazy->SetLoadOnDemand(true);
    }
    std::vector<int32_t> Counts() const
    {
        return {parent->GetRequestCount(), a->GetRequestCount(),         a1->GetRequestCount(),
                lazy->GetRequestCount(),   lazyChild->GetRequestCount(), b->GetRequestCount()};
    }
};
}

TEST(ResourceBase, RequestChildrenSkipsLoadOnDemandSubtreesUnlessForced)
{
    struct Case
    {
        bool force;
        std::vector<int32_t> counts;
    };
    const Case cases[] = {{false, {0, 1, 1, 0, 0, 1}}, {true, {0, 1, 1, 1, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.force ? "forced" : "not forced");
        Tree tree;
        tree.parent->RequestChildren(c.force);
        EXPECT_EQ(tree.Counts(), c.counts);
        tree.parent->ReleaseChildren(nullptr, c.force);
        EXPECT_EQ(tree.Counts(), std::vector<int32_t>(6, 0));
    }
}

TEST(ResourceBase, ReleasingAChildToZeroTakesItOffTheQueueButKeepsItLoaded)
{
    Tree tree;
    CAsyncLoader loader;
    tree.parent->RequestChildren(false);
    tree.a->IncrementRequestCount();
    tree.b->Load();
    tree.b->FinishLoad();
    loader.Enqueue(tree.a.get());
    loader.Enqueue(tree.b.get());
    loader.Enqueue(tree.a1.get());

    tree.parent->ReleaseChildren(&loader, false);
    EXPECT_TRUE(loader.IsQueued(tree.a.get())) << "a still has a request";
    EXPECT_FALSE(loader.IsQueued(tree.a1.get()));
    EXPECT_FALSE(loader.IsQueued(tree.b.get()));
    EXPECT_TRUE(tree.b->IsLoaded());
    EXPECT_EQ(tree.b->unloadCount, 0);
    loader.ClearQueue();
}

TEST(ResourceBase, CollectDescendantsListsEachChildAfterItsOwnDescendants)
{
    Tree tree;
    std::vector<CResourceBase*> out;
    tree.parent->CollectDescendants(out);
    const std::vector<CResourceBase*> expected = {tree.a1.get(), tree.a.get(), tree.lazyChild.get(),
                                                  tree.lazy.get(), tree.b.get()};
    EXPECT_EQ(out, expected);
}

TEST(ResourceBase, LoadContextRecursiveReachesEveryDescendantButNotTheResourceItself)
{
    Tree tree;
    int context = 0;
    tree.parent->SetLoadContextRecursive(&context);
    EXPECT_EQ(tree.parent->GetLoadContext(), nullptr);
    for (TestResource* r : {tree.a.get(), tree.a1.get(), tree.lazy.get(), tree.lazyChild.get(), tree.b.get()})
        EXPECT_EQ(r->GetLoadContext(), &context) << r->Label();
}

TEST(ResourceBase, AChildThatIsItsOwnAncestorEndsTheRecursiveWalks)
{
    Tree tree;
    tree.a1->hasChildren = true;
    tree.a1->GetChildren() = {tree.parent.get()};
    int context = 0;

    tree.parent->RequestChildren(false);
    EXPECT_EQ(tree.parent->GetRequestCount(), 1) << "counted once as a child, not entered again";
    tree.parent->ReleaseChildren(nullptr, false);
    EXPECT_EQ(tree.Counts(), std::vector<int32_t>(6, 0));

    std::vector<CResourceBase*> out;
    tree.parent->CollectDescendants(out);
    EXPECT_EQ(out.size(), 6u);
    tree.parent->SetLoadContextRecursive(&context);
    EXPECT_EQ(tree.a1->GetLoadContext(), &context);
}

TEST(ResourceLoader, PathJoinsRootDirectoryFolderFileAndExtensionAsWritten)
{
    struct Case
    {
        const char* root;
        const char* directory;
        bool explicitDir;
        const char* fileName;
        const char* path;
    };
    const Case cases[] = {
        {"", "", true, "Name", "Name.tst"},
        {"Root/", "Dir\\", true, "Sub/Name", "Root/Dir\\Sub/Name.tst"},
        {"Root/", "Dir\\", false, "Sub/Name", "Root/Dir\\Tests\\Sub/Name.tst"},
        {"", "", false, "Name", "Tests\\Name.tst"},
        {"Root", "Dir", false, "Name", "RootDirTests\\Name.tst"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TestLoader loader;
        loader.SetRootPath(c.root);
        loader.SetCurrentDirectory(c.directory);
        std::unique_ptr<CResourceBase> r(
            loader.ParseParams("TestKind:X", c.fileName, nullptr, c.explicitDir));
        EXPECT_STREQ(r->GetPath().CStr(), c.path);
        EXPECT_STREQ(r->GetTypeName().CStr(), "TestKind");
        EXPECT_EQ(r->GetParams()->explicitDir, c.explicitDir);
    }
}

TEST(ResourceLoader, DefaultsListChildrenFromTheRootOfTheWholeTree)
{
    TestLoader loader;
    EXPECT_EQ(loader.GetChildListStart("x"), nullptr);
    EXPECT_EQ(loader.GetChildListMode("x"), -1);
    EXPECT_EQ(loader.GetManager(), nullptr);
    EXPECT_TRUE(loader.GetRootPath().IsEmpty());
    EXPECT_TRUE(loader.GetCurrentDirectory().IsEmpty());
}

TEST(ResourceParams, DefaultIsExplicitAndCopiesKeepTheFlag)
{
    CResourceParams params;
    EXPECT_TRUE(params.explicitDir);
    params.explicitDir = false;
    CResourceParams copy(params);
    EXPECT_FALSE(copy.explicitDir);
}

class ResourceRefTest : public ::testing::Test
{
protected:
    CResourceManager manager;
    TestResource* resource = nullptr;
    TestResource* child = nullptr;

    void SetUp() override
    {
        resource = MakeResource("parent", &manager);
        child = MakeResource("child", &manager);
        resource->hasChildren = true;
        resource->GetChildren().push_back(child);
        manager.AddResource("TestKind:Parent", resource);
        manager.AddResource("TestKind:Child", child);
    }
};

TEST_F(ResourceRefTest, CopyAddsARequestAndEachDestroyedCopyRemovesOne)
{
    {
        ResourceRef first(resource, true);
        EXPECT_EQ(resource->GetRequestCount(), 1);
        EXPECT_EQ(child->GetRequestCount(), 1);
        {
            ResourceRef second(first);
            EXPECT_EQ(second.Get(), resource);
            EXPECT_TRUE(second.IsRecursive());
            EXPECT_EQ(resource->GetRequestCount(), 2);
            EXPECT_EQ(child->GetRequestCount(), 2);
        }
        EXPECT_EQ(resource->GetRequestCount(), 1);
    }
    EXPECT_EQ(resource->GetRequestCount(), 0);
    EXPECT_EQ(child->GetRequestCount(), 0);
}

TEST_F(ResourceRefTest, MovePassesTheRequestOnAndAssignmentReleasesTheOldResource)
{
    ResourceRef a(resource, false);
    ResourceRef moved(std::move(a));
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(resource->GetRequestCount(), 1);
    EXPECT_EQ(child->GetRequestCount(), 0) << "not recursive";

    ResourceRef other(child, false);
    moved = other;
    EXPECT_EQ(resource->GetRequestCount(), 0);
    EXPECT_EQ(child->GetRequestCount(), 2);
    moved = ResourceRef();
    EXPECT_EQ(child->GetRequestCount(), 1);
}

TEST_F(ResourceRefTest, LastHandleLeavesTheResourceLoadedUntilUnusedResourcesAreUnloaded)
{
    {
        ResourceRef handle(resource, false);
        manager.LoadSyncRequested();
        EXPECT_TRUE(resource->IsLoaded());
        EXPECT_FALSE(child->IsLoaded());
    }
    EXPECT_EQ(resource->GetRequestCount(), 0);
    EXPECT_TRUE(resource->IsLoaded());
    manager.UnloadUnused();
    EXPECT_FALSE(resource->IsLoaded());
}

TEST_F(ResourceRefTest, HandlesMadeAndDroppedOnManyThreadsBalanceOut)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    ResourceRef held(resource, true);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this] {
            for (int i = 0; i < kRounds; ++i) {
                ResourceRef handle(resource, true);
                ResourceRef copy(handle);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(resource->GetRequestCount(), 1);
    EXPECT_EQ(child->GetRequestCount(), 1);
}

TEST_F(ResourceRefTest, NullHandleDoesNothing)
{
    ResourceRef empty;
    ResourceRef copy(empty);
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(resource->GetRequestCount(), 0);
}
