// The skyline packer: rectangles go where the skyline is lowest, the rightmost such place winning
// with a margin, neighbours of one height merge, and what does not fit changes nothing.
#include "Plinth/TextView/SkylineBottomLeft.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace Plinth::Font
{
// Printed by failing expectations.
inline std::ostream& operator<<(std::ostream& out, const SkylineSegment& segment)
{
    return out << "{y " << segment.y << ", xEnd " << segment.xEnd << "}";
}
inline bool operator==(const SkylineSegment& a, const SkylineSegment& b)
{
    return a.y == b.y && a.xEnd == b.xEnd;
}
}

namespace
{
using Plinth::Font::BinPlacement;
using Plinth::Font::BinSize;
using Plinth::Font::SkylineBottomLeft;
using Plinth::Font::SkylineSegment;

std::vector<SkylineSegment> Skyline(const SkylineBottomLeft& packer)
{
    return {packer.GetSkyline().begin(), packer.GetSkyline().end()};
}

struct Step
{
    BinSize size;
    int32_t x;
    int32_t y;
};

struct Sequence
{
    const char* name;
    uint32_t width;
    uint32_t height;
    int32_t margin;
    std::vector<Step> steps;
    std::vector<SkylineSegment> skyline;
};

TEST(SkylineBottomLeft, PlacesEachRectangleWhereTheSkylineIsLowest)
{
    const Sequence sequences[] = {
        // Beside the first rather than on it; the two tops of one height merge.
        {"beside", 16, 16, 1, {{{4, 4}, 1, 1}, {{4, 4}, 7, 1}}, {{6, 12}, {0, 16}}},
        // Two places at height 6 (x 0 and x 12) with a taller one between: with a margin the one
        // further right wins.
        {"tie with margin",
         18,
         18,
         1,
         {{{4, 4}, 1, 1}, {{4, 8}, 7, 1}, {{4, 4}, 13, 1}, {{4, 4}, 13, 7}},
         {{6, 6}, {10, 12}, {12, 18}}},
        // The same without a margin: the first of the two wins.
        {"tie without margin",
         12,
         12,
         0,
         {{{4, 4}, 0, 0}, {{4, 8}, 4, 0}, {{4, 4}, 8, 0}, {{4, 4}, 0, 4}},
         {{8, 8}, {4, 12}}},
        // A wide rectangle spans segments and stands on the highest of them.
        {"spanning", 16, 16, 0, {{{4, 6}, 0, 0}, {{2, 2}, 4, 0}, {{12, 3}, 4, 2}}, {{6, 4}, {5, 16}}},
        // Nothing fits beside the first row once it is full, so the next row starts on it.
        {"rows", 16, 16, 1, {{{6, 6}, 1, 1}, {{6, 6}, 9, 1}, {{6, 6}, 1, 9}, {{6, 6}, 9, 9}}, {{16, 16}}},
    };
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.name);
        SkylineBottomLeft packer(s.width, s.height, s.margin);
        for (const Step& step : s.steps) {
            const BinPlacement placement = packer.Insert(step.size);
            EXPECT_TRUE(placement.placed);
            EXPECT_FALSE(placement.rotated);
            EXPECT_EQ(placement.x, step.x);
            EXPECT_EQ(placement.y, step.y);
        }
        EXPECT_EQ(Skyline(packer), s.skyline);
    }
}

TEST(SkylineBottomLeft, WhatDoesNotFitLeavesTheBinAsItWas)
{
    SkylineBottomLeft packer(16, 16, 1);
    ASSERT_TRUE(packer.Insert({4, 4}).placed);
    const std::vector<SkylineSegment> before = Skyline(packer);
    const float occupancy = packer.GetOccupancy();
    // Wider or taller than the bin less twice the margin, or than what is left above the skyline.
    for (const BinSize size : {BinSize{15, 1}, BinSize{1, 15}, BinSize{16, 16}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        EXPECT_FALSE(packer.Insert(size).placed);
        EXPECT_EQ(Skyline(packer), before);
        EXPECT_EQ(packer.GetOccupancy(), occupancy);
    }
    EXPECT_TRUE(packer.Insert({14, 1}).placed);
}

TEST(SkylineBottomLeft, EmptyRectanglesTakeNoSpace)
{
    SkylineBottomLeft packer(16, 16, 1);
    for (const BinSize size : {BinSize{0, 5}, BinSize{5, 0}, BinSize{0, 0}}) {
        const BinPlacement placement = packer.Insert(size);
        EXPECT_TRUE(placement.placed);
        EXPECT_EQ(placement.x, 0);
        EXPECT_EQ(placement.y, 0);
    }
    EXPECT_EQ(Skyline(packer), (std::vector<SkylineSegment>{{0, 16}}));
    EXPECT_EQ(packer.GetOccupancy(), 0.0f);
}

TEST(SkylineBottomLeft, InsertAllStopsAtTheFirstMisfit)
{
    SkylineBottomLeft packer(16, 16, 1);
    const std::vector<BinPlacement> placements = packer.InsertAll({{4, 4}, {4, 4}, {20, 1}, {4, 4}});
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_EQ(placements[1].x, 7);
    EXPECT_EQ(Skyline(packer), (std::vector<SkylineSegment>{{6, 12}, {0, 16}}));
}

// Occupancy counts the area under the skyline, margins included.
TEST(SkylineBottomLeft, OccupancyClearAndReset)
{
    SkylineBottomLeft packer(16, 16, 1);
    packer.Insert({4, 4});
    EXPECT_FLOAT_EQ(packer.GetOccupancy(), 36.0f / 256.0f);

    packer.Clear();
    EXPECT_EQ(packer.GetOccupancy(), 0.0f);
    EXPECT_EQ(packer.Insert({4, 4}).x, 1);

    packer.Reset(8, 32);
    EXPECT_EQ(packer.GetWidth(), 8u);
    EXPECT_EQ(packer.GetHeight(), 32u);
    EXPECT_EQ(packer.GetMargin(), 1);
    EXPECT_EQ(Skyline(packer), (std::vector<SkylineSegment>{{0, 8}}));
    EXPECT_FALSE(packer.Insert({7, 1}).placed);
    EXPECT_TRUE(packer.Insert({6, 30}).placed);

    packer.SetMargin(0);
    packer.Clear();
    EXPECT_TRUE(packer.Insert({8, 32}).placed);
    EXPECT_FLOAT_EQ(packer.GetOccupancy(), 1.0f);
}
}
