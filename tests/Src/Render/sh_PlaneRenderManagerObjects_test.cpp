// The plane render manager's model prototypes read from OBJ files and seen from scripts, the
// scripts' containers scaled into the active layer, the seat rows' containers following a row's
// fade mode, and the shader variant the scripts switch to, on the game's model shader.
#include "Src/Render/sh_PlaneRenderManager.h"

#include "PlaneRenderManagerFixture.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_ObjModel.h"
#include "Core/Render/Shader/sh_ShaderHelperBasic.h"
#include "Core/Render/Shader/sh_ShaderHelperRegistry.h"
#include "Core/Render/Shader/sh_ShaderInterfaces.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderDataManager.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Framework/Resources/Shader/ovResourceShader.h"
#include "Framework/Resources/ovResourceManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace PlaneRenderManagerTests
{
namespace
{
using KettleCore::Render::ContainerRenderObject;

// Extends the layouts fixture with two small OBJ files, so that AddObjModel has real geometry to
// read. The shader fixture further down builds on it and uses the same files.
class PlaneRenderManagerObjects : public PlaneRenderManagerLayouts
{
protected:
    void SetUp() override
    {
        PlaneRenderManagerLayouts::SetUp();
        // Bounds (-1, 0, -4) to (3, 2, 0) and (0, 0, 0) to (1, 1, 1).
        m_Dir.WriteFile("Models/Seat.obj", "v -1 0 -4\nv 3 2 0\nv 3 0 -4\nf 1 2 3\n");
        // The vertices span a unit cube, so a Table model can be told from a Seat model by its
        // size alone: 1, 1, 1 against 4, 2, 4.
        m_Dir.WriteFile("Models/Table.obj", "v 0 0 0\nv 1 1 1\nv 1 0 0\nf 1 2 3\n");
    }
};

// A taken key does not make AddObjModel fail: the second call with 'Seat' returns a new model made
// from Table.obj, while GetObjModel goes on answering with the first. Keys are matched with their
// case and the file name is no key, so 'seat' and 'Table' both give nil.
TEST_F(PlaneRenderManagerObjects, AKeyKeepsItsFirstModelAndScriptsReadABoundsTakenFromTheGeometry)
{
    Orvane::CResourceManager* resources = m_Assets.GetResourceManager();
    // The group is created before the script runs, because the resources of the three AddObjModel
    // calls are looked up in it afterwards.
    resources->CreateGroup("LocationModels");
    TestSupport::LogCapture log;
    // Position and size come from the lowest and highest vertex coordinates. In Seat.obj x runs
    // from -1 to 3, which gives centre 1 and extent 4, and z from -4 to 0, which gives centre -2
    // and extent 4. Models start hidden, and showing one leaves the other alone. A file that is
    // not read still yields a model under its key, so a non-nil result does not prove that
    // geometry was read; its x size is -200.
    Run(R"(
        local seat = manager:AddObjModel('Models/Seat.obj', '', 'Seat')
        local other = manager:AddObjModel('Models/Table.obj', '', 'Seat')
        assert(seat ~= nil and other ~= nil and not rawequal(seat, other))
        assert(rawequal(manager:GetObjModel('Seat'), seat))
        assert(manager:GetObjModel('seat') == nil and manager:GetObjModel('Table') == nil)

        local centre, extent = seat:GetPosition(), seat:GetSize()
        assert(centre.x == 1 and centre.y == 1 and centre.z == -2)
        assert(extent.x == 4 and extent.y == 2 and extent.z == 4)
        local size = other:GetSize()
        assert(size.x == 1 and size.y == 1 and size.z == 1)

        assert(seat:IsVisible() == false)
        seat:SetVisible(true)
        assert(seat:IsVisible() == true and other:IsVisible() == false)

        local missing = manager:AddObjModel('Models/Missing.obj', '', 'Missing')
        assert(rawequal(manager:GetObjModel('Missing'), missing))
        assert(missing:GetSize().x == -200)
    )");
    const std::vector<Orvane::CResourceBase*>* group = resources->GetGroupResources("LocationModels");
    ASSERT_NE(group, nullptr);
    // Three calls make three resources: the model with the taken key and the one with the missing
    // file count as well.
    EXPECT_EQ(group->size(), 3u);
    // The model name is the path given as the first argument, while the owner key is the third
    // argument.
    EXPECT_STREQ(m_Manager->GetObjModel("Seat")->GetModelName(), "Models/Seat.obj");
    EXPECT_STREQ(m_Manager->GetObjModel("Seat")->GetOwnerKey(), "Seat");
    EXPECT_TRUE(log.Contains("PlaneRenderManager: AddObjModel: model \"Models/Missing.obj\" not read"));
}

// Without a resource manager AddObjModel returns nil and leaves the key free, unlike an unread
// file, which still puts a model under its key.
TEST_F(PlaneRenderManagerScripts, AModelNeedsARunningResourceManager)
{
    TestSupport::LogCapture log;
    Run(R"(
        assert(manager:AddObjModel('Models/Seat.obj', '', 'Seat') == nil)
        assert(manager:GetObjModel('Seat') == nil)
    )");
    EXPECT_TRUE(log.Contains(
        "PlaneRenderManager: AddObjModel: no resource manager for model \"Models/Seat.obj\"; skipped"));
}

// The scale argument is halved on both axes: 3 gives 1.5 and 1 gives 0.5. Adding by object and
// adding by name end alike, and the layer is the one active at the time of the call, so the order
// of Enable and Add calls in the script decides where each container goes.
TEST_F(PlaneRenderManagerLayouts, AContainerIsScaledByHalfTheScaleAndBuiltIntoTheActiveLayer)
{
    // Only these two names are registered, which leaves 'Layout2D:Pantry' in the script with no
    // container to find.
    for (const char* name : {"Layout2D:Cabin", "Layout2D:Galley"})
        ASSERT_NE(m_Manager->CreateContainerRenderObject(name, name, false, 0.0f, 0.0f, 0.0f, 0), nullptr);
    TestSupport::LogCapture log;
    Run(R"(
        manager:EnableMiddlePlaneRender()
        manager:AddContainerRenderer(manager:GetContainerRenderObject('Layout2D:Cabin'), 3)
        manager:EnableForegroundPlaneRender()
        manager:AddContainerRendererByName('Layout2D:Galley', 1)
        manager:AddContainerRendererByName('Layout2D:Pantry', 1)
    )");
    const struct
    {
        const char* name;
        int32_t layer;
        float scale;
    } cases[] = {
        {"Layout2D:Cabin", PlaneRenderManager::kMiddlePlane, 1.5f},
        {"Layout2D:Galley", PlaneRenderManager::kForeground, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ContainerRenderObject* container = m_Manager->GetContainerRenderObject(c.name);
        EXPECT_EQ(container->GetTransform().scale.x, c.scale);
        EXPECT_EQ(container->GetTransform().scale.y, c.scale);
        const KettleCore::Render::RenderDataNode* node = m_Manager->GetNode(c.layer);
        ASSERT_EQ(node->GetBatchCount(), 1u);
        // The batch starts with the container's child, not with the container itself.
        EXPECT_EQ(node->GetBatch(0)->GetFirstObject(), container->GetObject(0));
        EXPECT_EQ(node->GetBatch(0)->GetInstances().size(), 1u);
    }
    // Nothing was added while Background was active, so a batch here would mean that a switch of
    // layer had not taken effect.
    EXPECT_EQ(m_Manager->GetNode(PlaneRenderManager::kBackground)->GetBatchCount(), 0u);
    EXPECT_TRUE(log.Contains("PlaneRenderManager: AddContainerRendererByName: no container "
                             "\"Layout2D:Pantry\"; skipped"));
}

// A row takes one seat container and ignores a later one, so lateSeat0 stays '0' throughout.
// Passenger item containers add up instead, so items0a and items0b switch together.
TEST_F(PlaneRenderManagerLayouts, ARowsSeatAndPassengerItemContainersTakeItsFadeMode)
{
    // Row 0 keeps its first seat; rows 0 and 2 have two and one passenger item containers; a call
    // through a handle of another class adds nothing.
    const char* const names[] = {"seat0", "lateSeat0", "items0a", "items0b", "seat1", "items2", "stray"};
    for (const char* name : names)
        SetGlobal(name,
                  m_Manager->CreateContainerRenderObject("Layout2D:Cabin", name, false, 0.0f, 0.0f, 0.0f, 0));
    // The last line calls with a dot and passes a container where the manager belongs. The binding
    // then returns no value at all, which select('#') tells apart from a nil.
    Run(R"(
        manager:AddSeatContainerRenderObject(seat0, 0)
        manager:AddSeatContainerRenderObject(lateSeat0, 0)
        manager:AddPassengerItemContainerObject(items0a, 0)
        manager:AddPassengerItemContainerObject(items0b, 0)
        manager:AddSeatContainerRenderObject(seat1, 1)
        manager:AddPassengerItemContainerObject(items2, 2)
        assert(select('#', manager.AddSeatContainerRenderObject(stray, stray, 3)) == 0)
    )");
    // One character per container in the order of names: '1' when it and its child hold true.
    const auto values = [&] {
        std::string out;
        for (const char* name : names) {
            const ContainerRenderObject* container = m_Manager->GetContainerRenderObject(name);
            const bool own = container->GetRenderDataValue();
            // A '?' marks a container whose value differs from its child's. No expected string
            // holds one, so a mode that reached only one of the two fails the comparison.
            out += own != container->GetObject(0)->GetRenderDataValue() ? '?' : (own ? '1' : '0');
        }
        return out;
    };
    // The steps build on each other. With rows 0, 1 and 2 on, the string is 1011110, and row 3 has
    // no containers to change. Row 0 off clears places 0, 2 and 3 and gives 0000110; row 2 off
    // then clears items2 and leaves only seat1.
    const struct
    {
        bool mode;
        int32_t row;
        const char* values;
    } steps[] = {
        {true, 0, "1011000"}, {true, 1, "1011100"},  {true, 2, "1011110"},
        {true, 3, "1011110"}, {false, 0, "0000110"}, {false, 2, "0000100"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.row) + (step.mode ? " on" : " off"));
        m_Manager->SetRowFadeMode(step.mode, step.row);
        EXPECT_EQ(values(), step.values);
    }
}

// The game's model shader sources under the two names of the model shader, loaded on Mesa.
class PlaneRenderManagerShaders : public PlaneRenderManagerObjects
{
protected:
    // Both names are given the same shader sources below, so a model's variant is told by its
    // shader helper and not by what it draws.
    static constexpr const char* kModel = "Shader:Shaders.Instanced.Model";
    static constexpr const char* kFadeModel = "Shader:Shaders.Instanced.AlphaFade.Model";

    void SetUp() override
    {
        PlaneRenderManagerObjects::SetUp();
        Orvane::CResourceManager* resources = m_Assets.GetResourceManager();
        auto* loader = static_cast<Orvane::CResourceShader::CLoader*>(
            resources->FindLoader(Orvane::CResourceShader::kKindName));
        KettleCore::Render::RegisterShaderInterfaces(*loader);
        m_Dir.WriteFile("Root/Shaders/Model.vert", Source("Instanced/Model.vert"));
        m_Dir.WriteFile("Root/Shaders/Tinted.frag", Source("Instanced/Tinted.frag"));
        std::string list = "<Resources><Directory Path=\"Shaders\\\" ExplicitDir=\"True\">";
        for (const char* name : {kModel, kFadeModel}) {
            // Comparing the pointers is enough here, because the loop runs over copies of these
            // same two constants.
            const std::string file = name == kModel ? "Plain" : "Faded";
            m_Dir.WriteFile(
                "Root/Shaders/" + file + ".shcfg",
                "<Shader><CompiledShader Path=\"x.bin\"/><VertexShader Path=\"Model.vert\"/>"
                "<PixelShader Path=\"Tinted.frag\"/><ShaderInterface ClassName=\"ModelInstanced\"/>"
                "</Shader>");
            auto* shader = static_cast<Orvane::CResourceShader*>(
                loader->ParseParams(name, file.c_str(), nullptr, false));
            resources->AddResource(name, shader);
            m_Registry.Register(name, new KettleCore::Render::ShaderHelperBasic());
            m_Shaders.push_back(shader);
            list += std::string("<Shader Name=\"") + name + "\" FileName=\"x\"/>";
        }
        m_Dir.WriteFile("Root/Config/Shaders.res", list + "</Directory></Resources>");
        m_Registry.LoadCustomShaders("Root\\Config\\Shaders.res", *resources);
        for (Orvane::CResourceShader* shader : m_Shaders) {
            // A failed assertion only leaves SetUp; GoogleTest then skips the test body but still
            // runs TearDown.
            ASSERT_TRUE(shader->Load());
            shader->FinishLoad();
        }
        // A null helper would let the comparison for the faded model pass on two null pointers.
        ASSERT_NE(m_Registry.GetHelper(kFadeModel), nullptr);
    }

    void TearDown() override
    {
        // The models listen to their resources with the render-data manager, which goes before
        // the helpers and the shaders.
        m_Manager.reset();
        m_RenderData.reset();
        m_Registry.Clear();
        PlaneRenderManagerObjects::TearDown();
    }

    // Reads a whole shader source by a path relative to the test data folder. A file that cannot
    // be opened gives an empty string and no error at this point.
    static std::string Source(const char* relative)
    {
        std::ifstream file(std::string(SKYHAUL_TEST_SOURCE_DATA) + "/../Shader/Shaders/" + relative);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    KettleCore::Render::ShaderHelperRegistry m_Registry;
    // Held in an optional so that TearDown can destroy it ahead of the other members.
    std::optional<KettleCore::Render::RenderDataManager> m_RenderData{std::in_place};
    // Plain pointers for loading only; the fixture hands the shaders to the resource manager and
    // does not delete them.
    std::vector<Orvane::CResourceShader*> m_Shaders;
};

// The variant is fixed when the model is added: switching back to normal afterwards leaves the
// model 'Faded' on the fade helper.
TEST_F(PlaneRenderManagerShaders, AModelWithAShaderTakesTheVariantTheScriptsSwitchedTo)
{
    ASSERT_EQ(KettleCore::Render::GetRenderDataManager(), &*m_RenderData);
    Run(R"(
        manager:SwitchShaderModeAlphaFade()
        manager:AddObjModel('Models/Seat.obj', 'Texture:Seat', 'Faded')
        manager:SwitchShaderModeNormal()
        local plain = manager:AddObjModel('Models/Table.obj', 'Texture:Seat', 'Plain')
        local size = plain:GetSize()
        assert(size.x == 1 and size.y == 1 and size.z == 1)
    )");
    EXPECT_EQ(m_Manager->GetObjModel("Faded")->GetSettings()->shaderHelper, m_Registry.GetHelper(kFadeModel));
    EXPECT_EQ(m_Manager->GetObjModel("Plain")->GetSettings()->shaderHelper, m_Registry.GetHelper(kModel));
    EXPECT_EQ(m_RenderData->GetRenderDataCount(), 2u);
}

// Three instances of one model, added in a row to the same layer, share one batch and one set of
// render data, so the number of placed copies does not raise either count.
TEST_F(PlaneRenderManagerShaders, InstancesOfAShadedModelDrawInOneBatchWithItsRenderData)
{
    Run(R"(
        local seat = manager:AddObjModel('Models/Seat.obj', 'Texture:Seat', 'Seat')
        for i = 1, 3 do manager:AddObjModelRenderer(seat, {x = i, y = 0, z = 5}) end
    )");
    const KettleCore::Render::RenderDataNode* node = m_Manager->GetActiveNode();
    ASSERT_EQ(node->GetBatchCount(), 1u);
    EXPECT_EQ(node->GetBatch(0)->GetInstances().size(), 3u);
    EXPECT_NE(node->GetBatch(0)->GetRenderData(), nullptr);
    EXPECT_EQ(m_RenderData->GetRenderDataCount(), 1u);
}
}
}
