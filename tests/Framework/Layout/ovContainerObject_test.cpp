// Container object: ownership and moves of children, forwarded operations, copies and the bounds
// around its children.
#include "Framework/Layout/ovContainerObject.h"

#include "Framework/Layout/LayoutTestSupport.h"

#include <memory>

using namespace LayoutTest;

namespace
{
// Angles are in radians, so kPi / 2 below is a quarter turn.
constexpr float kPi = 3.14159265358979f;

// The children made here share one log, so the order of calls across several of them, at any
// depth, can be read from a single text.
class ContainerObject : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        m_Ctx = Context();
    }
    // Returns an object that nobody owns yet. Tests hand it to a container, which then deletes it,
    // or must delete it themselves. The defaults give a 1 x 1 child at its parent's origin.
    TestObject* Child(const char* name, Vector2 offset = {0, 0}, Vector2 size = {1, 1})
    {
        auto* child = new TestObject(IObject::TypeSprite, m_Ctx, name, &log);
        child->Property<Vector2>("Offset").SetEffectiveValue(offset);
        child->Property<Vector2>("Size").SetEffectiveValue(size);
        return child;
    }
    // The static_cast checks nothing, so the name must be that of an existing property that really
    // holds a Vector2.
    static void SetVector(IObject& o, const char* name, Vector2 value)
    {
        static_cast<CGenericProperty<Vector2>*>(o.FindProperty(name))->SetEffectiveValue(value);
    }

    CAppContext* m_Ctx = nullptr;
    Log log;
};
}

// With no child to widen it, the box keeps its starting values. A size of -2 around the centre 0
// means the low side is at 1 and the high side at -1, so an empty container can be told from one
// with a tiny child.
TEST_F(ContainerObject, EmptyContainerHasInvertedBounds)
{
    CContainerObject container(m_Ctx);
    container.Refresh();
    ExpectNear(container.GetBoundsSize(), {-2, -2});
    ExpectNear(container.GetBoundsOffset(), {0, 0});
}

