// The plane render manager's blur on Mesa: the targets made once by an applied switch-on and kept until
// an applied switch-off or the manager's end, the layers each frame draws with the blur by cart
// position, the graphics-quality probe's low decision releasing the targets, and small pictures of a
// cabin with and without the blur against their golden images (SKYHAUL_UPDATE_GOLDEN=1 writes them).
#include "Src/Render/sh_PlaneRenderManager.h"

#include "PlaneRenderManagerFixture.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/Renderer/sh_ObjectRenderer.h"
#include "Core/Render/Shader/sh_ShaderHelperRegistry.h"
#include "Core/Render/sh_ImageFromMemory.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Render/sh_RenderDataManager.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Core/Render/sh_ResourceTextureFromMemory.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Layout/ovProperty.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/DrawingScreen.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Plinth/SimpleGeometry.h"
#include "Src/Render/sh_GraphicsQualityProbe.h"
#include "Src/Utilities/sh_ManagementState.h"
#include "support/GoldenImage.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace PlaneRenderManagerTests
{
namespace
{
namespace VM = Plinth::VideoMemory;

// The resource manager knows the blur's target by this name while the target exists, so a lookup
// tells from outside the plane render manager whether the targets are there.
constexpr const char* kBlurResource = "RenderTargetBlur";
// One entry for each blur pass. The log joins names with a space, so the trailing one lets this
// text stand between two layer lists, and a search for it matches just when another layer is drawn
// after the merge.
const std::string kMergeTwice = "RenderTargetMerge RenderTargetMerge ";

// Keeps the logging layers of the base fixture, so these tests see which layers a frame draws and
// in what order, not their pixels. It adds the resource manager in which the blur's target is
// looked up.
class PlaneRenderManagerBlurTargets : public PlaneRenderManagerTest
{
protected:
    void SetUp() override
    {
        PlaneRenderManagerTest::SetUp();
        ASSERT_TRUE(m_Assets.Init());
        // Read after Init, so that whatever Init caches belongs to the baseline. The tests expect
        // this same count again once the targets are released.
        m_CachedTextures = VM::GetCachedTextureCount();
    }
    void TearDown() override
    {
        // The base destroys the manager, which takes its blur resource out of the resource manager
        // as it ends, so the asset module has to be shut down after it.
        PlaneRenderManagerTest::TearDown();
        m_Assets.Shutdown();
    }

    static Orvane::CResourceBase* BlurResource()
    {
        return Orvane::CAssetModule::FindResourceManager()->GetResource(kBlurResource);
    }

    // The layers of one frame with the cart at row 1, in the front section where the blur runs.
    std::string DrawnAtRow1()
    {
        // Three rows stand in front, so row 1 is not the last of its section and the cart's
        // position allows the blur. The near plane at 20 lies ahead of the galley at z 10 and of
        // every row.
        Frame({kRow1}, 20.0f);
        // Empties the log, so that the text returned below holds the layers of this one Render
        // call.
        m_Drawn.Take();
        m_Manager->Render();
        return m_Drawn.Take();
    }

    Orvane::CAssetModule m_Assets{""};
    uint32_t m_CachedTextures = 0;
};

TEST_F(PlaneRenderManagerBlurTargets, OnlyAnAppliedSwitchMakesOrReleasesTheTargets)
{
    // Each step starts from the state the one before it left, so their order matters. The flag
    // follows "enabled" in every step, while the targets change only where "apply" is true: step
    // three clears the flag and keeps the targets, step seven sets the flag and makes none.
    const struct
    {
        const char* name;
        bool enabled;
        bool apply;
        bool targets;
    } steps[] = {
        {"on, applied", true, true, true},
        {"on again, applied", true, true, true},
        {"off, not applied", false, false, true},
        {"on, not applied", true, false, true},
        {"off, applied", false, true, false},
        {"off again, applied", false, true, false},
        {"on, not applied, none made", true, false, false},
        {"on, applied again", true, true, true},
    };
    // Holds the resource made in the first step and is compared in the second, before any release.
    // After "off, applied" the pointer is stale, and it is not used again.
    Orvane::CResourceBase* first = nullptr;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        m_Manager->SetBlurEnabled(step.enabled, step.apply);
        EXPECT_EQ(PlaneRenderManager::IsBlurEnabled(), step.enabled);
        EXPECT_EQ(m_Manager->AreBlurTargetsCreated(), step.targets);
        EXPECT_EQ(BlurResource() != nullptr, step.targets);
        if (!step.targets)
            EXPECT_EQ(VM::GetCachedTextureCount(), m_CachedTextures) << "the target went back to its group";
        if (step.targets && !first)
            first = BlurResource();
        if (std::string(step.name) == "on again, applied")
            EXPECT_EQ(BlurResource(), first) << "made once";
        // Drawing the merge needs both the flag and the targets. With targets but no flag (step
        // three), or the flag but no targets (step seven), the frame falls back to the plain
        // layers.
        const bool blurred = DrawnAtRow1().find(kMergeTwice) != std::string::npos;
        EXPECT_EQ(blurred, step.enabled && step.targets);
    }
}

TEST_F(PlaneRenderManagerBlurTargets, TheTargetsLastUntilTheManagerEnds)
{
    m_Manager->SetBlurEnabled(true, true);
    // Turns the flag off but keeps the targets, so the release below has to come from the
    // manager's end and cannot depend on the flag still being on.
    m_Manager->SetBlurEnabled(false, false);
    ASSERT_NE(BlurResource(), nullptr);
    m_Manager.reset();
    EXPECT_EQ(BlurResource(), nullptr);
    EXPECT_EQ(VM::GetCachedTextureCount(), m_CachedTextures);
}

TEST_F(PlaneRenderManagerBlurTargets, SetupMakesTheTargetsWhenTheBlurIsWanted)
{
    // The fixture's manager goes first, so that a blur resource found in the loop can only belong
    // to the local manager.
    m_Manager.reset();
    for (const bool wanted : {false, true}) {
        SCOPED_TRACE(wanted ? "wanted" : "not wanted");
        PlaneRenderManager manager;
        // Before Setup the wish is recorded without being applied; Setup then acts on it. The flag
        // is read through a static call, so each round sets it explicitly instead of counting on a
        // fresh manager to start with it off.
        manager.SetBlurEnabled(wanted, false);
        manager.Setup();
        EXPECT_EQ(manager.AreBlurTargetsCreated(), wanted);
        EXPECT_EQ(BlurResource() != nullptr, wanted);
    }
}

// The blur captures the middle layers after "Background" and draws "RenderTargetMerge" once per pass
// before the last layers; no blur in the last row of either section or in the pantry from the front.
TEST_F(PlaneRenderManagerBlurTargets, TheMergeLayerDrawsTwiceWhereTheCartAllowsTheBlur)
{
    const std::string front = "Background ModelsMiddle MiddlePlane ModelsFront PantryWall_NewRender "
                              "PantryCurtain_NewRender SeatsFront_NewRender ";
    const std::string back = "Background ModelsMiddle PantryWall_NewRender PantryCurtain_NewRender ModelsEnd "
                             "SeatsEnd_NewRender ";
    // The two bubble layers swap places with the parity of the cart's row: rows 0, 2 and 4 draw
    // the first one first, rows 1, 3 and 5 the second. The kitchen and the pantry use the odd
    // order.
    const std::string evenBubbles = "RequestBubbles_1 RequestBubbles_2 ";
    const std::string oddBubbles = "RequestBubbles_2 RequestBubbles_1 ";
    // What follows the merge stays sharp. In the front section "MiddlePlane" is among the blurred
    // layers and "KitchenPlane" comes after them; in the back section "MiddlePlane" itself moves
    // behind the merge.
    const std::string frontEnd = "KitchenPlane Foreground";
    const std::string backEnd = "MiddlePlane Foreground";
    const struct
    {
        const char* name;
        // The waypoints passed in turn, with a visibility update at each. The pantry alone does
        // not settle the result: reached from row 2 it keeps the front layers without blur,
        // reached from row 3 the back layers with it.
        std::vector<size_t> path;
        std::string layers;
    } cases[] = {
        {"kitchen", {kKitchen}, front + oddBubbles + kMergeTwice + frontEnd},
        {"row 0", {kRow0}, front + evenBubbles + kMergeTwice + frontEnd},
        {"row 1", {kRow1}, front + oddBubbles + kMergeTwice + frontEnd},
        {"row 2, the last in front", {kRow2}, front + evenBubbles + frontEnd},
        {"pantry from the front", {kRow2, kPantry}, front + oddBubbles + frontEnd},
        {"pantry from the back", {kRow3, kPantry}, back + oddBubbles + kMergeTwice + backEnd},
        {"row 3", {kRow3}, back + oddBubbles + kMergeTwice + backEnd},
        {"row 4", {kRow4}, back + evenBubbles + kMergeTwice + backEnd},
        {"row 5, the last", {kRow5}, back + oddBubbles + backEnd},
    };
    m_Manager->SetBlurEnabled(true, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Frame(c.path, 20.0f);
        m_Drawn.Take();
        m_Manager->Render();
        EXPECT_EQ(m_Drawn.Take(), c.layers);
    }
}

// The probe takes a plain function without arguments as its source of rates, so each case hands
// its rate over through this global.
float g_ProbeRate = 0.0f;
float ProbeRate()
{
    return g_ProbeRate;
}

TEST_F(PlaneRenderManagerBlurTargets, TheProbesLowDecisionReleasesTheTargets)
{
    const struct
    {
        const char* name;
        float rate;
        bool kept;
    } cases[] = {{"29 frames per second", 29.0f, false}, {"30 frames per second", 30.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed in each round, because a low decision in the round before has turned the blur off
        // and released the targets.
        m_Manager->SetBlurEnabled(true, true);
        g_ProbeRate = c.rate;
        Skyhaul::GraphicsQualityProbe probe(m_Manager.get(), &ProbeRate);
        probe.Start();
        // 15 warm-up updates and 60 samples make 75, and the last of them decides. The rate is
        // constant, so the average equals it: 29 is below the threshold of 30 and drops the blur,
        // while exactly 30 keeps it.
        for (int32_t update = 0; update < Skyhaul::GraphicsQualityProbe::kWarmUpFrames +
                                              Skyhaul::GraphicsQualityProbe::kSampleCount;
             ++update)
            probe.Update();
        ASSERT_FALSE(probe.IsRunning());
        EXPECT_EQ(PlaneRenderManager::IsBlurEnabled(), c.kept);
        EXPECT_EQ(m_Manager->AreBlurTargetsCreated(), c.kept);
        EXPECT_EQ(BlurResource() != nullptr, c.kept);
    }
}

constexpr int kSide = 64;
// The blur's reach at 64 pixels: some six pixels to each side.
constexpr float kTapOffset = 0.025f;
// Enough for rounding between GL drivers, not for a missing, moved or unblurred square.
constexpr TestSupport::SGoldenTolerance kPictureTolerance{16, 0.02};

// A square of one colour as a sprite of its own texture, in a container of its own.
struct Patch
{
    // Each member points to the one above it: the sprite's image to the resource, the object to
    // the sprite, the container to the object. Members are destroyed in reverse order, so the
    // users go before what they use; keep the declarations in this order.
    std::unique_ptr<KettleCore::Render::ResourceTextureFromMemory> resource;
    std::unique_ptr<Orvane::Layout::CSpriteObject> sprite;
    std::unique_ptr<KettleCore::Render::IRenderObject> object;
    std::unique_ptr<KettleCore::Render::ContainerRenderObject> container;
};

// The cabin with the game's shaders on a screen of 64 x 64, in the front section: a red square in
// "MiddlePlane" and a yellow one in "ModelsMiddle", both under the blur, and a green bar in "Foreground"
// over it. The red square writes no depth and is blurred in full; the yellow one's material writes a
// near depth, which the depth-aware blur leaves sharp. Where nothing is drawn the blur shows the sky.
class PlaneRenderManagerBlurPictures : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Screen = std::make_unique<DrawingScreenTest::DrawingScreen>(kSide, kSide);
        ASSERT_TRUE(m_Screen->IsValid());
        // The matrices are static state shared by the tests. Marking them dirty makes the
        // recompute below work from this test's screen.
        KettleCore::Render::MatrixUpdater::SetDirty(true);
        KettleCore::Render::MatrixUpdater::RecomputeMatrices();
        // Each volume is mounted in front of the earlier ones, so the game's data ends up first
        // and the system data last.
        for (CVolumePkf_Ios* volume : {&m_System, &m_Shaders, &m_Game})
            Plinth::VirtualFileSystem::Mount(volume, Plinth::VirtualFileSystem::kMountFront);
        m_Context = std::make_unique<Orvane::CAppContext>();
        m_Assets = std::make_unique<Orvane::CAssetModule>("");
        m_Assets->SetContext(m_Context.get(), &m_Dispatcher);
        ASSERT_TRUE(m_Assets->Init());
        m_Registry = std::make_unique<KettleCore::Render::ShaderHelperRegistry>();
        // The shaders come through the resource manager, so this has to follow Init. It fills the
        // registry from which the next call takes the blurs to set their tap offset.
        Skyhaul::ManagementState::LoadCustomShaders(*m_Assets->GetResourceManager(), *m_Registry);
        Skyhaul::ManagementState::SetUpRenderTargetBlurs(*m_Registry, kTapOffset);
        m_RenderData = std::make_unique<KettleCore::Render::RenderDataManager>();
        m_Render = std::make_unique<Orvane::CRenderModule>();

        m_Manager = std::make_unique<PlaneRenderManager>();
        // Recorded without being applied, since Setup below makes the targets from the wish.
        m_Manager->SetBlurEnabled(true, false);
        m_Manager->Setup();
        ASSERT_TRUE(m_Manager->AreBlurTargetsCreated());
        // Patches can be added only now: their render instances are built into the manager's layer
        // nodes, which have to exist first.
        AddPatch("Red", {220, 40, 40, 255}, {24.0f, 24.0f}, {-0.3f, 0.25f}, PlaneRenderManager::kMiddlePlane);
        AddPatch("Yellow", {240, 220, 40, 255}, {20.0f, 20.0f}, {0.35f, -0.15f},
                 PlaneRenderManager::kModelsMiddle);
        AddPatch("Green", {40, 200, 60, 255}, {48.0f, 6.0f}, {0.0f, -0.7f}, PlaneRenderManager::kForeground);
    }
    void TearDown() override
    {
        // The layers hold the patches' instances.
        m_Manager.reset();
        m_Patches.clear();
        m_Render.reset();
        KettleCore::Render::DestroyRenderers();
        m_RenderData.reset();
        // GoogleTest runs TearDown even after a failed assertion in SetUp. With an invalid screen
        // neither the registry nor the asset module has been created, hence the checks before each
        // is used.
        if (m_Registry)
            m_Registry->Clear();
        m_Registry.reset();
        if (m_Assets)
            m_Assets->Shutdown();
        m_Assets.reset();
        m_Context.reset();
        for (CVolumePkf_Ios* volume : {&m_Game, &m_Shaders, &m_System})
            Plinth::VirtualFileSystem::Unmount(volume);
        // The screen goes last, so that the textures and renderers above are released while there
        // is still a GL context.
        m_Screen.reset();
    }

    void AddPatch(const char* name, const RGBA& colour, const Vector2& pixels, const Vector2& offset,
                  int32_t layer)
    {
        using namespace KettleCore::Render;
        auto patch = std::make_unique<Patch>();
        // A cleared 4 x 4 render target serves as the patch's texture, so no image file is needed.
        // One colour throughout means that stretching it to the patch's size changes nothing.
        VM::CTextureBase* texture = VM::AcquireRenderTarget(
            static_cast<uint32_t>(m_Assets->GetTextureGroup()), name, 4, 4, false, false);
        VM::SetRenderTarget(texture);
        Plinth::Render::SetClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1.0f);
        Plinth::Render::Clear(true, true, false, false);
        // Without this, later drawing would still go into the patch's texture instead of the
        // screen.
        VM::SetBackBufferTarget();
        patch->resource =
            std::make_unique<ResourceTextureFromMemory>(texture, m_Assets->GetResourceManager());
        patch->sprite = std::make_unique<Orvane::Layout::CSpriteObject>(nullptr);
        // Makes the sprite take its size from PixelSize below, so the picture's layout does not
        // depend on the 4 x 4 texture.
        patch->sprite->FindPropertyOf<bool>("UsePixelSize")->SetEffectiveStored(true);
        patch->sprite->FindPropertyOf<Vector2>("PixelSize")->SetEffectiveStored(pixels);
        patch->sprite->SetImageSource(new ImageFromMemory(patch->resource.get()));
        patch->sprite->Refresh();
        patch->object = std::make_unique<IRenderObject>(patch->sprite.get(), IRenderObject::Transform2D(),
                                                        Vector3{0.0f, 0.0f, 0.0f, 0.0f}, nullptr, 0u, false);
        patch->object->SetOffset(offset, true);
        patch->container = std::make_unique<ContainerRenderObject>();
        // The patch's own pointer keeps the ownership of the object; the container merely refers
        // to it.
        patch->container->AddObject(name, patch->object.get(), false);
        BuildRenderInstances(patch->container.get(), m_Manager->GetNode(layer));
        patch->container->ApplyProperties();
        patch->object->SetVisible(true, false);
        m_Patches.push_back(std::move(patch));
    }

    std::vector<uint8_t> DrawFrame()
    {
        // Cleared with GL directly, so that the engine's own clear colour, which the test compares
        // after the frame, is not touched here.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_Render->BeginScene();
        m_Manager->Render();
        // Sends the geometry still batched to GL; without it the rows read back could lack the
        // last sprites.
        sgFlush();
        return m_Screen->ReadRows();
    }

    std::unique_ptr<DrawingScreenTest::DrawingScreen> m_Screen;
    CVolumePkf_Ios m_System{SKYHAUL_TEST_RESOURCE_DIR "VFS/SystemData"};
    CVolumePkf_Ios m_Shaders{SKYHAUL_TEST_RESOURCE_DIR "VFS/Shader"};
    CVolumePkf_Ios m_Game{SKYHAUL_TEST_RESOURCE_DIR "VFS/Data-iOS"};
    Orvane::CEventDispatcher m_Dispatcher;
    std::unique_ptr<Orvane::CAppContext> m_Context;
    std::unique_ptr<Orvane::CAssetModule> m_Assets;
    std::unique_ptr<KettleCore::Render::ShaderHelperRegistry> m_Registry;
    std::unique_ptr<KettleCore::Render::RenderDataManager> m_RenderData;
    std::unique_ptr<Orvane::CRenderModule> m_Render;
    std::vector<std::unique_ptr<Patch>> m_Patches;
    std::unique_ptr<PlaneRenderManager> m_Manager;
};

