// The render object base over real layout objects: the world transform composed from the parent's
// and the layout object's own, the setters (position under a scaled parent, alpha and colour
// multiplying, flips waiting for ApplyProperties, shader values of hidden objects), clones, the
// resource listeners by kind, the instance matrix, the screen position and the batch's visible list.
#include "Core/Render/RenderObject/sh_IRenderObject.h"

#include "Core/Render/ProjectionFixture.h"
#include "Core/Render/sh_ImageFromMemory.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Render/sh_RenderDataManager.h"
#include "Core/Render/sh_RenderInstance.h"
#include "Core/Render/sh_ResourceTextureFromMemory.h"
#include "Core/Render/sh_ShaderValues.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/SpriteTextureFixture.h"
#include "Framework/Layout/ovAnimSpriteObject.h"
#include "Framework/Layout/ovGraphObject.h"
#include "Framework/Layout/ovImageFromAtlas.h"
#include "Framework/Layout/ovImageFromTexture.h"
#include "Framework/Layout/ovMaskObject.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/ViewCamera.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
using KettleCore::Render::BuildInstanceMatrix;
using KettleCore::Render::IRenderObject;
using KettleCore::Render::MatrixUpdater;
using KettleCore::Render::RenderBatch;
using KettleCore::Render::RenderDataManager;
using KettleCore::Render::RenderInstance;
using KettleCore::Render::RenderInstanceRenderTarget;
using KettleCore::Render::RenderObjectSettings;
using Orvane::Layout::CSpriteObject;
using Orvane::Layout::IObject;
using Orvane::Layout::Transform2D;

constexpr float kPi = 3.14159265f;
constexpr float kTolerance = 1e-5f;
// The constructor takes three of the four components: whatever w is passed, the object starts with
// w = 0.
constexpr Vector3 kNoPosition3D{0.0f, 0.0f, 0.0f, 0.0f};

// The own placement of a layout object, given through its properties.
struct Local
{
    // The defaults describe an object that changes nothing, so a test case names just the values
    // it is about.
    Vector2 offset{0.0f, 0.0f};
    Vector2 scale{1.0f, 1.0f};
    float angle = 0.0f;
    RGBA colour = RGBA::White;
    bool flipX = false;
    bool flipY = false;
};

// Without a context layout units are property units and the anchor is the origin.
void Place(IObject& object, const Local& local)
{
    object.SetOffset(local.offset);
    // The flip properties are looked up by name and used without a null check, so Place fits only
    // kinds of object that have both, as the sprite and Spine objects used here do.
    object.FindPropertyOf<bool>("FlipX")->SetEffectiveStored(local.flipX);
    object.FindPropertyOf<bool>("FlipY")->SetEffectiveStored(local.flipY);
    object.SetScale(local.scale);
    object.SetColor(local.colour);
    object.SetAngle(local.angle);
}

std::unique_ptr<CSpriteObject> Sprite(const Local& local = {})
{
    // The caller has to keep the sprite alive: a render object made over it holds a plain pointer
    // and goes on reading from it.
    auto sprite = std::make_unique<CSpriteObject>(nullptr);
    Place(*sprite, local);
    return sprite;
}

Transform2D Parent(Vector2 position, Vector2 scale = {1.0f, 1.0f}, float angle = 0.0f,
                   RGBA colour = RGBA::White, bool flipX = false, bool flipY = false)
{
    // The result stands for the finished world transform of a parent. No parent object is behind
    // it, so a later change of the parent cannot be tested with it.
    Transform2D parent;
    parent.position = position;
    parent.scale = scale;
    parent.angle = angle;
    parent.colour = colour;
    parent.flipX = flipX ? 1 : 0;
    parent.flipY = flipY ? 1 : 0;
    return parent;
}

// What batch building gives an object: an instance with a zeroed block of values, its matrix, and
// the batch that owns the instance.
RenderInstance* Attach(IRenderObject& object, RenderBatch& batch, int32_t valueCount = 1)
{
    // Objects that report instance type 1 get the render target variant; the others get the plain
    // instance.
    RenderInstance* instance =
        object.GetRenderInstanceType() == 1 ? new RenderInstanceRenderTarget() : new RenderInstance();
    instance->CreateShaderValues();
    // The trailing parentheses set the values to zero, so a value that was never written reads as
    // exactly 0. SetValues is handed the array, and nothing here deletes it.
    instance->GetShaderValues()->SetValues(valueCount, new float[valueCount]());
    instance->SetOwner(&object);
    object.SetRenderInstance(instance);
    // The object must know its instance before this call, which writes the object's current matrix
    // into it. Without the call the matrix would not be filled until the next apply.
    object.UpdateRenderInstance();
    object.SetRenderBatch(&batch);
    batch.AddInstance(instance);
    return instance;
}

float Value(const RenderInstance* instance, int32_t index)
{
    // The index is not checked, so it must stay below the valueCount given to Attach.
    return instance->GetShaderValues()->GetValues()[index];
}

void ExpectPoint(const Vector2& actual, float x, float y)
{
    EXPECT_NEAR(actual.x, x, kTolerance);
    EXPECT_NEAR(actual.y, y, kTolerance);
}

