// The bridge's economy replies against the local peer: a store purchase's result brings its player data
// and its failure is reported, both ending the wait; the generated fuel that the backend sends is added
// once and its caller runs once, and a newer request takes the older one's place.
#include "Src/Network/BridgeFixture.h"

#include "Src/CrashReportJournalRig.h"
#include "Src/Platform/sh_StoreGlue.h"
#include "Src/sh_GameData.h"

namespace
{
using Skyhaul::GameData;

class BridgeRepliesTest : public TestSupport::BridgeFixture
{
protected:
    // Returns once the sender is idle as well as the session open, so that the commands a test
    // counts and the replies it scripts do not mix with requests left over from the opening.
    void OpenSession()
    {
        StartPeer({{"session", {{"pid", "player-7"}}}});
        StartBridge();
        ASSERT_TRUE(PumpUntilOpened());
        ASSERT_TRUE(PumpUntil([&] { return !Session().GetRequestSender()->IsBusy(); }));
    }
    // Counts over the whole test, so a caller that sends the same command repeatedly has to
    // compare with an earlier count.
    size_t Sent(const std::string& name) const
    {
        const std::vector<std::string> sent = CommandsSent();
        return static_cast<size_t>(std::count(sent.begin(), sent.end(), name));
    }
};

TEST_F(BridgeRepliesTest, ABuyResultReachesItsListenerAndAFailedBuyIsReported)
{
    OpenSession();
    GameData& data = *GameData::GetInstance();
    ASSERT_TRUE(peer.ScriptResult("buy", R"({"tid": ["t1"], "coins": 900, "gems": 12})", 1));
    // Raised by hand, so that finding it down after the reply shows that the result ended the
    // wait. It is raised again before the failing buy for the same reason.
    Skyhaul::SetPurchaseWaitIndicator(true);
    EXPECT_TRUE(bridge->SendStorePurchase("cmVjZWlwdA=="));
    ASSERT_TRUE(PumpUntil([&] { return data.GetCoins() == 900; }));
    EXPECT_EQ(data.GetGems(), 12);
    EXPECT_FALSE(Skyhaul::IsPurchaseIndicatorShown());
    ASSERT_EQ(Sent("buy"), 1u);

    ASSERT_TRUE(peer.ScriptError(
        ServicesPeer::BatchError::OnCommand("buy", 2008, "store").InCommand().WithMessage("Declined")));
    Skyhaul::SetPurchaseWaitIndicator(true);
    TestSupport::CrashReportJournalRig crash;
    bridge->SendStorePurchase("cmVjZWlwdA==");
    // A declined buy changes no balance that could be waited for, so the pump ends on the crash
    // record instead: its name carries the code 2008, and its message and domain are the scripted
    // ones.
    ASSERT_TRUE(PumpUntil([&] {
        for (const TestSupport::CrashReportJournalRig::Record& record : crash.Records())
            if (record.name == "Nimbrel_Error_2008" && record.message == "Declined" &&
                record.Value("domain") == "store")
                return true;
        return false;
    }));
    EXPECT_FALSE(Skyhaul::IsPurchaseIndicatorShown());
    EXPECT_EQ(data.GetCoins(), 900);
}

TEST_F(BridgeRepliesTest, GeneratedFuelIsAddedWhenPositiveAndTheSyncTimeIsKept)
{
    // Each case starts from fuel 5 and sync time 42. A fraction is cut, so 2.9 adds 2 and gives 7;
    // zero, a negative number, a number in quotes and 4294967296 (2^32, beyond int32_t) add
    // nothing. The two fields are judged apart: fuel that adds nothing still lets a valid time in,
    // and a time that is text or absent leaves 42.
    const struct
    {
        const char* result;
        int32_t fuelAfter;
        int64_t syncAfter;
    } cases[] = {
        {R"({"fuelToAdd": 0, "syncTimestamp": 1700000000000})", 5, 1700000000000},
        {R"({"fuelToAdd": -4, "syncTimestamp": 1700000000001})", 5, 1700000000001},
        {R"({"fuelToAdd": 2.9, "syncTimestamp": 1700000000002})", 7, 1700000000002},
        {R"({"fuelToAdd": "3", "syncTimestamp": 1700000000003})", 5, 1700000000003},
        {R"({"fuelToAdd": 4294967296, "syncTimestamp": "soon"})", 5, 42},
        {R"({"fuelToAdd": 1})", 6, 42},
    };
    OpenSession();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        GameData& data = *GameData::GetInstance();
        data.SetFuel(5);
        data.SetFuelSyncTime(42);
        ASSERT_TRUE(peer.ScriptResult("add-generated-fuel", c.result, 1));
        // Earlier cases have sent the same command, hence the comparison with before + 1.
        const size_t before = Sent("add-generated-fuel");
        nlohmann::json heard;
        int calls = 0;
        bridge->AddGeneratedFuel([&](const nlohmann::json& result) {
            heard = result;
            ++calls;
        });
        ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
        EXPECT_EQ(Sent("add-generated-fuel"), before + 1) << "sent at once";
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(heard, nlohmann::json::parse(c.result));
        EXPECT_EQ(data.GetFuel(), c.fuelAfter);
        EXPECT_EQ(data.GetFuelSyncTime(), c.syncAfter);
    }
}

TEST_F(BridgeRepliesTest, ASecondFuelRequestReplacesTheFirstCallbackWhichRunsOnceOnTheFirstReply)
{
    OpenSession();
    GameData& data = *GameData::GetInstance();
    data.SetFuel(5);
    ASSERT_TRUE(peer.ScriptResult("add-generated-fuel", R"({"fuelToAdd": 1})", 2));
    std::vector<int> calls;
    bridge->AddGeneratedFuel([&](const nlohmann::json&) { calls.push_back(1); });
    bridge->AddGeneratedFuel([&](const nlohmann::json&) { calls.push_back(2); });
    // Fuel reaches 5 + 1 + 1 = 7 only when both replies have been applied, so by then each reply
    // has had its chance to run a callback.
    ASSERT_TRUE(PumpUntil([&] { return data.GetFuel() == 7 && !Session().GetRequestSender()->IsBusy(); }));
    EXPECT_EQ(Sent("add-generated-fuel"), 2u);
    EXPECT_EQ(calls, std::vector<int>{2}) << "the second reply finds no caller waiting";
}
}
