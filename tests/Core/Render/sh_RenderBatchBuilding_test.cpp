// Render batch building over small trees of real layout objects: which leaves share a batch and in
// which order the batches come, along downlinks and lockstep walks, for leaves that are not drawn,
// for a root with a downlink, for content whose links run in a circle, and the instance each
// object is given.
#include "Core/Render/sh_RenderBatchBuilding.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Core/Render/Renderer/sh_ObjectRenderer.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Core/Render/sh_RenderInstance.h"
#include "Framework/Layout/ovDummyObject.h"
#include "Framework/Layout/ovProperty.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using KettleCore::Render::BuildRenderInstances;
using KettleCore::Render::BuildRenderInstancesInto;
using KettleCore::Render::ContainerRenderObject;
using KettleCore::Render::CountLeaves;
using KettleCore::Render::IRenderObject;
using KettleCore::Render::RenderBatch;
using KettleCore::Render::RenderDataNode;
using KettleCore::Render::RenderInstance;
using KettleCore::Render::SetDrawDummies;
using Orvane::Layout::IObject;

// Given to every leaf when it is made; a test that needs a real 3D position sets it on the object
// afterwards, before the build.
constexpr Vector3 kBatchTreeNoPosition3D{0.0f, 0.0f, 0.0f, 0.0f};

// Render objects over real layout objects, and the node that owns their batches. The node goes
// first, so that no batch outlives the objects whose instances it holds nor the renderers it points to.
class BatchTree
{
public:
    // Members are destroyed only after this body has run, so the order needed between the batches
    // and the shared renderers has to be spelled out here and cannot be left to the declaration
    // order.
    ~BatchTree()
    {
        m_Node.reset();
        KettleCore::Render::DestroyRenderers();
        // The switch is set through a free function and not kept in the tree, so a case that
        // turned it on would otherwise change what the next case draws.
        SetDrawDummies(false);
    }

    // Makes a layout object of the given kind and a render object over it. The render object gets
    // only a raw pointer to the layout object, so the tree stores both, and the returned pointer
    // is good for as long as the tree lives.
    IRenderObject* Leaf(const std::string& label, int32_t kind = IObject::TypeSprite)
    {
        // The vector may reallocate as leaves are added, but the layout objects sit behind
        // unique_ptr and do not move, so pointers given to earlier render objects stay valid.
        m_LayoutObjects.push_back(MakeLayoutObject(kind));
        auto object =
            std::make_unique<IRenderObject>(m_LayoutObjects.back().get(), Orvane::Layout::Transform2D(),
                                            kBatchTreeNoPosition3D, nullptr, 0u, false);
        return Keep(label, std::move(object));
    }

    // A stand-alone container, which does not own its children.
    ContainerRenderObject* Container(const std::string& label, const std::vector<IRenderObject*>& children)
    {
        auto container = std::make_unique<ContainerRenderObject>();
        for (IRenderObject* child : children)
            container->AddObject("", child, true);
        // Taken before the move: afterwards the local pointer is null, and Keep hands back only
        // the base type.
        ContainerRenderObject* result = container.get();
        Keep(label, std::move(container));
        return result;
    }

    // The property goes on the layout object behind the render object. Call it before the build,
    // since that is when a leaf is given an instance or passed over.
    void SetForceRender(IRenderObject* object)
    {
        object->GetLayoutObject()->GetProperties()->Add(
            new Orvane::Layout::CGenericProperty<bool>("ForceRender", true));
    }

    // The batches of the node as the labels of their instances' owners: "a b | c".
    std::string Batches() const
    {
        // Two batches holding A1, B1 and A2, B2 give "A1 B1 | A2 B2". A node without batches gives
        // an empty string, and a batch without instances still leaves its separators, so a stray
        // empty batch makes the comparison fail.
        std::string text;
        for (uint32_t i = 0; i < m_Node->GetBatchCount(); ++i) {
            if (i > 0)
                text += " | ";
            const RenderBatch* batch = m_Node->GetBatch(i);
            std::string labels;
            for (const RenderInstance* instance : batch->GetInstances())
                labels += (labels.empty() ? "" : " ") + Label(instance->GetOwner());
            text += labels;
        }
        return text;
    }

