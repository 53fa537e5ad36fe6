// The connection watch: the state the client's network-state helper reports, heard from another
// thread and no longer once the watch is gone, and the indicator node joining each map and flight
// scene once as its state loads, never the management's.
#include "Src/Network/sh_NetworkConnectionManager.h"

#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Render/ovSceneNode.h"
#include "Framework/Core/ovEngineModules.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Src/GameDataRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/sh_StateChanger.h"
#include "support/MemoryPlatform.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
using Skyhaul::NetworkConnectionManager;
using Skyhaul::StateChanger;

// The values only label states: SetUp() hands them to StateChanger, so they matter by being
// different from each other.
constexpr int32_t kManagement = 3;
constexpr int32_t kMap = 4;
constexpr int32_t kFlight = 5;

class NetworkConnectionWatch : public testing::Test
{
protected:
    void SetUp() override
    {
        // The connected flag is static and outlives any one watch, so it is reset before and after
        // each case; a value left by an earlier case would otherwise decide the first check.
        NetworkConnectionManager::ResetConnected();
        StateChanger::SetManagementStateId(kManagement);
        StateChanger::SetMapStateId(kMap);
        StateChanger::SetFlightStateId(kFlight);
        m_Bridge.SetUtilsHelper(m_Client.GetHelper());
        Skyhaul::Nimbrel_Helper::SetInstance(&m_Bridge);
    }
    void TearDown() override
    {
        // The watch goes while the bridge is still registered, and the static flag is cleared
        // last.
        m_Watch.reset();
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        StateChanger::ResetStates();
        NetworkConnectionManager::ResetConnected();
    }

    // The client's helper reports from a thread of its own, as the client's may.
    void Report(bool connected)
    {
        // Joining before returning means the report has been delivered in full, so a caller may
        // check IsConnected() at once, without polling.
        std::thread reporter([this, connected] {
            if (connected)
                m_Client.GetHelper()->SetConnected();
            else
                m_Client.GetHelper()->SetDisconnected();
        });
        reporter.join();
    }

    // What the application does for a state: its own scene group, the state's layer, the slots for
    // the nodes entered so far, then the load event. Returns the node count the event added.
    int LoadState(int32_t id, const char* group, const char* stateLayer)
    {
        Orvane::CSceneManager& scene = *m_Render.GetSceneManager();
        scene.CreateGroup(group);
        scene.SetActiveGroup(group);
        // The load event carries no state id, so the current state has to be set before the
        // dispatch.
        StateChanger::SetCurrentStateId(id);
        scene.InsertLayerBefore(stateLayer, scene.GetDebugInfoLayerName().CStr());
        scene.EnsureNodeSlots();
        // Both counts are taken after the layer and the slots are in place, so the differences
        // below come from the event alone.
        const uint32_t nodes = scene.GetNodeCount();
        const uint32_t slots = scene.GetNodeSlotCount();
        Skyhaul::EventHelper::GetInstance()->Dispatch(Orvane::CEvent(Orvane::EventAppStateLoaded));
        const int added = static_cast<int>(scene.GetNodeCount() - nodes);
        // A node that joins after EnsureNodeSlots() needs a slot of its own: one added node must
        // raise the slot count by one, and none must leave it alone.
        EXPECT_EQ(scene.GetNodeSlotCount(), slots + static_cast<uint32_t>(added));
        return added;
    }
    void LeaveState(const char* group)
    {
        // Undoes LoadState(): the slots go first, then the group they were made for.
        Orvane::CSceneManager& scene = *m_Render.GetSceneManager();
        scene.FreeNodeSlots();
        scene.DestroyGroup(group);
    }

    TestSupport::GameDataRig m_Rig;
    Orvane::CRenderModule m_Render;
    TestSupport::MemoryPlatform m_Platform;
    // Built from m_Platform, which therefore has to be declared above it.
    Nimbrel::Utils::Utils m_Client{nullptr, m_Platform};
    Skyhaul::Nimbrel_Helper m_Bridge;
    std::unique_ptr<NetworkConnectionManager> m_Watch = std::make_unique<NetworkConnectionManager>();
};

TEST_F(NetworkConnectionWatch, KeepsTheLastReportUntilItGoes)
{
    m_Watch->Init();
    EXPECT_FALSE(NetworkConnectionManager::IsConnected());
    Report(true);
    EXPECT_TRUE(NetworkConnectionManager::IsConnected());
    Report(false);
    EXPECT_FALSE(NetworkConnectionManager::IsConnected());
    // The flag is false at this point, so the true report that follows would show if the watch
    // were still listening.
    m_Watch.reset();
    Report(true);
    EXPECT_FALSE(NetworkConnectionManager::IsConnected());
}

TEST_F(NetworkConnectionWatch, TheIndicatorJoinsEachMapAndFlightSceneOnceAndNeverTheManagements)
{
    m_Watch->Init();
    Orvane::CRenderNode* node = m_Watch->GetIndicatorNode();
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->GetName().CStr(), NetworkConnectionManager::kNodeName);
    // The map comes twice, with a flight between: its second load must add the node again, because
    // the first group took its membership along. The closing management load shows that earlier
    // joins do not carry over.
    const struct
    {
        int32_t id;
        const char* group;
        const char* layer;
        int added;
    } loads[] = {
        {kManagement, "Management", "UI", 0},       {kMap, "Map", "UI", 1},
        {kFlight, "Flight", "NavigationSystem", 1}, {kMap, "Map", "UI", 1},
        {kManagement, "Management", "UI", 0},
    };
    for (const auto& load : loads) {
        SCOPED_TRACE(load.group);
        EXPECT_EQ(LoadState(load.id, load.group, load.layer), load.added);
        LeaveState(load.group);
        // The scene let go of it with its group.
        EXPECT_EQ(m_Render.GetSceneManager()->RemoveNode(node), -1);
    }
}

TEST_F(NetworkConnectionWatch, OtherEventsAddNothing)
{
    m_Watch->Init();
    Orvane::CSceneManager& scene = *m_Render.GetSceneManager();
    // The map is a state whose load would add the node, so the kind of event is what keeps the
    // count unchanged here.
    StateChanger::SetCurrentStateId(kMap);
    const uint32_t nodes = scene.GetNodeCount();
    Skyhaul::EventHelper::GetInstance()->Dispatch(Orvane::CEvent(Orvane::EventViewportChanged));
    EXPECT_EQ(scene.GetNodeCount(), nodes);
}

TEST_F(NetworkConnectionWatch, TheIndicatorShowsUntilTheBridgeHidesIt)
{
    // Hiding before Init() is not remembered: the node is shown once Init() has run, and a hide
    // has to be repeated after it.
    m_Watch->SetIndicatorVisible(false);
    m_Watch->Init();
    Orvane::CRenderNode* node = m_Watch->GetIndicatorNode();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->IsShown());
    m_Watch->SetIndicatorVisible(false);
    EXPECT_FALSE(node->IsShown());
    m_Watch->SetIndicatorVisible(true);
    EXPECT_TRUE(node->IsShown());
}
}
