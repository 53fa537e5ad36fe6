// The touch-slot table over scripted touches on a 200 x 100 screen (aspect 2, so a pixel is 0.02 layout
// units): a press, a still hold, a jitter too short to have a velocity, a real move, a second finger,
// the release frame and the frame after it.
#include "Core/Utilities/Input/sh_TouchSlots.h"

#include "Framework/InputTouchFixture.h"
#include "Plinth/PlinthInput.h"

#include <gtest/gtest.h>

#include <vector>

namespace TouchSlotsTests
{
namespace
{
using InputTest::kBegan;
using InputTest::kEnded;
using InputTest::kMoved;
using InputTest::kStationary;
using KettleCore::Utilities::TouchSlot;
using KettleCore::Utilities::TouchSlots;

constexpr float kTolerance = 1e-4f;

class TouchSlotsTest : public InputTest::TouchFixture
{
protected:
    void SetUp() override
    {
        TouchFixture::SetUp();
        // The table outlives every test: let it see the cleared buffer first.
        TouchSlots::GetInstance()->Update();
    }

    // Merges a frame's touches and updates the table, as one frame of the game does.
    const TouchSlot& Frame()
    {
        MergeTouches();
        TouchSlots::GetInstance()->Update();
        return TouchSlots::GetInstance()->GetSlots()[0];
    }

    static std::vector<int32_t> ActiveIndices()
    {
        std::vector<int32_t> indices;
        const TouchSlot* first = TouchSlots::GetInstance()->GetSlots().data();
        for (const TouchSlot* slot : TouchSlots::GetInstance()->GetActive())
            indices.push_back(static_cast<int32_t>(slot - first));
        return indices;
    }
};

void ExpectVector(const Vector2& actual, float x, float y)
{
    EXPECT_NEAR(actual.x, x, kTolerance);
    EXPECT_NEAR(actual.y, y, kTolerance);
}

TEST_F(TouchSlotsTest, APressHeldMovedAndReleasedGoesThroughItsFlagsAndLeavesTheActiveList)
{
    EXPECT_TRUE(TouchSlots::GetInstance()->GetActive().empty());

    // Pixel (150, 25) is (1, 0.5).
    Touch(1, kBegan, 150.0f, 25.0f);
    const TouchSlot& slot = Frame();
    EXPECT_TRUE(slot.down);
    EXPECT_TRUE(slot.pressed);
    EXPECT_FALSE(slot.released);
    EXPECT_EQ(slot.index, 0);
    ExpectVector(slot.start, 1.0f, 0.5f);
    ExpectVector(slot.current, 1.0f, 0.5f);
    ExpectVector(slot.delta, 0.0f, 0.0f);
    ExpectVector(slot.velocity, 0.0f, 0.0f);
    EXPECT_EQ(ActiveIndices(), std::vector<int32_t>{0});

    Touch(1, kStationary, 150.0f, 25.0f);
    Frame();
    EXPECT_TRUE(slot.down);
    EXPECT_FALSE(slot.pressed);
    ExpectVector(slot.delta, 0.0f, 0.0f);
    ExpectVector(slot.velocity, 0.0f, 0.0f);

    // A hundredth of a pixel: the engine sees a velocity, the table a still finger.
    Touch(1, kMoved, 150.01f, 25.0f);
    Frame();
    ASSERT_NE(Plinth::Input::GetTouchVelocity(0).x, 0.0f);
    EXPECT_GT(slot.delta.x, 0.0f);
    ExpectVector(slot.velocity, 0.0f, 0.0f);

    // Ten pixels right and five up, with a second finger going down in slot 1.
    Touch(1, kMoved, 160.0f, 20.0f);
    Touch(2, kBegan, 50.0f, 75.0f);
    Frame();
    ExpectVector(slot.delta, 0.2f - 0.0002f, 0.1f);
    ExpectVector(slot.current, 1.2f, 0.6f);
    ExpectVector(slot.start, 1.0f, 0.5f);
    const Plinth::Input::TouchVector engine = Plinth::Input::GetTouchVelocity(0);
    ExpectVector(slot.velocity, engine.x, engine.y);
    EXPECT_GT(slot.velocity.x, 0.0f);
    EXPECT_GT(slot.velocity.y, 0.0f);
    const TouchSlot& second = TouchSlots::GetInstance()->GetSlots()[1];
    EXPECT_TRUE(second.pressed);
    EXPECT_EQ(second.index, 1);
    ExpectVector(second.start, -1.0f, -0.5f);
    EXPECT_EQ(ActiveIndices(), (std::vector<int32_t>{0, 1}));

    // The buffer lets an ended touch go one merge after its end arrives, where it lifted.
    Touch(1, kEnded, 165.0f, 20.0f);
    Touch(2, kStationary, 50.0f, 75.0f);
    Frame();
    EXPECT_TRUE(slot.down);
    ExpectVector(slot.delta, 0.1f, 0.0f);
    Touch(2, kStationary, 50.0f, 75.0f);
    Frame();
    EXPECT_FALSE(slot.down);
    EXPECT_FALSE(slot.pressed);
    EXPECT_TRUE(slot.released);
    ExpectVector(slot.start, 1.0f, 0.5f);
    ExpectVector(slot.current, 1.3f, 0.6f);
    ExpectVector(slot.delta, 0.1f, 0.0f);
    EXPECT_EQ(ActiveIndices(), (std::vector<int32_t>{0, 1}));

    Touch(2, kStationary, 50.0f, 75.0f);
    Frame();
    EXPECT_FALSE(slot.released);
    EXPECT_FALSE(slot.down);
    EXPECT_EQ(ActiveIndices(), std::vector<int32_t>{1});
}
}
}
