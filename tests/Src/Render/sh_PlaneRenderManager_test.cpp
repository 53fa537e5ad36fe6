// The plane render manager on Mesa with six rows (three in front of the pantry, three behind it): the
// layers each frame draws, by cart position; the rows shown and faded against the camera; the node drawn
// only after Reset; row numbers outside the row nodes; the plane-layout matrix by aspect and the
// plane-part matrices; whether the blur is wanted; the scripts' layouts and the containers built from
// them (one prototype per layout, copied); model instances batched by model; and the scripts' choice of
// the layer that receives the next objects.
#include "Src/Render/sh_PlaneRenderManager.h"

#include "PlaneRenderManagerFixture.h"

#include "Core/Camera/sh_CameraManager.h"
#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_ObjModel.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderData.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Render/ovSceneMaterial.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/LuaScriptFixture.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/SceneFixture.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/ViewCamera.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_Waypoint.h"
#include "Src/Flight/sh_WaypointSet.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Render/sh_GraphicsQualityProbe.h"
#include "Src/Saves/SaveSlotFixture.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace PlaneRenderManagerTests
{
namespace
{

// One drive of the cart and the layers expected after it. The path lists the stops in order and
// the last one is where the cart stands when the frame is drawn; the earlier ones matter because
// the section can depend on where the cart came from.
struct OrderCase
{
    const char* name;
    std::vector<size_t> path;
    std::string layers;
};

// Two things are chosen separately: the section picks the list of layers, and the cart's current
// stop picks the order of the two bubble layers. In the front section MiddlePlane comes early and
// KitchenPlane is drawn after the bubbles; in the back section MiddlePlane takes that late place
// and KitchenPlane is left out.
TEST_F(PlaneRenderManagerTest, DrawsTheCartsSectionInItsOrderWithTheBubblesByRowParity)
{
    // Each piece except the closing ones ends in a space, so that the joined text matches the
    // recorder's list of names separated by single spaces.
    const std::string front = "Background ModelsMiddle MiddlePlane ModelsFront PantryWall_NewRender "
                              "PantryCurtain_NewRender SeatsFront_NewRender ";
    const std::string back = "Background ModelsMiddle PantryWall_NewRender PantryCurtain_NewRender ModelsEnd "
                             "SeatsEnd_NewRender ";
    const std::string evenBubbles = "RequestBubbles_1 RequestBubbles_2 ";
    const std::string oddBubbles = "RequestBubbles_2 RequestBubbles_1 ";
    const std::string frontEnd = "KitchenPlane Foreground";
    const std::string backEnd = "MiddlePlane Foreground";
    // The pantry has no section of its own and keeps the one the cart arrived from, so it is
    // reached once over row 2 and once over row 3. Its bubble order is not carried over: row 2 is
    // even, yet the pantry uses the odd order, as the kitchen does.
    const std::vector<OrderCase> cases = {
        {"kitchen", {kKitchen}, front + oddBubbles + frontEnd},
        {"row 0", {kRow0}, front + evenBubbles + frontEnd},
        {"row 1", {kRow1}, front + oddBubbles + frontEnd},
        {"pantry from the front", {kRow2, kPantry}, front + oddBubbles + frontEnd},
        {"row 3", {kRow3}, back + oddBubbles + backEnd},
        {"row 4", {kRow4}, back + evenBubbles + backEnd},
        {"pantry from the back", {kRow3, kPantry}, back + oddBubbles + backEnd},
        {"back to the kitchen", {kRow4, kKitchen}, front + oddBubbles + frontEnd},
    };
    // All cases run on one manager, so the section left by a case is the starting point of the
    // next. The last case relies on its own path to bring the cart from the back section to the
    // front.
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        Frame(c.path, 20.0f);
        // Empties the recorder, so that the comparison sees the layers of the Render call below
        // and nothing older.
        m_Drawn.Take();
        m_Manager->Render();
        EXPECT_EQ(m_Drawn.Take(), c.layers);
    }
}

// Hiding a node takes it out of the draw list without moving the others: this is the list for row
// 1 less ModelsFront and Foreground, with the odd bubble order kept.
TEST_F(PlaneRenderManagerTest, LayersWithoutTheirDrawBitAreSkipped)
{
    Frame({kRow1}, 20.0f);
    m_Manager->GetNode(PlaneRenderManager::kModelsFront)->Hide();
    m_Manager->GetNode(PlaneRenderManager::kForeground)->Hide();
    m_Manager->Render();
    EXPECT_EQ(m_Drawn.Take(),
              "Background ModelsMiddle MiddlePlane PantryWall_NewRender PantryCurtain_NewRender "
              "SeatsFront_NewRender RequestBubbles_2 RequestBubbles_1 KitchenPlane");
}

// Drawing through the scene is held back until Reset, even after a frame has been updated, while
// the other tests call the manager's Render directly and need no Reset.
TEST_F(PlaneRenderManagerTest, TheSceneDrawsThePlaneNodeOnlyAfterReset)
{
    Orvane::CSceneManager scene;
    scene.ReserveNodeSlots(4);
    scene.AddNode(scene.GetDefaultLayerName().CStr(), m_Manager->GetPlaneRenderNode(), false);
    Frame({kRow4}, 20.0f);
    scene.Render();
    EXPECT_EQ(m_Drawn.Take(), "");
    m_Manager->Reset();
    scene.Render();
    // The back section's list with row 4's even bubble order shows that Reset, unlike
    // ResetSection, leaves the cart's section as it was.
    EXPECT_EQ(m_Drawn.Take(),
              "Background ModelsMiddle PantryWall_NewRender PantryCurtain_NewRender ModelsEnd "
              "SeatsEnd_NewRender RequestBubbles_1 RequestBubbles_2 MiddlePlane Foreground");
    // The node belongs to the manager, which outlives this local scene, so it is taken out before
    // the scene is destroyed.
    scene.RemoveNode(m_Manager->GetPlaneRenderNode());
}

// Models carry a value from before the frame because some rows are not touched by it. Starting
// from all shown or all hidden makes an untouched row visible in the result.
struct VisibilityCase
{
    const char* name;
    size_t cart;
    float viewZ;
    // One character per row 0-5.
    const char* modelsBefore;
    const char* rowNodes;
    const char* modelsAfter;
    bool kitchenDrawn;
};

// Only rows of the cart's section are considered, and a row's nodes show when its z is not beyond
// viewZ. Each such row also sets the fade mode of the row before it: on when viewZ is at least
// kFadeDistance past its own z, off otherwise. With viewZ 8, row 2 at z 7 is only 1 away and hides
// row 1's models, although row 1's nodes are shown. The last row of a section has no follower
// there and keeps its models' state.
TEST_F(PlaneRenderManagerTest, ShowsTheSectionsRowsBehindTheNearPlaneAndFadesTheRowInFront)
{
    Orvane::CResourceManager resources;
    std::vector<std::unique_ptr<ObjModel>> models;
    for (int32_t row = 0; row < 6; ++row) {
        models.push_back(std::make_unique<ObjModel>(resources, "Model:Seat", "", "", ""));
        m_Manager->AttachModelToRow(models.back().get(), row);
    }
    m_Manager->SetKitchenEndPositionZ(9.0f);

    // Row 2 stands at z 7, so this viewZ lies exactly on the limit, which counts as far enough:
    // row 1's models are switched on. Row 1 at z 8 is still too near and keeps row 0's models
    // hidden.
    const float fadeEdge = 7.0f + PlaneRenderManager::kFadeDistance;
    const std::vector<VisibilityCase> cases = {
        {"row 1 exactly at viewZ", kRow1, 8.0f, "111111", "011000", "001111", false},
        {"row 2 at viewZ - 1.8", kRow1, fadeEdge, "000000", "011000", "010000", false},
        {"rows further in front", kRow1, 9.9f, "000000", "111000", "110000", true},
        {"back section at row 4", kRow4, 4.0f, "111111", "000011", "110001", false},
        {"back section from afar", kRow4, 9.9f, "000000", "000111", "001110", true},
    };
    for (const VisibilityCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row is set again before each case, since the models would otherwise keep what the
        // previous case left.
        for (int32_t row = 0; row < 6; ++row)
            models[row]->SetVisible(c.modelsBefore[row] == '1', false);
        Frame({c.cart}, c.viewZ);
        EXPECT_EQ(RowNodes(), c.rowNodes);
        std::string visible;
        for (const auto& model : models)
            visible += model->IsVisible() ? '1' : '0';
        EXPECT_EQ(visible, c.modelsAfter);
        // The kitchen layers depend on viewZ against the kitchen's end at 9 and not on the
        // section: they are drawn at 9.9 with the cart at row 1 as well as at row 4.
        EXPECT_EQ(Drawn(m_Manager->GetNode(PlaneRenderManager::kKitchenPlane)), c.kitchenDrawn);
        EXPECT_EQ(Drawn(m_Manager->GetNode(PlaneRenderManager::kKitchenFloor)), c.kitchenDrawn);
    }
}

// The call is a plain function pointer, so the lambdas in the table must not capture anything; the
// expected line leaves out the class prefix, which the loop adds.
struct OutOfRangeCase
{
    const char* name;
    void (*call)(PlaneRenderManager&);
    const char* line;
};

// Row numbers are refused, not clamped. The model sits on row 5, the last valid one, and is
// visible, so a call for row 6 that was clamped to 5 would hide it or the row's nodes.
TEST_F(PlaneRenderManagerTest, RowsOutsideTheRowNodesAreLoggedAndSkipped)
{
    Orvane::CResourceManager resources;
    ObjModel model(resources, "Model:Seat", "", "", "");
    m_Manager->AttachModelToRow(&model, 5);
    model.SetVisible(true, false);
    const std::vector<OutOfRangeCase> cases = {
        {"hide row -1", [](PlaneRenderManager& m) { m.SetRowNodesVisible(false, -1); },
         "SetRowNodesVisible: row -1 is outside 0..5; skipped"},
        {"hide row 6", [](PlaneRenderManager& m) { m.SetRowNodesVisible(false, 6); },
         "SetRowNodesVisible: row 6 is outside 0..5; skipped"},
        {"fade row -1", [](PlaneRenderManager& m) { m.SetRowFadeMode(false, -1); },
         "SetRowFadeMode: row -1 is outside 0..5; skipped"},
        {"fade row 6", [](PlaneRenderManager& m) { m.SetRowFadeMode(false, 6); },
         "SetRowFadeMode: row 6 is outside 0..5; skipped"},
    };
    for (const OutOfRangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A capture for each case keeps a line logged by an earlier case from satisfying the
        // check.
        TestSupport::LogCapture log;
        c.call(*m_Manager);
        EXPECT_TRUE(log.Contains(std::string("PlaneRenderManager: ") + c.line)) << log.Text();
        EXPECT_EQ(RowNodes(), "111111");
        EXPECT_TRUE(model.IsVisible());
    }

    // A waypoint whose row has no nodes is skipped; the rows around it are still updated.
    m_Set.AddBack(Skyhaul::CreateCabinWaypoint(Vector3{0.0f, 0.0f, 2.0f, 0.0f}, 6, 2.0f));
    TestSupport::LogCapture log;
    Frame({kRow4}, 9.9f);
    EXPECT_TRUE(log.Contains("PlaneRenderManager: UpdateRowVisibility: row 6 is outside 0..5; skipped"));
    // Rows 3, 4 and 5 all lie behind viewZ 9.9 and are shown, so the bad waypoint did not end the
    // update early.
    EXPECT_EQ(RowNodes(), "000111");
}

// A row has one node in each of the two row orders, and SetRowNodesVisible switches both together.
TEST_F(PlaneRenderManagerTest, TheLevelResetShowsOrHidesARowsNodesAndReturnsToTheFrontSection)
{
    m_Manager->SetRowNodesVisible(false, 2);
    EXPECT_EQ(RowNodes(), "110111");
    EXPECT_FALSE(m_Manager->GetFrontToBackNode(2)->IsShown());
    m_Manager->SetRowNodesVisible(true, 2);
    EXPECT_EQ(RowNodes(), "111111");
    EXPECT_TRUE(m_Manager->GetBackToFrontNode(2)->IsShown());

    // The cart is first brought to the back section, because a manager already in front could not
    // show that ResetSection does anything.
    Frame({kRow4}, 20.0f);
    EXPECT_TRUE(m_Manager->IsInBackSection());
    m_Manager->ResetSection();
    // No frame is updated in between: the front list comes from ResetSection alone, even though
    // the cart's last stop was row 4.
    m_Manager->Render();
    EXPECT_EQ(m_Drawn.Take(),
              "Background ModelsMiddle MiddlePlane ModelsFront PantryWall_NewRender "
              "PantryCurtain_NewRender SeatsFront_NewRender RequestBubbles_1 RequestBubbles_2 "
              "KitchenPlane Foreground");
}

// The lookup respects case, and a null name gives null instead of being read.
TEST_F(PlaneRenderManagerTest, FindsLayersByExactName)
{
    EXPECT_EQ(m_Manager->FindPartNode("KitchenPlane"), m_Manager->GetNode(PlaneRenderManager::kKitchenPlane));
    EXPECT_EQ(m_Manager->FindPartNode("TransitioningItems"),
              m_Manager->GetNode(PlaneRenderManager::kTransitioningItems));
    EXPECT_EQ(m_Manager->FindPartNode("kitchenplane"), nullptr);
    EXPECT_EQ(m_Manager->FindPartNode(nullptr), nullptr);
}

// A screen size, the event announced after it and the expected horizontal factor. That factor is
// the aspect divided by 256: 1024 by 768 gives 4/3 and so 1/192, and 1600 by 800 gives 2 and so
// 1/128.
struct AspectCase
{
    uint32_t width;
    uint32_t height;
    uint32_t event;
    float k;
};

TEST_F(PlaneRenderManagerTest, TheLayoutMatrixFollowsTheAspectOnOrientationAndFullscreenChanges)
{
    using KettleCore::Render::MatrixUpdater;
    // Screen size and matrices are static state shared by the whole process, so the size found
    // here is put back at the end and the matrices are computed once more.
    const uint32_t width = Plinth::ScreenMetrics::GetScreenWidth();
    const uint32_t height = Plinth::ScreenMetrics::GetScreenHeight();
    const std::vector<AspectCase> cases = {
        {1024, 768, 5, 1.0f / 192.0f},
        {1600, 800, 6, 1.0f / 128.0f},
    };
    for (const AspectCase& c : cases) {
        SCOPED_TRACE(c.width);
        Plinth::ScreenMetrics::SetScreenSize(c.width, c.height);
        MatrixUpdater::SetDirty(true);
        MatrixUpdater::RecomputeMatrices();
        // Read after the matrices have been recomputed for the new size, since the expected values
        // below are built from this scale and offset.
        const Plinth::V2 scale = MatrixUpdater::GetWorldScale();
        const float offset = MatrixUpdater::GetWorldOffset();
        // Another engine event leaves the matrix as it was.
        *MatrixUpdater::GetAlternateVirtualWorldMatrix() = Plinth::M4::MakeIdentity();
        // The identity written above works as a marker: it survives event 7. The return value is 3
        // for this event as well as for the ones that rebuild the matrix, so it does not tell
        // whether anything was done.
        EXPECT_EQ(m_Manager->HandleEvent(Orvane::CEvent(7)), 3);
        EXPECT_EQ(MatrixUpdater::GetAlternateVirtualWorldMatrix()->At(0, 0), 1.0f);

        EXPECT_EQ(m_Manager->HandleEvent(Orvane::CEvent(c.event)), 3);
        const Plinth::M4& base = *MatrixUpdater::GetAlternateWorldMatrix();
        EXPECT_FLOAT_EQ(base.At(0, 0), scale.x);
        EXPECT_FLOAT_EQ(base.At(1, 1), scale.y);
        // Depth is flattened: the z axis is scaled to zero.
        EXPECT_EQ(base.At(2, 2), 0.0f);
        EXPECT_FLOAT_EQ(base.At(3, 1), offset);
        const Plinth::M4& layout = *MatrixUpdater::GetAlternateVirtualWorldMatrix();
        // Together these four values map a layout point (X, Y) to x = (X - 2048) * k * scale.x and
        // y = (2048 - Y) / 256 * scale.y + offset. The layout point (2048, 2048) therefore lands
        // at x 0 and y offset, and layout y runs downwards. The 8 in the last line is 2048 / 256.
        EXPECT_FLOAT_EQ(layout.At(0, 0), c.k * scale.x);
        EXPECT_FLOAT_EQ(layout.At(1, 1), -scale.y / 256.0f);
        EXPECT_FLOAT_EQ(layout.At(3, 0), -2048.0f * c.k * scale.x);
        EXPECT_FLOAT_EQ(layout.At(3, 1), 8.0f * scale.y + offset);
    }
    Plinth::ScreenMetrics::SetScreenSize(width, height);
    MatrixUpdater::SetDirty(true);
    MatrixUpdater::RecomputeMatrices();
}

TEST_F(PlaneRenderManagerTest, APartTransformTurnsScalesAndMovesOnlyItsOwnMatrix)
{
    // The arc cosine of 0 is half of pi, a quarter turn in radians.
    const float quarter = std::acos(0.0f);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // The same call is made in both passes. A transform applied on top of the old matrix would
        // give scale 4 and a second turn in the second pass; the values stay the same because the
        // matrix is set afresh.
        m_Manager->SetKitchenTransform(Vector3{10.0f, 20.0f, 3.0f, 0.0f}, 2.0f, quarter);
        const Plinth::M4& kitchen = *PlaneRenderManager::GetPartMatrix(PlaneRenderManager::kKitchenMatrix);
        // The layout's x axis turns onto y, doubled; a second call does not add the offset again.
        EXPECT_NEAR(kitchen.At(0, 0), 0.0f, 1e-6f);
        // Translation sits in the last row, so each of the first rows is the image of one axis: x
        // goes to (0, 2) and y to (-2, 0).
        EXPECT_FLOAT_EQ(kitchen.At(0, 1), 2.0f);
        EXPECT_FLOAT_EQ(kitchen.At(1, 0), -2.0f);
        EXPECT_FLOAT_EQ(kitchen.At(2, 2), 2.0f);
        EXPECT_EQ(kitchen.GetTranslation().x, 10.0f);
        EXPECT_EQ(kitchen.GetTranslation().y, 20.0f);
        EXPECT_EQ(kitchen.GetTranslation().z, 3.0f);
        EXPECT_EQ(kitchen.At(3, 3), 1.0f);
    }
    const Plinth::M4 identity = Plinth::M4::MakeIdentity();
    for (int32_t index : {PlaneRenderManager::kCabinMatrix, PlaneRenderManager::kPantryMatrix})
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(PlaneRenderManager::GetPartMatrix(index)->m[i], identity.m[i]) << index << " " << i;
    // The plane's transform is the cabin matrix itself, compared by address, so a change to one is
    // a change to the other.
    EXPECT_EQ(m_Manager->GetPlaneTransform(),
              PlaneRenderManager::GetPartMatrix(PlaneRenderManager::kCabinMatrix));
    // Part matrices are reached without a manager and outlast this one, so the kitchen's is
    // returned to the identity for tests that run later.
    m_Manager->SetKitchenTransform(Vector3{0.0f, 0.0f, 0.0f, 0.0f}, 1.0f, 0.0f);
}

