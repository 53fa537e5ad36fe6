// The plane render manager on Mesa. A frame of a small cabin (six rows, three in front of the pantry and
// three behind it; containers of small sprite layouts in the background, middle, kitchen, pantry and
// foreground layers, a seat row per cabin row, request bubbles by row parity, a few OBJ instances in the
// model layers) drawn by the scene manager through "PlaneRenderNode", against the scene manager drawing
// the same layers one after another in the same order, without the manager's section logic; the same
// frames with the blur on against the same baseline, unblurred, show what the blur costs. And 64
// consecutive instances of one OBJ model added with AddObjModelRenderer, which share one render
// instance, against the same instances in a render instance each over the same render data. Each side
// ends with glFinish, on a 128 x 128 GL ES context on SDL's offscreen driver; the two alternate in every
// iteration. Before timing, both sides of each pair must leave the same pixels, and not only the clear
// colour; a blurred frame must differ from its baseline's and still show every pixel that one draws on.
// Prints the time of the measured side against its baseline.
#include "Alternate.h"
#include "GLStage.h"
#include "RatioReporter.h"

#include "Core/Camera/sh_CameraManager.h"
#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_ObjModel.h"
#include "Core/Render/Renderer/sh_ObjectRenderer.h"
#include "Core/Render/Shader/sh_ShaderHelperBasic.h"
#include "Core/Render/Shader/sh_ShaderHelperRegistry.h"
#include "Core/Render/Shader/sh_ShaderHelperRenderTarget.h"
#include "Core/Render/Shader/sh_ShaderInterfaceGaussianBlur.h"
#include "Core/Render/Shader/sh_ShaderInterfaces.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Render/sh_RenderDataManager.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Render/ovSceneMaterial.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/Shader/ovResourceShader.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/ViewCamera.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_Waypoint.h"
#include "Src/Flight/sh_WaypointSet.h"
#include "Src/Render/sh_PlaneRenderManager.h"
#include "Src/Utilities/sh_ManagementState.h"
#include "support/BmpFile.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Bench::GLStage;
using KettleCore::Render::ObjModel;
using KettleCore::Render::RenderBatch;
using KettleCore::Render::RenderDataNode;
using Skyhaul::PlaneRenderManager;
namespace fs = std::filesystem;

// The surface is square, so Pixels reads back 128 * 128 * 4 = 65536 bytes a frame.
constexpr int kScreen = 128;
constexpr int kRows = 6;
// Rows below this number get the front seat layer and the waypoints before the pantry; the others
// get the end seat layer and the waypoints after it. The manager is told the same number in
// BuildCabin, so its section split and the placements here must change together.
constexpr int kFrontRows = 3;
// BuildModels sets the instances out eight to a row, and kModelsBenchmark spells the number out in
// its name, so a change here touches both.
constexpr int kInstances = 64;
constexpr float kViewZ = 20.0f;
constexpr const char* kCupTexture = "Texture:Cup";
constexpr const char* kSimple = "Shader:Shaders.Simple";
constexpr const char* kModelShader = "Shader:Shaders.Instanced.Model";
constexpr const char* kBlurShaders[] = {"Shader:Shaders.RTBlur.RTBlur_H", "Shader:Shaders.RTBlur.RTBlur_V"};
// WriteFiles writes this list with forward slashes, and LoadResources asks for it by this path;
// the two have to name the same file.
constexpr const char* kListPath = "Root\\Config\\CustomShaders_iOS.res";
constexpr const char* kModelFile = "Root\\Models\\Cup.obj";
constexpr const char* kModelsBenchmark = "ModelInstances/64";

// A cube of half size 1 with texture coordinates.
constexpr const char* kCube = "o Cup\n"
                              "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\n"
                              "v -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
                              "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                              "f 3/3 2/2 1/1\nf 1/1 4/4 3/3\nf 8/3 5/2 6/1\nf 6/1 7/4 8/3\n"
                              "f 4/3 1/2 5/1\nf 5/1 8/4 4/3\nf 7/3 6/2 2/1\nf 2/1 3/4 7/3\n"
                              "f 7/3 3/2 4/1\nf 4/1 8/4 7/3\nf 2/3 6/2 5/1\nf 5/1 1/4 2/3\n";

// Waypoint indices: the galley, rows 0-2, the pantry, rows 3-5.
enum Stop : size_t
{
    // The values index the waypoint set in the order BuildCabin fills it: the galley takes 0, so
    // row r in front of the pantry is at r + 1 (row 1 at 2), and row r behind it is at r + 2 (row
    // 4 at 6). A waypoint added in between shifts all that follow.
    kKitchen = 0,
    kRow1 = 2,
    kPantry = 4,
    kRow4 = 6,
};

