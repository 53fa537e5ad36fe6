// The map state refreshes the touch-slot table in its input step, once a frame; the flight state only once
// its flight is built (its fixture shows that).
#include "Core/Utilities/Input/sh_TouchSlots.h"
#include "Framework/InputTouchFixture.h"
#include "Src/Flight/sh_FlightState.h"
#include "Src/Map/sh_MapState.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using KettleCore::Utilities::TouchSlot;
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

    void ExpectEachInputStepSeesThatFramesTouches(Orvane::IApplicationState& state)
    {
        const TouchSlot& slot = TouchSlots::GetInstance()->GetSlots()[0];

        Touch(1, InputTest::kBegan, 100.0f, 50.0f);
        MergeTouches();
        state.HandleInput(0.016f);
        EXPECT_TRUE(slot.down);
        EXPECT_TRUE(slot.pressed);

        Touch(1, InputTest::kStationary, 100.0f, 50.0f);
        MergeTouches();
        state.HandleInput(0.016f);
        EXPECT_TRUE(slot.down);
        EXPECT_FALSE(slot.pressed);

        // The buffer lets an ended touch go one merge after its end arrives.
        Touch(1, InputTest::kEnded, 100.0f, 50.0f);
        MergeTouches();
        MergeTouches();
        state.HandleInput(0.016f);
        EXPECT_FALSE(slot.down);
        EXPECT_TRUE(slot.released);
    }
};

TEST_F(StateTouchTest, TheMapStateRefreshesTheTouchSlots)
{
    Skyhaul::MapState map(nullptr, nullptr, nullptr);
    ExpectEachInputStepSeesThatFramesTouches(map);
}

TEST_F(StateTouchTest, TheFlightStateLeavesTheTouchSlotsAloneBeforeItsFlightIsBuilt)
{
    Skyhaul::FlightState flight(nullptr, nullptr, nullptr);
    Touch(1, InputTest::kBegan, 100.0f, 50.0f);
    MergeTouches();
    flight.HandleInput(0.016f);
    EXPECT_FALSE(TouchSlots::GetInstance()->GetSlots()[0].down);
}
}