struct ActiveCase
{
    const char* script;
    const char* active;
};

// Each choice replaces the one before, and a choice that fails keeps the current layer: a name in
// the wrong case and rows 6 and -1 all leave SeatsEnd_NewRender active.
TEST_F(PlaneRenderManagerScripts, ScriptsChooseTheLayerThatReceivesTheNextObjects)
{
    EXPECT_EQ(Active(), "Background");
    // Draggable comes first because Background is already active at the start, and choosing it at
    // once would show no change.
    const std::vector<ActiveCase> cases = {
        {"manager:EnableDraggablePlaneRender()", "Draggable"},
        {"manager:EnableBackgroundPlaneRender()", "Background"},
        {"manager:EnableTransitioningItemsPlaneRender()", "TransitioningItems"},
        {"manager:EnableForegroundPlaneRender()", "Foreground"},
        {"manager:EnableMiddlePlaneRender()", "MiddlePlane"},
        {"manager:EnableMiddlePlaneFloorRender()", "MiddlePlaneFloor"},
        {"manager:EnableKitchenFloorRender()", "KitchenFloor"},
        {"manager:EnableKitchenPlaneRender()", "KitchenPlane"},
        {"manager:EnablePantryCurtainRender()", "PantryCurtain"},
        {"manager:EnableRenderBlockHolderRender()", "RenderBlockHolder"},
        {"manager:EnableFrontToBackPlaneRender(2)", "FrontToBackNode_2"},
        {"manager:EnableBackToFrontPlaneRender(5)", "BackToFrontNode_5"},
        {"manager:SetActiveRenderNode('SeatsEnd_NewRender')", "SeatsEnd_NewRender"},
        {"manager:SetActiveRenderNode('seatsfront_newrender')", "SeatsEnd_NewRender"},
        {"manager:EnableFrontToBackPlaneRender(6)", "SeatsEnd_NewRender"},
        {"manager:EnableBackToFrontPlaneRender(-1)", "SeatsEnd_NewRender"},
    };
    for (const ActiveCase& c : cases) {
        SCOPED_TRACE(c.script);
        Run(c.script);
        EXPECT_EQ(Active(), c.active);
    }
}