// A frame of the cabin with the cart at a stop. layers is the order in which the manager draws the
// cart's section, which the baseline scene draws as it stands. extra switches what the case adds to
// the plane's frame on before it is timed and off after (null for nothing); such a frame must differ
// from the baseline's and still show every pixel the baseline draws on.
struct FrameCase
{
    // Serves as the benchmark's registered name and as the key by which main looks its results up,
    // so it must be unique among the cases.
    const char* name;
    Stop cart;
    std::vector<int32_t> layers;
    void (*extra)(PlaneRenderManager& manager, bool on);
};

// The list is built on the first call and lives until the program ends, so Start's checks and
// main's registration and printing go over the same cases in the same order.
const std::vector<FrameCase>& FrameCases()
{
    using M = PlaneRenderManager;
    // The cart stands at row 1 here, an odd row, and the odd rows' bubbles (kRequestBubbles2) come
    // before the even ones; in the back list the cart is at row 4 and the even rows' bubbles come
    // first. In an unblurred case Compare demands equal pixels, so a swap of two overlapping
    // layers in this list can fail the start.
    static const std::vector<int32_t> front = {
        M::kBackground,          M::kModelsMiddle,           M::kMiddlePlane,         M::kModelsFront,
        M::kPantryWallNewRender, M::kPantryCurtainNewRender, M::kSeatsFrontNewRender, M::kRequestBubbles2,
        M::kRequestBubbles1,     M::kKitchenPlane,           M::kForeground};
    static const std::vector<int32_t> back = {
        M::kBackground,  M::kModelsMiddle,      M::kPantryWallNewRender, M::kPantryCurtainNewRender,
        M::kModelsEnd,   M::kSeatsEndNewRender, M::kRequestBubbles1,     M::kRequestBubbles2,
        M::kMiddlePlane, M::kForeground};
    // Against the same layers unblurred, so that the ratio is what the blur costs.
    const auto blur = [](PlaneRenderManager& m, bool on) { m.SetBlurEnabled(on, true); };
    // A blurred case has the same stop and layer list as the plain one before it, so the two
    // differ in the extra switch alone.
    static const std::vector<FrameCase> cases = {
        {"Frame/front", kRow1, front, nullptr},
        {"Frame/front/blur", kRow1, front, blur},
        {"Frame/back", kRow4, back, nullptr},
        {"Frame/back/blur", kRow4, back, blur},
    };
    return cases;
}

// The cabin's layouts, each of sprites of a texture of its own, so that the pixels show the layers'
// order; level is the texture's grey.
struct LayoutFile
{
    const char* name;
    int sprites;
    // Fills all four bytes of each bitmap pixel, the fourth included. The values differ between
    // the layouts, and none equals 51, the blue of the clear colour that Covered looks for.
    char level;
};

constexpr LayoutFile kLayouts[] = {
    {"Cabin", 4, '\x20'}, {"Wall", 3, '\x50'},        {"Galley", 3, '\x70'},     {"Curtain", 2, '\x90'},
    {"Seats", 6, '\xb0'}, {"BubblesEven", 3, '\xd0'}, {"BubblesOdd", 3, '\xf0'},
};

// The layouts' image sources and LoadResources both take the name from here, so a sprite asks for
// exactly the name its texture was added under.
std::string TextureName(const char* name)
{
    return std::string("Texture:") + name;
}

// Builds the layout's XML with the sprites in a line along x. With a spacing of 0.3 and a size of
// 0.25, sprite 2 gets the offset "0.600000;0" and a gap of 0.05 is left between neighbours.
std::string Sprites(const LayoutFile& file, float spacing)
{
    const std::string image = "<ImageSource Type=\"FromTexture\"><Properties><Asset Type=\"Asset\">" +
                              TextureName(file.name) + "</Asset></Properties></ImageSource>";
    const int count = file.sprites;
    std::string objects;
    for (int i = 0; i < count; ++i)
        objects += "<Object Type=\"Sprite2D\" Name=\"S" + std::to_string(i) +
                   "\"><Properties><Offset Type=\"Vector2\">" + std::to_string(spacing * float(i)) +
                   ";0</Offset><Size Type=\"Vector2\">0.25;0.25</Size></Properties>" + image + "</Object>";
    return "<Layout><Version>1.8</Version><Objects>" + objects + "</Objects></Layout>";
}

// A container of a layout resource in a layer, at (x, y), following a plane-part matrix.
struct Placement
{
    // An index for the manager's GetNode; BuildCabin makes that node active before it builds the
    // container's render instances.
    int32_t layer;
    const char* resource;
    float x;
    float y;
    int32_t matrix;
};

