#include "Platform/ViewController.h"

#include "Plinth/PlinthInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Platform::ViewController;

namespace
{
struct Batch
{
    int phase;
    std::vector<Plinth::Input::TouchRecord> records;
};
std::vector<Batch> g_Batches;

void Record(int phase, int count, const Plinth::Input::TouchRecord* records)
{
    g_Batches.push_back(Batch{phase, std::vector<Plinth::Input::TouchRecord>(records, records + count)});
}

// "id:phase" of every record of a batch.
std::string Describe(const Batch& b)
{
    std::string text = std::to_string(b.phase) + "|";
    for (const auto& r : b.records)
        text += std::to_string(r.identity) + ":" + std::to_string(r.phase) + " ";
    return text;
}

class Touches : public testing::Test
{
protected:
    void SetUp() override { g_Batches.clear(); }
    ViewController m_View{&Record};
};
}

TEST_F(Touches, EveryBatchCarriesAllTrackedTouchesWithTheirOwnPhase)
{
    m_View.TouchesBegan(1, 10, 10, 0.0);
    m_View.TouchesBegan(2, 50, 50, 0.0);
    m_View.TouchesMoved(1, 12, 10, 0.1);
    m_View.TouchesEnded(2, 50, 50, 0.2);
    m_View.TouchesMoved(1, 14, 10, 0.3);
    ASSERT_EQ(g_Batches.size(), 5u);
    EXPECT_EQ(Describe(g_Batches[0]), "0|1:0 ");
    EXPECT_EQ(Describe(g_Batches[1]), "0|1:2 2:0 ");
    EXPECT_EQ(Describe(g_Batches[2]), "1|1:1 2:2 ");
    EXPECT_EQ(Describe(g_Batches[3]), "3|1:2 2:3 ");
    EXPECT_EQ(Describe(g_Batches[4]), "1|1:1 ");
    EXPECT_FLOAT_EQ(g_Batches[4].records[0].x, 14.0f);
}

TEST_F(Touches, EventsForUntrackedTouchesSendNothing)
{
    m_View.TouchesMoved(7, 1, 1, 0.0);
    m_View.TouchesEnded(7, 1, 1, 0.0);
    m_View.TouchesCancelled(7, 0.0);
    EXPECT_TRUE(g_Batches.empty());
}

TEST_F(Touches, CancellingAllSendsOneCancelledBatchAndForgetsThem)
{
    m_View.TouchesBegan(1, 0, 0, 0.0);
    m_View.TouchesBegan(2, 0, 0, 0.0);
    m_View.CancelAll(1.0);
    ASSERT_EQ(g_Batches.size(), 3u);
    EXPECT_EQ(Describe(g_Batches[2]), "2|1:4 2:4 ");
    EXPECT_EQ(m_View.GetTrackedCount(), 0u);
}
