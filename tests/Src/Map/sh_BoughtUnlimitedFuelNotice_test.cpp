// The bought-unlimited-fuel notice: what of the player data it keeps, and its requests for the
// unlimited-fuel popup over the dialog fixture's units, only while none is shown.
#include "Src/Map/sh_BoughtUnlimitedFuelNotice.h"

#include "Src/UI/Units/DialogManagerFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::BoughtUnlimitedFuelNotice;

// Exercises the notice first with player data alone, then together with a dialog manager that can
// queue its popup. The first test loads one JSON document per case and checks both the time kept
// and whether a refusal is logged. The second calls Update frame by frame while units are shown
// and hidden, and reads the outcome from the queue of popups, which it flushes before the last
// check.
TEST(BoughtUnlimitedFuelNotice, PlayerDataSetsTheBoughtTimeOnlyWithANumber)
{
    // Set before each load and unlike any accepted value in the table, so a refused value shows as
    // 5 left in place, not as a reset to 0.
    constexpr uint64_t kKept = 5;
    // A present value of the wrong kind is refused and logged, while a missing key or data that is
    // no object passes silently. The sign is judged before the fraction is dropped: 2.9 gives 2,
    // but -0.5 is refused instead of becoming 0.
    const struct
    {
        const char* what;
        json playerData;
        uint64_t bought;
        bool logged;
    } cases[] = {
        {"hours", {{"BoughtUnlimitedFuelTime", 24}, {"coins", 3}}, 24, false},
        {"a fraction is dropped", {{"BoughtUnlimitedFuelTime", 2.9}}, 2, false},
        {"none bought", {{"BoughtUnlimitedFuelTime", 0}}, 0, false},
        {"the largest",
         {{"BoughtUnlimitedFuelTime", std::numeric_limits<uint64_t>::max()}},
         std::numeric_limits<uint64_t>::max(),
         false},
        {"text", {{"BoughtUnlimitedFuelTime", "24"}}, kKept, true},
        {"negative", {{"BoughtUnlimitedFuelTime", -1}}, kKept, true},
        {"a negative fraction", {{"BoughtUnlimitedFuelTime", -0.5}}, kKept, true},
        {"beyond 64 bits", {{"BoughtUnlimitedFuelTime", 1e20}}, kKept, true},
        {"true", {{"BoughtUnlimitedFuelTime", true}}, kKept, true},
        {"missing", {{"coins", 3}}, kKept, false},
        {"no object", json::array({24}), kKept, false},
        {"null", json(), kKept, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::LogCapture log;
        BoughtUnlimitedFuelNotice notice;
        EXPECT_EQ(notice.GetBoughtTime(), 0u);
        notice.SetBoughtTime(kKept);
        notice.LoadFromPlayerData(c.playerData);
        EXPECT_EQ(notice.GetBoughtTime(), c.bought);
        EXPECT_EQ(log.Contains("\"BoughtUnlimitedFuelTime\" is no count of hours"), c.logged) << log.Text();
    }
}

class BoughtUnlimitedFuelPopup : public DialogTest::DialogManagerTest
{
protected:
    std::vector<std::string> Queued() const { return m_Dialogs->GetQueuedPopups(); }
    BoughtUnlimitedFuelNotice m_Notice;
};

TEST_F(BoughtUnlimitedFuelPopup, ThePopupIsAskedForOnlyWithABoughtTimeAndNoUnitShown)
{
    using Names = std::vector<std::string>;
    m_Notice.SetBoughtTime(3);
    // The start screen counts as a shown unit.
    m_Management = true;
    m_Dialogs->Update(0.0f);
    ASSERT_TRUE(m_Dialogs->IsAnyUnitShown());
    m_Notice.Update(0.1f);
    EXPECT_EQ(Queued(), Names{});
    PassStartScreen();

    Show("Menu");
    PastFade();
    m_Notice.Update(0.1f);
    EXPECT_EQ(Queued(), Names{}) << "a unit is shown";
    Hide("Menu");
    PastFade();
    ASSERT_EQ(Stack(), "");
    m_Notice.Update(0.1f);
    m_Notice.Update(0.1f);
    EXPECT_EQ(Queued(), Names{"Popup_UnlimitedFuel"}) << "asked on each frame, queued once";
    EXPECT_EQ(Skyhaul::DialogManager::GetPopupName(BoughtUnlimitedFuelNotice::kUnlimitedFuelPopup),
              "Popup_UnlimitedFuel");

    m_Dialogs->FlushPendingUnits();
    // With the queue just flushed and the time at 0, an empty queue after the update means no new
    // request was made.
    m_Notice.SetBoughtTime(0);
    m_Notice.Update(0.1f);
    EXPECT_EQ(Queued(), Names{}) << "the popup took the bought time";
}
}
