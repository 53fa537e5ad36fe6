// The map and flight states refresh the touch-slot table in their input step only once their scene is
// built.
#include "Core/Utilities/Input/sh_TouchSlots.h"
#include "Framework/InputTouchFixture.h"
#include "Src/Flight/sh_FlightState.h"
#include "Src/Map/sh_MapState.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using KettleCore::Utilities::TouchSlots;

class StateTouchTest : public InputTest::TouchFixture
{
protected:
    void SetUp() override
    {
        TouchFixture::SetUp();
        // The table outlives every test: let it see the cleared buffer first.
        TouchSlots::GetInstance()->Update();
    }
};

// Before its map or flight is built a state has nothing that reads the slots.
TEST_F(StateTouchTest, TheMapAndFlightStatesLeaveTheTouchSlotsAloneUntilBuilt)
{
    Skyhaul::MapState map(nullptr, nullptr, nullptr);
    Skyhaul::FlightState flight(nullptr, nullptr, nullptr);
    for (Orvane::IApplicationState* state :
         {static_cast<Orvane::IApplicationState*>(&map), static_cast<Orvane::IApplicationState*>(&flight)}) {
        Touch(1, InputTest::kBegan, 100.0f, 50.0f);
        MergeTouches();
        state->HandleInput(0.016f);
        EXPECT_FALSE(TouchSlots::GetInstance()->GetSlots()[0].down);
    }
}
}