// The logged text names the script call that was refused, so each of the two calls has its own
// line.
TEST_F(PlaneRenderManagerScripts, ARowOutsideTheRowNodesIsLogged)
{
    TestSupport::LogCapture log;
    Run("manager:EnableFrontToBackPlaneRender(6) manager:EnableBackToFrontPlaneRender(-1)");
    EXPECT_TRUE(
        log.Contains("PlaneRenderManager: EnableFrontToBackPlaneRender: row 6 is outside 0..5; skipped"));
    EXPECT_TRUE(
        log.Contains("PlaneRenderManager: EnableBackToFrontPlaneRender: row -1 is outside 0..5; skipped"));
}

// The limit itself counts as reached: 9.0 keeps both layers hidden and 9.5 shows them. The float
// 9.5 is exact, so the comparison on the edge does not hang on rounding.
TEST_F(PlaneRenderManagerScripts, TheKitchenLayersShowOnceTheCameraReachesTheKitchensEnd)
{
    Run("manager:SetKitchenEndPositionZ(9.5)");
    for (const float viewZ : {9.0f, 9.5f}) {
        SCOPED_TRACE(viewZ);
        Frame({kRow1}, viewZ);
        EXPECT_EQ(Drawn(m_Manager->GetNode(PlaneRenderManager::kKitchenPlane)), viewZ >= 9.5f);
        EXPECT_EQ(Drawn(m_Manager->GetNode(PlaneRenderManager::kKitchenFloor)), viewZ >= 9.5f);
    }
}

