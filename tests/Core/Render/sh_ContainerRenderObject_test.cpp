// The container render object over loaded layouts: the depth, render flags and exclusion its
// children get, the kinds they are made as, the links between siblings, alpha, visibility and
// position passed down the tree, the child list operations and clones of a whole tree.
#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"

#include "Core/Render/RenderObject/sh_TextRenderObject.h"
#include "Core/Render/sh_RenderInstance.h"
#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovSceneObject.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

// Named, so that the helpers meet no others of the unity batch.
namespace ContainerRenderObjectTests
{
namespace
{
using KettleCore::Render::ContainerRenderObject;
using KettleCore::Render::IRenderObject;
using KettleCore::Render::RenderInstance;
using KettleCore::Render::RenderObjectSettings;
using Orvane::Layout::CLayout2D;
using Orvane::Layout::IObject;
using Orvane::Layout::Transform2D;

// Allows for rounding in world positions, which come out of scaled and added floats.
constexpr float kTolerance = 1e-5f;

// Builds the XML of one layout object. Nothing is escaped, so names and properties must already be
// valid XML; properties are the joined results of the helpers below.
std::string Object(const char* type, const char* name, const std::string& properties = "")
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties></Object>";
}

std::string Bool(const char* name, bool value)
{
    return std::string("<") + name + " Type=\"bool\">" + (value ? "True" : "False") + "</" + name + ">";
}

// The path is written from the root of the layout that holds the object, such as root/B for a
// sibling named B.
std::string Link(const char* name, const char* path)
{
    return std::string("<") + name + " Type=\"ObjectLink\">" + path + "</" + name + ">";
}

// The components are joined by a semicolon, and std::to_string writes six decimals: 0.5 and 0
// become 0.500000;0.000000.
std::string Offset(float x, float y)
{
    return "<Offset Type=\"Vector2\">" + std::to_string(x) + ";" + std::to_string(y) + "</Offset>";
}

// A nested layout is an object of type Layout2D whose Asset property names the other layout.
std::string Scene(const char* name, const char* asset, const std::string& properties = "")
{
    return Object("Layout2D", name, "<Asset Type=\"Asset\">" + std::string(asset) + "</Asset>" + properties);
}

// Each child as name:type, its depth in steps above the start and its flags; a nested container's
// children follow in brackets.
std::string Tree(const ContainerRenderObject& container, float startZ)
{
    std::string text;
    for (const IRenderObject* child : container.GetChildren()) {
        char entry[96];
        // An entry reads like A:1 z2 f01: type 1, two depth steps above the start, flags in hex.
        // Depths are sums of float steps, so the quotient is rounded to the nearest step. A name
        // too long for the buffer would be cut, not overflow it.
        std::snprintf(entry, sizeof entry, "%s%s:%d z%ld f%02x", text.empty() ? "" : " ", child->GetName(),
                      child->GetTypeID(),
                      std::lround((child->GetPosition3D().z - startZ) / ContainerRenderObject::kDepthStep),
                      child->GetRenderFlags());
        text += entry;
        // The start depth is handed on unchanged, so nested children are counted from the
        // outermost start and not from their own container.
        if (const auto* nested = dynamic_cast<const ContainerRenderObject*>(child))
            text += " [" + Tree(*nested, startZ) + "]";
    }
    return text;
}

Vector2 Position(const IRenderObject* object)
{
    return object->GetWorldPosition();
}

class ContainerRenderObjects : public LayoutTest::LayoutFiles
{
protected:
    // The template layout of "Layout2D:<name>", loaded at once; embedded layouts go first.
    CLayout2D* Layout(const std::string& name, const std::string& objects)
    {
        return LoadLayout(("Layout2D:" + name).c_str(), name.c_str(), LayoutTest::LayoutXml("1.8", objects))
            ->GetLayout();
    }

    // The x and y of the 3D position are fixed at 1 and 2, values that tests read back from the
    // children and from the instance matrix. The caller chooses z, the depth from which the
    // children step up, and the render flags they start with.
    static std::unique_ptr<ContainerRenderObject> Build(CLayout2D* layout, float z = 0.0f, uint32_t flags = 0,
                                                        const Transform2D& parent = Transform2D())
    {
        return std::make_unique<ContainerRenderObject>(layout, parent, Vector3{1.0f, 2.0f, z, 0.0f}, nullptr,
                                                       flags, true);
    }

