// Layout object base: placement from anchors, offsets, pivots, angles, scale policies and the
// aspect correction; composition with the parent; SetPosition against rotated and scaled parents;
// alpha; the size setters; full paths; and the typed property readers.
#include "Framework/Layout/ovIObject.h"

#include "Framework/Layout/LayoutTestSupport.h"
#include "Framework/Layout/ovContainerObject.h"

#include <cmath>
#include <functional>
#include <memory>

using namespace LayoutTest;

namespace
{
constexpr float kPi = 3.14159265358979f;
// Half the width of a 16:9 screen in layout units, where the half height is 1. The left and right
// viewport edges are therefore at about -1.7778 and 1.7778.
constexpr float kAspect169 = 1920.0f / 1080.0f;

// The helpers write effective property values by name and do not refresh, so a test has to call
// Refresh before it reads sizes, positions or transforms. The template argument must be the
// property's real type.
class LayoutObject : public ScreenFixture
{
protected:
    // The anchor comes in as an unsigned number because combining flags with | yields an integer,
    // which has to be cast back to the enum.
    static void SetAnchor(TestObject& o, IObject::EAnchorType type, unsigned anchor)
    {
        o.Property<IObject::EAnchorType>("AnchorType").SetEffectiveValue(type);
        o.Property<IObject::EAnchor>("Anchor").SetEffectiveValue(static_cast<IObject::EAnchor>(anchor));
    }
    static void SetVector(TestObject& o, const char* name, float x, float y)
    {
        o.Property<Vector2>(name).SetEffectiveValue(Vector2{x, y});
    }
    static void SetFlag(TestObject& o, const char* name, bool value)
    {
        o.Property<bool>(name).SetEffectiveValue(value);
    }
    // The policy value counts only together with its switch, so both are set here.
    static void SetPolicy(TestObject& o, IObject::ScalePolicy policy)
    {
        SetFlag(o, "UseScalePolicy", true);
        o.Property<IObject::ScalePolicy>("ScalePolicy").SetEffectiveValue(policy);
    }
};

// One row of the placement table. The setup runs on a new object before its first Refresh, and the
// last three members are what that refresh must produce.
struct PlacementCase
{
    const char* name;
    int width;
    int height;
    int32_t type;
    std::function<void(TestObject&)> setup;
    Vector2 size;
    Vector2 localPosition;
    Vector2 pivotPosition;
};
}