// Adding a second container under 'Cart' is ignored without an error, and 'cart' is a different
// key that still takes it. The rawequal checks also need the same object to reach Lua as the same
// value each time.
TEST_F(PlaneRenderManagerScripts, ANameKeepsItsFirstContainer)
{
    KettleCore::Render::ContainerRenderObject first;
    KettleCore::Render::ContainerRenderObject second;
    SetGlobal("first", &first);
    SetGlobal("second", &second);
    Run(R"(
        manager:AddContainerRenderObject(first, 'Cart')
        manager:AddContainerRenderObject(second, 'Cart')
        manager:AddContainerRenderObject(second, 'cart')
        assert(rawequal(manager:GetContainerRenderObject('Cart'), first))
        assert(rawequal(manager:GetContainerRenderObject('cart'), second))
        assert(manager:GetContainerRenderObject('Trolley') == nil)
    )");
    EXPECT_EQ(m_Manager->GetContainerRenderObject("Cart"), &first);
}

// A row keeps more than one model, so both must change. Row 1 stands at z 8: at viewZ 9.9 it is
// 1.9 away, beyond the fade distance, and at viewZ 8 it is 0 away.
TEST_F(PlaneRenderManagerScripts, AModelAttachedToARowFollowsItsFadeMode)
{
    Orvane::CResourceManager resources;
    ObjModel first(resources, "Model:Seat", "", "", "");
    ObjModel second(resources, "Model:Seat", "", "", "");
    SetGlobal("first", &first);
    SetGlobal("second", &second);
    Run("manager:AttachModelToRow(first, 0) manager:AttachModelToRow(second, 0)");
    // Row 1 well behind the near plane shows row 0's models; right at it, they are hidden.
    Frame({kRow1}, 9.9f);
    EXPECT_TRUE(first.IsVisible());
    EXPECT_TRUE(second.IsVisible());
    Frame({kRow1}, 8.0f);
    EXPECT_FALSE(first.IsVisible());
    EXPECT_FALSE(second.IsVisible());
}