    // Every batch was started from the owner of its first instance, and every owner points to
    // the batch and instance that hold it.
    void ExpectConsistentBatches() const
    {
        for (uint32_t i = 0; i < m_Node->GetBatchCount(); ++i) {
            RenderBatch* batch = m_Node->GetBatch(i);
            // Stops this helper before front() is called on an empty vector, which would be
            // undefined. It also states a rule of the build: no batch is left in the node without
            // an instance.
            ASSERT_FALSE(batch->GetInstances().empty());
            EXPECT_EQ(batch->GetFirstObject(), batch->GetInstances().front()->GetOwner());
            // Checks the links from the other side, so an object that was moved to a second batch,
            // or given a second instance, is caught even when the labels look right.
            for (RenderInstance* instance : batch->GetInstances()) {
                EXPECT_EQ(instance->GetOwner()->GetRenderBatch(), batch);
                EXPECT_EQ(instance->GetOwner()->GetRenderInstance(), instance);
            }
        }
    }

    RenderDataNode& Node() { return *m_Node; }

private:
    // Kinds without a case of their own become sprites, so a new kind needs a case here before a
    // test can rely on it.
    static std::unique_ptr<IObject> MakeLayoutObject(int32_t kind)
    {
        switch (kind) {
        case IObject::TypeDummy:
            return std::make_unique<Orvane::Layout::CDummyObject>(nullptr);
        case IObject::TypeSound:
            return std::make_unique<Orvane::Layout::CSoundObject>(nullptr);
        case IObject::TypeSpineAnim:
            return std::make_unique<Orvane::Layout::CSpineAnimObject>(nullptr);
        default:
            return std::make_unique<Orvane::Layout::CSpriteObject>(nullptr);
        }
    }

    // Takes ownership of the object and returns the pointer under which it can still be reached.
    IRenderObject* Keep(const std::string& label, std::unique_ptr<IRenderObject> object)
    {
        // The label is stored first because the address can no longer be read from the parameter
        // once it has been moved into the vector.
        m_Labels[object.get()] = label;
        m_Objects.push_back(std::move(object));
        return m_Objects.back().get();
    }

    // An owner that the tree did not make shows up as "?", so the test fails with a readable
    // string and not with a bad lookup.
    std::string Label(const IRenderObject* object) const
    {
        auto found = m_Labels.find(object);
        return found == m_Labels.end() ? "?" : found->second;
    }

    // Members go in reverse order of declaration, so render objects are destroyed before the
    // layout objects they point to. Keep this vector above m_Objects.
    std::vector<std::unique_ptr<IObject>> m_LayoutObjects;
    std::vector<std::unique_ptr<IRenderObject>> m_Objects;
    // Keyed by address, which stays unique because no object is removed before the tree itself
    // goes.
    std::map<const IRenderObject*, std::string> m_Labels;
    std::unique_ptr<RenderDataNode> m_Node = std::make_unique<RenderDataNode>("Batches");
};

// Sets both ends of a link. The tests for circles close them with a lone SetDownlinkObject call,
// so there the link back has no matching uplink call.
void LinkInDrawOrder(IRenderObject* up, IRenderObject* down)
{
    up->SetDownlinkObject(down);
    down->SetUplinkObject(up);
}

TEST(RenderBatchBuilding, UnlinkedSpritesGetABatchEachInChildOrder)
{
    BatchTree tree;
    ContainerRenderObject* root = tree.Container("root", {tree.Leaf("s1"), tree.Leaf("s2"), tree.Leaf("s3")});

    BuildRenderInstances(root, &tree.Node());

    // These sprites are alike enough to share a batch, as the "compatible" case further down
    // shows. Without a link between them each still gets its own.
    EXPECT_EQ(tree.Batches(), "s1 | s2 | s3");
    tree.ExpectConsistentBatches();
}