TEST_F(LayoutObject, PlacementFollowsAnchorsPivotsAnglesAndScalePolicies)
{
    using O = IObject;
    // Screen edge divided by design edge: 2436 / 1920 is 1.26875 for the long edge, and 1125 /
    // 1080 is about 1.0417 for the short one.
    const float byLongEdge = 2436.0f / 1920.0f;
    const float byShortEdge = 1125.0f / 1080.0f;
    const PlacementCase cases[] = {
        {"defaults", 1920, 1080, O::TypeSprite, [](TestObject&) {}, {1, 1}, {0, 0}, {0, 0}},
        {"viewport left top",
         1920,
         1080,
         O::TypeSprite,
         [](TestObject& o) {
             // Y points up, so the top edge is 1 and an offset of -0.1 moves down to 0.9. On x the
             // left edge at -1.7778 plus 0.1 gives -1.6778.
             SetAnchor(o, O::Viewport, O::Left | O::Top);
             SetVector(o, "Offset", 0.1f, -0.1f);
         },
         {1, 1},
         {-1.6777778f, 0.9f},
         {-1.6777778f, 0.9f}},
        {"left wins over right",
         1920,
         1080,
         O::TypeSprite,
         [](TestObject& o) { SetAnchor(o, O::Viewport, O::Left | O::Right); },
         {1, 1},
         {-kAspect169, 0},
         {-kAspect169, 0}},
        {"top wins over bottom",
         1920,
         1080,
         O::TypeSprite,
         [](TestObject& o) { SetAnchor(o, O::Viewport, O::Top | O::Bottom); },
         {1, 1},
         {0, 1},
         {0, 1}},
        {"viewport right bottom",
         1920,
         1080,
         O::TypeSprite,
         [](TestObject& o) {
             SetAnchor(o, O::Viewport, O::Right | O::Bottom);
             SetVector(o, "Offset", -0.2f, 0.3f);
         },
         {1, 1},
         {kAspect169 - 0.2f, -0.7f},
         {kAspect169 - 0.2f, -0.7f}},
        {"canvas ignores the anchor",
         1920,
         1080,
         O::TypeSprite,
         [](TestObject& o) {
             // The same corner flags as in the viewport case, but with the Canvas type the offset
             // counts from the centre, so the position is the offset itself.
             SetAnchor(o, O::Canvas, O::Left | O::Top);
             SetVector(o, "Offset", 0.1f, 0.2f);
         },
         {1, 1},
         {0.1f, 0.2f},
         {0.1f, 0.2f}},
        {"quarter turn about the pivot",
         1920,
         1080,
         O::TypeSprite,
         [](TestObject& o) {
             // Positive angles turn clockwise. The pivot stays at the offset (0.5, 0), and the
             // object lies at the pivot minus the turned PivotOffset: (1, 0) turns to (0, -1), so
             // the local position is (0.5, 1).
             o.Property<float>("Angle").SetEffectiveValue(kPi / 2);
             SetVector(o, "PivotOffset", 1, 0);
             SetVector(o, "Offset", 0.5f, 0);
         },
         {1, 1},
         {0.5f, 1},
         {0.5f, 0}},
        {"half turn at the right edge",
         1920,
         1080,
         O::TypeSprite,
         [](TestObject& o) {
             // The pivot sits on the right edge. Half a turn makes (0.5, 0.5) into (-0.5, -0.5),
             // and subtracting that moves the object 0.5 right and 0.5 up from the pivot.
             SetAnchor(o, O::Viewport, O::Right);
             o.Property<float>("Angle").SetEffectiveValue(kPi);
             SetVector(o, "PivotOffset", 0.5f, 0.5f);
         },
         {1, 1},
         {kAspect169 + 0.5f, 0.5f},
         {kAspect169, 0}},
        {"portrait keeps the size on rotation",
         1080,
         1920,
         O::TypeSprite,
         [](TestObject& o) { SetVector(o, "Offset", 1, 0); },
         {0.5625f, 0.5625f},
         {0.5625f, 0},
         {0.5625f, 0}},
        {"portrait without the correction",
         1080,
         1920,
         O::TypeSprite,
         [](TestObject& o) {
             // Clearing this flag removes the factor 1080 / 1920 = 0.5625 from both size and
             // offset, where the case before has it on both.
             SetFlag(o, "SameSizeOnRot", false);
             SetVector(o, "Offset", 1, 0);
         },
         {1, 1},
         {1, 0},
         {1, 0}},
        {"portrait container keeps its size, not its offset",
         1080,
         1920,
         O::TypeContainer,
         [](TestObject& o) { SetVector(o, "Offset", 1, 0); },
         {1, 1},
         {0.5625f, 0},
         {0.5625f, 0}},
        {"portrait viewport corner",
         1080,
         1920,
         O::TypeSprite,
         [](TestObject& o) {
             // The left edge is at -0.5625 on this screen, and the offset of 1 shrinks to 0.5625,
             // so the two cancel to 0. The anchor itself is not scaled a second time.
             SetAnchor(o, O::Viewport, O::Left | O::Top);
             SetVector(o, "Offset", 1, 0);
         },
         {0.5625f, 0.5625f},
         {0, 1},
         {0, 1}},
        {"pixel size",
         1920,
         1080,
         O::TypeSprite,
         [](TestObject& o) {
             // The screen height is 2 units, so a pixel is 2 / 1080 of a unit: 108 pixels give 0.2
             // and 54 give 0.1.
             SetFlag(o, "UsePixelSize", true);
             SetVector(o, "PixelSize", 108, 54);
         },
         {0.2f, 0.1f},
         {0, 0},
         {0, 0}},
        {"by height ignores the screen height",
         1280,
         720,
         O::TypeSprite,
         [](TestObject& o) {
             // A scale policy reads PixelSize even though UsePixelSize is not set. The divisor is
             // the design height of 1080, not the screen's 720: 108 * 2 / 1080 is 0.2 and 216
             // gives 0.4.
             SetPolicy(o, O::ByHeight);
             SetVector(o, "PixelSize", 108, 216);
             SetVector(o, "Offset", 0.3f, 0.1f);
         },
         {0.2f, 0.4f},
         {0.3f, 0.1f},
         {0.3f, 0.1f}},
        {"by width",
         1280,
         720,
         O::TypeSprite,
         [](TestObject& o) {
             // The factor is 1280 / 1920, so 100 design pixels cover about 66.7 screen pixels. On
             // a screen 720 high that is about 0.185 units on both axes.
             SetPolicy(o, O::ByWidth);
             SetVector(o, "PixelSize", 100, 100);
         },
         {100 * 2 / 720.0f * (1280 / 1920.0f), 100 * 2 / 720.0f * (1280 / 1920.0f)},
         {0, 0},
         {0, 0}},
        {"by long edge, landscape",
         2436,
         1125,
         O::TypeSprite,
         [](TestObject& o) {
             // The offset is scaled too: it is read as a share of the design height, so 0.5
             // becomes 0.5 * 1080 / 1125 * 1.26875, or 0.609.
             SetPolicy(o, O::ByLongEdge);
             SetVector(o, "PixelSize", 100, 100);
             SetVector(o, "Offset", 0.5f, 0);
         },
         {200 / 1125.0f * byLongEdge, 200 / 1125.0f * byLongEdge},
         {0.5f * 1080 / 1125.0f * byLongEdge, 0},
         {0.5f * 1080 / 1125.0f * byLongEdge, 0}},
        {"by short edge, portrait",
         1125,
         2436,
         O::TypeSprite,
         [](TestObject& o) {
             // In portrait the width is the short edge, so 1125 is held against 1080, while units
             // still come from the screen height of 2436. An offset of 1 ends at 1125 / 2436,
             // about 0.462.
             SetPolicy(o, O::ByShortEdge);
             SetVector(o, "PixelSize", 100, 100);
             SetVector(o, "Offset", 1, 0);
         },
         {200 / 2436.0f * byShortEdge, 200 / 2436.0f * byShortEdge},
         {1080 / 2436.0f * byShortEdge, 0},
         {1080 / 2436.0f * byShortEdge, 0}},
        {"negative scale gives a positive size",
         1920,
         1080,
         O::TypeSprite,
         [](TestObject& o) {
             // The size uses the absolute scale, 0.5 * 2 = 1 on x. The sign is not lost: the loop
             // below expects the transform to keep the scale of -2.
             SetVector(o, "Size", 0.5f, 0.5f);
             SetVector(o, "Scale", -2, 1);
         },
         {1, 0.5f},
         {0, 0},
         {0, 0}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each row keeps settings such as flags and angles from leaking into the
        // next one.
        TestObject object(c.type, Context(c.width, c.height));
        c.setup(object);
        object.Refresh();
        ExpectNear(*object.GetSize(), c.size);
        ExpectNear(*object.GetLocalPosition(), c.localPosition);
        ExpectNear(*object.GetPivotPosition(), c.pivotPosition);
        // Without a parent the world transform is the local one.
        ExpectNear(object.GetWorldTransform()->position, c.localPosition);
        // The transform carries the Scale property as it was set. Aspect and policy factors go
        // into size and position instead and must not show up here.
        ExpectNear(object.GetLocalTransform()->scale, object.Property<Vector2>("Scale").GetEffectiveValue());
    }
}

// For this landscape screen the long edge gives 2436 / 1920 = 1.26875, while the height ratio is
// design over screen, 1080 / 1125 = 0.96.
TEST_F(LayoutObject, ScalePolicyFactorsFollowTheScreenAndDesign)
{
    TestObject object(IObject::TypeSprite, Context(2436, 1125));
    SetPolicy(object, IObject::ByLongEdge);
    object.Refresh();
    EXPECT_FLOAT_EQ(object.GetScaleFactor(), 1.26875f);
    EXPECT_FLOAT_EQ(object.GetHeightRatio(), 1080.0f / 1125.0f);

    // A value outside the policies keeps the previous factor.
    object.Property<IObject::ScalePolicy>("ScalePolicy")
        .SetEffectiveValue(static_cast<IObject::ScalePolicy>(9));
    object.Refresh();
    EXPECT_FLOAT_EQ(object.GetScaleFactor(), 1.26875f);
}

// A null context is allowed: with no screen to measure, size and offset pass through unchanged and
// the transform still gets its neutral angle and full alpha.
TEST_F(LayoutObject, WithoutContextEveryFactorIsOne)
{
    TestObject object(IObject::TypeSprite, nullptr);
    SetVector(object, "Offset", 0.25f, 0.5f);
    object.Refresh();
    ExpectNear(*object.GetSize(), {1, 1});
    ExpectNear(*object.GetLocalPosition(), {0.25f, 0.5f});
    EXPECT_EQ(object.GetScaleFactor(), 1.0f);
    EXPECT_EQ(object.GetWorldTransform()->angle, 0.0f);
    EXPECT_EQ(object.GetWorldTransform()->colour.a, 255);
}

TEST_F(LayoutObject, ChildComposesWithItsParentsWorldTransform)
{
    CAppContext* context = Context();
    CContainerObject parent(context);
    parent.SetName("parent");
    auto* child = new TestObject(IObject::TypeSprite, context, "child");
    parent.AddChild(child);

    // FindProperty returns the untyped base, and the static_cast is not checked, so the type named
    // here has to match the property.
    static_cast<CGenericProperty<Vector2>*>(parent.FindProperty("Offset"))->SetEffectiveValue(Vector2{1, 0});
    static_cast<CGenericProperty<float>*>(parent.FindProperty("Angle"))->SetEffectiveValue(kPi / 2);
    static_cast<CGenericProperty<Vector2>*>(parent.FindProperty("Scale"))->SetEffectiveValue(Vector2{2, 2});
    parent.SetAlphaI(128);
    SetVector(*child, "Offset", 1, 0);
    child->SetAlphaI(128);
    child->Property<bool>("FlipX").SetEffectiveValue(true);
    // Only the parent is refreshed. The child's world transform is read right after, so this call
    // has to reach the children as well.
    parent.Refresh();

    const Transform2D& world = *child->GetWorldTransform();
    // The child's offset (1, 0) is first scaled to (2, 0), then turned clockwise to (0, -2), and
    // last moved by the parent's (1, 0). Any other order of these steps would end elsewhere.
    ExpectNear(world.position, {1, -2});
    ExpectNear(world.scale, {2, 2});
    EXPECT_NEAR(world.angle, kPi / 2, 1e-6f);
    // Alphas multiply as fractions of 255: 128 * 128 / 255 is about 64.25, stored as 64.
    EXPECT_EQ(world.colour.a, 64);
    EXPECT_EQ(world.colour.r, 255);
    EXPECT_EQ(world.flipX, 1);
    EXPECT_EQ(world.flipY, 0);
}

// SetPosition has to work backwards through the parent's move, turn and scale, then through
// anchor, pivot, angle and the portrait factor, to find the Offset. The object uses all of these
// at once, so an error in one step shows up as a missed target.
TEST_F(LayoutObject, SetPositionReachesTheWorldPointUnderAnyParent)
{
    struct Case
    {
        const char* name;
        Transform2D parent;
    };
    auto parentAt = [](Vector2 position, float angle, Vector2 scale) {
        Transform2D t;
        t.position = position;
        t.angle = angle;
        t.scale = scale;
        return t;
    };
    const Case cases[] = {
        {"identity", Transform2D{}},
        {"moved", parentAt({0.5f, -0.25f}, 0, {1, 1})},
        {"rotated", parentAt({0, 0}, kPi / 3, {1, 1})},
        {"scaled", parentAt({0, 0}, 0, {2, 0.5f})},
        {"mirrored, rotated, scaled and moved", parentAt({-1, 0.75f}, -2.0f, {-1.5f, 3})},
    };
    const Vector2 target{0.3f, -0.8f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestObject object(IObject::TypeSprite, Context(1080, 1920));
        SetAnchor(object, IObject::Viewport, IObject::Right | IObject::Top);
        SetVector(object, "PivotOffset", 0.2f, 0.1f);
        object.Property<float>("Angle").SetEffectiveValue(0.7f);
        // Gives the object a parent transform without a parent object. It is set before the
        // Refresh, and the world position is then read straight after SetPosition, which must
        // therefore update the transform itself.
        object.SetParentTransform(c.parent);
        object.Refresh();
        object.SetPosition(target);
        ExpectNear(object.GetWorldTransform()->position, target);
    }
}

// A parent squashed to nothing on one axis cannot place the child there; the offset on that axis
// must stay a number instead of becoming infinite.
TEST_F(LayoutObject, SetPositionUnderAZeroScaleKeepsThatAxis)
{
    TestObject object(IObject::TypeSprite, Context());
    SetVector(object, "Offset", 0.4f, 0.1f);
    Transform2D parent;
    parent.scale = Vector2{0, 2};
    object.SetParentTransform(parent);
    object.Refresh();
    object.SetPosition(Vector2{5, 1});
    const Vector2 offset = object.Property<Vector2>("Offset").GetEffectiveValue();
    // Dividing by the zero scale would give infinity, so x must keep exactly its old 0.4. On y the
    // target 1 is divided by the scale 2, which gives 0.5.
    EXPECT_EQ(offset.x, 0.4f);
    EXPECT_NEAR(offset.y, 0.5f, 1e-6f);
    EXPECT_NEAR(object.GetWorldTransform()->position.y, 1.0f, 1e-6f);
}

// A transform handed in with SetParentTransform wins over the real parent, and a flag remembers
// that. The parent sits at (5, 5) and the given transform at (1, 1), so the child's position tells
// which of them was used.
TEST_F(LayoutObject, ExplicitParentTransformOutlastsRefreshUntilTheFlagIsCleared)
{
    CAppContext* context = Context();
    CContainerObject parent(context);
    static_cast<CGenericProperty<Vector2>*>(parent.FindProperty("Offset"))->SetEffectiveValue(Vector2{5, 5});
    auto* child = new TestObject(IObject::TypeSprite, context, "child");
    parent.AddChild(child);
    parent.Refresh();
    ExpectNear(child->GetWorldTransform()->position, {5, 5});

    Transform2D given;
    given.position = Vector2{1, 1};
    child->SetParentTransform(given);
    parent.Refresh();
    ExpectNear(child->GetParentTransform()->position, {1, 1});
    ExpectNear(child->GetWorldTransform()->position, {1, 1});

    // Clears this one bit and keeps the others. The next Refresh then takes the transform from the
    // parent again.
    child->SetFlags(child->GetFlags() & ~IObject::kFlagParentTransformSet);
    child->Refresh();
    ExpectNear(child->GetWorldTransform()->position, {5, 5});
}

TEST_F(LayoutObject, AlphaSettersTouchOnlyAlpha)
{
    TestObject object(IObject::TypeSprite, Context());
    object.Property<RGBA>("Color").SetEffectiveValue(RGBA(10, 20, 30, 255));
    object.SetAlphaF(0.5f);
    // 0.5 * 255 is 127.5, and the fraction is cut off rather than rounded.
    EXPECT_EQ(object.GetAlphaI(), 127);
    const RGBA colour = object.Property<RGBA>("Color").GetEffectiveValue();
    EXPECT_EQ(colour.r, 10);
    EXPECT_EQ(colour.g, 20);
    EXPECT_EQ(colour.b, 30);

    // Every byte survives a round trip through the float form.
    for (int alpha = 0; alpha < 256; ++alpha) {
        // Because the setter cuts off fractions, a float form even slightly too small would come
        // back one lower. Trying all 256 bytes rules that out.
        object.SetAlphaI(static_cast<unsigned char>(alpha));
        object.SetAlphaF(object.GetAlphaF());
        EXPECT_EQ(object.GetAlphaI(), alpha);
    }
    // Out of range values keep their low 8 bits; one too large for any integer gives 0.
    object.SetAlphaF(2.0f);
    // 2.0 * 255 is 510, and its low 8 bits are 254. Below, -0.5 * 255 is cut to -127, which wraps
    // to 129.
    EXPECT_EQ(object.GetAlphaI(), 254);
    object.SetAlphaF(-0.5f);
    EXPECT_EQ(object.GetAlphaI(), 129);
    object.SetAlphaF(1e30f);
    EXPECT_EQ(object.GetAlphaI(), 0);
    // NaN has no integer value and C++ leaves its conversion undefined, as it does for 1e30, so
    // the setter cannot rely on a plain cast for these two.
    object.SetAlphaF(std::nanf(""));
    EXPECT_EQ(object.GetAlphaI(), 0);
    // No refresh: the transform still has the colour of the last update.
    EXPECT_EQ(object.GetLocalTransform()->colour.a, 255);
}

// SetSize takes layout units and has to undo whichever factor the mode applies. In portrait a
// width of 0.4 means storing 0.4 / 0.5625, about 0.711, while a container, whose size is not
// corrected, stores 0.4.
TEST_F(LayoutObject, SetBaseSizeInvertsTheBaseSizeOfEveryMode)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        int32_t type;
        std::function<void(TestObject&)> setup;
    };
    const Case cases[] = {
        {"plain landscape", 1920, 1080, IObject::TypeSprite, [](TestObject&) {}},
        {"aspect corrected", 1080, 1920, IObject::TypeSprite, [](TestObject&) {}},
        {"container in portrait", 1080, 1920, IObject::TypeContainer, [](TestObject&) {}},
        {"pixel size", 1280, 720, IObject::TypeSprite,
         [](TestObject& o) { SetFlag(o, "UsePixelSize", true); }},
        {"scale policy", 2436, 1125, IObject::TypeSprite,
         [](TestObject& o) { SetPolicy(o, IObject::ByLongEdge); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestObject object(c.type, Context(c.width, c.height));
        c.setup(object);
        // An uneven, partly negative scale is left over on purpose. SetSize must reset it to (1,
        // 1), or the final size would be three times too wide and twice too high.
        SetVector(object, "Scale", 3, -2);
        object.Refresh();
        object.SetSize(Vector2{0.4f, 0.7f});
        ExpectNear(object.GetBaseSize(), {0.4f, 0.7f});
        ExpectNear(*object.GetSize(), {0.4f, 0.7f});
        ExpectNear(object.Property<Vector2>("Scale").GetEffectiveValue(), {1, 1});
    }
}

TEST_F(LayoutObject, OffsetSettersStoreInPropertyUnitsWithoutRefreshing)
{
    TestObject object(IObject::TypeSprite, Context(1080, 1920));
    object.Refresh();
    // The setter takes units after the aspect factor and divides it out again: 0.5625 / 0.5625 is
    // 1 and 0.1125 / 0.5625 is 0.2.
    object.SetOffset(Vector2{0.5625f, 0.1125f});
    ExpectNear(object.Property<Vector2>("Offset").GetEffectiveValue(), {1, 0.2f});
    ExpectNear(object.GetOffset(), {0.5625f, 0.1125f});
    // The change is only marked at this point. The local position stays at its old value until
    // Refresh applies the offset and clears the flag.
    EXPECT_TRUE(object.GetFlags() & IObject::kFlagChanged);
    ExpectNear(*object.GetLocalPosition(), {0, 0});
    object.Refresh();
    EXPECT_FALSE(object.GetFlags() & IObject::kFlagChanged);
    ExpectNear(*object.GetLocalPosition(), {0.5625f, 0.1125f});
}

TEST_F(LayoutObject, FullPathsFollowNamesAndParents)
{
    CAppContext* context = Context();
    TestObject lonely(IObject::TypeSprite, context);
    // With neither a name nor a parent there is no path at all, so callers must expect null.
    EXPECT_EQ(lonely.GetFullPath(), nullptr);
    lonely.SetName("Lonely");
    EXPECT_STREQ(lonely.GetFullPath(), "Lonely");
    // A null name is ignored and the old one stays.
    lonely.SetName(nullptr);
    EXPECT_STREQ(lonely.GetName(), "Lonely");

    CContainerObject root(context);
    root.SetName("root");
    auto* group = new CContainerObject(context);
    group->SetName("Group");
    auto* button = new TestObject(IObject::TypeSprite, context, "Button");
    group->AddChild(button);
    // The group has no parent yet, so the path starts at the group.
    EXPECT_STREQ(button->GetFullPath(), "Group/Button");
    // Neither attaching the group nor renaming it touches the button itself, yet the button's path
    // must follow both changes. A path stored once per object would go stale here.
    root.AddChild(group);
    EXPECT_STREQ(button->GetFullPath(), "root/Group/Button");
    group->SetName("Panel");
    EXPECT_STREQ(button->GetFullPath(), "root/Panel/Button");

    // Unnamed below a parent: the path still has the parent's part.
    auto* unnamed = new TestObject(IObject::TypeSprite, context);
    group->AddChild(unnamed);
    EXPECT_STREQ(unnamed->GetFullPath(), "root/Panel/");
}

// The readers do not convert between types. A property of another type counts as missing and gives
// 0, false or null, so a caller cannot tell the two apart without HasProperty.
TEST_F(LayoutObject, TypedReadersGiveNeutralValuesForMissingOrMistypedProperties)
{
    TestObject object(IObject::TypeSprite, Context());
    object.GetProperties()->Add(new CGenericProperty<float>("Speed", 2.5f));
    object.GetProperties()->Add(new CGenericProperty<int>("Count", 7));
    object.GetProperties()->Add(new CStringProperty("Title", "Hello"));
    // Names are matched without regard to case: "speed" finds "Speed" and "COUNT" finds "Count".
    EXPECT_EQ(object.GetFloatPropertyValue("speed"), 2.5f);
    EXPECT_EQ(object.GetIntPropertyValue("COUNT"), 7);
    EXPECT_STREQ(object.GetStringPropertyValue("Title"), "Hello");
    EXPECT_TRUE(object.GetBoolPropertyValue("SameSizeOnRot"));
    EXPECT_TRUE(object.HasProperty("pivotoffset"));

    EXPECT_EQ(object.GetFloatPropertyValue("Missing"), 0.0f);
    EXPECT_EQ(object.GetStringPropertyValue("Missing"), nullptr);
    // Speed holds 2.5, so a converting reader would return 2. In the same way the Count of 7 would
    // read as true, but false is expected.
    EXPECT_EQ(object.GetIntPropertyValue("Speed"), 0);
    EXPECT_EQ(object.GetFloatPropertyValue("Title"), 0.0f);
    EXPECT_FALSE(object.GetBoolPropertyValue("Count"));
    EXPECT_EQ(object.GetStringPropertyValue("Speed"), nullptr);
}