// Owns everything both sides draw with. Start must succeed before any Draw method is called, and
// DrawLayers also needs a case opened with StartFrameCase, which creates its scene. The measured
// and baseline frames share the manager's nodes, so a change to a node shows in both.
struct Stage
{
    // The steps depend on one another: the GL stage provides the folder the files go to, the files
    // must exist before the resources load, and the cabin and models use those resources. The
    // first failure stops the setup and leaves its reason in error.
    bool Start(std::string& error)
    {
        if (!gl.Start(kScreen, "plane_render_bench", error))
            return false;
        if (!WriteFiles() || !assets.Init()) {
            error = "the resource system did not start";
            return false;
        }
        resources = assets.GetResourceManager();
        resources->SetRootPath("Root\\");
        if (!LoadResources(error) || !BuildCabin(error) || !BuildModels(error))
            return false;
        // The frame checks run before CheckModels because StartFrameCase is where the camera is
        // placed, and the model draws rely on that placement.
        for (const FrameCase& c : FrameCases())
            if (!CheckFrame(c, error))
                return false;
        return CheckModels(error);
    }

    // The resets follow use, not declaration order: scenes go before the manager whose nodes they
    // hold, batches and nodes before the instances they refer to, and everything before the
    // resource system shuts down. Left to the implicit member destruction, these objects would
    // still exist when Shutdown runs. After a start that failed early the pointers are null and
    // the lists empty, so those resets do nothing.
    ~Stage()
    {
        planeScene.reset();
        // These are plain pointers to batches that were added to the separate node, so they are
        // used here while that node still exists.
        for (RenderBatch* batch : separateBatches)
            batch->Reset();
        separate.reset();
        separateInstances.clear();
        manager.reset();
        cupPrototype.reset();
        KettleCore::Render::DestroyRenderers();
        cameras.reset();
        // The current camera is a pointer to a member of this stage and must not outlive it.
        CViewCamera::SetCurrent(nullptr);
        renderData.reset();
        registry.reset();
        assets.Shutdown();
    }

    // Writes a small resource tree under the stage's folder: shader sources read from the shader
    // directory at run time, their configs, the shader list, bitmaps, the model and the layouts.
    // The file names must match those LoadResources and BuildCabin ask for.
    bool WriteFiles()
    {
        const fs::path& dir = gl.GetFolder();
        const fs::path shaders = fs::path(SKYHAUL_BENCH_SHADER_DIR);
        GLStage::WriteFile(dir / "Root/Shaders/Sprite.vert", GLStage::ReadFile(shaders / "Game/Sprite.vert"));
        GLStage::WriteFile(dir / "Root/Shaders/Tinted.frag", GLStage::ReadFile(shaders / "Game/Tinted.frag"));
        GLStage::WriteFile(dir / "Root/Shaders/Model.vert",
                           GLStage::ReadFile(shaders / "Instanced/Model.vert"));
        // Both shader folders have a Tinted.frag, and both land in the one Shaders folder here;
        // without the new name this one would overwrite the sprites' shader.
        GLStage::WriteFile(dir / "Root/Shaders/ModelTinted.frag",
                           GLStage::ReadFile(shaders / "Instanced/Tinted.frag"));
        // S0 to S3 are the file names in the shaderFiles table of LoadResources, which ties each
        // to its resource name. The last argument selects the shader interface by its class name.
        GLStage::WriteFile(dir / "Root/Shaders/S0.shcfg",
                           ShaderConfig("Sprite.vert", "Tinted.frag", "Simple"));
        GLStage::WriteFile(dir / "Root/Shaders/S1.shcfg",
                           ShaderConfig("Model.vert", "ModelTinted.frag", "ModelInstanced"));
        for (const char* file : {"RTBlur.vert", "RTBlur_H.frag", "RTBlur_V.frag"})
            GLStage::WriteFile(dir / "Root/Shaders" / file, GLStage::ReadFile(shaders / "RTBlur" / file));
        GLStage::WriteFile(dir / "Root/Shaders/S2.shcfg",
                           ShaderConfig("RTBlur.vert", "RTBlur_H.frag", "GaussianBlur"));
        GLStage::WriteFile(dir / "Root/Shaders/S3.shcfg",
                           ShaderConfig("RTBlur.vert", "RTBlur_V.frag", "GaussianBlur"));
        std::string list;
        // Lists the same four names that LoadResources registers.
        for (const char* name : {kSimple, kModelShader, kBlurShaders[0], kBlurShaders[1]})
            list += std::string("    <Shader Name=\"") + name + "\" FileName=\"x\"/>\n";
        GLStage::WriteFile(dir / "Root/Config/CustomShaders_iOS.res",
                           "<Resources>\n  <Directory Path=\"Shaders\\\" ExplicitDir=\"True\">\n" + list +
                               "  </Directory>\n</Resources>\n");
        TestSupport::SBmpFields bmp;
        bmp.width = 16;
        bmp.height = 16;
        bmp.bitsPerPixel = 32;
        // 16 x 16 pixels of four bytes make 1024 bytes, all set to a mid grey for the cup.
        bmp.rows.assign(16 * 16 * 4, '\x7f');
        GLStage::WriteFile(dir / "Root/Cup.bmp", TestSupport::BmpFile(bmp));
        GLStage::WriteFile(dir / "Root/Models/Cup.obj", kCube);
        // Each layout yields two files of the same base name: a bitmap in its own grey and the
        // sprites that show it.
        for (const LayoutFile& file : kLayouts) {
            bmp.rows.assign(16 * 16 * 4, file.level);
            GLStage::WriteFile(dir / ("Root/" + std::string(file.name) + ".bmp"), TestSupport::BmpFile(bmp));
            GLStage::WriteFile(dir / ("Root/" + std::string(file.name) + ".2dl"), Sprites(file, 0.3f));
        }
        // Comes last, when the whole tree is on disk.
        gl.MountFolder();
        return true;
    }

