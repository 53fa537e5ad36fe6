// Collision resources: the tree of a written file, the loader's path rule and registration, loads in
// the background, an unload before the finishing step, and trees whose indices do not hold.
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Collision/ovResourceCollision.h"
#include "ResourceFileFixture.h"
#include "ResourceTestKind.h"
#include "geometrywriter/ColTreeWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orvane;
using namespace ResourceTest;

namespace
{
// One leaf over two elements.
ColTreeWriter::Tree Leaf()
{
    ColTreeWriter::Tree tree;
    tree.name = "Cabin";
    // The boxes cover x from 0 to 1 and from 3 to 4 with a gap between them. The entries 0 and 1
    // name them by index, and the node's box from 0 to 4 encloses both.
    tree.elements = {{{0, 0, 0}, {1, 1, 1}}, {{3, 0, 0}, {4, 1, 1}}};
    tree.entries = {0, 1};
    tree.nodes = {ColTreeWriter::Node{
        {{0, 0, 0}, {4, 1, 1}}, {ColTreeWriter::kNoChild, ColTreeWriter::kNoChild}, 0, 2}};
    tree.flags = {9};
    return tree;
}

// Resources made here are handed to the manager, so the tests hold plain pointers and do not
// delete them. That lets the same helper serve loads by hand and loads in the background.
class CollisionResource : public ResourceFiles
{
protected:
    void SetUp() override
    {
        ResourceFiles::SetUp();
        loader = new CResourceCollision::CLoader();
        manager.AddLoader(loader);
    }

    // The file name doubles as the resource name behind "Collision:", so a test must use a
    // different file name for each resource it adds. With the explicit flag false, "Cabin" is read
    // from "Root\Collision\Cabin.bct".
    CResourceCollision* Add(const char* fileName)
    {
        const std::string name = std::string("Collision:") + fileName;
        auto* resource = static_cast<CResourceCollision*>(
            loader->ParseParams(name.c_str(), fileName, Element("<Collision/>"), false));
        manager.AddResource(name.c_str(), resource);
        return resource;
    }

    CResourceCollision::CLoader* loader = nullptr;
};

TEST_F(CollisionResource, LoadsTheTreeOfAWrittenFile)
{
    Write("Collision/Planes/Cabin.bct", ColTreeWriter::Encode(Leaf()));
    // The backslash in the name leads to the same file that was written with a forward slash.
    CResourceCollision* resource = Add("Planes\\Cabin");
    EXPECT_STREQ(resource->GetPath().CStr(), "Root\\Collision\\Planes\\Cabin.bct");
    EXPECT_STREQ(resource->GetTypeName().CStr(), "Collision");
    EXPECT_FALSE(resource->HasChildren());

    ASSERT_TRUE(resource->Load());
    // The decoded tree is held back until FinishLoad, so IsLoaded stays false even though the
    // reading has succeeded.
    EXPECT_FALSE(resource->IsLoaded());
    resource->FinishLoad();
    ASSERT_TRUE(resource->IsLoaded());
    CColTree* tree = resource->GetTree();
    EXPECT_EQ(tree->GetName(), "Cabin");
    EXPECT_EQ(tree->GetNodeFlags(0), 9);
    // The query box runs from 0.5 to 3.5 in x and overlaps the ends of both element boxes, so both
    // indices are returned.
    EXPECT_EQ(tree->QueryBox({{0.5f, 0.5f, 0.5f}, {3.5f, 0.5f, 0.5f}}), (std::vector<uint32_t>{0, 1}));

    resource->Unload();
    EXPECT_FALSE(resource->IsLoaded());
    EXPECT_EQ(resource->GetTree(), nullptr);
}

TEST_F(CollisionResource, AnUnloadBeforeTheFinishingStepDropsThePendingTree)
{
    Write("Collision/Cabin.bct", ColTreeWriter::Encode(Leaf()));
    CResourceCollision* resource = Add("Cabin");
    ASSERT_TRUE(resource->Load());
    // The tree has been read but not published. Unload must discard it, or the finishing step
    // would bring it in afterwards.
    resource->Unload();
    resource->FinishLoad();
    EXPECT_FALSE(resource->IsLoaded());
    EXPECT_EQ(resource->GetTree(), nullptr);
}

TEST_F(CollisionResource, LoadsInTheBackground)
{
    Write("Collision/Cabin.bct", ColTreeWriter::Encode(Leaf()));
    CResourceCollision* resource = Add("Cabin");
    manager.RequestResource(resource, false, false);
    // This starts the requested loads. UpdateUntilLoaded then keeps the manager updating until the
    // finishing step has run, which is why FinishLoad is not called here.
    manager.LoadAsyncRequested();
    ASSERT_TRUE(UpdateUntilLoaded(manager));
    ASSERT_TRUE(resource->IsLoaded());
    EXPECT_EQ(resource->GetTree()->GetElementCount(), 2u);
}

TEST_F(CollisionResource, ATreeWhoseIndicesDoNotHoldFailsTheLoad)
{
    ColTreeWriter::Tree damaged = Leaf();
    // With two elements the valid indices are 0 and 1, so 2 is the first one out of range. The
    // load checks it, so a query cannot follow it past the elements.
    damaged.entries[1] = 2;
    Write("Collision/Bad.bct", ColTreeWriter::Encode(damaged));
    CResourceCollision* resource = Add("Bad");
    CaptureLog();
    EXPECT_FALSE(resource->Load());
    resource->FinishLoad();
    EXPECT_FALSE(resource->IsLoaded());
    const std::string log = TakeLog();
    EXPECT_NE(log.find("Collision tree \"Root\\Collision\\Bad.bct\": entry 1 names element 2 of 2"),
              std::string::npos)
        << log;
}

TEST(CollisionResourceKind, TheAssetModuleRegistersIt)
{
    CAssetModule module("");
    module.Init();
    // The lower case name finds the loader whose type name is "Collision", so the lookup ignores
    // case.
    CResourceLoader* loader = module.GetResourceManager()->FindLoader("collision");
    // The cast gives null for a missing loader as well as for one of another class, so this one
    // check covers both.
    ASSERT_NE(dynamic_cast<CResourceCollision::CLoader*>(loader), nullptr);
    EXPECT_STREQ(loader->GetFolder().CStr(), "Collision\\");
    EXPECT_STREQ(loader->GetExtension().CStr(), ".bct");
    module.Shutdown();
}
}