// The answer depends on a running manager and on the resource's name being known to it. Without a
// manager it is false rather than an error, and a name of another kind than a layout, here a
// model's, can be found too.
TEST_F(PlaneRenderManagerScripts, CheckLayoutAsksTheRunningResourceManager)
{
    Run("assert(manager:CheckLayout('Model:Seat') == false)");
    Orvane::CAssetModule module("");
    module.Init();
    Run("assert(manager:CheckLayout('Model:Seat') == false)");
    {
        // A model made by names registers its resource in the running manager.
        ObjModel model("Model:Seat", "", "", "");
        Run("assert(manager:CheckLayout('Model:Seat') == true and manager:CheckLayout('Model:Table') == "
            "false)");
    }
    // The inner scope has ended by now, so the model is gone before the module it registered with
    // shuts down.
    module.Shutdown();
}

// The returned layout and the stored one can differ: with the key 'Seats' taken, AddLayout still
// returns the galley's layout, while GetLayout keeps the cabin's. One resource gives the same
// layout object under several keys, and a layout that is not loaded leaves its key unused.
TEST_F(PlaneRenderManagerLayouts, AddLayoutReturnsTheResourcesLayoutAndAKeyKeepsItsFirst)
{
    TestSupport::LogCapture log;
    Run(R"(
        local cabin = manager:AddLayout('Layout2D:Cabin', 'Seats')
        local galley = manager:AddLayout('Layout2D:Galley', 'Seats')
        assert(cabin ~= nil and galley ~= nil and not rawequal(cabin, galley))
        assert(rawequal(manager:GetLayout('Seats'), cabin))
        assert(rawequal(manager:AddLayout('Layout2D:Galley', 'Galley'), galley))
        assert(rawequal(manager:GetLayout('Galley'), galley))
        assert(manager:AddLayout('Layout2D:Missing', 'Missing') == nil)
        assert(manager:GetLayout('Missing') == nil and manager:GetLayout('seats') == nil)
    )");
    EXPECT_EQ(m_Manager->GetLayout("Seats"), Layout("Layout2D:Cabin"));
    EXPECT_TRUE(
        log.Contains("PlaneRenderManager: AddLayout: layout \"Layout2D:Missing\" is not loaded; skipped"));
}

