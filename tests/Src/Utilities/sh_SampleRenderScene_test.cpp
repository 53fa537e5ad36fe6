// The management state's sample of render objects, from the game's data volume as the build packs it:
// its batches follow the layout's links, it draws like its golden images on Mesa, and its objects and
// node come apart safely in either order. SKYHAUL_UPDATE_GOLDEN=1 writes the images afresh instead of
// comparing (check them by eye before committing them).
#include "Src/Utilities/sh_SampleRenderScene.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_EffectRenderObject.h"
#include "Core/Render/RenderObject/sh_ObjModel.h"
#include "Core/Render/RenderObject/sh_RenderObjectHelper.h"
#include "Core/Render/RenderObject/sh_SoundRenderObject.h"
#include "Core/Render/RenderObject/sh_SpineRenderObject.h"
#include "Core/Render/Renderer/sh_ObjectRenderer.h"
#include "Core/Render/Shader/sh_ShaderHelperRegistry.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Render/sh_RenderDataManager.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Core/Utilities/Text/sh_PhraseText.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScriptManager.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/DrawingScreen.h"
#include "Plinth/Language.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Plinth/SimpleGeometry.h"
#include "Src/Utilities/sh_ManagementState.h"
#include "support/GoldenImage.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace KettleCore::Render;
namespace VFS = Plinth::VirtualFileSystem;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
// Enough for rounding between GL drivers, not for a missing or moved object.
constexpr TestSupport::SGoldenTolerance kTolerance{24, 0.02};

class SampleRenderSceneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Screen = std::make_unique<DrawingScreenTest::DrawingScreen>(kWidth, kHeight);
        ASSERT_TRUE(m_Screen->IsValid());
        // For this screen, whatever an earlier test of the process computed them for.
        MatrixUpdater::SetDirty(true);
        MatrixUpdater::RecomputeMatrices();
        VFS::Mount(&m_System, VFS::kMountFront);
        VFS::Mount(&m_Shaders, VFS::kMountFront);
        VFS::Mount(&m_Game, VFS::kMountFront);
        // After the screen, whose size the context reads and the text objects lay out for.
        m_Context = std::make_unique<Orvane::CAppContext>();
        // It follows the language, which the dictionaries load by.
        m_Dispatcher.AddHandler(m_Context.get(), true);
        m_Assets = std::make_unique<Orvane::CAssetModule>("");
        m_Assets->SetContext(m_Context.get(), &m_Dispatcher);
        ASSERT_TRUE(m_Assets->Init());
        m_Resources = m_Assets->GetResourceManager();
        m_Registry = std::make_unique<ShaderHelperRegistry>();
        Skyhaul::ManagementState::LoadCustomShaders(*m_Resources, *m_Registry);
        m_Resources->LoadDescriptors(Skyhaul::ManagementState::kSyncResourceList,
                                     Skyhaul::ManagementState::kSyncResourceGroup);
        m_Resources->RequestGroup(Skyhaul::ManagementState::kSyncResourceGroup, true, false);
        m_Resources->LoadSyncRequested();
        m_RenderData = std::make_unique<RenderDataManager>();
        // Made as the render module makes it: the engine's default camera.
        m_Render = std::make_unique<Orvane::CRenderModule>();
    }
    void TearDown() override
    {
        if (m_Scripts) {
            m_Scripts.reset();
            Orvane::LuaState::SetCurrent(nullptr);
        }
        m_Render.reset();
        DestroyRenderers();
        m_RenderData.reset();
        if (m_Registry)
            m_Registry->Clear();
        m_Registry.reset();
        if (m_Assets)
            m_Assets->Shutdown();
        m_Assets.reset();
        m_Dispatcher.RemoveHandler(m_Context.get());
        m_Context.reset();
        VFS::Unmount(&m_Game);
        VFS::Unmount(&m_Shaders);
        VFS::Unmount(&m_System);
        m_Screen.reset();
    }

    // The script environment the game context gives the sample script.
    void StartScripts()
    {
        m_Scripts = std::make_unique<Orvane::CScriptModule>();
        m_Scripts->GetScriptManager()->SetGlobal("RenderObjectHelper", &m_Helper);
    }

    std::unique_ptr<Skyhaul::SampleRenderScene> Create()
    {
        return Skyhaul::SampleRenderScene::Create(*m_Resources, Skyhaul::ManagementState::kSyncResourceGroup);
    }

    // A frame of the render module's scene; RGBA rows, top row first.
    std::vector<uint8_t> DrawFrame()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // As the application does when it enters a state.
        m_Render->GetSceneManager()->EnsureNodeSlots();
        m_Render->BeginScene();
        m_Render->RenderScene();
        sgFlush();
        return m_Screen->ReadRows();
    }

    Orvane::Layout::CLayout2D* SampleLayout() const
    {
        auto* resource =
            m_Resources->GetResource<Orvane::CResourceLayout2D>(Skyhaul::SampleRenderScene::kLayoutName);
        return resource ? resource->GetLayout() : nullptr;
    }

    std::unique_ptr<DrawingScreenTest::DrawingScreen> m_Screen;
    CVolumePkf_Ios m_System{SKYHAUL_TEST_RESOURCE_DIR "VFS/SystemData"};
    CVolumePkf_Ios m_Shaders{SKYHAUL_TEST_RESOURCE_DIR "VFS/Shader"};
    CVolumePkf_Ios m_Game{SKYHAUL_TEST_RESOURCE_DIR "VFS/Data-iOS"};
    Orvane::CEventDispatcher m_Dispatcher;
    std::unique_ptr<Orvane::CAppContext> m_Context;
    std::unique_ptr<Orvane::CAssetModule> m_Assets;
    Orvane::CResourceManager* m_Resources = nullptr;
    std::unique_ptr<ShaderHelperRegistry> m_Registry;
    std::unique_ptr<RenderDataManager> m_RenderData;
    std::unique_ptr<Orvane::CRenderModule> m_Render;
    RenderObjectHelper m_Helper;
    std::unique_ptr<Orvane::CScriptModule> m_Scripts;
};

