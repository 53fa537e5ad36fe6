// The state changer: requests wait for the start screen, the last one wins, and the application gets
// its three requests once the start screen is fully shown.
#include "Src/sh_StateChanger.h"

#include "Framework/Core/Application/ovApplication.h"
#include "Framework/UI/ovUI_Unit.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int32_t kManagement = 3;
constexpr int32_t kMap = 4;
constexpr int32_t kFlight = 5;

class FakeStartScreen : public Orvane::UI::Unit
{
public:
    void Init(const char*, const char*, Orvane::CResourceManager*, Orvane::UI::Registry*,
              Orvane::UI::InputIds*) override
    {}
    bool ProcessInput(Orvane::CMappedInput&) override { return false; }
    bool Update(float) override { return active; }
    void Activate(bool) override {}
    void Deactivate(bool) override {}
    void Unload() override {}
    bool IsActive() const override { return active; }
    bool IsInactive() const override { return !active; }
    bool IsActivating() const override { return false; }
    bool IsDeactivating() const override { return false; }
    Orvane::CResourceLayout2D* GetLayoutResource() const override { return nullptr; }
    Orvane::Layout::CLayout2D* GetLayout() const override { return nullptr; }
    Orvane::UI::Control* GetControl(const char*) const override { return nullptr; }
    const char* GetName() const override { return "StartScreen"; }

    bool active = false;
};

struct Request
{
    uint32_t type;
    int32_t stateId;
    float duration;
    bool operator==(const Request& other) const
    {
        return type == other.type && stateId == other.stateId && duration == other.duration;
    }
};

class RecordingApplication : public Orvane::CAppEventHandler<Orvane::CApplicationEvent>
{
public:
    void HandleEvent(const Orvane::CApplicationEvent& event) override
    {
        requests.push_back({event.type, event.stateId, event.duration});
    }
    std::vector<Request> requests;
};

class StateChangerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Skyhaul::StateChanger::ResetStates();
        Skyhaul::StateChanger::SetManagementStateId(kManagement);
        Skyhaul::StateChanger::SetMapStateId(kMap);
        Skyhaul::StateChanger::SetFlightStateId(kFlight);
        Skyhaul::StateChanger::SetCurrentStateId(kManagement);
        Skyhaul::StateChanger::ClearRequest();
        m_Changer.SetRequestReceiver(&m_Application);
        m_Changer.SetStartScreen(&m_StartScreen);
    }
    void TearDown() override { Skyhaul::StateChanger::ResetStates(); }

    // What the application does with the requests: the old state leaves, the new one enters.
    void CompleteSwitch()
    {
        Skyhaul::StateChanger::ClearRequest();
        Skyhaul::StateChanger::SetCurrentStateId(m_Application.requests.at(1).stateId);
        m_Application.requests.clear();
    }

    Skyhaul::StateChanger m_Changer;
    RecordingApplication m_Application;
    FakeStartScreen m_StartScreen;
};

// A fresh process has no request; a first shown start screen must not switch anywhere.
TEST_F(StateChangerTest, NothingIsRequestedAtStart)
{
    Skyhaul::StateChanger::ResetStates();
    Skyhaul::StateChanger::SetManagementStateId(kManagement);
    Skyhaul::StateChanger::SetCurrentStateId(kManagement);
    m_StartScreen.active = true;
    m_Changer.Update(0.016f);
    EXPECT_EQ(Skyhaul::StateChanger::GetRequestedStateId(), Skyhaul::StateChanger::kNoRequest);
    EXPECT_TRUE(m_Application.requests.empty());
}

TEST_F(StateChangerTest, RequestingTheCurrentStateChangesNothing)
{
    m_StartScreen.active = true;
    Skyhaul::StateChanger::SetStateReady(true);
    Skyhaul::StateChanger::RequestState(kManagement);
    m_Changer.Update(0.016f);
    EXPECT_EQ(Skyhaul::StateChanger::GetRequestedStateId(), Skyhaul::StateChanger::kNoRequest);
    EXPECT_TRUE(Skyhaul::StateChanger::IsStateReady());
    EXPECT_TRUE(m_Application.requests.empty());
}

TEST_F(StateChangerTest, TheLastRequestIsSentOnceTheStartScreenIsShown)
{
    Skyhaul::StateChanger::SetStateReady(true);
    Skyhaul::StateChanger::RequestState(kMap);
    Skyhaul::StateChanger::RequestState(kFlight);
    EXPECT_FALSE(Skyhaul::StateChanger::IsStateReady());
    for (int frame = 0; frame < 5; ++frame)
        m_Changer.Update(0.016f);
    EXPECT_TRUE(m_Application.requests.empty());

    m_StartScreen.active = true;
    m_Changer.Update(0.016f);
    const std::vector<Request> expected = {{Orvane::CApplicationEvent::ClearSequence, -1, 0.0f},
                                           {Orvane::CApplicationEvent::Enqueue, kFlight, -1.0f},
                                           {Orvane::CApplicationEvent::Advance, -1, 0.0f}};
    EXPECT_EQ(m_Application.requests, expected);
}

TEST_F(StateChangerTest, ACompletedSwitchEndsTheRequests)
{
    Skyhaul::StateChanger::RequestState(kMap);
    m_StartScreen.active = true;
    m_Changer.Update(0.016f);
    ASSERT_EQ(m_Application.requests.size(), 3u);
    CompleteSwitch();

    m_Changer.Update(0.016f);
    EXPECT_TRUE(m_Application.requests.empty());
    EXPECT_TRUE(Skyhaul::StateChanger::IsMapState());
    EXPECT_FALSE(Skyhaul::StateChanger::IsManagementState());
    EXPECT_EQ(Skyhaul::StateChanger::GetRequestedStateId(), Skyhaul::StateChanger::kNoRequest);
}
}
