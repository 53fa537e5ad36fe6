// The event-name table of Spine animations: ASCII case folding, the earliest registration found and
// removed first, registration order kept across buckets, and long names.
#include "Framework/Resources/Spine/ovSpineEventTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orvane::CSpineEventTable;

namespace
{
std::vector<int> Values(const CSpineEventTable<int>& table)
{
    std::vector<int> values;
    for (const auto& entry : table.GetEntries())
        values.push_back(entry.value);
    return values;
}
}

TEST(SpineEventTable, NamesMatchWithoutRegardToAsciiCaseOnly)
{
    CSpineEventTable<int> table;
    table.Add("footStep", 1);
    table.Add("\xc3\xa9vent", 2);
    ASSERT_NE(table.Find("FOOTSTEP"), nullptr);
    EXPECT_EQ(*table.Find("FootStep"), 1);
    EXPECT_EQ(table.Find("footstep2"), nullptr);
    EXPECT_EQ(table.Find("footste"), nullptr);
    // Bytes outside a-z are compared as they are.
    ASSERT_NE(table.Find("\xc3\xa9VENT"), nullptr);
    EXPECT_EQ(table.Find("\xc3\x89VENT"), nullptr);
    EXPECT_EQ(table.GetEntries().front().key, "FOOTSTEP");
}

TEST(SpineEventTable, TheEarliestRegistrationIsFoundAndRemovedFirst)
{
    CSpineEventTable<int> table;
    table.Add("hit", 1);
    table.Add("HIT", 2);
    table.Add("Hit", 3);
    EXPECT_EQ(*table.Find("hit"), 1);

    int removed = 0;
    EXPECT_TRUE(table.RemoveFirst("HIT", &removed));
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(*table.Find("hit"), 2);
    EXPECT_TRUE(table.RemoveFirst("hIt"));
    EXPECT_EQ(*table.Find("hit"), 3);
    EXPECT_TRUE(table.RemoveFirst("hit"));
    EXPECT_EQ(table.Find("hit"), nullptr);
    EXPECT_FALSE(table.RemoveFirst("hit"));
    EXPECT_EQ(table.GetCount(), 0u);
}

TEST(SpineEventTable, RegistrationOrderIsKeptOverAllNames)
{
    CSpineEventTable<int> table;
    const char* const names[] = {"a", "zz", "A", "event", "b", "zz"};
    for (int i = 0; i < 6; ++i)
        table.Add(names[i], i);
    EXPECT_EQ(Values(table), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    table.RemoveFirst("ZZ");
    table.RemoveFirst("a");
    EXPECT_EQ(Values(table), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(*table.Find("a"), 2);
    EXPECT_EQ(*table.Find("zz"), 5);
}

TEST(SpineEventTable, EveryNameLandsInABucketAndLongNamesAreWhole)
{
    for (const std::string& name :
         {std::string(), std::string(1, '\xff'), std::string(2000, 'z'), std::string(300, 'q') + "tail"}) {
        EXPECT_LT(CSpineEventTable<int>::Hash(name), CSpineEventTable<int>::kBucketCount);
    }
    CSpineEventTable<int> table;
    const std::string longName = std::string(300, 'q') + "tail";
    table.Add(longName.c_str(), 7);
    EXPECT_NE(table.Find((std::string(300, 'Q') + "tail").c_str()), nullptr);
    EXPECT_EQ(table.Find((std::string(300, 'q') + "tall").c_str()), nullptr);
}
