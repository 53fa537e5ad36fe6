// The UI render node's frame: where the background shadow goes among the shown units' renderers and
// which units it stands in for, by shadow index, with the copy ready and not yet made.
#include "Src/Utilities/sh_ManageRenderNode.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Skyhaul::ManageRenderNode;
constexpr int32_t S = ManageRenderNode::kShadowStep;

TEST(ManageRenderNode, TheShadowIsDrawnAtItsIndexAndStandsInForTheUnitsBelowItOnceReady)
{
    const struct
    {
        int32_t index;
        bool ready;
        std::vector<int32_t> steps;
    } cases[] = {
        {0, false, {S, 0, 1, 2}}, {0, true, {S, 0, 1, 2}},  {-1, true, {S, 0, 1, 2}},
        {2, false, {0, 1, S, 2}}, {2, true, {S, 2}},        {3, false, {0, 1, 2, S}},
        {3, true, {S}},           {7, false, {0, 1, 2, S}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << (c.ready ? ", ready" : ", not ready"));
        EXPECT_EQ(ManageRenderNode::PlanFrame(3, true, c.index, c.ready), c.steps);
    }
}

TEST(ManageRenderNode, WithoutAShadowManagerEveryUnitIsDrawnAndNoShadow)
{
    EXPECT_EQ(ManageRenderNode::PlanFrame(2, false, 1, true), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(ManageRenderNode::PlanFrame(0, true, 0, false), (std::vector<int32_t>{S}));
}
}
