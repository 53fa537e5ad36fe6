// The game's touch conditions, evaluated frame by frame over scripted touches on a 200 x 100 screen. The
// touch buffer releases an ended touch one merge after its end arrives, unless it began in that merge.
#include "Src/sh_TouchConditions.h"

#include "Framework/Core/Input/ovInputBindingSet.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/InputTouchFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using InputTest::kBegan;
using InputTest::kEnded;
using InputTest::kMoved;
using InputTest::kStationary;

constexpr int32_t kActions[] = {2, 3, 4, 5, 43, 44, 45, 49, 50};
constexpr int32_t kPointerActions[] = {43, 44, 49, 50};

struct TouchStep
{
    int32_t phase;
    float x;
    float y;
};

struct Frame
{
    std::vector<TouchStep> touches;
    std::set<int32_t> fired;
};

struct Case
{
    const char* name;
    std::vector<Frame> frames;
};

class TouchConditionsTest : public InputTest::TouchFixture
{
protected:
    std::set<int32_t> Evaluate(Orvane::CMappedInput& input) const
    {
        input.Clear();
        m_Conditions.Evaluate(input);
        std::set<int32_t> fired;
        for (int32_t id : kActions)
            if (input.GetButton(id) || input.GetPointer(id))
                fired.insert(id);
        return fired;
    }

    Orvane::CInputBindingSet m_Conditions;
};

TEST_F(TouchConditionsTest, ActionsFollowTheTouchFrameByFrame)
{
    Skyhaul::BindTouchConditions(&m_Conditions);
    const std::vector<Case> cases = {
        {"down and up in one frame",
         {{{{kBegan, 50, 50}, {kEnded, 50, 50}}, {43, 45, 49}}, {{}, {44}}, {{}, {}}}},
        {"held still",
         {{{{kBegan, 50, 50}}, {43, 45, 49}},
          {{{kStationary, 50, 50}}, {45, 49}},
          {{{kStationary, 50, 50}}, {45, 49}},
          {{{kEnded, 50, 50}}, {45, 49}},
          {{}, {44}}}},
        {"moving",
         {{{{kBegan, 100, 50}}, {43, 45, 49}},
          {{{kMoved, 120, 50}}, {3, 45, 49, 50}},
          {{{kMoved, 100, 50}}, {2, 45, 49, 50}},
          {{{kMoved, 100, 30}}, {5, 45, 49, 50}},
          {{{kMoved, 100, 60}}, {4, 45, 49, 50}},
          {{{kStationary, 100, 60}}, {45, 49}},
          {{{kEnded, 100, 60}}, {45, 49}},
          {{}, {44}}}},
    };
    Orvane::CMappedInput input;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTouches();
        for (size_t f = 0; f < c.frames.size(); ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            for (const TouchStep& step : c.frames[f].touches)
                Touch(1, step.phase, step.x, step.y);
            MergeTouches();
            EXPECT_EQ(Evaluate(input), c.frames[f].fired);
        }
    }
}

TEST_F(TouchConditionsTest, PointerActionsCarryTheTouchPositionInScreenUnits)
{
    Skyhaul::BindTouchConditions(&m_Conditions);
    Touch(1, kBegan, 150, 25);
    MergeTouches();
    Orvane::CMappedInput input;
    ASSERT_EQ(Evaluate(input), (std::set<int32_t>{43, 45, 49}));
    for (int32_t id : {43, 49}) {
        const Orvane::CMappedInput::Pointer* pointer = input.GetPointer(id);
        ASSERT_NE(pointer, nullptr);
        EXPECT_FLOAT_EQ(pointer->x, 1.0f);
        EXPECT_FLOAT_EQ(pointer->y, 0.5f);
    }
}
}