    static std::string ShaderConfig(const char* vertex, const char* pixel, const char* interface)
    {
        return std::string("<Shader><CompiledShader Path=\"x.bin\"/><VertexShader Path=\"") + vertex +
               "\"/><PixelShader Path=\"" + pixel + "\"/><ShaderInterface ClassName=\"" + interface +
               "\"/></Shader>";
    }

    // Textures are added first, since the layouts refer to them by name, then the shaders, then
    // the layouts. Each resource is added to the manager under its full name and then loaded in
    // two steps, Load and FinishLoad.
    bool LoadResources(std::string& error)
    {
        auto* textureLoader = static_cast<Orvane::CResourceTexture::CLoader*>(
            resources->FindLoader(Orvane::CResourceTexture::kKindName));
        Orvane::CResourceTexture::CParams textureParams;
        textureParams.format = Orvane::CResourceTexture::FormatBmp;
        // The cup's texture plus one for each entry of kLayouts, as pairs of resource name and
        // file name without extension.
        std::vector<std::pair<std::string, std::string>> textures = {{kCupTexture, "Cup"}};
        for (const LayoutFile& file : kLayouts)
            textures.emplace_back(TextureName(file.name), file.name);
        for (const auto& [name, file] : textures) {
            Orvane::CResourceBase* texture = textureLoader->Create(name.c_str(), file.c_str(), textureParams);
            resources->AddResource(name.c_str(), texture);
            texture->Load();
            texture->FinishLoad();
        }

        auto* shaderLoader = static_cast<Orvane::CResourceShader::CLoader*>(
            resources->FindLoader(Orvane::CResourceShader::kKindName));
        // The configs name interfaces such as "Simple" and "GaussianBlur", so the classes are
        // registered before any shader is parsed.
        KettleCore::Render::RegisterShaderInterfaces(*shaderLoader);
        std::vector<Orvane::CResourceShader*> shaders;
        const struct
        {
            const char* name;
            const char* file;
            bool renderTarget;
        } shaderFiles[] = {
            {kSimple, "S0", false},
            {kModelShader, "S1", false},
            {kBlurShaders[0], "S2", true},
            {kBlurShaders[1], "S3", true},
        };
        for (const auto& [name, file, renderTarget] : shaderFiles) {
            auto* shader =
                static_cast<Orvane::CResourceShader*>(shaderLoader->ParseParams(name, file, nullptr, false));
            resources->AddResource(name, shader);
            // The two blur shaders get the render target helper, the others the basic one. The
            // name is the one the resource was added under.
            registry->Register(name, renderTarget ? new KettleCore::Render::ShaderHelperRenderTarget()
                                                  : new KettleCore::Render::ShaderHelperBasic());
            shaders.push_back(shader);
        }
        // Runs between two loops over the shaders: all four have to be registered and added by
        // now, and none is loaded yet. Merging the loops would break that order.
        registry->LoadCustomShaders(kListPath, *resources);
        for (Orvane::CResourceShader* shader : shaders) {
            // A shader that fails to load ends the setup here, before FinishLoad is called on it.
            if (!shader->Load()) {
                error = "a shader did not load";
                return false;
            }
            shader->FinishLoad();
        }
        // The tap offset of a new save.
        Skyhaul::ManagementState::SetUpRenderTargetBlurs(
            *registry, KettleCore::Render::ShaderInterfaceGaussianBlur::kDefaultTapOffset);

        auto* layoutLoader =
            static_cast<Orvane::CResourceLayout2D::CLoader*>(resources->FindLoader("Layout2D"));
        for (const LayoutFile& file : kLayouts) {
            // The prefix and name form the key that the placements in BuildCabin use, for example
            // "Layout2D:Seats".
            const std::string full = std::string("Layout2D:") + file.name;
            Orvane::CResourceLayout2D::CParams params;
            Orvane::CResourceBase* layout = layoutLoader->Create(full.c_str(), file.name, params);
            resources->AddResource(full.c_str(), layout);
            layout->Load();
            layout->FinishLoad();
        }
        return true;
    }