// Two containers joined by a downlink take one leaf each per pass into a shared batch; the linked
// container is not walked again on its own.
TEST(RenderBatchBuilding, LinkedContainersAreWalkedInLockstep)
{
    struct Case
    {
        const char* name;
        const char* expected;
    };
    // Nested case: A yields A1, then N1 and N2 from inside N, against B1, B2, B3, so three passes
    // give three batches. Sound case: the sound leaf uses up A's turn in the first pass without an
    // instance, which leaves B1 alone and keeps A2 paired with B2. In the scene case the leaf s, a
    // sibling of the scene, comes after all that the scene holds.
    const Case cases[] = {
        {"two leaves each", "A1 B1 | A2 B2"},
        {"a nested container in the first", "A1 B1 | N1 B2 | N2 B3"},
        {"a sound leaf in the first, counted but not drawn", "B1 | A2 B2"},
        {"both inside a nested scene, which is walked once", "A1 B1 | A2 B2 | s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchTree tree;
        ContainerRenderObject* a = nullptr;
        ContainerRenderObject* b = nullptr;
        // The branches below pick the tree by the case's name, so the texts in the table and in
        // the branches must match exactly. A name that no branch knows gets the tree of the last
        // one.
        const std::string name = c.name;
        if (name == "two leaves each") {
            a = tree.Container("A", {tree.Leaf("A1"), tree.Leaf("A2")});
            b = tree.Container("B", {tree.Leaf("B1"), tree.Leaf("B2")});
        } else if (name == "a nested container in the first") {
            a = tree.Container("A",
                               {tree.Leaf("A1"), tree.Container("N", {tree.Leaf("N1"), tree.Leaf("N2")})});
            b = tree.Container("B", {tree.Leaf("B1"), tree.Leaf("B2"), tree.Leaf("B3")});
        } else if (name == "a sound leaf in the first, counted but not drawn") {
            a = tree.Container("A", {tree.Leaf("snd", IObject::TypeSound), tree.Leaf("A2")});
            b = tree.Container("B", {tree.Leaf("B1"), tree.Leaf("B2")});
        } else {
            a = tree.Container("A", {tree.Leaf("A1"), tree.Leaf("A2")});
            b = tree.Container("B", {tree.Leaf("B1"), tree.Leaf("B2")});
        }
        LinkInDrawOrder(a, b);
        // Only the last case puts A and B one level deeper. If the scene were walked again after
        // the lockstep walk, their labels would appear twice in the result.
        ContainerRenderObject* root =
            name == "both inside a nested scene, which is walked once"
                ? tree.Container("root", {tree.Container("scene", {a, b}), tree.Leaf("s")})
                : tree.Container("root", {a, b});

        BuildRenderInstances(root, &tree.Node());

        EXPECT_EQ(tree.Batches(), c.expected);
        tree.ExpectConsistentBatches();
    }
}

// s1 links down to s2 inside one container; what differs between them decides whether s2 joins
// s1's batch, starts its own, or is left for nobody (a refused linked object is not retried).
TEST(RenderBatchBuilding, LeafDownlinksShareABatchOnlyWhenCompatible)
{
    struct Case
    {
        const char* name;
        int32_t secondKind;
        bool secondFlipped;
        uint32_t secondFlags;
        const char* expected;
    };
    // Flipped: the link does not bring s2 in, but its container still reaches it as a child, hence
    // "s1 | s2". Other flags: s2 counts as compatible and is then refused, so it shows up in no
    // batch. Another kind: s2 is drawn, but in a batch of its own.
    const Case cases[] = {
        {"compatible", IObject::TypeSprite, false, 0u, "s1 s2"},
        {"flipped, so incompatible: built by its container", IObject::TypeSprite, true, 0u, "s1 | s2"},
        {"compatible but other render flags: refused", IObject::TypeSprite, false, 0x02u, "s1"},
        {"another kind: a batch of its own", IObject::TypeSpineAnim, false, 0u, "s1 | s2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchTree tree;
        IRenderObject* s1 = tree.Leaf("s1");
        IRenderObject* s2 = tree.Leaf("s2", c.secondKind);
        s2->SetFlipX(c.secondFlipped);
        s2->GetSettings()->renderFlags = c.secondFlags;
        LinkInDrawOrder(s1, s2);
        // s3 has no link and comes last, so it must end every result. It shows that the walk goes
        // on after s2, whatever became of s2.
        ContainerRenderObject* root = tree.Container("root", {s1, s2, tree.Leaf("s3")});

        BuildRenderInstances(root, &tree.Node());

        EXPECT_EQ(tree.Batches(), std::string(c.expected) + " | s3");
        tree.ExpectConsistentBatches();
    }
}

TEST(RenderBatchBuilding, SoundLeavesAreNeverDrawnAndDummiesOnlyWhenAsked)
{
    struct Case
    {
        const char* name;
        int32_t kind;
        bool forceRender;
        bool drawDummies;
        const char* expected;
    };
    // x is the leaf under test and s a plain sprite beside it, so "s" alone means that x was
    // passed over. A dummy is drawn when either the property or the switch asks for it; for a
    // sound leaf neither has an effect.
    const Case cases[] = {
        {"dummy", IObject::TypeDummy, false, false, "s"},
        {"dummy with ForceRender", IObject::TypeDummy, true, false, "x | s"},
        {"dummy with the draw-dummies switch", IObject::TypeDummy, false, true, "x | s"},
        {"sound with ForceRender", IObject::TypeSound, true, false, "s"},
        {"sound with the draw-dummies switch", IObject::TypeSound, false, true, "s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchTree tree;
        IRenderObject* leaf = tree.Leaf("x", c.kind);
        if (c.forceRender)
            tree.SetForceRender(leaf);
        // Set in every case, also to false, and before the build that depends on it.
        SetDrawDummies(c.drawDummies);
        ContainerRenderObject* root = tree.Container("root", {leaf, tree.Leaf("s")});

        BuildRenderInstances(root, &tree.Node());

        EXPECT_EQ(tree.Batches(), c.expected);
        // An object has an instance exactly when it is drawn: "x | s" differs from "s", so one is
        // expected, while a result of "s" requires a null pointer.
        EXPECT_EQ(leaf->GetRenderInstance() != nullptr, std::string(c.expected) != "s");
    }
}

// The root's own downlink would be lost by a walk of the root alone; the temporary container that
// holds it for the walk does not own it.
TEST(RenderBatchBuilding, RootWithADownlinkIsWalkedInLockstepAndSurvives)
{
    BatchTree tree;
    IRenderObject* a1 = tree.Leaf("A1");
    ContainerRenderObject* a = tree.Container("A", {a1, tree.Leaf("A2")});
    ContainerRenderObject* b = tree.Container("B", {tree.Leaf("B1"), tree.Leaf("B2")});
    LinkInDrawOrder(a, b);

    // A itself is the root here, and B is no child of anything, so B1 and B2 can be reached only
    // through A's downlink.
    BuildRenderInstances(a, &tree.Node());

    EXPECT_EQ(tree.Batches(), "A1 B1 | A2 B2");
    // A still has both children, with a1 in first place, after the temporary container is gone.
    // The walk neither emptied nor deleted the root.
    ASSERT_EQ(a->GetObjectCount(), 2u);
    EXPECT_EQ(a->GetObject(0), a1);
    EXPECT_EQ(a1->GetRenderBatch(), tree.Node().GetBatch(0));
}

TEST(RenderBatchBuilding, BuildingIntoABatchAddsCompatibleObjectsToIt)
{
    BatchTree tree;
    ContainerRenderObject* first = tree.Container("first", {tree.Leaf("s1")});
    // Makes the batch that the second build adds to: one batch, holding s1.
    BuildRenderInstances(first, &tree.Node());
    IRenderObject* s2 = tree.Leaf("s2");
    IRenderObject* s3 = tree.Leaf("s3");
    LinkInDrawOrder(s2, s3);

    // s2 goes in directly, without a container, and s3 is reached through the downlink of s2. The
    // result has no separator because no second batch may be started.
    BuildRenderInstancesInto(s2, &tree.Node(), tree.Node().GetBatch(0));

    EXPECT_EQ(tree.Batches(), "s1 s2 s3");
}

// Downloaded layouts may link objects in a circle: the chain ends where it comes back, the content
// error is logged once, and what was built stays consistent.
TEST(RenderBatchBuilding, DrawOrderChainThatComesBackEndsThere)
{
    struct Case
    {
        const char* name;
        const char* expected;
    };
    // Two sprites: s1 leads to s2, and the way back to s1 ends the chain with both in one batch.
    // Linked to itself: s1 is alone in its batch and s2 follows as the next child. Two containers:
    // the same passes as without the circle. Own child: s1 is drawn once, and the inner
    // container's entry for itself adds nothing.
    const Case cases[] = {
        {"two sprites linked both ways", "s1 s2"},
        {"a sprite linked to itself", "s1 | s2"},
        {"two containers linked both ways", "A1 B1 | A2 B2"},
        {"a container in its own children", "s1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the tree, so the capture is running before anything is built and ends
        // only after the tree has been destroyed.
        TestSupport::LogCapture log;
        BatchTree tree;
        const std::string name = c.name;
        IRenderObject* root = nullptr;
        if (name == "two sprites linked both ways") {
            IRenderObject* s1 = tree.Leaf("s1");
            IRenderObject* s2 = tree.Leaf("s2");
            LinkInDrawOrder(s1, s2);
            s2->SetDownlinkObject(s1);
            root = tree.Container("root", {s1, s2});
        } else if (name == "a sprite linked to itself") {
            IRenderObject* s1 = tree.Leaf("s1");
            s1->SetDownlinkObject(s1);
            root = tree.Container("root", {s1, tree.Leaf("s2")});
        } else if (name == "two containers linked both ways") {
            ContainerRenderObject* a = tree.Container("A", {tree.Leaf("A1"), tree.Leaf("A2")});
            ContainerRenderObject* b = tree.Container("B", {tree.Leaf("B1"), tree.Leaf("B2")});
            LinkInDrawOrder(a, b);
            b->SetDownlinkObject(a);
            root = tree.Container("root", {a, b});
        } else {
            ContainerRenderObject* inner = tree.Container("inner", {tree.Leaf("s1")});
            // The container is now one of its own children. It is still deleted just once, because
            // containers made by the tree do not own what they hold.
            inner->AddObject("", inner, true);
            root = tree.Container("root", {inner});
        }

        BuildRenderInstances(root, &tree.Node());

        EXPECT_EQ(tree.Batches(), c.expected);
        tree.ExpectConsistentBatches();
        const std::string text = log.Text();
        const std::string line = "the draw-order chain comes back";
        ASSERT_NE(text.find(line), std::string::npos) << text;
        // The first and the last match are at the same position only if the line occurs once. The
        // assertion above has already ruled out that both searches found nothing.
        EXPECT_EQ(text.find(line), text.rfind(line)) << text;
    }
}

TEST(RenderBatchBuilding, LeafCountSkipsContainersDrawnThroughTheirUplink)
{
    BatchTree tree;
    ContainerRenderObject* a = tree.Container("A", {tree.Leaf("A1"), tree.Leaf("A2")});
    ContainerRenderObject* b = tree.Container("B", {tree.Leaf("B1"), tree.Leaf("B2"), tree.Leaf("B3")});
    ContainerRenderObject* c = tree.Container("C", {tree.Leaf("C1")});
    LinkInDrawOrder(a, b);
    ContainerRenderObject* root = tree.Container("root", {a, b, c, tree.Leaf("s")});

    // A counts 2; B counts 0 despite its three leaves, because it is linked below A; C counts 1
    // and the sprite s counts 1, which makes 4.
    EXPECT_EQ(CountLeaves(root), 2u + 0u + 1u + 1u);
}

// The instance carries the matrix of the object when it was built: a flipped Spine skeleton's
// mirrored scale and a camera-space object's 3D position.
TEST(RenderBatchBuilding, InstancesCarryTheObjectsInstanceMatrix)
{
    BatchTree tree;
    IRenderObject* spine = tree.Leaf("spine", IObject::TypeSpineAnim);
    spine->SetFlipX(true);
    spine->SetScale({2.0f, 3.0f}, true);
    spine->GetSettings()->inCameraSpace = true;
    spine->SetPosition3D({4.0f, 5.0f, 6.0f, 0.0f});
    ContainerRenderObject* root = tree.Container("root", {spine});

    // Flip, scale and position are all set before this call, since the instance takes its matrix
    // during the build.
    BuildRenderInstances(root, &tree.Node());

    ASSERT_NE(spine->GetRenderInstance(), nullptr);
    const Plinth::M4& m = *spine->GetRenderInstance()->GetMatrix();
    // The scale of 2 becomes -2 in x through the flip, while y keeps its 3. Elements 12 to 14 hold
    // the translation, here the 3D position 4, 5, 6.
    EXPECT_FLOAT_EQ(m.m[0], -2.0f);
    EXPECT_FLOAT_EQ(m.m[5], 3.0f);
    EXPECT_FLOAT_EQ(m.m[12], 4.0f);
    EXPECT_FLOAT_EQ(m.m[13], 5.0f);
    EXPECT_FLOAT_EQ(m.m[14], 6.0f);
}
}