// The name of the layout object of the batch's first object, or of its kind when it has none.
std::string FirstName(const RenderBatch& batch)
{
    const IRenderObject* first = batch.GetFirstObject();
    if (!first)
        return "(none)";
    if (const Orvane::Layout::IObject* object = first->GetLayoutObject())
        return object->GetName();
    return "kind " + std::to_string(first->GetTypeID());
}

TEST_F(SampleRenderSceneTest, LinkedSpritesShareABatchAndEveryDrawnKindHasOne)
{
    const std::unique_ptr<Skyhaul::SampleRenderScene> scene = Create();
    ASSERT_NE(scene, nullptr);
    std::vector<std::string> batches;
    for (uint32_t i = 0; i < scene->GetNode()->GetBatchCount(); ++i) {
        const RenderBatch& batch = *scene->GetNode()->GetBatch(i);
        batches.push_back(FirstName(batch) + " x" + std::to_string(batch.GetInstances().size()) +
                          (batch.GetRenderData() ? "" : " (no render data)"));
    }
    // The dummy and the crate of their own stand apart, and so does each object of a kind drawn by
    // itself: the text, the effect and the skeleton, which keeps its mesh on the object. The model
    // comes after the layout's objects.
    const std::vector<std::string> expected = {"Tile1 x5",
                                               "Crate1 x3",
                                               "Badge x1",
                                               "Marker x1 (no render data)",
                                               "Caption x1 (no render data)",
                                               "Sparks x1 (no render data)",
                                               "Pilot x1 (no render data)",
                                               "kind 16 x1"};
    EXPECT_EQ(batches, expected);
    // The bounds come from the model's file: a cube of side 0.6.
    const Vector4 size = scene->GetModel()->GetSize();
    EXPECT_FLOAT_EQ(size.x, 0.6f);
    EXPECT_FLOAT_EQ(size.y, 0.6f);
    EXPECT_FLOAT_EQ(size.z, 0.6f);
}

TEST_F(SampleRenderSceneTest, DrawsLikeItsGoldenImages)
{
    const std::unique_ptr<Skyhaul::SampleRenderScene> scene = Create();
    ASSERT_NE(scene, nullptr);
    scene->AddToScene(m_Render->GetSceneManager()->GetDebugInfoLayerName().CStr());
    const std::vector<uint8_t> frame = DrawFrame();
    // The corners where the sample stands: the linked tiles, the embedded crates, the marker and the
    // lone crate, the model; and the sheared caption and the skeleton in its first pose. The sparks
    // have not started yet.
    const struct
    {
        const char* file;
        int x, y, width, height;
    } crops[] = {
        {"top_left", 0, 0, 96, 32},         {"top_right", 224, 0, 96, 32}, {"bottom_left", 0, 148, 64, 32},
        {"bottom_right", 248, 128, 72, 52}, {"caption", 124, 0, 92, 26},   {"skeleton", 198, 152, 34, 28},
    };
    for (const auto& crop : crops) {
        SCOPED_TRACE(crop.file);
        std::vector<uint8_t> pixels;
        for (int y = crop.y; y < crop.y + crop.height; ++y) {
            const auto row = frame.begin() + (ptrdiff_t(y) * kWidth + crop.x) * 4;
            pixels.insert(pixels.end(), row, row + ptrdiff_t(crop.width) * 4);
        }
        TestSupport::ExpectLikeGoldenImage(
            pixels, crop.width, crop.height,
            std::string(SKYHAUL_TEST_DATA "render/sample_") + crop.file + ".png", kTolerance);
    }
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote the golden images";
}