    // The cabin as the flight scripts lay it out, and the cart's waypoints along it.
    bool BuildCabin(std::string& error)
    {
        CViewCamera::SetCurrent(&camera);
        cameras = std::make_unique<KettleCore::Camera::CameraManager>();
        cameras->SwitchToDefaultCamera();
        const auto at = [](float z) { return Vector3{0.0f, 0.0f, z, 0.0f}; };
        // The order of these calls defines the Stop values. The z values go down by one from stop
        // to stop: 10 for the galley, then 9, 8 and 7 for rows 0 to 2.
        waypoints.AddBack(Skyhaul::CreateKitchenWaypoint(at(10.0f)));
        for (int32_t row = 0; row < kFrontRows; ++row)
            waypoints.AddBack(Skyhaul::CreateCabinWaypoint(at(9.0f - float(row)), row, 9.0f - float(row)));
        waypoints.AddBack(Skyhaul::CreatePantryWaypoint(at(6.0f), "Pantry"));
        // Counts from 8 instead of 9 because the pantry has taken z 6: rows 3 to 5 stand at 5, 4
        // and 3.
        for (int32_t row = kFrontRows; row < kRows; ++row)
            waypoints.AddBack(Skyhaul::CreateCabinWaypoint(at(8.0f - float(row)), row, 8.0f - float(row)));
        // The cart is given the address of the set, which is declared before it and is therefore
        // destroyed after it.
        cart.SetupWaypoints(&waypoints, Skyhaul::Cart::RowOffsets{});

        manager = std::make_unique<PlaneRenderManager>();
        manager->Setup();
        manager->SetCameraManager(cameras.get());
        manager->SetCart(&cart);
        // The nodes have to exist before the loops below ask for them by layer.
        manager->CreateRowNodes(kRows);
        manager->SetFrontRowCount(kFrontRows);

        using M = PlaneRenderManager;
        std::vector<Placement> placements = {
            {M::kBackground, "Layout2D:Cabin", -0.8f, 0.6f, M::kCabinMatrix},
            {M::kMiddlePlane, "Layout2D:Wall", -0.8f, 0.3f, M::kCabinMatrix},
            {M::kMiddlePlane, "Layout2D:Wall", -0.8f, 0.2f, M::kCabinMatrix},
            {M::kKitchenPlane, "Layout2D:Galley", -0.8f, 0.1f, M::kKitchenMatrix},
            {M::kPantryWallNewRender, "Layout2D:Wall", 0.2f, 0.3f, M::kPantryMatrix},
            {M::kPantryCurtainNewRender, "Layout2D:Curtain", 0.2f, 0.0f, M::kPantryMatrix},
            {M::kForeground, "Layout2D:Curtain", -0.8f, -0.8f, M::kCabinMatrix},
        };
        for (int32_t row = 0; row < kRows; ++row) {
            // Repeats for each section: rows 0 and 3 both get 0.5, rows 1 and 4 get 0.3, rows 2
            // and 5 get 0.1. Their seats do not collide in a frame, because the two sections'
            // seats are in different layers and each case draws one of them.
            const float y = 0.5f - 0.2f * float(row % kFrontRows);
            placements.push_back({row < kFrontRows ? M::kSeatsFrontNewRender : M::kSeatsEndNewRender,
                                  "Layout2D:Seats", -0.8f, y, M::kCabinMatrix});
            // Parity picks the layer and the layout together, so the two bubble layers have
            // different greys and their drawing order can be seen where they overlap. The bubbles
            // sit 0.1 to the right of their row's seats and 0.1 above.
            const bool even = row % 2 == 0;
            placements.push_back({even ? M::kRequestBubbles1 : M::kRequestBubbles2,
                                  even ? "Layout2D:BubblesEven" : "Layout2D:BubblesOdd", -0.7f, y + 0.1f,
                                  M::kCabinMatrix});
        }
        for (size_t i = 0; i < placements.size(); ++i) {
            const Placement& p = placements[i];
            // The index keeps the names apart where several containers come from one layout, as
            // with the six seat rows.
            const std::string name = "Container" + std::to_string(i);
            KettleCore::Render::ContainerRenderObject* container = manager->CreateContainerRenderObject(
                p.resource, name.c_str(), false, p.x, p.y, 0.0f, p.matrix);
            if (!container) {
                error = std::string("no container of ") + p.resource;
                return false;
            }
            // The manager selects its active node by name, while the placement has an index, hence
            // the way through GetNode. The instances below are built into whichever node is
            // active, so this has to come first.
            manager->SetActiveRenderNode(manager->GetNode(p.layer)->GetName().CStr());
            KettleCore::Render::BuildRenderInstances(container, manager->GetActiveNode());
            container->SetVisible(true, true);
        }

        cupPrototype = std::make_unique<ObjModel>(*resources, kModelFile, kCupTexture, "", "Bench");
        renderData->ChooseShader(cupPrototype.get());
        // The separate batches in BuildModels are given this same render data, so that the two
        // sides differ in how the instances are grouped and not in the model's data.
        cupData = renderData->CreateRenderData(cupPrototype.get());
        if (!cupData) {
            error = "the model has no render data";
            return false;
        }
        for (int32_t layer : {M::kModelsFront, M::kModelsMiddle, M::kModelsEnd}) {
            manager->SetActiveRenderNode(manager->GetNode(layer)->GetName().CStr());
            // Four cups at x -3, -1, 1 and 3; y drops by 1.5 for each step of the layer's value
            // above kModelsFront, which keeps the layers' cups from lining up at one height.
            for (int i = 0; i < 4; ++i)
                AddCup(Vector3{-3.0f + 2.0f * float(i), 1.5f - 1.5f * float(layer - M::kModelsFront), 5.0f,
                               0.0f});
        }
        manager->Reset();
        planeScene = std::make_unique<Orvane::CSceneManager>();
        planeScene->ReserveNodeSlots(1);
        planeScene->AddNode(planeScene->GetDefaultLayerName().CStr(), manager->GetPlaneRenderNode(), false);
        return true;
    }