// The container points at the part matrix instead of holding its values, so a later change of a
// part transform reaches it.
TEST_F(PlaneRenderManagerLayouts, AContainerFollowsThePartMatrixOfItsIndexAndAnyOtherIndexTheIdentity)
{
    // Every case uses a resource of its own, because a second container of a resource is a copy of
    // the first and would ignore the index passed for it.
    const struct
    {
        const char* resource;
        int32_t index;
        const Plinth::M4* part;
    } cases[] = {
        {"Layout2D:Cabin", 0, PlaneRenderManager::GetPartMatrix(PlaneRenderManager::kCabinMatrix)},
        {"Layout2D:Galley", 1, PlaneRenderManager::GetPartMatrix(PlaneRenderManager::kKitchenMatrix)},
        {"Layout2D:Pantry", 2, PlaneRenderManager::GetPartMatrix(PlaneRenderManager::kPantryMatrix)},
        {"Layout2D:Wall", 5, nullptr},
        {"Layout2D:Floor", -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const auto* container =
            m_Manager->CreateContainerRenderObject(c.resource, c.resource, false, 0.0f, 0.0f, 0.0f, c.index);
        ASSERT_NE(container, nullptr);
        const Plinth::M4* matrix = container->GetWorldMatrix();
        if (c.part) {
            EXPECT_EQ(matrix, c.part);
            continue;
        }
        // The part matrices may hold the identity themselves, so equal values would prove nothing;
        // the address must differ as well.
        for (int32_t part = 0; part < PlaneRenderManager::kPartMatrixCount; ++part)
            EXPECT_NE(matrix, PlaneRenderManager::GetPartMatrix(part));
        for (int32_t row = 0; row < 4; ++row)
            for (int32_t column = 0; column < 4; ++column)
                EXPECT_EQ(matrix->At(row, column), row == column ? 1.0f : 0.0f) << row << column;
    }
}

// The first container made from a layout is the prototype for those that follow. A later call
// returns a new container even if its name is taken, and then the name keeps the first one.
TEST_F(PlaneRenderManagerLayouts, LaterContainersOfAResourceAreCopiesOfItsFirstAtTheirOwnPlace)
{
    TestSupport::LogCapture log;
    Run(R"(
        local first = manager:CreateContainerRenderObject('Layout2D:Cabin', 'Seat', false, 1, 2, 3, 0)
        local copy = manager:CreateContainerRenderObject('Layout2D:Cabin', 'Seat', false, 4, 5, 6, 5)
        assert(copy ~= nil and not rawequal(copy, first))
        assert(rawequal(manager:GetContainerRenderObject('Seat'), first))
        assert(manager:CreateContainerRenderObject('Layout2D:Missing', 'Gone', false, 0, 0, 0, 0) == nil)
        assert(manager:GetContainerRenderObject('Gone') == nil)
    )");
    using KettleCore::Render::ContainerRenderObject;
    auto* first = m_Manager->GetContainerRenderObject("Seat");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetObjectCount(), 1u);
    // Still the first container's own z of 3, although a copy has since been placed at z 6.
    EXPECT_EQ(first->GetPosition3D().z, 3.0f);
    auto* copy = m_Manager->CreateContainerRenderObject("Layout2D:Cabin", "Aisle", true, 4.0f, 5.0f, 6.0f, 5);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, first);
    ASSERT_EQ(copy->GetObjectCount(), 1u);
    // The copy has a child object of its own, so a change to one container's child does not show
    // in the other.
    EXPECT_NE(copy->GetObject(0), first->GetObject(0));
    // Index 5 would give a new container the identity, but a copy takes the matrix of its
    // prototype, which was made with index 0 for the cabin.
    EXPECT_EQ(copy->GetWorldMatrix(), m_Manager->GetPlaneTransform());
    EXPECT_EQ(copy->GetPosition3D().x, 4.0f);
    EXPECT_EQ(copy->GetPosition3D().y, 5.0f);
    EXPECT_EQ(copy->GetPosition3D().z, 6.0f);
    EXPECT_EQ(m_Manager->GetContainerRenderObject("Aisle"), copy);
    EXPECT_TRUE(log.Contains("PlaneRenderManager: CreateContainerRenderObject: layout \"Layout2D:Missing\" "
                             "is not loaded; skipped"));
}