TEST_F(PlaneRenderManagerBlurPictures, TheMiddleLayersAreBlurredAndTheForegroundIsNot)
{
    const struct
    {
        const char* name;
        bool blur;
        const char* golden;
    } cases[] = {{"blur", true, "plane_blur_on.png"}, {"no blur", false, "plane_blur_off.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Applied in both rounds: the first keeps the targets SetUp made, the second releases them
        // and draws the same patches straight to the screen.
        m_Manager->SetBlurEnabled(c.blur, true);
        // The blur clears its targets to the sky; the program's own clear colour stays as it was.
        Plinth::Render::SetClearColor(0.25f, 0.5f, 0.75f, 1.0f);
        const std::vector<uint8_t> frame = DrawFrame();
        const float* clear = Plinth::Render::GetClearColor();
        // These four values are exact in binary floating point, so comparing them for equality is
        // sound.
        EXPECT_EQ((std::vector<float>{clear[0], clear[1], clear[2], clear[3]}),
                  (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
        TestSupport::ExpectLikeGoldenImage(
            frame, kSide, kSide, std::string(SKYHAUL_TEST_DATA "render/") + c.golden, kPictureTolerance);
    }
    // Stands after the loop so that both pictures are written, and reports a skip because a run
    // that writes its own references has compared nothing.
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote the golden images";
}
}
}