    // An instance in the active layer through the manager.
    ObjModel* AddCup(const Vector3& position)
    {
        // The instance goes to the node that was last made active, so callers set that first.
        // Every call passes the same prototype, on which the sharing of one render instance rests.
        return manager->AddObjModelRenderer(cupPrototype.get(), position);
    }

    // The instances in a manager layer that Render does not draw, so the frames leave them out, and
    // the same ones in a batch each; both nodes with the model layers' material.
    bool BuildModels(std::string& error)
    {
        manager->SetActiveRenderNode(manager->GetNode(PlaneRenderManager::kDraggable)->GetName().CStr());
        // A plain pointer to a node of the manager, valid as long as the manager is.
        batched = manager->GetActiveNode();
        separate = std::make_unique<RenderDataNode>("Separate");
        separate->SetMaterial(new Orvane::CDefaultMaterial("DefaultMaterial"));
        batched->SetMaterial(new Orvane::CDefaultMaterial("DefaultMaterial"));
        for (int i = 0; i < kInstances; ++i) {
            // An 8 x 8 grid one unit apart, centred on the origin: instance 0 is at (-3.5, -3.5),
            // instance 10 at (-1.5, -2.5) and instance 63 at (3.5, 3.5). Both sides use this one
            // position, in the same order, as their pixels must match.
            const Vector3 position{-3.5f + float(i % 8), -3.5f + float(i / 8), 5.0f, 0.0f};
            AddCup(position);
            // The clone belongs to separateInstances; the batch and the node refer to it, so it
            // has to outlive them.
            separateInstances.emplace_back(cupPrototype->Clone());
            ObjModel& instance = *separateInstances.back();
            instance.SetPosition3D(Vector4{position.x, position.y, position.z, 0.0f});
            auto* batch = new RenderBatch();
            batch->Init(&instance);
            KettleCore::Render::AddRenderInstance(*batch, &instance);
            batch->SetRenderData(cupData);
            instance.SetVisible(true, false);
            separate->AddBatch(batch);
            separateBatches.push_back(batch);
        }
        // Guards the meaning of the figure: if the manager had split the instances over several
        // batches or hidden some, the benchmark would time something else than one shared render
        // instance.
        if (batched->GetBatchCount() != 1 ||
            batched->GetBatch(0)->GetVisibleInstances().size() != size_t(kInstances)) {
            error = "the instances did not share one render instance";
            return false;
        }
        return true;
    }