TEST_F(ContainerObject, BoundsEncloseEveryChildsCornersInTheContainersFrame)
{
    struct Case
    {
        const char* name;
        Vector2 containerOffset;
        float containerAngle;
        Vector2 containerScale;
        float childAngle;
        Vector2 size;
        Vector2 offset;
    };
    // Children: (1 x 1) at (-1, 0) and (2 x 0.5) at (1, 1), both in the container's frame, so the
    // box is the same whatever the container's own placement.
    const Case cases[] = {
        {"plain", {0, 0}, 0, {1, 1}, 0, {3.5f, 1.75f}, {0.25f, 0.375f}},
        {"moved, turned and scaled", {0.7f, -0.3f}, kPi / 5, {2, 0.5f}, 0, {3.5f, 1.75f}, {0.25f, 0.375f}},
        // A quarter turn of the children swaps their widths and heights.
        {"children turned", {0, 0}, 0, {1, 1}, kPi / 2, {2.75f, 2.5f}, {-0.125f, 0.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CContainerObject container(m_Ctx);
        // The container is placed before its children are added, so their world transforms include
        // its offset, angle and scale while the expected box stays in its own frame.
        SetVector(container, "Offset", c.containerOffset);
        SetVector(container, "Scale", c.containerScale);
        static_cast<CGenericProperty<float>*>(container.FindProperty("Angle"))
            ->SetEffectiveValue(c.containerAngle);
        TestObject* a = Child("a", {-1, 0}, {1, 1});
        TestObject* b = Child("b", {1, 1}, {2, 0.5f});
        a->Property<float>("Angle").SetEffectiveValue(c.childAngle);
        b->Property<float>("Angle").SetEffectiveValue(c.childAngle);
        container.AddChild(a);
        container.AddChild(b);
        // The bounds are asked for after the refresh, once the offsets, angles and scales set
        // above have been taken into the transforms.
        container.Refresh();
        container.UpdateBounds();
        ExpectNear(container.GetBoundsSize(), c.size);
        ExpectNear(container.GetBoundsOffset(), c.offset);
    }
}

TEST_F(ContainerObject, AddingAChildOfAnotherContainerMovesIt)
{
    CContainerObject first(m_Ctx);
    first.SetName("first");
    CContainerObject second(m_Ctx);
    second.SetName("second");
    TestObject* item = Child("item");
    first.AddChild(item);
    first.AddChild(Child("other"));
    EXPECT_STREQ(item->GetFullPath(), "first/item");

    // No removal from the first container is needed beforehand. The child is unlinked and not
    // deleted, so the pointer stays valid and its full path follows the new parent.
    second.AddChild(item);
    EXPECT_EQ(first.GetChildCount(), 1u);
    // A child that is not in the list has index -1.
    EXPECT_EQ(first.IndexOfChild(item), -1);
    EXPECT_EQ(second.IndexOfChild(item), 0);
    EXPECT_EQ(item->GetParent(), &second);
    EXPECT_STREQ(item->GetFullPath(), "second/item");

    // Inserting a child where it already is moves it; positions past either end are clamped.
    TestObject* front = Child("front");
    // Position -4 is taken as 0, which puts the new child before "item".
    second.InsertChild(front, -4);
    // The child is already in this container, so the count must not grow. Position 99 becomes the
    // end of the list, index 1 of two.
    second.InsertChild(item, 99);
    EXPECT_EQ(second.IndexOfChild(front), 0);
    EXPECT_EQ(second.IndexOfChild(item), 1);
}

TEST_F(ContainerObject, RemoveChildUnlinksOrDeletesOnlyItsOwnChildren)
{
    CContainerObject container(m_Ctx);
    container.SetName("box");
    TestObject* kept = Child("kept");
    container.AddChild(kept);
    container.AddChild(Child("gone"));
    // No container takes this child, so the unique_ptr owns it. If the call below deleted it, it
    // would be deleted a second time at the end of the test.
    std::unique_ptr<TestObject> stranger(Child("stranger"));

    container.RemoveChild(stranger.get(), true);
    EXPECT_EQ(container.GetChildCount(), 2u);

    // Index 1 is the child named "gone". The true argument deletes it, so no pointer to it is
    // kept.
    container.RemoveChild(container.GetObject(1), true);
    // With false the child is only unlinked and belongs to the caller again, hence the delete at
    // the end of the test.
    container.RemoveChild(kept, false);
    EXPECT_EQ(container.GetChildCount(), 0u);
    EXPECT_EQ(kept->GetParent(), nullptr);
    EXPECT_STREQ(kept->GetFullPath(), "kept");
    delete kept;
}

// The nested container writes nothing to the log itself. Its child "b" must appear between "a" and
// "c", which shows that each call goes down into a container before moving on to the next sibling.
TEST_F(ContainerObject, OperationsReachEveryChildInOrder)
{
    CContainerObject outer(m_Ctx);
    auto* inner = new CContainerObject(m_Ctx);
    outer.AddChild(Child("a"));
    outer.AddChild(inner);
    inner->AddChild(Child("b"));
    outer.AddChild(Child("c"));

    outer.Update(0.5f);
    EXPECT_EQ(log.Take(), "update:a update:b update:c");
    outer.Invalidate();
    EXPECT_EQ(log.Take(), "invalidate:a invalidate:b invalidate:c");
    // Both calls are read with one Take, so the text also shows that the requests reach all
    // children before the first release.
    outer.RequestResources();
    outer.ReleaseResources();
    EXPECT_EQ(log.Take(), "request:a request:b request:c release:a release:b release:c");
}

TEST_F(ContainerObject, ResourcesAvailableStopsAtTheFirstChildLacking)
{
    CContainerObject container(m_Ctx);
    // An empty container lacks nothing, so it counts as available.
    EXPECT_TRUE(container.ResourcesAvailable());
    TestObject* a = Child("a");
    TestObject* b = Child("b");
    container.AddChild(a);
    container.AddChild(b);
    container.AddChild(Child("c"));
    EXPECT_TRUE(container.ResourcesAvailable());
    // The successful check above has already logged its calls. They are dropped here so that the
    // last line sees only those of the failing check.
    log.Take();
    b->available = false;
    EXPECT_FALSE(container.ResourcesAvailable());
    // "c" is missing from the log because the answer is settled once "b" says no.
    EXPECT_EQ(log.Take(), "available:a available:b");
}

TEST_F(ContainerObject, CloneCopiesEveryChildParentedToTheCopy)
{
    CContainerObject source(m_Ctx);
    source.SetName("group");
    SetVector(source, "Offset", {0.5f, 0});
    source.AddChild(Child("a", {1, 0}));
    auto* nested = new CContainerObject(m_Ctx);
    nested->SetName("nested");
    nested->AddChild(Child("b"));
    source.AddChild(nested);
    // Only the source is refreshed. The copy's transforms and paths are read below without the
    // test refreshing it.
    source.Refresh();

    std::unique_ptr<IObject> copy(source.Clone());
    auto* container = dynamic_cast<CContainerObject*>(copy.get());
    ASSERT_NE(container, nullptr);
    EXPECT_STREQ(container->GetName(), "group");
    ASSERT_EQ(container->GetChildCount(), 2u);
    IObject* a = container->GetObject(0);
    EXPECT_NE(a, source.GetObject(0));
    EXPECT_EQ(a->GetParent(), container);
    EXPECT_STREQ(a->GetFullPath(), "group/a");
    // The group's offset 0.5 plus the child's 1 gives 1.5, so the copied child is placed under the
    // copied parent.
    ExpectNear(a->GetWorldTransform()->position, {1.5f, 0});
    auto* nestedCopy = dynamic_cast<CContainerObject*>(container->GetObject(1));
    ASSERT_NE(nestedCopy, nullptr);
    ASSERT_EQ(nestedCopy->GetChildCount(), 1u);
    // The path runs through both copied containers, so the nested child was copied as well and
    // linked to the new parents.
    EXPECT_STREQ(nestedCopy->GetObject(0)->GetFullPath(), "group/nested/b");
}

using ContainerObjectDeathTest = ContainerObject;

TEST_F(ContainerObjectDeathTest, HoldingItselfOrAnAncestorIsFatal)
{
    CContainerObject outer(m_Ctx);
    outer.SetName("outer");
    auto* inner = new CContainerObject(m_Ctx);
    inner->SetName("inner");
    outer.AddChild(inner);
    EXPECT_DEATH(outer.AddChild(&outer), "Container \"outer\" cannot hold itself");
    // Accepting this would make the two containers each other's parent, and any call forwarded to
    // the children would go round without end. EXPECT_DEATH runs the call in a process of its own,
    // so the containers here stay as they were.
    EXPECT_DEATH(inner->AddChild(&outer), "Container \"outer/inner\" cannot hold itself");
}

TEST_F(ContainerObjectDeathTest, ChildPositionOutsideTheListIsFatal)
{
    CContainerObject container(m_Ctx);
    container.SetName("box");
    container.AddChild(Child("a"));
    // With one child the only valid position is 0, so 1 is the first one past the end. Unlike
    // InsertChild, GetObject does not clamp.
    EXPECT_DEATH(container.GetObject(1), "Child 1 of container \"box\" asked for, it has 1");
}
