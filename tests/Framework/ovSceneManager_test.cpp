// The scene manager: the draw order of layers as they are inserted, nodes gathered in layer and
// addition order with hidden ones skipped in place, material passes, removal with and without
// ownership, group destruction taking exactly its own nodes and layers, case-insensitive names,
// the slot array bounding what is drawn, and a frame that allocates nothing.
#include "Framework/Core/Render/ovSceneManager.h"

#include "Framework/Core/Render/ovSceneMaterial.h"

#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

using namespace Orvane;
using SceneTest::LoggingNode;

namespace
{
// Registers the node, owned, and grows the slots so that it is drawn.
LoggingNode* Add(CSceneManager& scene, const char* layer, const char* name, SceneTest::Log& log,
                 bool owned = true)
{
    auto* node = new LoggingNode(name, log);
    scene.AddNode(layer, node, owned);
    scene.EnsureNodeSlots();
    return node;
}

class SceneManager : public SceneTest::GLSuite
{
protected:
    // What one frame drew.
    std::string Frame()
    {
        m_Log.Take();
        m_Scene.Render();
        return m_Log.Take();
    }

    SceneTest::Log m_Log;
    CSceneManager m_Scene;
};

struct LayerStep
{
    bool after;
    const char* name;
    const char* reference;
};

struct LayerOrderCase
{
    const char* title;
    std::vector<LayerStep> steps;
    // Layers in their expected draw order.
    std::vector<const char*> order;
};

TEST_F(SceneManager, LayersAreDrawnInTheirInsertedOrder)
{
    const LayerOrderCase cases[] = {
        {"new manager", {}, {"Default", "SystemInfo", "DebugInfo"}},
        {"menu before debug info",
         {{false, "DebugMenu", "DebugInfo"}},
         {"Default", "SystemInfo", "DebugMenu", "DebugInfo"}},
        {"each after Default lands directly after it",
         {{true, "A", "Default"}, {true, "B", "Default"}, {true, "C", "Default"}},
         {"Default", "C", "B", "A", "SystemInfo", "DebugInfo"}},
        {"an existing name is a no-op whatever the reference",
         {{true, "A", "Default"}, {true, "A", "DebugInfo"}, {false, "a", "Default"}},
         {"Default", "A", "SystemInfo", "DebugInfo"}},
        {"before the first layer",
         {{false, "Back", "default"}},
         {"Back", "Default", "SystemInfo", "DebugInfo"}},
    };
    for (const LayerOrderCase& c : cases) {
        SCOPED_TRACE(c.title);
        SceneTest::Log log;
        {
            CSceneManager scene;
            for (const LayerStep& step : c.steps) {
                if (step.after)
                    scene.InsertLayerAfter(step.name, step.reference);
                else
                    scene.InsertLayerBefore(step.name, step.reference);
            }
            // Registered last layer first, so that only the layer order can put them in order.
            std::string expected;
            for (auto it = c.order.rbegin(); it != c.order.rend(); ++it)
                Add(scene, *it, *it, log);
            for (const char* name : c.order)
                expected += (expected.empty() ? "" : " ") + std::string(name);
            log.Take();
            scene.Render();
            EXPECT_EQ(log.Take(), expected);
        }
    }
}

TEST_F(SceneManager, NodesKeepTheirPlaceInTheLayerWhileHidden)
{
    EXPECT_EQ(m_Scene.AddNode("Default", new LoggingNode("a", m_Log), true), 0);
    EXPECT_EQ(m_Scene.AddNode("Default", new LoggingNode("b", m_Log), true), 1);
    LoggingNode* c = new LoggingNode("c", m_Log);
    EXPECT_EQ(m_Scene.AddNode("DEFAULT", c, true), 2);
    Add(m_Scene, "SystemInfo", "s", m_Log);
    EXPECT_EQ(m_Scene.GetNodeCount(), 4u);
    EXPECT_EQ(m_Scene.GetNodeSlotCount(), 4u);

    EXPECT_EQ(Frame(), "a b c s");
    c->Hide();
    EXPECT_EQ(c->GetFlags() & ISceneNode::kFlagShown, 0u);
    EXPECT_EQ(Frame(), "a b s");
    c->Show();
    EXPECT_EQ(Frame(), "a b c s");
}

// Logs the material's side of a frame; the node's own drawing shows as its name.
class LoggingMaterial : public ISceneMaterial
{
public:
    LoggingMaterial(SceneTest::Log& log, int32_t passes) : ISceneMaterial("LogMat"), m_Log(log)
    {
        SetPassCount(passes);
    }
    void Prepare(ISceneNode& node) override { m_Log.Add(std::string("prepare:") + node.GetName().CStr()); }
    void RenderPass(int32_t pass, ISceneNode& node) override
    {
        m_Log.Add("current:" + std::to_string(GetCurrentPass()) + "=" + std::to_string(pass));
        ISceneMaterial::RenderPass(pass, node);
    }
    void BeginPass(int32_t pass, ISceneNode&) override { m_Log.Add("begin:" + std::to_string(pass)); }
    void EndPass(int32_t pass, ISceneNode&) override { m_Log.Add("end:" + std::to_string(pass)); }

private:
    SceneTest::Log& m_Log;
};

struct QuietMaterial : CDefaultMaterial
{
    explicit QuietMaterial(SceneTest::Log& l) : CDefaultMaterial("Quiet"), log(l) {}
    void Prepare(ISceneNode& node) override { log.Add(std::string("prepare:") + node.GetName().CStr()); }
    SceneTest::Log& log;
};

TEST_F(SceneManager, EveryGatheredNodeIsPreparedBeforeAnyPassRuns)
{
    const struct
    {
        int32_t passes;
        const char* frame;
    } cases[] = {
        {0, "prepare:n prepare:m m"},
        {1, "prepare:n prepare:m begin:0 current:0=0 n end:0 m"},
        {2, "prepare:n prepare:m begin:0 current:0=0 n end:0 begin:1 current:1=1 n end:1 m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.passes);
        SceneTest::Log log;
        CSceneManager scene;
        LoggingNode* n = Add(scene, "Default", "n", log);
        auto* material = new LoggingMaterial(log, c.passes);
        n->SetMaterial(material);
        // A second node whose material logs only its preparation.
        Add(scene, "Default", "m", log)->SetMaterial(new QuietMaterial(log));
        log.Take();
        scene.Render();
        EXPECT_EQ(log.Take(), c.frame);
        EXPECT_EQ(material->GetCurrentPass(), -1);
    }
}

TEST_F(SceneManager, ANodeWithoutMaterialIsSkipped)
{
    Add(m_Scene, "Default", "a", m_Log)->SetMaterial(nullptr);
    Add(m_Scene, "Default", "b", m_Log);
    EXPECT_EQ(Frame(), "b");
}

TEST_F(SceneManager, RemovingReturnsThePositionAndDeletesOnlyOwnedNodes)
{
    Add(m_Scene, "Default", "a", m_Log);
    LoggingNode* b = Add(m_Scene, "Default", "b", m_Log, false);
    LoggingNode* c = Add(m_Scene, "Default", "c", m_Log);
    LoggingNode stranger("stranger", m_Log);
    m_Log.Take();

    EXPECT_EQ(m_Scene.RemoveNode(&stranger), -1);
    EXPECT_EQ(m_Scene.RemoveNode(nullptr), -1);
    EXPECT_EQ(m_Log.Take(), "");
    EXPECT_EQ(m_Scene.GetNodeCount(), 3u);

    EXPECT_EQ(m_Scene.RemoveNode(b), 1);
    EXPECT_EQ(m_Log.Take(), "") << "a node the manager does not own survives its removal";
    EXPECT_EQ(m_Scene.RemoveNode(b), -1);
    // c moved up to where b was.
    EXPECT_EQ(m_Scene.RemoveNode(c), 1);
    EXPECT_EQ(m_Log.Take(), "~c");
    EXPECT_EQ(m_Scene.GetNodeCount(), 1u);
    EXPECT_EQ(Frame(), "a");
    delete b;
}

TEST_F(SceneManager, DestroyingAGroupRemovesExactlyItsNodesAndLayers)
{
    Add(m_Scene, "Default", "d1", m_Log);
    m_Scene.CreateGroup("ManagementState_Group");
    m_Scene.SetActiveGroup("MANAGEMENTSTATE_GROUP");
    m_Scene.InsertLayerAfter("World", "Default");
    Add(m_Scene, "world", "g1", m_Log);
    Add(m_Scene, "Default", "g2", m_Log);
    LoggingNode* kept = Add(m_Scene, "SystemInfo", "g3", m_Log, false);
    m_Scene.SetActiveGroup("Default");
    Add(m_Scene, "Default", "d2", m_Log);
    Add(m_Scene, "DebugInfo", "d3", m_Log);
    EXPECT_EQ(Frame(), "d1 g2 d2 g1 g3 d3");

    m_Scene.DestroyGroup("managementstate_group");
    EXPECT_EQ(m_Log.Take(), "~g1 ~g2");
    EXPECT_EQ(m_Scene.GetNodeCount(), 3u);
    EXPECT_EQ(Frame(), "d1 d2 d3");

    // The layer went with the group: its name can be inserted afresh elsewhere.
    m_Scene.InsertLayerAfter("World", "SystemInfo");
    Add(m_Scene, "World", "w", m_Log);
    EXPECT_EQ(Frame(), "d1 d2 w d3");

    // The group is gone too: destroying it again changes nothing.
    m_Scene.DestroyGroup("ManagementState_Group");
    EXPECT_EQ(Frame(), "d1 d2 w d3");
    delete kept;
}

TEST_F(SceneManager, DestroyingTheActiveGroupLeavesDefaultActive)
{
    m_Scene.CreateGroup("A");
    m_Scene.SetActiveGroup("A");
    Add(m_Scene, "Default", "a", m_Log);
    m_Scene.DestroyGroup("A");
    m_Log.Take();
    Add(m_Scene, "Default", "later", m_Log);
    m_Scene.CreateGroup("B");
    m_Scene.DestroyGroup("B");
    EXPECT_EQ(Frame(), "later");
}

TEST_F(SceneManager, OnlyAsManyNodesAsThereAreSlotsAreDrawn)
{
    LoggingNode* a = Add(m_Scene, "Default", "a", m_Log);
    Add(m_Scene, "SystemInfo", "b", m_Log);
    Add(m_Scene, "DebugInfo", "c", m_Log);

    m_Scene.ReserveNodeSlots(2);
    EXPECT_EQ(m_Scene.GetNodeSlotCount(), 2u);
    EXPECT_EQ(Frame(), "a b");
    // A hidden node takes no slot.
    a->Hide();
    EXPECT_EQ(Frame(), "b c");

    m_Scene.ReserveNodeSlots(10);
    m_Scene.EnsureNodeSlots();
    EXPECT_EQ(m_Scene.GetNodeSlotCount(), 10u) << "ensuring never shrinks the slots";

    m_Scene.FreeNodeSlots();
    EXPECT_EQ(m_Scene.GetNodeSlotCount(), 0u);
    EXPECT_EQ(Frame(), "");
    m_Scene.EnsureNodeSlots();
    EXPECT_EQ(m_Scene.GetNodeSlotCount(), 3u);
}

TEST_F(SceneManager, DestructionDeletesTheOwnedNodesStillRegistered)
{
    SceneTest::Log log;
    LoggingNode* notOwned = nullptr;
    {
        CSceneManager scene;
        Add(scene, "Default", "owned", log);
        scene.CreateGroup("G");
        scene.SetActiveGroup("G");
        notOwned = Add(scene, "Default", "free", log, false);
        log.Take();
    }
    EXPECT_EQ(log.Take(), "~owned");
    delete notOwned;
}

TEST_F(SceneManager, AQuickNodeCallsAClonedCallback)
{
    struct Target
    {
        int calls = 0;
        void Draw() { ++calls; }
    } target;
    CQuickNode* node = nullptr;
    {
        const FunctionMember<void, Target> callback(&target, &Target::Draw);
        node = new CQuickNode("Quick", &callback);
    }
    m_Scene.AddNode("Default", node, true);
    m_Scene.AddNode("Default", new CQuickNode("Empty", nullptr), true);
    m_Scene.EnsureNodeSlots();
    m_Scene.Render();
    m_Scene.Render();
    EXPECT_EQ(target.calls, 2);
}

TEST_F(SceneManager, ARenderNodeDrawsItsRenderersInOrder)
{
    struct Renderer : IRenderer
    {
        Renderer(SceneTest::Log& l, const char* n) : log(l), name(n) {}
        void Render() override { log.Add(name); }
        SceneTest::Log& log;
        const char* name;
    } first(m_Log, "first"), second(m_Log, "second");
    auto* node = new CRenderNode("Renderers");
    node->AddRenderer(&first);
    node->AddRenderer(&second);
    m_Scene.AddNode("Default", node, true);
    m_Scene.EnsureNodeSlots();
    EXPECT_EQ(Frame(), "first second");
}

// g++ names the address sanitizer with a macro, clang with a feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKYHAUL_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(SKYHAUL_ADDRESS_SANITIZER)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));

thread_local bool t_Counting = false;
std::atomic<int> g_Allocations{0};

void CountAllocation(const volatile void*, size_t)
{
    if (t_Counting)
        ++g_Allocations;
}

void IgnoreFree(const volatile void*) {}

// Installed before main, while the process has one thread. The sanitizer takes the pair only
// with both hooks given.
const bool g_HooksInstalled = __sanitizer_install_malloc_and_free_hooks(&CountAllocation, &IgnoreFree) != 0;

struct SilentNode : ISceneNode
{
    SilentNode() : ISceneNode("Silent") {}
    void Reset() override {}
    void Render() override {}
};

TEST_F(SceneManager, AFrameAllocatesNothing)
{
    ASSERT_TRUE(g_HooksInstalled);
    for (int i = 0; i < 12; ++i)
        m_Scene.AddNode(i % 3 == 0   ? "Default"
                        : i % 3 == 1 ? "SystemInfo"
                                     : "DebugInfo",
                        new SilentNode, true);
    // Reserving does allocate: the counter is live.
    t_Counting = true;
    m_Scene.ReserveNodeSlots(12);
    t_Counting = false;
    ASSERT_GT(g_Allocations.exchange(0), 0);

    m_Scene.Render();
    t_Counting = true;
    m_Scene.Render();
    t_Counting = false;
    EXPECT_EQ(g_Allocations.load(), 0);
}
#endif
}

TEST(SceneManagerDeathTest, NamesThatBreakTheGroupModelAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct
    {
        const char* title;
        void (*run)();
        const char* message;
    } cases[] = {
        {"node into an unknown layer",
         [] {
             CSceneManager scene;
             scene.AddNode("Nowhere", nullptr, false);
         },
         "Unknown scene layer Nowhere"},
        {"unknown reference layer",
         [] {
             CSceneManager scene;
             scene.InsertLayerAfter("New", "Nowhere");
         },
         "Unknown reference layer Nowhere"},
        {"unknown group made active",
         [] {
             CSceneManager scene;
             scene.SetActiveGroup("Nowhere");
         },
         "Unknown scene group Nowhere"},
        {"group name in use",
         [] {
             CSceneManager scene;
             scene.CreateGroup("Start_Group");
             scene.CreateGroup("START_GROUP");
         },
         "Scene group START_GROUP exists already"},
        {"the default group",
         [] {
             CSceneManager scene;
             scene.DestroyGroup("default");
         },
         "Scene group Default cannot be destroyed"},
        {"a layer still holding another group's node",
         [] {
             CSceneManager scene;
             scene.CreateGroup("A");
             scene.SetActiveGroup("A");
             scene.InsertLayerAfter("Shared", "Default");
             scene.SetActiveGroup("Default");
             SceneTest::Log log;
             scene.AddNode("Shared", new LoggingNode("other", log), true);
             scene.DestroyGroup("A");
         },
         "Scene layer Shared still holds nodes of another group"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_DEATH(c.run(), c.message);
    }
}