    void Clear()
    {
        // The blue of 0.2 becomes 0.2 * 255 = 51 in the read-back bytes, the value Covered and
        // Hidden test for. Change them together.
        glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The cart at the case's stop, the camera behind every row, and the baseline scene of the
    // section's layers in the manager's order.
    void StartFrameCase(const FrameCase& c)
    {
        // The near distance is added so that the near plane lies at z = kViewZ, in front of the
        // galley at z 10 and every row.
        const Plinth::V3 position{0.0f, 0.0f, kViewZ + camera.GetNear()};
        camera.LookAt(position, Plinth::V3{0.0f, 0.0f, 0.0f}, Plinth::V3{0.0f, 1.0f, 0.0f});
        if (c.extra)
            c.extra(*manager, true);
        cart.ResetToWaypoint(waypoints.GetWaypoints().at(c.cart));
        // Comes after the cart has moved and before either side draws, so both sides see the nodes
        // in the state for this stop.
        manager->UpdateRowVisibility(nullptr);
        layerScene = std::make_unique<Orvane::CSceneManager>();
        layerScene->ReserveNodeSlots(int(c.layers.size()));
        // These are the manager's own nodes, not copies; only the way they are put in sequence
        // differs from the plane's frame.
        for (int32_t layer : c.layers)
            layerScene->AddNode(layerScene->GetDefaultLayerName().CStr(), manager->GetNode(layer), false);
    }

    void FinishFrameCase(const FrameCase& c)
    {
        // DrawLayers must not be called from here until the next StartFrameCase.
        layerScene.reset();
        // The manager is shared by all cases, so a blur left on would carry over into the next
        // unblurred one.
        if (c.extra)
            c.extra(*manager, false);
    }

    void DrawPlane()
    {
        Clear();
        planeScene->Render();
        // Waits for the GPU work to end. Without it, commands still queued could run during the
        // other side's turn and be counted there.
        glFinish();
    }

    void DrawLayers()
    {
        Clear();
        layerScene->Render();
        glFinish();
    }

    // Draws a node through pass 0 of its material directly, without a scene manager, so that the
    // model comparison has no scene cost on either side.
    static void DrawNode(RenderDataNode& node)
    {
        Orvane::ISceneMaterial& material = *node.GetMaterial();
        material.StartPass(0, node);
        material.RenderPass(0, node);
        material.FinishPass(0, node);
    }

    void DrawBatched()
    {
        Clear();
        DrawNode(*batched);
        glFinish();
    }

    void DrawSeparate()
    {
        Clear();
        DrawNode(*separate);
        glFinish();
    }

    // Reads the frame last drawn, so it must be called before the next Clear. A row is 512 bytes,
    // a multiple of GL's default pack alignment of 4, so the rows follow each other without
    // padding.
    static std::vector<uint8_t> Pixels()
    {
        std::vector<uint8_t> pixels(size_t(kScreen) * kScreen * 4);
        glReadPixels(0, 0, kScreen, kScreen, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Pixels that are not the clear colour.
    static int Covered(const std::vector<uint8_t>& pixels)
    {
        int covered = 0;
        // Blue alone decides: a pixel counts as drawn when its third byte is not 51. A drawn pixel
        // with exactly that blue would count as clear.
        for (size_t i = 0; i < pixels.size(); i += 4)
            covered += pixels[i + 2] != 51;
        return covered;
    }

    // Pixels the baseline draws on that the measured frame leaves clear or shows in its own background,
    // the colour of its first pixel, where the baseline draws nothing.
    static int Hidden(const std::vector<uint8_t>& measured, const std::vector<uint8_t>& baseline)
    {
        int hidden = 0;
        for (size_t i = 0; i < measured.size(); i += 4) {
            // Compares red, green and blue with the frame's first pixel and leaves alpha out. The
            // blurred frame's empty areas need not have the clear colour, so the test for 51 alone
            // would take them for drawn.
            const bool background =
                std::equal(measured.begin() + i, measured.begin() + i + 3, measured.begin());
            hidden += baseline[i + 2] != 51 && (measured[i + 2] == 51 || background);
        }
        return hidden;
    }

    bool Compare(const char* name, const std::vector<uint8_t>& measured, const std::vector<uint8_t>& baseline,
                 bool same, std::string& error)
    {
        // With same set, every byte must agree, alpha included. Otherwise the frames must differ
        // and none of the baseline's pixels may be hidden; equal frames fail there, since the
        // extra would have had no effect.
        const bool like =
            same ? measured == baseline : measured != baseline && Hidden(measured, baseline) == 0;
        // Two blank frames are equal too, so at least one pixel must be covered.
        if (like && Covered(measured) > 0)
            return true;
        error = std::string(name) + ": covered pixels " + std::to_string(Covered(measured)) + ", baseline " +
                std::to_string(Covered(baseline)) +
                (measured == baseline ? ", and they are the same" : ", and they differ");
        if (!same)
            error += ", " + std::to_string(Hidden(measured, baseline)) + " of the baseline's not shown";
        return false;
    }

    // Draws each side once within one opened case and reads it back before the other side clears
    // the surface. A case with an extra is compared by the looser rule.
    bool CheckFrame(const FrameCase& c, std::string& error)
    {
        StartFrameCase(c);
        DrawPlane();
        const std::vector<uint8_t> plane = Pixels();
        DrawLayers();
        const std::vector<uint8_t> layers = Pixels();
        FinishFrameCase(c);
        return Compare(c.name, plane, layers, c.extra == nullptr, error);
    }

    bool CheckModels(std::string& error)
    {
        // No case is open here: the camera is where the last StartFrameCase left it, which is the
        // same place for every case.
        DrawBatched();
        const std::vector<uint8_t> one = Pixels();
        DrawSeparate();
        return Compare(kModelsBenchmark, one, Pixels(), true, error);
    }

    // Declared first and so destroyed last: the GL context outlives every other member.
    GLStage gl;
    Orvane::CAssetModule assets{""};
    Orvane::CResourceManager* resources = nullptr;
    // Made with the stage and not in Start, since LoadResources already registers helpers in it.
    std::unique_ptr<KettleCore::Render::ShaderHelperRegistry> registry =
        std::make_unique<KettleCore::Render::ShaderHelperRegistry>();
    std::unique_ptr<KettleCore::Render::RenderDataManager> renderData =
        std::make_unique<KettleCore::Render::RenderDataManager>();
    CViewCamera camera{0, 1.0f, 0.1f, 100.0f, 1.0f};
    std::unique_ptr<KettleCore::Camera::CameraManager> cameras;
    Skyhaul::WaypointSet waypoints;
    Skyhaul::Cart cart;
    std::unique_ptr<ObjModel> cupPrototype;
    KettleCore::Render::RenderData* cupData = nullptr;
    // Its layers hold the containers' batches and the instances.
    std::unique_ptr<PlaneRenderManager> manager;
    std::unique_ptr<Orvane::CSceneManager> planeScene;
    // Set between StartFrameCase and FinishFrameCase, null outside them.
    std::unique_ptr<Orvane::CSceneManager> layerScene;
    RenderDataNode* batched = nullptr;
    std::vector<std::unique_ptr<ObjModel>> separateInstances;
    std::vector<RenderBatch*> separateBatches;
    std::unique_ptr<RenderDataNode> separate;
};

// The benchmark functions reach the stage through this pointer; main hands it to RunOnStage, which
// runs the registration and the benchmarks.
Stage* g_Stage = nullptr;

void BM_Frame(benchmark::State& state, const FrameCase& c)
{
    Stage& stage = *g_Stage;
    // Opening and closing the case lies outside the alternation, so building the baseline scene
    // and switching the blur are not part of either time.
    stage.StartFrameCase(c);
    // The first callable is the measured side and the second the baseline. The measured one
    // returns true without a check, because Start has already compared the pixels.
    const Bench::AlternateTotals totals = Bench::Alternate(
        state,
        [&] {
            stage.DrawPlane();
            return true;
        },
        [&] { stage.DrawLayers(); }, [] {}, "");
    stage.FinishFrameCase(c);
    const double iterations = static_cast<double>(state.iterations());
    // Mean microseconds for one frame: 0.5 s summed over 1000 iterations gives 500.
    state.counters["plane_us"] = 1e6 * totals.measuredSeconds / iterations;
    state.counters["layers_us"] = 1e6 * totals.baselineSeconds / iterations;
}

void BM_ModelInstances(benchmark::State& state)
{
    Stage& stage = *g_Stage;
    const Bench::AlternateTotals totals = Bench::Alternate(
        state,
        [&] {
            stage.DrawBatched();
            return true;
        },
        [&] { stage.DrawSeparate(); }, [] {}, "");
    const double iterations = static_cast<double>(state.iterations());
    state.counters["batched_us"] = 1e6 * totals.measuredSeconds / iterations;
    state.counters["separate_us"] = 1e6 * totals.baselineSeconds / iterations;
}
}

int main(int argc, char** argv)
{
    return Bench::RunOnStage(argc, argv, "plane_render_bench", g_Stage, [](Stage&) {
        // The times come from the alternation, not from the library's own clock, hence the manual
        // time.
        for (const FrameCase& c : FrameCases())
            benchmark::RegisterBenchmark(c.name, BM_Frame, c)->UseManualTime();
        benchmark::RegisterBenchmark(kModelsBenchmark, BM_ModelInstances)->UseManualTime();
        Bench::RatioReporter reporter;
        // Runs everything before the first print, as the ratios and medians below are taken from
        // what the reporter has gathered.
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("A cabin frame through \"PlaneRenderNode\" against the scene drawing the same layers "
                    "(lower is faster):\n");
        for (const FrameCase& c : FrameCases())
            reporter.PrintPairedRatio(c.name, c.name);
        std::printf("64 instances of one model in one render instance against one each (lower is faster):\n");
        reporter.PrintPairedRatio("batched / separate", kModelsBenchmark);
        for (const FrameCase& c : FrameCases()) {
            // The counter names must be spelled as BM_Frame and BM_ModelInstances set them.
            Bench::RatioReporter::Print((std::string(c.name) + ", plane us").c_str(),
                                        reporter.CounterMedian(c.name, "plane_us"));
            Bench::RatioReporter::Print((std::string(c.name) + ", layers us").c_str(),
                                        reporter.CounterMedian(c.name, "layers_us"));
        }
        Bench::RatioReporter::Print("batched, us", reporter.CounterMedian(kModelsBenchmark, "batched_us"));
        Bench::RatioReporter::Print("separate, us", reporter.CounterMedian(kModelsBenchmark, "separate_us"));
    });
}