TEST(RenderObjectTransforms, TheWorldTransformComposesTheParentWithTheLayoutObjectsOwn)
{
    const struct
    {
        const char* name;
        Transform2D parent;
        Local local;
        // The own offset is scaled and turned by the parent, then added to its position. Scaled
        // parent: 100 + 2 * 10 = 120 and 0 + 2 * 5 = 10. Quarter-turned parent: a positive angle
        // turns (1, 0) into (0, -1), so (3, 4) becomes (3, 3).
        Vector2 position;
        // Scales multiply per axis: 2 * 3 = 6 and 4 * 0.5 = 2.
        Vector2 scale;
        // Angles are added: 0.5 + 0.25 = 0.75.
        float angle;
        // Channels multiply as fractions of 255. Red 255 by 128 gives 128, blue 0 by 255 stays 0,
        // and alpha 128 by 255 stays 128.
        RGBA colour;
        // Flips cancel in pairs. In x both parent and object are flipped, so the result is not; in
        // y only the object is, so the result is flipped.
        bool flipX;
        bool flipY;
    } cases[] = {
        {"scaled parent",
         Parent({100.0f, 0.0f}, {2.0f, 2.0f}),
         {{10.0f, 5.0f}},
         {120.0f, 10.0f},
         {2.0f, 2.0f},
         0.0f,
         RGBA::White,
         false,
         false},
        {"quarter-turned parent",
         Parent({3.0f, 4.0f}, {1.0f, 1.0f}, kPi / 2),
         {{1.0f, 0.0f}},
         {3.0f, 3.0f},
         {1.0f, 1.0f},
         kPi / 2,
         RGBA::White,
         false,
         false},
        {"scales multiply, angles add",
         Parent({0.0f, 0.0f}, {2.0f, 4.0f}, 0.5f),
         {{0.0f, 0.0f}, {3.0f, 0.5f}, 0.25f},
         {0.0f, 0.0f},
         {6.0f, 2.0f},
         0.75f,
         RGBA::White,
         false,
         false},
        {"colours multiply",
         Parent({0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, RGBA(255, 128, 0, 128)),
         Local{{0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, RGBA(128, 255, 255, 255)},
         {0.0f, 0.0f},
         {1.0f, 1.0f},
         0.0f,
         RGBA(128, 128, 0, 128),
         false,
         false},
        {"flips combine",
         Parent({0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, RGBA::White, true, false),
         Local{{0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, RGBA::White, true, true},
         {0.0f, 0.0f},
         {1.0f, 1.0f},
         0.0f,
         RGBA::White,
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sprite = Sprite(c.local);
        // The constructor composes the world transform itself; no ApplyProperties is needed before
        // the first read.
        IRenderObject object(sprite.get(), c.parent, kNoPosition3D, nullptr, 0, false);
        const Transform2D& world = object.GetWorldTransform();
        ExpectPoint(world.position, c.position.x, c.position.y);
        ExpectPoint(object.GetScale(), c.scale.x, c.scale.y);
        EXPECT_NEAR(object.GetAngle(), c.angle, kTolerance);
        EXPECT_EQ(object.GetColor(), c.colour);
        // The world transform keeps its flips as numbers, so they are compared with 0 before they
        // meet the expected bool.
        EXPECT_EQ(world.flipX != 0, c.flipX);
        EXPECT_EQ(world.flipY != 0, c.flipY);
        // The own transform is the layout object's, untouched by the parent.
        ExpectPoint(object.GetOffset(), c.local.offset.x, c.local.offset.y);
    }
}

TEST(RenderObjectTransforms, SetPositionUndoesTheParentsOffsetAndScale)
{
    auto sprite = Sprite({{10.0f, 5.0f}});
    IRenderObject object(sprite.get(), Parent({100.0f, 0.0f}, {2.0f, 2.0f}), kNoPosition3D, nullptr, 0,
                         false);
    // The given position is a world position, and the object stores the own offset that leads
    // there: (130 - 100) / 2 = 15 and (8 - 0) / 2 = 4.
    object.SetPosition({130.0f, 8.0f}, false);
    ExpectPoint(object.GetOffset(), 15.0f, 4.0f);
    // Without the apply the world position is still the old one, 100 + 2 * 10 and 2 * 5, although
    // the offset has already changed.
    ExpectPoint(object.GetWorldPosition(), 120.0f, 10.0f);
    object.SetPosition({130.0f, 8.0f}, true);
    ExpectPoint(object.GetWorldPosition(), 130.0f, 8.0f);
    // The layout object stays where the layout put it.
    ExpectPoint(sprite->GetWorldTransform()->position, 10.0f, 5.0f);
}

TEST(RenderObjectTransforms, TheOffsetReadersGiveTheWorldPosition)
{
    auto sprite = Sprite();
    IRenderObject object(sprite.get(), Parent({100.0f, 0.0f}, {2.0f, 2.0f}), kNoPosition3D, nullptr, 0,
                         false);
    // GetOffset and the single readers differ: GetOffset returns the own offset (10, 5), while
    // GetOffsetX and GetOffsetY return world values, 100 + 2 * 10 = 120 and 0 + 2 * 5 = 10. Code
    // that mixes them mixes two spaces.
    object.SetOffset({10.0f, 5.0f}, true);
    ExpectPoint(object.GetOffset(), 10.0f, 5.0f);
    EXPECT_NEAR(object.GetOffsetX(), 120.0f, kTolerance);
    EXPECT_NEAR(object.GetOffsetY(), 10.0f, kTolerance);
}

TEST(RenderObjectTransforms, FlipsWaitForApplyProperties)
{
    // The parent is flipped on the axis under test only, so mixing up the two axes would fail the
    // first check of the pass.
    for (bool xAxis : {true, false}) {
        SCOPED_TRACE(xAxis ? "x" : "y");
        auto sprite = Sprite();
        IRenderObject object(sprite.get(),
                             Parent({0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, RGBA::White, xAxis, !xAxis),
                             kNoPosition3D, nullptr, 0, false);
        // The lambda asks the object again on each call, so the checks before and after
        // ApplyProperties cannot share an old value.
        auto worldFlip = [&] {
            const Transform2D& world = object.GetWorldTransform();
            return (xAxis ? world.flipX : world.flipY) != 0;
        };
        ASSERT_TRUE(worldFlip());
        if (xAxis)
            object.SetFlipX(true);
        else
            object.SetFlipY(true);
        // The getter gives the own flag, which changes at once. The world flip still shows the
        // parent's alone.
        EXPECT_TRUE(xAxis ? object.GetFlipX() : object.GetFlipY());
        EXPECT_TRUE(worldFlip());
        object.ApplyProperties();
        // Now the own flip meets the parent's and the two cancel, so the world flip turns false
        // when the own one is set.
        EXPECT_FALSE(worldFlip());
    }
}

TEST(RenderObjectColours, AlphaAndColourMultiplyWithTheParentsAndReachShaderValueZero)
{
    const RGBA parentColour(128, 255, 255, 128);
    const struct
    {
        const char* name;
        // Lambdas without captures convert to this function pointer. Each is run once on an object
        // made anew, so no case sees the alpha of the one before.
        void (*set)(IRenderObject&);
        RGBA world;
    } cases[] = {
        {"SetAlphaI 255", [](IRenderObject& o) { o.SetAlphaI(255, false); }, RGBA(128, 255, 255, 128)},
        // Own 127 (0.5 x 255 truncated), then 127 x 128 / 255 = 63.7.
        {"SetAlphaF 0.5", [](IRenderObject& o) { o.SetAlphaF(0.5f, false); }, RGBA(128, 255, 255, 63)},
        {"SetAlphaF above 1 clamps", [](IRenderObject& o) { o.SetAlphaF(2.0f, false); },
         RGBA(128, 255, 255, 128)},
        {"SetAlphaF below 0 clamps", [](IRenderObject& o) { o.SetAlphaF(-1.0f, false); },
         RGBA(128, 255, 255, 0)},
        {"SetColor", [](IRenderObject& o) { o.SetColor(RGBA(255, 128, 0, 255), false); },
         RGBA(128, 128, 0, 128)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sprite's own colour is white; the parent tints only through the render object.
        auto sprite = Sprite();
        IRenderObject object(sprite.get(), Parent({0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, parentColour),
                             kNoPosition3D, nullptr, 0, false);
        RenderBatch batch;
        const RenderInstance* instance = Attach(object, batch);
        // The cases pass false and so ask for no apply, yet the world colour and the shader value
        // must be up to date directly afterwards. Colours thus differ from positions and flips,
        // which wait.
        c.set(object);
        // SetAlphaI and SetAlphaF leave the other world channels as they were.
        EXPECT_EQ(object.GetColor(), c.world);
        // The float alpha comes from the world byte, not from the float that was set. For
        // SetAlphaF(0.5) it is 63 / 255, about 0.247, because both roundings down are kept.
        EXPECT_FLOAT_EQ(object.GetAlphaF(), c.world.a / 255.0f);
        EXPECT_FLOAT_EQ(Value(instance, 0), c.world.a / 255.0f);
    }
}

TEST(RenderObjectColours, WithoutInstanceTheAlphaIsKeptInTheTransforms)
{
    auto sprite = Sprite();
    IRenderObject object(sprite.get(), Parent({0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, RGBA(255, 255, 255, 128)),
                         kNoPosition3D, nullptr, 0, false);
    // There is no instance whose shader value could hold the alpha. The own 255 is multiplied by
    // the parent's 128, so the readers give 128.
    object.SetAlphaI(255, true);
    EXPECT_EQ(object.GetAlphaI(), 128);
    EXPECT_FLOAT_EQ(object.GetAlphaF(), 128.0f / 255.0f);
}

TEST(RenderObjectShaderValues, AHiddenObjectIgnoresSetShaderValueFloatAlsoAfterBeingShown)
{
    auto sprite = Sprite();
    IRenderObject object(sprite.get(), Transform2D(), kNoPosition3D, nullptr, 0, false);
    RenderBatch batch;
    // Two values make indices 0 and 1 valid. Index 0 receives the alpha, so the test writes to
    // index 1.
    const RenderInstance* instance = Attach(object, batch, 2);
    // Objects start hidden, and the test depends on it for its first write.
    ASSERT_FALSE(object.IsVisible());
    object.SetShaderValueFloat(1, 0.5f);
    EXPECT_EQ(Value(instance, 1), 0.0f);
    object.SetVisible(true, false);
    // The write made while hidden was dropped, not saved up. A caller has to set the value again
    // after showing the object.
    EXPECT_EQ(Value(instance, 1), 0.0f);

    object.SetShaderValueFloat(1, 0.25f);
    // Index 2 lies just past the block of two; the call must leave value 1 alone.
    object.SetShaderValueFloat(2, 0.75f);
    EXPECT_EQ(Value(instance, 1), 0.25f);
    object.SetVisible(false, false);
    object.SetShaderValueFloat(1, 1.0f);
    // Hiding stops further writes but does not reset the value, so 0.25 is still there.
    EXPECT_EQ(Value(instance, 1), 0.25f);
}

TEST(RenderObjectClones, AClonePlacesItselfByItsLayoutObjectAndSharesTheSettings)
{
    auto sprite = Sprite({{10.0f, 5.0f}});
    const Transform2D parent = Parent({100.0f, 0.0f}, {2.0f, 2.0f});
    IRenderObject source(sprite.get(), parent, Vector3{1.0f, 2.0f, 3.0f, 0.0f}, nullptr,
                         RenderObjectSettings::ZTest, true);
    // The source moves away from its layout object, to a world position of (106, 6). A clone that
    // copied the source's transform would be told apart by it.
    source.SetOffset({3.0f, 3.0f}, true);
    source.SetVisible(true, false);

    IRenderObject clone(source);
    // The clone reads its offset afresh from the layout object and keeps the parent: 100 + 2 * 10
    // = 120 and 2 * 5 = 10.
    ExpectPoint(clone.GetOffset(), 10.0f, 5.0f);
    ExpectPoint(clone.GetWorldPosition(), 120.0f, 10.0f);
    // Visibility and the 3D position are not taken over: the source is visible and has z = 3,
    // while the clone is hidden and at 0.
    EXPECT_FALSE(clone.IsVisible());
    EXPECT_EQ(clone.GetPosition3D().z, 0.0f);
    EXPECT_EQ(clone.GetSettings(), source.GetSettings());

    // The settings are one record used by both objects, not a copy, so a change made through the
    // clone shows on the source as well.
    clone.SetUseCustomScaleMatrix(true);
    EXPECT_TRUE(source.GetUseCustomScaleMatrix());
}

TEST(RenderObjectSettingsRecord, TheLayoutObjectAndTheArgumentsFillTheSettings)
{
    auto sprite = Sprite();
    sprite->SetName("Icon");
    const Plinth::M4 design = Plinth::M4::MakeScaling(0.5f, 0.5f, 1.0f);
    IRenderObject placed(sprite.get(), Transform2D(), Vector3{1.0f, 2.0f, 3.0f, 9.0f}, &design,
                         RenderObjectSettings::DesignSpace, false);
    EXPECT_EQ(placed.GetTypeID(), IObject::TypeSprite);
    // The object keeps the pointer and does not copy the matrix, so the matrix has to live at
    // least as long as the object.
    EXPECT_EQ(placed.GetWorldMatrix(), &design);
    EXPECT_FALSE(placed.IsInCameraSpace());
    // The w of 9 is dropped by the constructor. SetPosition3D behaves differently and keeps the w
    // it is given.
    EXPECT_EQ(placed.GetPosition3D().w, 0.0f);
    EXPECT_STREQ(placed.GetName(), "Icon");

    IRenderObject shared(sprite.get(), Transform2D(), kNoPosition3D, nullptr, 0, true);
    // A null world matrix is replaced by the identity matrix shared by everyone, so readers of
    // GetWorldMatrix get a valid pointer either way.
    EXPECT_EQ(shared.GetWorldMatrix(), MatrixUpdater::GetIdentityMatrix());

    // Without layout object every reader has its default.
    IRenderObject standAlone;
    // Callers must expect a type that matches no kind, null names instead of empty strings, and
    // camera space as the default.
    EXPECT_EQ(standAlone.GetTypeID(), RenderObjectSettings::kNoType);
    EXPECT_TRUE(standAlone.IsInCameraSpace());
    EXPECT_EQ(standAlone.GetName(), nullptr);
    EXPECT_EQ(standAlone.GetFullPath(), nullptr);
    EXPECT_EQ(standAlone.GetAnchorType(), 0);
    EXPECT_FALSE(standAlone.HasProperty("Offset"));
    ExpectPoint(standAlone.GetSize(), 0.0f, 0.0f);
}

TEST(RenderObjectProperties, TheReadersGiveTheLayoutObjectsEffectiveValues)
{
    auto sprite = Sprite();
    // FindPropertyOf needs the type in which the property is stored. For the enum this helper
    // supplies it, so the test does not have to name the storage type.
    sprite
        ->FindPropertyOf<Orvane::Layout::Detail::PropertyStorageOf<IObject::EAnchorType>::Type>("AnchorType")
        ->SetEffectiveStored(IObject::Viewport);
    sprite->FindPropertyOf<Vector2>("Size")->SetEffectiveStored(Vector2{2.0f, 1.0f});
    sprite->SetScaleXY(3.0f, 2.0f);
    IRenderObject object(sprite.get(), Transform2D(), kNoPosition3D, nullptr, 0, false);
    EXPECT_EQ(object.GetAnchorType(), IObject::Viewport);
    // Property names are matched without regard to case: "offset" finds the property that is
    // elsewhere written "Offset".
    EXPECT_TRUE(object.HasProperty("offset"));
    EXPECT_FALSE(object.HasProperty("NoSuchProperty"));
    EXPECT_TRUE(object.GetBoolPropertyValue("SameSizeOnRot"));
    // An unknown name is no error. The readers answer false, null or 0, so a caller who must tell
    // "missing" from "zero" has to ask HasProperty.
    EXPECT_FALSE(object.GetBoolPropertyValue("NoSuchProperty"));
    EXPECT_EQ(object.GetStringPropertyValue("NoSuchProperty"), nullptr);
    EXPECT_EQ(object.GetFloatPropertyValue("NoSuchProperty"), 0.0f);
    EXPECT_EQ(object.GetIntPropertyValue("NoSuchProperty"), 0);
    // The size is the property times the scale: 2 * 3 = 6 and 1 * 2 = 2.
    ExpectPoint(object.GetSize(), 6.0f, 2.0f);
}

// Each row: the world transform and 3D position of the object, the instance matrix's four rows.
TEST(InstanceMatrix, RowsFollowTheWorldTransformWithSpineFlipsAndTheCameraSpacePosition)
{
    // The turned cases use an angle of 0.5. Cosine and sine are worked out once and enter the
    // expected rows multiplied by the scales.
    const float c = std::cos(0.5f);
    const float s = std::sin(0.5f);
    const struct
    {
        const char* name;
        // Flips go into the matrix as negative scales for Spine objects only. The sprite flipped
        // in both axes keeps 2 and 3 on its diagonal, while the Spine object gets -2 or -3.
        bool spine;
        bool inCameraSpace;
        Local local;
        // The translation includes this in camera space only: (1 + 7, 2 + 8, 9) = (8, 10, 9). The
        // plain case has the same 3D position and still ends at (1, 2, 0).
        Vector3 position3D;
        // The translation is the last row, elements 12 to 14. The x scale multiplies the whole
        // first row and the y scale the whole second, so scaling acts before the turn.
        float rows[16];
    } cases[] = {
        {"plain",
         false,
         false,
         Local{{1.0f, 2.0f}, {2.0f, 3.0f}, 0.5f},
         {7.0f, 8.0f, 9.0f, 0.0f},
         {c * 2, -s * 2, 0, 0, s * 3, c * 3, 0, 0, 0, 0, 1, 0, 1, 2, 0, 1}},
        {"camera space",
         false,
         true,
         Local{{1.0f, 2.0f}, {2.0f, 3.0f}, 0.5f},
         {7.0f, 8.0f, 9.0f, 0.0f},
         {c * 2, -s * 2, 0, 0, s * 3, c * 3, 0, 0, 0, 0, 1, 0, 8, 10, 9, 1}},
        {"flipped sprite",
         false,
         false,
         Local{{1.0f, 2.0f}, {2.0f, 3.0f}, 0.0f, RGBA::White, true, true},
         kNoPosition3D,
         {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 1, 2, 0, 1}},
        {"Spine flipped in x",
         true,
         false,
         Local{{1.0f, 2.0f}, {2.0f, 3.0f}, 0.0f, RGBA::White, true, false},
         kNoPosition3D,
         {-2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 1, 2, 0, 1}},
        {"Spine flipped in y",
         true,
         false,
         Local{{1.0f, 2.0f}, {2.0f, 3.0f}, 0.0f, RGBA::White, false, true},
         kNoPosition3D,
         {2, 0, 0, 0, 0, -3, 0, 0, 0, 0, 1, 0, 1, 2, 0, 1}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The base pointer lets both kinds share the rest of the loop; Place and the render object
        // take any layout object.
        std::unique_ptr<IObject> layoutObject;
        if (row.spine)
            layoutObject = std::make_unique<Orvane::Layout::CSpineAnimObject>(nullptr);
        else
            layoutObject = std::make_unique<CSpriteObject>(nullptr);
        Place(*layoutObject, row.local);
        IRenderObject object(layoutObject.get(), Transform2D(), row.position3D, nullptr, 0,
                             row.inCameraSpace);
        const Plinth::M4 matrix = BuildInstanceMatrix(&object);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(matrix.m[i], row.rows[i], kTolerance) << "element " << i;

        RenderBatch batch;
        Attach(object, batch);
        // The comparison is exact: the instance has to hold just what BuildInstanceMatrix returned
        // for the same state, with no second calculation that may round differently.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(object.GetRenderMatrix()->m[i], matrix.m[i]) << "element " << i;
    }
}

TEST(InstanceMatrix, SetPosition3DMovesTheInstanceAtOnce)
{
    auto sprite = Sprite({{1.0f, 2.0f}});
    IRenderObject object(sprite.get(), Transform2D(), kNoPosition3D, nullptr, 0, true);
    RenderBatch batch;
    Attach(object, batch);
    // The object is in camera space, so the new values are added to its place: 1 + 0.5, 2 + 0.25
    // and 0 + 4. No ApplyProperties follows, and w is stored without entering the translation.
    object.SetPosition3D(Vector4{0.5f, 0.25f, 4.0f, 7.0f});
    EXPECT_EQ(object.GetPosition3D().w, 7.0f);
    const Plinth::V3 translation = object.GetRenderMatrix()->GetTranslation();
    EXPECT_NEAR(translation.x, 1.5f, kTolerance);
    EXPECT_NEAR(translation.y, 2.25f, kTolerance);
    EXPECT_NEAR(translation.z, 4.0f, kTolerance);
}

class ScreenPosition : public RenderTest::ProjectionFixture
{
};

TEST_F(ScreenPosition, OutsideCameraSpaceTheOriginGoesThroughTheWorldMatrix)
{
    auto sprite = Sprite({{1.0f, 2.0f}});
    const Plinth::M4 world = Plinth::M4::MakeScalingTranslation(0.5f, 0.25f, 1.0f, 0.1f, -0.2f, 0.0f);
    // The 3D position of (5, 5, 5) must have no effect outside camera space; any part of it would
    // push the result far from the expected point.
    IRenderObject object(sprite.get(), Transform2D(), Vector3{5.0f, 5.0f, 5.0f, 0.0f}, &world, 0, false);
    // The world matrix scales and then moves: 1 * 0.5 + 0.1 = 0.6 and 2 * 0.25 - 0.2 = 0.3.
    ExpectPoint(object.GetScreenPosition(), 0.6f, 0.3f);

    // An object with an instance is where its instance was last put.
    RenderBatch batch;
    Attach(object, batch);
    // Without an apply the instance keeps its old matrix, and the screen position is read from
    // there.
    object.SetOffset({3.0f, 3.0f}, false);
    ExpectPoint(object.GetScreenPosition(), 0.6f, 0.3f);
    object.ApplyProperties();
    // The apply has moved the instance to (3, 3): 3 * 0.5 + 0.1 = 1.6 and 3 * 0.25 - 0.2 = 0.55.
    ExpectPoint(object.GetScreenPosition(), 1.6f, 0.55f);
}

TEST_F(ScreenPosition, InCameraSpaceTheCameraProjectsItAndTheDesignSpaceShiftsIt)
{
    // 4:3: the design space sits 0.25 lower.
    Plinth::ScreenMetrics::SetScreenSize(800, 600);
    // The matrices depend on the screen size, so they are marked dirty after it changes and worked
    // out again before the offset is read.
    MatrixUpdater::SetDirty(true);
    MatrixUpdater::RecomputeMatrices();
    // The shift expected further down is this offset. If it were something else the test would
    // fail later with a less clear message, so it stops here.
    ASSERT_NEAR(MatrixUpdater::GetWorldOffset(), -0.25f, kTolerance);
    CViewCamera camera(0, 1.0f, 1.0f, 100.0f, 0.0f);
    camera.LookAt({0.0f, -10.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    // The camera is taken from this global place when the position is asked for, so it has to be
    // set before GetScreenPosition.
    CViewCamera::SetCurrent(&camera);
    Plinth::Render::SetWorldMatrix(Plinth::M4::MakeIdentity());

    auto sprite = Sprite({{1.0f, 0.0f}});
    // Both passes use the same object and camera, so the design space flag alone accounts for the
    // difference between their results.
    for (uint32_t flags : {0u, uint32_t(RenderObjectSettings::DesignSpace)}) {
        SCOPED_TRACE(flags);
        IRenderObject object(sprite.get(), Transform2D(), Vector3{0.0f, 0.0f, 2.0f, 0.0f}, nullptr, flags,
                             true);
        const Vector2 screen = object.GetScreenPosition();

        // The point (1, 0, 2) of the camera's world, by the camera's own matrices.
        const Plinth::M4& view = camera.GetViewMatrix();
        const Plinth::M4& projection = camera.GetProjectionMatrix();
        Plinth::M4 viewProjection;
        // View comes before projection, as vectors are multiplied from the left here: the x, y and
        // w of the result use columns 0, 1 and 3.
        Plinth::M4::Multiply(viewProjection, view, projection);
        const float* m = viewProjection.m;
        // The terms for y are left out because the point's y is 0. Elements 8 to 11 take its z of
        // 2, and elements 12 to 15 are the translation.
        const float x = 1.0f * m[0] + 2.0f * m[8] + m[12];
        const float y = 1.0f * m[1] + 2.0f * m[9] + m[13];
        const float w = 1.0f * m[3] + 2.0f * m[11] + m[15];
        const float shift = flags ? -0.25f : 0.0f;
        // Dividing by w gives the perspective. Then x is widened by the screen's ratio of 4:3, and
        // the shift is added to y alone, after the division.
        ExpectPoint(screen, x / w * (800.0f / 600.0f), y / w + shift);
    }
}

TEST(RenderBatchVisibility, OnlyInstancesOfVisibleOwnersAreDrawn)
{
    auto first = Sprite();
    auto second = Sprite();
    IRenderObject a(first.get(), Transform2D(), kNoPosition3D, nullptr, 0, false);
    IRenderObject b(second.get(), Transform2D(), kNoPosition3D, nullptr, 0, false);
    // Objects start hidden, so a stays undrawn and b is shown before it even has an instance.
    b.SetVisible(true, false);
    RenderBatch batch;
    const RenderInstance* hidden = Attach(a, batch);
    const RenderInstance* shown = Attach(b, batch);
    // An instance without an owner has nobody to say that it is visible. It counts among the three
    // instances but is not drawn.
    auto* orphan = new RenderInstance();
    batch.AddInstance(orphan);
    EXPECT_EQ(batch.GetInstances().size(), 3u);
    ASSERT_EQ(batch.GetVisibleInstances().size(), 1u);
    EXPECT_EQ(batch.GetVisibleInstances()[0], shown);

    // Showing one object makes exactly its instance drawn, in the order of the instances.
    a.SetVisible(true, false);
    // No instance was added again: the visible list follows the owners' current state. The first
    // object comes first although it was shown later, as the order is that of AddInstance.
    ASSERT_EQ(batch.GetVisibleInstances().size(), 2u);
    EXPECT_EQ(batch.GetVisibleInstances()[0], hidden);
    EXPECT_EQ(batch.GetVisibleInstances()[1], shown);
    b.SetVisible(false, false);
    ASSERT_EQ(batch.GetVisibleInstances().size(), 1u);
    EXPECT_EQ(batch.GetVisibleInstances()[0], hidden);

    // The call on the object reaches the batch, so it switches off the whole batch and not just
    // this object's instance.
    a.SetRenderBatchEnabled(false);
    EXPECT_FALSE(batch.IsEnabled());
}

TEST(RenderDataManagerInstance, TheFirstManagerStaysGlobalUntilItGoes)
{
    // A manager left over from an earlier test would stay the global one and spoil the checks
    // below.
    ASSERT_EQ(KettleCore::Render::GetRenderDataManager(), nullptr);
    auto first = std::make_unique<RenderDataManager>();
    auto second = std::make_unique<RenderDataManager>();
    EXPECT_EQ(KettleCore::Render::GetRenderDataManager(), first.get());
    // The second manager never became the global one, so its end must not clear the pointer.
    second.reset();
    EXPECT_EQ(KettleCore::Render::GetRenderDataManager(), first.get());
    first.reset();
    EXPECT_EQ(KettleCore::Render::GetRenderDataManager(), nullptr);
    // The place is free again once the first manager is gone, and the next one made takes it.
    RenderDataManager next;
    EXPECT_EQ(KettleCore::Render::GetRenderDataManager(), &next);
}

// A render object of the kind, its listener calls recorded.
class RecordingObject : public IRenderObject
{
public:
    // The log is held by reference and must outlive the object.
    RecordingObject(IObject* layoutObject, LayoutTest::Log& log)
        : IRenderObject(layoutObject, Transform2D(), kNoPosition3D, nullptr, 0, false), m_Log(log)
    {}
    void OnUnloadFinished(Orvane::CResourceBase* resource) override
    {
        m_Log.Add("object");
        // The call is passed on after it is logged, so the object still does its real work on an
        // unload, such as making its batch let go of the render data.
        IRenderObject::OnUnloadFinished(resource);
    }

private:
    LayoutTest::Log& m_Log;
};

class RecordingManager : public RenderDataManager
{
public:
    explicit RecordingManager(LayoutTest::Log& log) : m_Log(log) {}
    // The base is not called, so in these tests the manager logs the unload and does nothing else.
    void OnUnloadFinished(Orvane::CResourceBase*) override { m_Log.Add("manager"); }

private:
    LayoutTest::Log& m_Log;
};

class RenderObjectListeners : public LayoutTest::LayoutFiles
{
protected:
    void SetUp() override
    {
        LayoutFiles::SetUp();
        // The inner layout is a single empty container. It only has to be a resource that can be
        // unloaded and loaded.
        m_Layout = LoadLayout("Layout2D:Inner", "Inner",
                              LayoutTest::LayoutXml("1.8", "<Object Type=\"Container\" Name=\"Box\"/>"));
    }
    void TearDown() override
    {
        // The manager may be listening to the layout resource, so it goes before the base fixture
        // takes the resources down.
        m_Manager.reset();
        LayoutFiles::TearDown();
    }

    // The layout resource given to the object's Asset property.
    void Show(IObject& object)
    {
        object.FindPropertyOf<Orvane::CResourceBase*>("Asset")->SetEffectiveStored(m_Layout);
        // The asset is set as a stored value; the conditions are applied afterwards so that the
        // object takes it up, which the scene test confirms through GetResource.
        object.ApplyConditions();
    }

    LayoutTest::Log m_Log;
    // The log is declared first because the manager holds a reference to it. Being made with the
    // fixture, the manager is the global one before any render object looks for it.
    std::unique_ptr<RecordingManager> m_Manager = std::make_unique<RecordingManager>(m_Log);
    Orvane::CResourceLayout2D* m_Layout = nullptr;
};

TEST_F(RenderObjectListeners, ASceneListensWithTheManagerAfterItUntilItGoes)
{
    // The render object signs up the global manager, so the test is worth something only if that
    // is the recording one.
    ASSERT_EQ(KettleCore::Render::GetRenderDataManager(), m_Manager.get());
    Orvane::Layout::CSceneObject scene(nullptr);
    Show(scene);
    ASSERT_EQ(scene.GetResource(), m_Layout);
    auto object = std::make_unique<RecordingObject>(&scene, m_Log);

    // The batch lets go of its render data; it is never looked at, only pointed to.
    RenderBatch batch;
    // The address gives a pointer that is not null, so that its clearing can be seen.
    int placeholder = 0;
    batch.SetRenderData(reinterpret_cast<KettleCore::Render::RenderData*>(&placeholder));
    object->SetRenderBatch(&batch);
    m_Layout->Unload();
    // The order counts: the object reacts first and the manager after it, each once.
    EXPECT_EQ(m_Log.Take(), "object manager");
    // The recording manager only logs, so it was the object's own handling that reached the batch
    // and cleared the pointer.
    EXPECT_EQ(batch.GetRenderData(), nullptr);

    object.reset();
    // The resource is loaded again so that the second unload is a real one. Take has emptied the
    // log, and nothing may be added now: the object's end removed the manager as a listener as
    // well as itself.
    Load(m_Layout);
    m_Layout->Unload();
    EXPECT_EQ(m_Log.Take(), "");
}

TEST_F(RenderObjectListeners, KindsWithoutResourceListenToNothingTheyName)
{
    TestSupport::LogCapture capture;
    const std::unique_ptr<IObject> objects[] = {
        std::make_unique<Orvane::Layout::CAnimSpriteObject>(nullptr),
        std::make_unique<Orvane::Layout::CTextObject>(nullptr),
        std::make_unique<Orvane::Layout::CGraphObject>(nullptr),
        std::make_unique<Orvane::Layout::CMaskObject>(nullptr),
    };
    for (const std::unique_ptr<IObject>& layoutObject : objects) {
        SCOPED_TRACE(layoutObject->GetTypeID());
        // These objects are given the same resource as the scene, so the silence below comes from
        // their kind and not from a missing asset.
        Show(*layoutObject);
        RecordingObject object(layoutObject.get(), m_Log);
        m_Layout->Unload();
        EXPECT_EQ(m_Log.Take(), "");
        // The next object in the list again needs a loaded resource, or its unload would prove
        // nothing.
        Load(m_Layout);
    }
}

class SpriteListeners : public LayoutTest::SpriteTextures
{
protected:
    // The log comes before the manager that refers to it, so it is made first and destroyed last.
    LayoutTest::Log m_Log;
    RecordingManager m_RenderData{m_Log};
};

TEST_F(SpriteListeners, ASpriteListensToTheResourceHoldingItsImageSourcesTexture)
{
    Orvane::CResourceTexture* texture = Texture("Full");
    Orvane::CResourceTextureAtlas* atlas = Atlas("Icons", {Region("Star", 2, 4, 4, 4)});
    KettleCore::Render::ResourceTextureFromMemory memory(Texture("Other")->GetTexture(), m_Manager.get());
    const struct
    {
        const char* name;
        // Each function makes a new image source, since the sprite of each case is given one of
        // its own. Those without use for an argument leave it unnamed.
        Orvane::Layout::ImageSource* (*source)(Orvane::CResourceTexture*, Orvane::CResourceTextureAtlas*,
                                               KettleCore::Render::ResourceTextureFromMemory*);
        // The texture resource and the texture in memory are each heard once. With an atlas
        // region, unloading the atlas resource itself brings no call.
        const char* heard;
    } cases[] = {
        {"texture",
         [](Orvane::CResourceTexture* t, Orvane::CResourceTextureAtlas*,
            KettleCore::Render::ResourceTextureFromMemory*) -> Orvane::Layout::ImageSource* {
             return new Orvane::Layout::ImageFromTexture(t);
         },
         "object manager"},
        {"atlas region",
         [](Orvane::CResourceTexture*, Orvane::CResourceTextureAtlas* a,
            KettleCore::Render::ResourceTextureFromMemory*) -> Orvane::Layout::ImageSource* {
             return new Orvane::Layout::ImageFromAtlas(a, "Star");
         },
         ""},
        {"texture made in memory",
         [](Orvane::CResourceTexture*, Orvane::CResourceTextureAtlas*,
            KettleCore::Render::ResourceTextureFromMemory* m) -> Orvane::Layout::ImageSource* {
             return new KettleCore::Render::ImageFromMemory(m);
         },
         "object manager"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSpriteObject sprite(nullptr);
        // The image source must be in place before the render object is made, as the object
        // chooses the resource to listen to while it is built.
        sprite.SetImageSource(c.source(texture, atlas, &memory));
        RecordingObject object(&sprite, m_Log);
        // All three resources are unloaded in each case. A single "object manager" therefore shows
        // that one of them is listened to and the others are not.
        texture->Unload();
        atlas->Unload();
        memory.Unload();
        EXPECT_EQ(m_Log.Take(), c.heard);
        for (Orvane::CResourceBase* resource :
             {static_cast<Orvane::CResourceBase*>(texture), static_cast<Orvane::CResourceBase*>(atlas)}) {
            // The texture and the atlas are brought back for the next case. The memory texture is
            // not, and its unload is still heard in the last case after two earlier ones.
            resource->Load();
            resource->FinishLoad();
        }
    }
}
}
