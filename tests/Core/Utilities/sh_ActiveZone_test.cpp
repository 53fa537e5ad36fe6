// Touch-zone sets: layout zones placed by their objects' world transforms (corner order, winding and
// the edge rule), quads recomputed only on request, a Mask object narrowed by its turned mask, render
// zones placed with and without a render instance, an object without layout object, both last-hit
// flags of a mixed set, and the method table.
#include "Core/Utilities/Input/sh_ActiveZone.h"

#include "Core/Render/ProjectionFixture.h"
#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderInstance.h"
#include "Core/Render/sh_ShaderValues.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Layout/LayoutTestSupport.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovMaskObject.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Framework/LuaScriptFixture.h"
#include "Framework/ResourceFileFixture.h"
#include "Framework/Resources/Mask/ovResourceMask.h"
#include "Framework/UI/ovHitQuad.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/ViewCamera.h"
#include "maskwriter/MaskWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ActiveZoneTests
{
namespace
{
using KettleCore::Render::IRenderObject;
using KettleCore::Render::MatrixUpdater;
using KettleCore::Render::RenderBatch;
using KettleCore::Render::RenderInstance;
using KettleCore::Utilities::ActiveZone;
using Orvane::CResourceBase;
using Orvane::CResourceMask;
using Orvane::HitQuad;
using Orvane::Layout::CContainerObject;
using Orvane::Layout::CMaskObject;
using Orvane::Layout::CSpriteObject;
using Orvane::Layout::IObject;
using Orvane::Layout::Transform2D;

constexpr float kPi = 3.14159265f;
constexpr float kTolerance = 1e-5f;
constexpr Vector3 kNoPosition3D{0.0f, 0.0f, 0.0f, 0.0f};

// Compares corner by corner, so the starting corner and the winding are checked along with the
// positions. The array reference accepts exactly four corners.
void ExpectCorners(const HitQuad& quad, const Vector2 (&corners)[4])
{
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(quad.GetCorner(i).x, corners[i].x, kTolerance);
        EXPECT_NEAR(quad.GetCorner(i).y, corners[i].y, kTolerance);
    }
}

// Adds a test object to the parent and refreshes the parent, which brings the world transform up
// to date. A scale meant for the parent must therefore be set before this call, or be followed by
// another Refresh.
LayoutTest::TestObject* Place(CContainerObject& parent, const Vector2& size, const Vector2& offset,
                              const Vector2& scale = {1.0f, 1.0f}, float angle = 0.0f)
{
    auto* object = new LayoutTest::TestObject(IObject::TypeSprite, nullptr, "Zone");
    object->SetBaseSize(size);
    object->SetOffset(offset);
    object->SetScale(scale);
    object->SetAngle(angle);
    parent.AddChild(object);
    parent.Refresh();
    return object;
}

// A sprite without a parent, refreshed on its own. The render objects take it as a plain pointer,
// so the caller has to keep the returned owner alive as long as they are in use.
std::unique_ptr<CSpriteObject> Sprite(const Vector2& size, const Vector2& offset, const Vector2& scale)
{
    auto sprite = std::make_unique<CSpriteObject>(nullptr);
    sprite->SetBaseSize(size);
    sprite->SetOffset(offset);
    sprite->SetScale(scale);
    sprite->Refresh();
    return sprite;
}

// The instance a batch would give the object, carrying its instance matrix.
void Attach(IRenderObject& object, RenderBatch& batch)
{
    // The instance is given to the object before UpdateRenderInstance, which writes the object's
    // present place into it. A later move of the object does not show in the instance until it is
    // updated again.
    auto* instance = new RenderInstance();
    instance->CreateShaderValues();
    instance->GetShaderValues()->SetValues(1, new float[1]());
    instance->SetOwner(&object);
    object.SetRenderInstance(instance);
    object.UpdateRenderInstance();
    object.SetRenderBatch(&batch);
    batch.AddInstance(instance);
}

TEST(ActiveZoneLayout, QuadsFollowTheWorldTransformWithTheirCornerOrderAndEdgeRule)
{
    // Corners start at the object's own lower left. In the turned case (-0.2, -0.1) becomes (-0.1,
    // 0.2) and lands at (0.9, 0.7) around the centre (1, 0.5). In the parent case the scale 2
    // doubles both the offset, 0.1 to 0.2, and the size, 0.4 to 0.8, so x runs from -0.2 to 0.6.
    const struct
    {
        const char* name;
        float parentScale;
        Vector2 offset;
        Vector2 scale;
        float angle;
        Vector2 extent;
        Vector2 corners[4];
        std::vector<Vector2> inside;
        std::vector<Vector2> outside;
    } cases[] = {
        {"0.4 x 0.2 at the origin: counter-clockwise, the right edge is inside",
         1.0f,
         {0.0f, 0.0f},
         {1.0f, 1.0f},
         0.0f,
         {0.4f, 0.2f},
         {{-0.2f, -0.1f}, {0.2f, -0.1f}, {0.2f, 0.1f}, {-0.2f, 0.1f}},
         {{0.2f, 0.0f}, {0.0f, 0.0f}, {-0.19f, 0.09f}},
         {{0.21f, 0.0f}, {0.0f, -0.11f}}},
        {"a negative scale runs the corners clockwise: the edges are outside",
         1.0f,
         {0.0f, 0.0f},
         {-1.0f, 1.0f},
         0.0f,
         {-0.4f, 0.2f},
         {{0.2f, -0.1f}, {-0.2f, -0.1f}, {-0.2f, 0.1f}, {0.2f, 0.1f}},
         {{0.0f, 0.0f}, {0.19f, 0.0f}},
         {{0.2f, 0.0f}, {-0.2f, 0.0f}, {0.0f, 0.1f}}},
        {"turned a quarter clockwise about its moved centre",
         1.0f,
         {1.0f, 0.5f},
         {1.0f, 1.0f},
         kPi / 2.0f,
         {0.4f, 0.2f},
         {{0.9f, 0.7f}, {0.9f, 0.3f}, {1.1f, 0.3f}, {1.1f, 0.7f}},
         {{1.0f, 0.65f}, {1.1f, 0.5f}},
         {{1.15f, 0.5f}, {1.0f, 0.75f}}},
        {"scaled and moved by its parent",
         2.0f,
         {0.1f, 0.0f},
         {1.0f, 1.0f},
         0.0f,
         {0.8f, 0.4f},
         {{-0.2f, -0.2f}, {0.6f, -0.2f}, {0.6f, 0.2f}, {-0.2f, 0.2f}},
         {{0.55f, 0.15f}},
         {{0.65f, 0.0f}, {0.0f, 0.25f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CContainerObject parent(nullptr);
        // Set before Place, whose refresh carries the scale down to the child.
        parent.SetScale(Vector2{c.parentScale, c.parentScale});
        IObject* object = Place(parent, {0.4f, 0.2f}, c.offset, c.scale, c.angle);
        ActiveZone zone;
        zone.AddObject(object);
        ASSERT_EQ(zone.GetLayoutZones().size(), 1u);
        // Refers into the zone list, so it may be used only up to the Clear below.
        const ActiveZone::LayoutZone& added = zone.GetLayoutZones()[0];
        ExpectCorners(*added.quad, c.corners);
        EXPECT_NEAR(added.extent.x, c.extent.x, kTolerance);
        // The extent keeps the sign of the scale: a scale of -1 in x gives -0.4, the same sign
        // flip that reverses the winding.
        EXPECT_NEAR(added.extent.y, c.extent.y, kTolerance);
        EXPECT_NEAR(added.angle, c.angle, kTolerance);
        for (const Vector2& p : c.inside)
            EXPECT_TRUE(zone.IsPointOver(p)) << p.x << ", " << p.y;
        for (const Vector2& p : c.outside)
            EXPECT_FALSE(zone.IsPointOver(p)) << p.x << ", " << p.y;
        zone.Clear();
        EXPECT_TRUE(zone.GetLayoutZones().empty());
        // The first inside point was hit a moment ago, so a miss here shows that Clear left
        // nothing to test.
        EXPECT_FALSE(zone.IsPointOver(c.inside[0]));
    }
}

TEST(ActiveZoneLayout, QuadsFollowTheirObjectsOnlyWhenRecomputed)
{
    CContainerObject parent(nullptr);
    IObject* object = Place(parent, {1.0f, 1.0f}, {0.0f, 0.0f});
    ActiveZone zone;
    zone.AddObject(object);
    // Moves the object after the zone has stored its quad. The left corner stays at -0.5 until
    // Refresh puts it at 2 - 0.5 = 1.5.
    object->SetOffset(Vector2{2.0f, 0.0f});
    parent.Refresh();
    // The reference is kept across the recomputations below, which change the corners in place
    // instead of making a new quad.
    const HitQuad& quad = *zone.GetLayoutZones()[0].quad;
    EXPECT_FLOAT_EQ(quad.GetCorner(0).x, -0.5f);
    zone.Refresh();
    EXPECT_FLOAT_EQ(quad.GetCorner(0).x, 1.5f);

    object->SetOffset(Vector2{-2.0f, 0.0f});
    parent.Refresh();
    // The point test recomputes the quads itself before testing: no Refresh comes between the move
    // and this call, yet the corner ends at -2 - 0.5 = -2.5.
    EXPECT_TRUE(zone.IsPointOver(Vector2{-2.0f, 0.0f}));
    EXPECT_FLOAT_EQ(quad.GetCorner(0).x, -2.5f);
}

TEST(ActiveZoneLayout, ThreeDimensionalZonesKeepTheirPositionButAreTestedFlat)
{
    CContainerObject parent(nullptr);
    IObject* object = Place(parent, {1.0f, 1.0f}, {0.5f, 0.0f});
    ActiveZone zone;
    zone.AddObject(object);
    zone.AddObject3D(object);
    // The fourth component is 9 on purpose: the zones must store 0 in its place. The position goes
    // to both zones already added, the flat one included.
    zone.SetPosition3D(Vector3{1.0f, 2.0f, 3.0f, 9.0f});
    const auto& zones = zone.GetLayoutZones();
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_FALSE(zones[0].is3D);
    EXPECT_TRUE(zones[1].is3D);
    for (const ActiveZone::LayoutZone& z : zones) {
        EXPECT_EQ(z.position3D.x, 1.0f);
        EXPECT_EQ(z.position3D.y, 2.0f);
        EXPECT_EQ(z.position3D.z, 3.0f);
        EXPECT_EQ(z.position3D.w, 0.0f);
    }
    // The object spans x 0 to 1, so 0.9 hits. Had the stored position (1, 2, 3) been applied, the
    // quad would lie elsewhere and the corners of the two zones would differ.
    EXPECT_TRUE(zone.IsPointOver(Vector2{0.9f, 0.0f}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(zones[1].quad->GetCorner(i).x, zones[0].quad->GetCorner(i).x);
        EXPECT_EQ(zones[1].quad->GetCorner(i).y, zones[0].quad->GetCorner(i).y);
    }
    // The flat zone in front already takes the point, so this shows that the test goes on to the
    // second zone.
    EXPECT_TRUE(zones[1].quad->GetLastResult());
}

// Gives the resource manager a mask loader, so that mask objects can be tested with a real mask
// written to a file and loaded from it.
class ActiveZoneMask : public ResourceTest::ResourceFiles
{
protected:
    void SetUp() override
    {
        ResourceFiles::SetUp();
        // The manager gets the loader, and the pointer is kept because AddMaskObject calls
        // ParseParams on it directly.
        m_Loader = new CResourceMask::CLoader();
        manager.AddLoader(m_Loader);
    }

    // A 2 x 2 mask over x 0..2, y -1..1: its top-left and bottom-right cells are full.
    CMaskObject* AddMaskObject(CContainerObject& parent, float angle)
    {
        MaskWriter::Mask cells;
        std::string error;
        EXPECT_TRUE(MaskWriter::ParseText("#.\n.#\n", false, 1, &cells, &error)) << error;
        Write("Masks/Diagonal.msk", MaskWriter::Encode(cells));
        // The first call finds nothing and loads the mask under this name; the second gets the
        // same resource back, so two mask objects can share one mask.
        CResourceBase* resource = manager.GetResource("Mask:Diagonal");
        if (!resource) {
            resource = m_Loader->ParseParams("Mask:Diagonal", "Diagonal", nullptr, false);
            manager.AddResource("Mask:Diagonal", resource);
            resource->Load();
            resource->FinishLoad();
        }
        auto* mask = new CMaskObject(nullptr);
        mask->SetName("Mask");
        mask->SetBaseSize(Vector2{2.0f, 2.0f});
        mask->SetOffset(Vector2{1.0f, 0.0f});
        mask->SetAngle(angle);
        // The asset has to be in place before the parent's refresh and before the object is added
        // to a zone, which takes its mask shape from it.
        mask->FindPropertyOf<CResourceBase*>("Asset")->SetEffectiveStored(resource);
        parent.AddChild(mask);
        parent.Refresh();
        return mask;
    }

    CResourceMask::CLoader* m_Loader = nullptr;
};

TEST_F(ActiveZoneMask, AMaskObjectIsHitOnlyWhereItsQuadAndItsTurnedMaskAgree)
{
    // The quad covers x 0 to 2 and y -1 to 1 and is the same square after a quarter turn, so only
    // the mask tells the two apart. Turned clockwise, the full top-left cell moves to the top
    // right: (0.5, 0.5) hits the plain zone and (1.5, 0.5) the turned one. The last two points
    // miss the quad itself.
    const struct
    {
        Vector2 point;
        bool plain;
        bool turned;
    } cases[] = {
        {{0.5f, 0.5f}, true, false},  {{1.5f, 0.5f}, false, true},  {{0.5f, -0.5f}, false, true},
        {{1.5f, -0.5f}, true, false}, {{2.5f, 0.5f}, false, false}, {{-0.5f, -0.5f}, false, false},
    };
    CContainerObject plainParent(nullptr);
    CContainerObject turnedParent(nullptr);
    ActiveZone plain;
    ActiveZone turned;
    plain.AddObject(AddMaskObject(plainParent, 0.0f));
    turned.AddObject(AddMaskObject(turnedParent, kPi / 2.0f));
    // The loop would dereference nothing here, but without a mask shape the zone would fall back
    // to its bare quad and the empty cells would count as hits.
    ASSERT_NE(plain.GetLayoutZones()[0].maskShape, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(plain.IsPointOver(c.point), c.plain);
        EXPECT_EQ(turned.IsPointOver(c.point), c.turned);
    }
    // The quad alone takes the empty cells.
    EXPECT_TRUE(plain.GetLayoutZones()[0].quad->Contains(Vector2{1.5f, 0.5f}));
}

TEST(ActiveZoneRender, AnObjectWithoutInstanceIsPlacedAsItsInstanceWouldBe)
{
    // Own size 0.4 x 0.2 scaled (2, 1) at (0.5, 0.25), then the world matrix halves and moves by 0.1.
    const auto sprite = Sprite({0.4f, 0.2f}, {0.5f, 0.25f}, {2.0f, 1.0f});
    const Plinth::M4 world = Plinth::M4::MakeScalingTranslation(0.5f, 0.5f, 1.0f, 0.1f, 0.0f, 0.0f);
    IRenderObject object(sprite.get(), Transform2D(), kNoPosition3D, &world, 0, false);
    ASSERT_EQ(object.GetRenderInstance(), nullptr);
    // Scaling gives 0.8 x 0.2 around (0.5, 0.25), so x 0.1 to 0.9 and y 0.15 to 0.35. Halved and
    // moved by 0.1 in x this is x 0.15 to 0.55 and y 0.075 to 0.175. Render zones start at the top
    // left and run clockwise, unlike layout zones, so their edges are outside.
    const Vector2 expected[4] = {{0.15f, 0.175f}, {0.55f, 0.175f}, {0.55f, 0.075f}, {0.15f, 0.075f}};

    ActiveZone zone;
    zone.AddRenderObject(&object);
    ExpectCorners(*zone.GetRenderZones()[0].quad, expected);
    EXPECT_TRUE(zone.IsPointOver(Vector2{0.35f, 0.125f}));
    EXPECT_FALSE(zone.IsPointOver(Vector2{0.55f, 0.1f})) << "the corners run clockwise";

    RenderBatch batch;
    Attach(object, batch);
    // From here the quad comes from the instance instead of the object's own transform, and the
    // two ways must agree on the corners.
    zone.Refresh();
    ExpectCorners(*zone.GetRenderZones()[0].quad, expected);
    // With an instance the zone is where the instance was last put.
    object.SetOffset(Vector2{3.0f, 3.0f}, false);
    // The object now says (3, 3), but its instance was not updated, so the zone stays where Attach
    // put it.
    zone.Refresh();
    ExpectCorners(*zone.GetRenderZones()[0].quad, expected);
}

TEST(ActiveZoneRender, AnObjectWithoutLayoutObjectHasAnEmptyQuadThatIsNeverHit)
{
    IRenderObject standalone;
    ActiveZone zone;
    zone.AddRenderObject(&standalone);
    const ActiveZone::RenderZone& added = zone.GetRenderZones()[0];
    EXPECT_TRUE(added.empty);
    for (const Vector2& p : {Vector2{0.0f, 0.0f}, Vector2{0.5f, -0.5f}})
        EXPECT_FALSE(zone.IsPointOver(p));
    // The zone owns a quad even when it is empty, so its last result can be read without a null
    // check, and it must still say no hit after the tests.
    EXPECT_FALSE(added.quad->GetLastResult());
}

class ActiveZoneRender3D : public RenderTest::ProjectionFixture
{
};

TEST_F(ActiveZoneRender3D, AThreeDimensionalZoneIsProjectedThroughTheCurrentCamera)
{
    Plinth::ScreenMetrics::SetScreenSize(800, 600);
    MatrixUpdater::SetDirty(true);
    MatrixUpdater::RecomputeMatrices();
    // Layout units are found by dividing by this scale, so a zero would spoil the expected corners
    // below.
    const float sy = MatrixUpdater::GetWorldScale().y;
    ASSERT_GT(sy, 0.0f);
    CViewCamera camera(0, 1.0f, 1.0f, 100.0f, 0.0f);
    camera.LookAt({1.0f, -10.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
    // The camera must be current before the zone is added, since the quad is projected at that
    // moment; no Refresh follows.
    CViewCamera::SetCurrent(&camera);
    Plinth::Render::SetWorldMatrix(Plinth::M4::MakeIdentity());
    // Stale renderer matrices: the zone must apply the camera itself.
    Plinth::Render::SetViewMatrix(Plinth::M4::MakeTranslation(5.0f, 5.0f, 5.0f));

    const auto sprite = Sprite({0.4f, 0.2f}, {0.0f, 0.0f}, {1.0f, 1.0f});
    IRenderObject object(sprite.get(), Transform2D(), Vector3{0.0f, 0.0f, 2.0f, 0.0f}, nullptr, 0, true);
    ActiveZone zone;
    zone.AddRenderObject3D(&object);

    // The corners top-left, top-right, bottom-right, bottom-left at depth 2, through the camera's own
    // view and projection.
    Plinth::M4 viewProjection;
    // Points are row vectors here, so the view comes first and the projection second.
    Plinth::M4::Multiply(viewProjection, camera.GetViewMatrix(), camera.GetProjectionMatrix());
    const float* m = viewProjection.m;
    const Vector2 corners[4] = {{-0.2f, 0.1f}, {0.2f, 0.1f}, {0.2f, -0.1f}, {-0.2f, -0.1f}};
    Vector2 expected[4];
    for (int i = 0; i < 4; ++i) {
        // Multiplies the point (x, y, 2, 1) by the matrix, whose rows start at m[0], m[4], m[8]
        // and m[12]. The clip depth is left out, as the quad is flat.
        const float x = corners[i].x * m[0] + corners[i].y * m[4] + 2.0f * m[8] + m[12];
        const float y = corners[i].x * m[1] + corners[i].y * m[5] + 2.0f * m[9] + m[13];
        const float w = corners[i].x * m[3] + corners[i].y * m[7] + 2.0f * m[11] + m[15];
        // Dividing by w gives -1 to 1 across the screen. Width is then stretched by 800 / 600, as
        // layout units are equally long both ways, and both axes are divided by the world scale: x
        // / w = 0.3 becomes 0.4 / sy.
        expected[i] = Vector2{x / w * (800.0f / 600.0f) / sy, y / w / sy};
    }
    ExpectCorners(*zone.GetRenderZones()[0].quad, expected);
}

TEST(ActiveZoneMixed, EitherZoneHitsAndBothLastResultsAreUpdated)
{
    // The layout zone spans x -0.5..0.5, the render zone x 0.3..1.3.
    CContainerObject parent(nullptr);
    IObject* object = Place(parent, {1.0f, 1.0f}, {0.0f, 0.0f});
    const auto sprite = Sprite({1.0f, 1.0f}, {0.8f, 0.0f}, {1.0f, 1.0f});
    IRenderObject render(sprite.get(), Transform2D(), kNoPosition3D, nullptr, 0, false);
    ActiveZone zone;
    zone.AddObject(object);
    zone.AddRenderObject(&render);
    // The order of the points matters too: the layout zone goes from hit to miss between the
    // second and third, and the render zone between the third and last, so a flag that was set but
    // not cleared would show.
    const struct
    {
        Vector2 point;
        bool layoutHit;
        bool renderHit;
    } cases[] = {
        {{-0.4f, 0.0f}, true, false},
        // A hit in the layout zone must not spare the render zone its test.
        {{0.4f, 0.0f}, true, true},
        {{1.2f, 0.0f}, false, true},
        {{3.0f, 0.0f}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point.x);
        // Comes before the two flag checks, because they report the result of this call.
        EXPECT_EQ(zone.IsPointOver(c.point), c.layoutHit || c.renderHit);
        EXPECT_EQ(zone.GetLayoutZones()[0].quad->GetLastResult(), c.layoutHit);
        EXPECT_EQ(zone.GetRenderZones()[0].quad->GetLastResult(), c.renderHit);
    }
}

// The name given to the base is the chunk name, which comes back in the text of script errors as
// [string "zone"].
class ActiveZoneScript : public LuaScriptFixture
{
protected:
    ActiveZoneScript() : LuaScriptFixture("zone") {}
};

TEST_F(ActiveZoneScript, TheMethodTableAddsTestsAndStoresButSetEnabledChangesNothing)
{
    CContainerObject parent(nullptr);
    IObject* object = Place(parent, {0.4f, 0.2f}, {0.0f, 0.0f});
    const auto sprite = Sprite({0.2f, 0.2f}, {1.0f, 0.0f}, {1.0f, 1.0f});
    IRenderObject render(sprite.get(), Transform2D(), kNoPosition3D, nullptr, 0, false);
    ActiveZone zone;
    SetGlobal("zone", &zone);
    SetGlobal("object", object);
    SetGlobal<IRenderObject>("render", &render);
    // The layout zone spans x -0.2 to 0.2, so 0.1 hits and 0.3 misses; the render zone spans 0.9
    // to 1.1 and takes 1.05. After SetEnabled(false) the point 0.1 must still hit.
    Run(R"(
        assert(getmetatable(zone).__type == 'KettleCore::Utilities::ActiveZone')
        assert(zone:IsPointOver(0.1, 0) == false)
        zone:AddObject(object)
        assert(zone:IsPointOver(0.1, 0) == true)
        assert(zone:IsPointOver(0.3, 0) == false)
        zone:AddRenderObject(render)
        assert(zone:IsPointOver(1.05, 0) == true)
        zone:SetEnabled(false)
        assert(zone:IsPointOver(0.1, 0) == true)
        zone:AddObject3D(object)
        zone:Refresh()
        zone:SetPosition3D({x = 1, y = 2, z = 3})
    )");
    // AddObject and AddObject3D both add to the layout zones, though they were given the same
    // object; the render zone is kept in a list of its own.
    ASSERT_EQ(zone.GetLayoutZones().size(), 2u);
    EXPECT_TRUE(zone.GetLayoutZones()[1].is3D);
    const Vector4 stored = zone.GetLayoutZones()[0].position3D;
    EXPECT_EQ(stored.x, 1.0f);
    EXPECT_EQ(stored.y, 2.0f);
    EXPECT_EQ(stored.z, 3.0f);
    // In Lua 0 is a number and not a boolean, so the argument check refuses it, even though the
    // method has no effect on the zones. The nil object fails earlier, when it is cast, and that
    // message carries the chunk name and line.
    EXPECT_EQ(Fail("zone:SetEnabled(0)"),
              "Lua parameter mismatch: parameter number 1, expected of type \"bool\"");
    EXPECT_EQ(Fail("zone:AddObject(nil)"), "[string \"zone\"]:1: Failed to cast table");
}
}
}