// The sample script, run over the real layout: it casts the chime, the sparks and the skeleton to play
// them, sways the caption within its shear, keeps the sparks at one distance from where they started
// and fades the skeleton. A failing script would be dropped after its first frame.
TEST_F(SampleRenderSceneTest, ScriptPlaysMovesAndFadesTheSample)
{
    StartScripts();
    const std::unique_ptr<Skyhaul::SampleRenderScene> scene = Create();
    ASSERT_NE(scene, nullptr);
    ContainerRenderObject* objects = scene->GetLayoutObjects();
    IRenderObject* caption = objects->FindObject("root/Caption");
    IRenderObject* sparks = objects->FindObject("root/Sparks");
    IRenderObject* pilot = objects->FindObject("root/Pilot");
    ASSERT_TRUE(caption && sparks && pilot);
    EXPECT_NE(dynamic_cast<SoundRenderObject*>(objects->FindObject("root/Chime")), nullptr);
    const Vector2 centre = sparks->GetOffset();
    ASSERT_TRUE(scene->LoadScript());
    float previousAngle = caption->GetAngle();
    float previousRadius = -1.0f;
    for (const float dt : {0.5f, 0.7f}) {
        scene->Update(dt);
        EXPECT_NE(caption->GetAngle(), previousAngle);
        EXPECT_LE(std::fabs(caption->GetAngle()), 0.3f);
        previousAngle = caption->GetAngle();
        const Vector2 offset = sparks->GetOffset();
        const float radius = std::hypot(offset.x - centre.x, offset.y - centre.y);
        EXPECT_GT(radius, 0.0f);
        if (previousRadius >= 0.0f)
            EXPECT_NEAR(radius, previousRadius, 1e-4f);
        previousRadius = radius;
    }
    auto* effect = dynamic_cast<EffectRenderObject*>(sparks);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->EmitterIsActive());
    auto* skeleton = dynamic_cast<SpineRenderObject*>(pilot);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_TRUE(skeleton->AnimationIsPlaying());
    EXPECT_LT(pilot->GetAlphaF(), 1.0f);
    EXPECT_GE(pilot->GetAlphaF(), 0.35f);
}

// The management screen's phrases, from the game's main dictionary in each language the game offers:
// the count takes its grouped digits as a text, the level a number.
TEST_F(SampleRenderSceneTest, TheMainDictionaryTakesATextAndANumberInEveryOfferedLanguage)
{
    using KettleCore::Utilities::PhraseText;
    using KettleCore::Utilities::TextHelper;
    const struct
    {
        int32_t language;
        const char* flown;
        const char* level;
    } cases[] = {
        {Plinth::Language::LANG_US, "Passengers flown: 1,284,503", "Galley level 3"},
        {Plinth::Language::LANG_UK, "Passengers flown: 1,284,503", "Galley level 3"},
        {Plinth::Language::LANG_DE, "Bef\xC3\xB6rderte Flugg\xC3\xA4ste: 1 284 503",
         "Bordk\xC3\xBC"
         "che Stufe 3"},
        {Plinth::Language::LANG_FR, "Passagers transport\xC3\xA9s : 1 284 503", "Office niveau 3"},
    };
    const int32_t before = Plinth::Language::GetCurrent();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flown);
        Plinth::Language::SetCurrent(c.language);
        m_Dispatcher.SendEvent(Orvane::CEvent(Orvane::EventLanguageChanged));
        PhraseText flown(TextHelper::GetDictionary(TextHelper::kMainDictionary), "MANAGEMENT_FLOWN");
        PhraseText level(TextHelper::GetDictionary(TextHelper::kMainDictionary), "MANAGEMENT_LEVEL");
        flown.SetString(TextHelper::GetNumberPlacementText(1284503).c_str());
        level.SetInt(3);
        EXPECT_STREQ(flown.GetText(), c.flown);
        EXPECT_STREQ(level.GetText(), c.level);
        EXPECT_GT(TextHelper::GetPhraseText("MANAGEMENT_MEALS", 0).GetLength(), 0u);
    }
    Plinth::Language::SetCurrent(before);
    m_Dispatcher.SendEvent(Orvane::CEvent(Orvane::EventLanguageChanged));
}

// Batches delete their instances without their owners: the node goes first, or its batches let go of
// the objects before the objects go.
TEST_F(SampleRenderSceneTest, ObjectsAndNodeComeApartInEitherOrder)
{
    Orvane::Layout::CLayout2D* layout = SampleLayout();
    ASSERT_NE(layout, nullptr);
    for (const bool nodeFirst : {true, false}) {
        SCOPED_TRACE(nodeFirst ? "node first" : "batches reset first");
        auto objects = std::make_unique<ContainerRenderObject>(layout, Orvane::Layout::Transform2D(),
                                                               Vector3{0.0f, 0.0f, 0.0f, 0.0f},
                                                               MatrixUpdater::GetIdentityMatrix(), 0u, false);
        objects->ApplyProperties();
        auto node = std::make_unique<RenderDataNode>("Sample");
        BuildRenderInstances(objects.get(), node.get());
        ASSERT_GT(node->GetBatchCount(), 0u);
        node->Render();
        if (nodeFirst) {
            node.reset();
            objects.reset();
        } else {
            for (uint32_t i = 0; i < node->GetBatchCount(); ++i)
                node->GetBatch(i)->Reset();
            objects.reset();
            node->Render();
            node.reset();
        }
    }
}
}