// What the active layer's last batch is before a seat instance is added.
enum class LastBatch
{
    kNone,
    // The batch has a first object but a null render data pointer.
    kNoRenderData,
    // For this value and the next, the first object is the seat and only the cache key differs, so
    // the result shows that the key decides before any name is compared.
    kSeatResource,
    kTableResource,
    // From here on the render data is present but carries no cache key, which leaves the first
    // object's model name as the only thing to compare.
    kUnknownResourceSeatFirst,
    kUnknownResourceTableFirst,
    // The first object is a container, which has no model name to fall back on.
    kUnknownResourceContainerFirst,
};

class PlaneRenderManagerModels : public ::testing::Test
{
protected:
    // Adds a seat instance to a fresh manager's "Background" after the last batch; true when the
    // instance joined that batch.
    bool AddSeatAfter(LastBatch last)
    {
        PlaneRenderManager manager;
        manager.Setup();
        KettleCore::Render::RenderDataNode* node = manager.GetActiveNode();
        KettleCore::Render::RenderData data;
        KettleCore::Render::ContainerRenderObject container;
        if (last != LastBatch::kNone) {
            auto* batch = new KettleCore::Render::RenderBatch();
            // The cast gives the branches a common pointer type; a model pointer and a container
            // pointer have no conversion to each other.
            batch->Init(last == LastBatch::kUnknownResourceTableFirst       ? &m_Table
                        : last == LastBatch::kUnknownResourceContainerFirst ? &container
                                                                            : static_cast<KettleCore::Render::IRenderObject*>(&m_Seat));
            if (last == LastBatch::kSeatResource)
                data.SetCacheKey(m_Seat.GetModelResource());
            if (last == LastBatch::kTableResource)
                data.SetCacheKey(m_Table.GetModelResource());
            if (last != LastBatch::kNoRenderData)
                batch->SetRenderData(&data);
            node->AddBatch(batch);
        }
        // Counted after the prepared batch has been added, so that any growth comes from the new
        // instance.
        const uint32_t before = node->GetBatchCount();
        ObjModel* instance = manager.AddObjModelRenderer(&m_Seat, Vector3{1.0f, 2.0f, 3.0f, 0.0f});
        // The model passed in serves as a prototype only: a separate, visible object is placed.
        EXPECT_NE(instance, &m_Seat);
        EXPECT_TRUE(instance->IsVisible());
        EXPECT_EQ(instance->GetPosition3D().z, 3.0f);
        const KettleCore::Render::RenderBatch* batch = node->GetBatch(node->GetBatchCount() - 1);
        // One instance in either outcome, because the first object given to Init is not counted
        // among the instances.
        EXPECT_EQ(batch->GetInstances().size(), 1u);
        return node->GetBatchCount() == before;
    }