    // Inner: X, Y; Outer: sprite A, the scene S over Inner, dummy D, sound N.
    CLayout2D* NestedLayout()
    {
        // Inner is loaded before Outer because the scene S refers to it. Tests rely on the indices
        // that follow from the order of the objects: A 0, S 1, D 2 and N 3 in Outer, X 0 and Y 1
        // in Inner.
        Layout("Inner", Object("Sprite2D", "X", Offset(0.5f, 0.0f) + Link("DownLink", "root/Y")) +
                            Object("Sprite2D", "Y", Link("UpLink", "root/X")));
        return Layout("Outer", Object("Sprite2D", "A", Offset(1.0f, 0.0f)) + Scene("S", "Layout2D:Inner") +
                                   Object("Dummy", "D") + Object("Sound", "N"));
    }
};

TEST_F(ContainerRenderObjects, ChildrenTakeDepthStepsFlagsAndExclusionFromTheLayout)
{
    // Pair sets a bit on its second child only, so the expected trees show whether flags leak
    // between siblings. NoZWrite wraps it in a scene that clears a bit, which adds a second level
    // of nesting.
    Layout("Pair", Object("Sprite2D", "X") + Object("Sprite2D", "Y", Bool("ZTest", true)));
    Layout("NoZWrite", Scene("S", "Layout2D:Pair", Bool("ZWrite", false)));
    // Each child starts from its container's flags and applies its own properties to a copy. With
    // 0x10 passed in, ZTest (01) and AdditiveBlend (20) give A f31, while B next to it stays f10.
    // The 0x10 bit has no property in these cases and survives even when the five others are
    // cleared from 0x3f. Depth restarts in the same way: after S at z2 its children take z3 and
    // z4, yet the sibling C also takes z3.
    const struct
    {
        const char* name;
        std::string objects;
        float startZ;
        uint32_t flags;
        const char* tree;
    } cases[] = {
        {"one step per child", Object("Sprite2D", "A") + Object("Sprite2D", "B") + Object("Sprite2D", "C"),
         0.0f, 0, "A:1 z1 f00 B:1 z2 f00 C:1 z3 f00"},
        {"an excluded child takes no step",
         Object("Sprite2D", "A") + Object("Sprite2D", "B", Bool("Exclude", true)) + Object("Sprite2D", "C"),
         0.5f, 0, "A:1 z1 f00 C:1 z2 f00"},
        {"a false Exclude keeps the child", Object("Sprite2D", "A", Bool("Exclude", false)), 0.0f, 0,
         "A:1 z1 f00"},
        {"a scene's children continue from its depth, its next sibling from the container's",
         Object("Sprite2D", "A") + Scene("S", "Layout2D:Pair") + Object("Sprite2D", "C"), 0.0f, 0,
         "A:1 z1 f00 S:3 z2 f00 [X:1 z3 f00 Y:1 z4 f01] C:1 z3 f00"},
        {"true properties set their bits",
         Object("Sprite2D", "A", Bool("ZTest", true) + Bool("AdditiveBlend", true)) +
             Object("Sprite2D", "B") +
             Object("Sprite2D", "C",
                    Bool("ZWrite", true) + Bool("AlphaTest", true) + Bool("AlphaWrite", true)),
         0.0f, 0x10, "A:1 z1 f31 B:1 z2 f10 C:1 z3 f1e"},
        {"false properties clear their bits",
         Object("Sprite2D", "A",
                Bool("ZTest", false) + Bool("ZWrite", false) + Bool("AlphaTest", false) +
                    Bool("AlphaWrite", false) + Bool("AdditiveBlend", false)),
         0.0f, 0x3f, "A:1 z1 f10"},
        {"an excluded child's flags reach no sibling",
         Object("Sprite2D", "A", Bool("ZTest", true) + Bool("Exclude", true)) + Object("Sprite2D", "B"), 0.0f,
         0x10, "B:1 z1 f10"},
        {"a scene's cleared bit reaches its children", Scene("S", "Layout2D:NoZWrite"), 0.0f, 0x12,
         "S:3 z1 f12 [S:3 z2 f10 [X:1 z3 f10 Y:1 z4 f11]]"},
        {"other kinds are plain children of their own type, a nested container too",
         Object("Dummy", "D") + Object("Text", "T") + Object("Sound", "N") + Object("Container", "K") +
             Object("Graph", "G"),
         0.0f, 0, "D:0 z1 f00 T:4 z2 f00 N:7 z3 f00 K:15 z4 f00 G:5 z5 f00"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The running index gives each case a layout name of its own, so no case loads over the
        // layout of another.
        const auto container = Build(Layout("Case" + std::to_string(index++), c.objects), c.startZ, c.flags);
        EXPECT_EQ(Tree(*container, c.startZ), c.tree);
        EXPECT_EQ(container->GetTypeID(), IObject::TypeContainer);
        // Only z changes from child to child; x and y arrive as Build passed them.
        for (const IRenderObject* child : container->GetChildren()) {
            EXPECT_EQ(child->GetParentContainer(), container.get());
            EXPECT_EQ(child->GetPosition3D().x, 1.0f);
            EXPECT_EQ(child->GetPosition3D().y, 2.0f);
        }
    }
}

// The two setters treat a dummy differently: the byte setter stops it at 127, the float setter
// does not. Containers hand alpha down but keep their own value, so the outer container and the
// scene still report 255.
TEST_F(ContainerRenderObjects, AlphaReachesEveryDescendantWithDummiesLimitedByTheByteSetter)
{
    const auto container = Build(NestedLayout());
    auto* scene = dynamic_cast<ContainerRenderObject*>(container->GetObject(1));
    ASSERT_NE(scene, nullptr);
    const IRenderObject* sprite = container->GetObject(0);
    const IRenderObject* dummy = container->GetObject(2);
    // Y, a grandchild of the container, shows that alpha passes through the scene.
    const IRenderObject* nested = scene->GetObject(1);

    container->SetAlphaI(200, true);
    EXPECT_EQ(sprite->GetAlphaI(), 200);
    EXPECT_EQ(dummy->GetAlphaI(), 127);
    EXPECT_EQ(nested->GetAlphaI(), 200);
    EXPECT_EQ(container->GetAlphaI(), 255);
    EXPECT_EQ(scene->GetAlphaI(), 255);

    // 0.8 * 255 = 204, for the dummy too, although that is above the 127 it was held to a moment
    // ago.
    container->SetAlphaF(0.8f, true);
    EXPECT_EQ(sprite->GetAlphaI(), 204);
    EXPECT_EQ(dummy->GetAlphaI(), 204);
    EXPECT_EQ(nested->GetAlphaI(), 204);
    EXPECT_EQ(container->GetAlphaI(), 255);
}

TEST_F(ContainerRenderObjects, HidingReachesEveryDescendantAndShowingOnlyWhenForced)
{
    const auto container = Build(NestedLayout());
    auto* scene = dynamic_cast<ContainerRenderObject*>(container->GetObject(1));
    ASSERT_NE(scene, nullptr);
    // The order fixes the digits of the strings below: container, A, S, X, Y, N.
    const IRenderObject* objects[] = {container.get(),     container->GetObject(0), scene,
                                      scene->GetObject(0), scene->GetObject(1),     container->GetObject(3)};
    auto visible = [&] {
        std::string flags;
        for (const IRenderObject* object : objects)
            flags += object->IsVisible() ? '1' : '0';
        return flags;
    };
    container->SetVisible(true, true);
    EXPECT_EQ(visible(), "111111");
    // Hiding needs no force to reach the whole tree.
    container->SetVisible(false, false);
    EXPECT_EQ(visible(), "000000");
    // Without force, showing changes the container alone, so its children stay hidden until
    // something shows them.
    container->SetVisible(true, false);
    EXPECT_EQ(visible(), "100000");
    // Forcing on the scene turns on S, X and Y, the third to fifth digits, and leaves A and N
    // hidden beside it.
    scene->SetVisible(true, true);
    EXPECT_EQ(visible(), "101110");
    container->SetVisible(true, true);
    EXPECT_EQ(visible(), "111111");
}

// The container sits under a moved and scaled parent; one child carries an instance, whose matrix
// follows the moves.
TEST_F(ContainerRenderObjects, MovingTheContainerMovesEveryDescendantAndItsInstance)
{
    // Declared before the container and so destroyed after it, because x goes on updating the
    // instance when the container moves. The shader values are created before the instance is
    // attached.
    RenderInstance instance;
    instance.CreateShaderValues();
    Transform2D parent;
    parent.position = {10.0f, 0.0f};
    parent.scale = {2.0f, 2.0f};
    const auto container = Build(NestedLayout(), 0.0f, 0, parent);
    auto* scene = dynamic_cast<ContainerRenderObject*>(container->GetObject(1));
    ASSERT_NE(scene, nullptr);
    IRenderObject* x = scene->GetObject(0);
    // The parent scales each offset and then adds its position: A is at 10 + 2 * 1 = 12 and X,
    // inside the scene, at 10 + 2 * 0.5 = 11.
    EXPECT_NEAR(Position(container->GetObject(0)).x, 12.0f, kTolerance);
    EXPECT_NEAR(Position(x).x, 11.0f, kTolerance);
    EXPECT_NEAR(x->GetScale().x, 2.0f, kTolerance);

    x->SetRenderInstance(&instance);
    const IRenderObject* descendants[] = {container->GetObject(0), scene, x, scene->GetObject(1),
                                          container->GetObject(2)};
    // The positions are recorded before the move, since the checks compare each object with its
    // own earlier place.
    Vector2 before[5];
    for (size_t i = 0; i < 5; ++i)
        before[i] = Position(descendants[i]);
    const Vector2 start = Position(container.get());

    // The position given is where the container ends up in the world: it lands on 3, -2 and not on
    // a value scaled or shifted by the parent.
    container->SetPosition({3.0f, -2.0f}, true);
    ASSERT_NEAR(Position(container.get()).x, 3.0f, kTolerance);
    ASSERT_NEAR(Position(container.get()).y, -2.0f, kTolerance);
    // Each descendant must shift by exactly the container's own displacement, so distances within
    // the tree stay as they were.
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(descendants[i]->GetName());
        EXPECT_NEAR(Position(descendants[i]).x, before[i].x + 3.0f - start.x, kTolerance);
        EXPECT_NEAR(Position(descendants[i]).y, before[i].y - 2.0f - start.y, kTolerance);
    }
    // In camera space the instance adds the 3D position, which the container passes on.
    auto expectTranslation = [&](float x3, float y3, float z3) {
        // The x and y of the matrix are the 2D world position plus the 3D one, while z is the 3D
        // depth alone. The lambda reads x's position when it is called, so it can be used again
        // after a further move.
        const Plinth::V3 translation = instance.GetMatrix()->GetTranslation();
        EXPECT_NEAR(translation.x, Position(x).x + x3, kTolerance);
        EXPECT_NEAR(translation.y, Position(x).y + y3, kTolerance);
        EXPECT_NEAR(translation.z, z3, kTolerance);
    };
    expectTranslation(1.0f, 2.0f, x->GetPosition3D().z);
    // The new 3D position replaces that of the children and is not added to it: the dummy gets
    // exactly 4, so the depth steps between siblings are gone after this call.
    container->SetPosition3D(Vector4{0.25f, 0.5f, 4.0f, 0.0f});
    EXPECT_EQ(container->GetObject(2)->GetPosition3D().z, 4.0f);
    expectTranslation(0.25f, 0.5f, 4.0f);
}

TEST_F(ContainerRenderObjects, LinksConnectSiblingsOnly)
{
    // X links forward to Y, a child made after it, so links can only be resolved once the siblings
    // exist. The scene S over this layout has an uplink of its own, which must not mix with the
    // links inside.
    Layout("Inner", Object("Sprite2D", "X", Link("DownLink", "root/Y")) + Object("Sprite2D", "Y"));
    const auto container = Build(Layout(
        "Linked", Object("Sprite2D", "A", Link("DownLink", "root/B")) +
                      Object("Sprite2D", "B", Link("UpLink", "root/A") + Link("DownLink", "root/Gone")) +
                      Object("Sprite2D", "Gone", Bool("Exclude", true)) + Object("Sprite2D", "C") +
                      Scene("S", "Layout2D:Inner", Link("UpLink", "root/C"))));
    // Five objects are declared, but Gone is excluded and gets no render object, which moves C to
    // index 2 and S to 3.
    ASSERT_EQ(container->GetObjectCount(), 4u);
    IRenderObject* a = container->GetObject(0);
    IRenderObject* b = container->GetObject(1);
    IRenderObject* c = container->GetObject(2);
    auto* scene = dynamic_cast<ContainerRenderObject*>(container->GetObject(3));
    ASSERT_NE(scene, nullptr);
    // Links are one-way: S names C as its uplink, yet C's downlink stays null because C declares
    // none.
    const struct
    {
        const char* name;
        const IRenderObject* object;
        const IRenderObject* up;
        const IRenderObject* down;
    } cases[] = {
        {"A", a, nullptr, b},
        {"B links up to A; its excluded downlink stays empty", b, a, nullptr},
        {"C", c, nullptr, nullptr},
        {"S", scene, c, nullptr},
        {"X links inside its scene", scene->GetObject(0), nullptr, scene->GetObject(1)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.object->GetUplinkObject(), row.up);
        EXPECT_EQ(row.object->GetDownlinkObject(), row.down);
    }

    // A link into another container's children names no sibling.
    CLayout2D* outer = Layout("Across", Object("Sprite2D", "A") + Scene("S", "Layout2D:Inner"));
    IObject* nested =
        dynamic_cast<Orvane::Layout::CSceneObject&>(*outer->GetObject(1)).GetLayout()->GetObject(0);
    // The link is set directly with an object already resolved, X of the nested layout, so that
    // the path lookup plays no part in the result.
    outer->GetObject(0)->GetDownLink()->SetEffectiveValue(
        Orvane::Layout::ObjectLink{CString("root/S/root/X"), nested});
    // Proves that the link does have a target; the null expected below then comes from the
    // container finding no child of its own for it.
    ASSERT_NE(outer->GetObject(0)->GetDownLink()->GetEffectiveValue().object, nullptr);
    EXPECT_EQ(Build(outer)->GetObject(0)->GetDownlinkObject(), nullptr);
}

// A lookup needs the whole path from the root, in the same case, and does not descend into nested
// containers, even for a path that leads to an existing grandchild.
TEST_F(ContainerRenderObjects, FindObjectMatchesDirectChildrenByExactFullPath)
{
    const auto container = Build(NestedLayout());
    EXPECT_EQ(container->FindObject("root/S"), container->GetObject(1));
    EXPECT_EQ(container->FindObject("root/N"), container->GetObject(3));
    // Capturing starts after the successful lookups, so each failed one has to account for exactly
    // one message.
    TestSupport::LogCapture log;
    for (const char* path : {"root/s", "root/S/root/X", "S", "root/Missing"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(container->FindObject(path), nullptr);
        EXPECT_EQ(log.Take(), std::string(path) + " is not found in container object\n");
    }
    // The valid indices are 0 to 3. One below and one above give null instead of reading outside
    // the list.
    EXPECT_EQ(container->GetObject(-1), nullptr);
    EXPECT_EQ(container->GetObject(4), nullptr);
}

// The objects belong to the test: a container that did not make them never deletes them.
TEST_F(ContainerRenderObjects, AContainerOfGivenObjectsListsThemWithoutOwningThem)
{
    CLayout2D* layout = Layout("Loose", Object("Sprite2D", "A") + Object("Sprite2D", "B"));
    // The objects live on the stack and are declared before the container, which is therefore
    // destroyed first, while they still exist. A container that deleted its children would free
    // memory that was never allocated.
    IRenderObject a(layout->GetObject(0), Transform2D(), Vector3{}, nullptr, 0, false);
    IRenderObject b(layout->GetObject(1), Transform2D(), Vector3{}, nullptr, 0, false);
    IRenderObject standAlone;
    ContainerRenderObject container;
    EXPECT_EQ(container.GetTypeID(), IObject::TypeContainer);

    // The list becomes A, standAlone, B, A: the same object may appear twice. The second argument
    // decides whether the object's path is entered as a name for RemoveObject; with true, as for
    // B, it is not. The repeated name Extra does not replace its first entry.
    container.AddObject(&a, false);
    container.AddObject("Extra", &standAlone, false);
    container.AddObject(&b, true);
    container.AddObject("Extra", &a, false);
    ASSERT_EQ(container.GetObjectCount(), 4u);
    // Adding an object does not make the container its parent.
    EXPECT_EQ(a.GetParentContainer(), nullptr);
    // FindObject compares the objects' own paths, so it finds B although RemoveObject will not
    // know that name.
    EXPECT_EQ(container.FindObject("root/B"), &b);

    // The name still stands for standAlone, its first holder, so that one goes and A, B, A remain.
    container.RemoveObject("Extra");
    ASSERT_EQ(container.GetObjectCount(), 3u);
    EXPECT_EQ(container.GetObject(0), &a);
    EXPECT_EQ(container.GetObject(1), &b);
    EXPECT_EQ(container.GetObject(2), &a);
    // Extra was used up by the removal above, which leaves the second A without a name, and B was
    // never entered. Both calls must leave the three entries alone.
    container.RemoveObject("Extra");
    container.RemoveObject("root/B");
    EXPECT_EQ(container.GetObjectCount(), 3u) << "names that are not entered remove nothing";
    // Takes out the first A only, so B moves to the front and the unnamed A stays behind it.
    container.RemoveObject("root/A");
    ASSERT_EQ(container.GetObjectCount(), 2u);
    EXPECT_EQ(container.GetObject(0), &b);

    container.Clear();
    EXPECT_EQ(container.GetObjectCount(), 0u);
    // Removing from an emptied container must simply do nothing.
    container.RemoveObject("root/A");
}

TEST_F(ContainerRenderObjects, ACloneCopiesTheTreeWithItsLinksAndSharedSettings)
{
    // ZTest is passed as a starting flag, so each child carries f01 and the copy of the flags
    // shows up in the tree text.
    const auto source = Build(NestedLayout(), 0.0f, RenderObjectSettings::ZTest);
    IRenderObject* a = source->GetObject(0);
    // Moves A in the source only, to tell whether a clone takes the current offset or the one in
    // the layout.
    a->SetOffset({5.0f, 5.0f}, true);
    ContainerRenderObject clone(*source);

    ASSERT_EQ(clone.GetObjectCount(), source->GetObjectCount());
    // Names, types, nesting and flags match the source, but the depth steps do not carry over:
    // each cloned child sits at z0.
    EXPECT_EQ(Tree(clone, 0.0f), "A:1 z0 f01 S:3 z0 f01 [X:1 z0 f01 Y:1 z0 f01] D:0 z0 f01 N:7 z0 f01");
    EXPECT_EQ(clone.FindObject("root/D"), clone.GetObject(2));
    for (size_t i = 0; i < clone.GetObjectCount(); ++i) {
        const int index = static_cast<int>(i);
        SCOPED_TRACE(clone.GetObject(index)->GetName());
        EXPECT_NE(clone.GetObject(index), source->GetObject(index));
        // The render objects are new, while the settings are compared by address: source and clone
        // share one settings object per child.
        EXPECT_EQ(clone.GetObject(index)->GetSettings(), source->GetObject(index)->GetSettings());
        EXPECT_EQ(clone.GetObject(index)->GetParentContainer(), &clone);
    }
    EXPECT_NEAR(Position(clone.GetObject(0)).x, 1.0f, kTolerance) << "back where the layout puts it";
    auto* scene = dynamic_cast<ContainerRenderObject*>(clone.GetObject(1));
    ASSERT_NE(scene, nullptr);
    // The cloned links must lead to objects within the clone. Pointers copied from the source
    // would name its X and Y and would dangle once the source is destroyed.
    EXPECT_EQ(scene->GetObject(0)->GetDownlinkObject(), scene->GetObject(1));
    EXPECT_EQ(scene->GetObject(1)->GetUplinkObject(), scene->GetObject(0));
    EXPECT_EQ(scene->GetObject(0)->GetParentContainer(), scene);

    // The call is made on the clone and read back from the source, down to a grandchild, because
    // it writes to the shared settings. A change of settings on one tree therefore affects the
    // other.
    clone.SetUseCustomScaleMatrix(true);
    EXPECT_TRUE(source->GetObject(1)->GetUseCustomScaleMatrix());
    EXPECT_TRUE(
        dynamic_cast<ContainerRenderObject*>(source->GetObject(1))->GetObject(0)->GetUseCustomScaleMatrix());
}

TEST_F(ContainerRenderObjects, ATextChildIsATextRenderObjectAndSoIsItsClone)
{
    const auto source = Build(Layout("Texts", Object("Text", "T")));
    ASSERT_EQ(source->GetObjectCount(), 1u);
    // The cast succeeds only for an object really made as the text class; a plain render object
    // with the text type number would give null.
    EXPECT_NE(dynamic_cast<KettleCore::Render::TextRenderObject*>(source->GetObject(0)), nullptr);
    // The container's copy has to create the child by its kind, since copying it as an
    // IRenderObject would lose the text part.
    ContainerRenderObject clone(*source);
    EXPECT_NE(dynamic_cast<KettleCore::Render::TextRenderObject*>(clone.GetObject(0)), nullptr);
}
}
}