    // Declared ahead of the models, which take it in their constructors and must be destroyed
    // before it.
    Orvane::CResourceManager m_Resources;
    ObjModel m_Seat{m_Resources, "Model:Seat", "", "", ""};
    ObjModel m_Table{m_Resources, "Model:Table", "", "", ""};
};

// Only the layer's last batch is considered, and without render data it is not joined even though
// its first object is the seat. A known cache key must be the seat's model resource; an unknown
// one falls back to the model names.
TEST_F(PlaneRenderManagerModels, AnInstanceJoinsTheLastBatchOnlyWhenItDrawsTheSameModel)
{
    const struct
    {
        const char* name;
        LastBatch last;
        bool joins;
    } cases[] = {
        {"no batch", LastBatch::kNone, false},
        {"no render data", LastBatch::kNoRenderData, false},
        {"same model resource", LastBatch::kSeatResource, true},
        {"other model resource", LastBatch::kTableResource, false},
        {"unknown resource, same model name", LastBatch::kUnknownResourceSeatFirst, true},
        {"unknown resource, other model name", LastBatch::kUnknownResourceTableFirst, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AddSeatAfter(c.last), c.joins);
    }
}

// The call ends the process, so GoogleTest runs it in a child process and matches the message
// there.
TEST_F(PlaneRenderManagerModels, AnUnknownResourceAfterABatchOfNoModelIsFatal)
{
    EXPECT_DEATH(AddSeatAfter(LastBatch::kUnknownResourceContainerFirst), "Not implemented!");
}

// The blur depends on a saved setting and on the device model, so the fixture builds on the one
// for save slots and sets up the settings on top of it.
class PlaneRenderManagerBlur : public TestSupport::SaveSlotFixture
{
protected:
    void SetUp() override
    {
        SaveSlotFixture::SetUp();
        m_Settings.Init();
    }

    // The device model and the probe's remembered answer are kept outside the fixture, so both are
    // cleared before the next test can meet them.
    void TearDown() override
    {
        Skyhaul::SetDeviceModel(nullptr);
        Skyhaul::GraphicsQualityProbe::ForgetDeviceAnswer();
        SaveSlotFixture::TearDown();
    }

    Skyhaul::SavesHelper m_Settings;
};

// Both conditions have to hold: the setting alone is not enough on the named older model, and a
// device that qualifies does not help with the setting off.
TEST_F(PlaneRenderManagerBlur, TheBlurIsWantedWithTheHighQualitySettingOnANewDevice)
{
    const struct
    {
        bool highQuality;
        const char* model;
        bool blur;
    } cases[] = {{true, nullptr, true}, {true, "iPhone7,2", false}, {false, nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model ? c.model : "this machine");
        Skyhaul::SavesHelper::SetHighQualityAllowed(c.highQuality);
        // The probe remembers its answer, so without this the second case would still get the
        // answer for this machine.
        Skyhaul::GraphicsQualityProbe::ForgetDeviceAnswer();
        Skyhaul::SetDeviceModel(c.model);
        // IsBlurEnabled is static, so a new manager is constructed after the setting and the model
        // are in place and before the value is read.
        PlaneRenderManager manager;
        EXPECT_EQ(PlaneRenderManager::IsBlurEnabled(), c.blur);
    }
}
}
}
