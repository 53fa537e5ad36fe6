// The user delegates: the store delegate as the store kit's journal and observer calls show it,
// becoming active, and the list of opened links.
#include "Src/Platform/sh_MyUserDelegates.h"

#include "Sdk/Notifications/Notifications.h"
#include "Sdk/Store/Store.h"
#include "Src/DeepLinks/sh_DeepLinkHandler.h"
#include "Src/Platform/sh_NotificationGlue.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/sh_Application.h"
#include "support/JsonLines.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using nlohmann::json;
using Skyhaul::MyUserDelegates;
using Skyhaul::StandInLog;

const char* const kDelegatesStoreAnswers = R"({
    "products": [{"id": "coins_1", "description": "Coins", "priceWithCurrency": "$0.99", "price": 0.99},
                 {"id": "gems_1", "description": "Gems", "priceWithCurrency": "$1.99", "price": 1.99}],
    "transactions": [{"id": "t1", "product": "coins_1", "state": "purchased"},
                     {"id": "t2", "product": "coins_1", "state": "purchasing"},
                     {"id": "t3", "product": "gems_1", "state": "restored"},
                     {"id": "t4", "product": "gems_1", "state": "failed"}]})";

class MyUserDelegatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StandInLog::Clear();
        Store::Reset();
        Store::SetJournalPath(m_StoreJournal);
        Notifications::Reset();
        Notifications::SetJournalPath(m_NotificationJournal);
        Skyhaul::ResetNotificationGlue();
        Skyhaul::Application::ResetPauseState();
    }
    void TearDown() override
    {
        m_Delegates.reset();
        // The opened links wait in the handler, which outlives the test.
        Skyhaul::DeepLinkHandler::GetInstance()->Reset();
        Store::Reset();
        Notifications::Reset();
        Skyhaul::ResetNotificationGlue();
        Skyhaul::Application::ResetPauseState();
    }
    void StoreAnswers(const std::string& text) { Store::SetAnswersPath(m_Dir.WriteFile("store.json", text)); }
    std::vector<json> StoreJournal() const { return TestSupport::ReadJsonLines(m_StoreJournal); }

    TestSupport::TempDir m_Dir;
    std::string m_StoreJournal = m_Dir.Path() + "store.jsonl";
    std::string m_NotificationJournal = m_Dir.Path() + "notifications.jsonl";
    std::unique_ptr<MyUserDelegates> m_Delegates = std::make_unique<MyUserDelegates>();
};

TEST_F(MyUserDelegatesTest, ProductDataIsRequestedOnlyWhilePaymentsAreAllowed)
{
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed ? "allowed" : "not allowed");
        Store::Reset();
        Store::SetJournalPath(m_StoreJournal);
        StoreAnswers(allowed ? "{}" : R"({"canMakePayments": false})");
        m_Delegates->AddProductIdentifier("coins_1");
        m_Delegates->AddProductIdentifier("gems_1");
        m_Delegates->RequestProductData();
        std::vector<json> expected = {{{"call", "AddProductIdentifier"}, {"id", "coins_1"}},
                                      {{"call", "AddProductIdentifier"}, {"id", "gems_1"}}};
        if (allowed)
            expected.push_back({{"call", "RequestProductData"}, {"ids", {"coins_1", "gems_1"}}});
        EXPECT_EQ(StoreJournal(), expected);
    }
}

TEST_F(MyUserDelegatesTest, ProductDataArrivesThroughThePump)
{
    StoreAnswers(kDelegatesStoreAnswers);
    m_Delegates->InitInAppPurchase();
    m_Delegates->AddProductIdentifier("gems_1");
    m_Delegates->RequestProductData();
    EXPECT_TRUE(m_Delegates->GetProductInfo().empty());
    Store::Pump();
    ASSERT_EQ(m_Delegates->GetProductInfo().size(), 1u);
    EXPECT_EQ(m_Delegates->GetProductInfo()[0].id, "gems_1");
    EXPECT_EQ(m_Delegates->GetProductInfo()[0].priceWithCurrency, "$1.99");
}

TEST_F(MyUserDelegatesTest, FinishingSendsTheBuyEventOfPendingTransactionsAndFinishesThem)
{
    StoreAnswers(kDelegatesStoreAnswers);
    m_Delegates->InitInAppPurchase();
    Store::Pump();
    EXPECT_EQ(m_Delegates->GetPendingTransactions(), std::vector<std::string>({"t1", "t3"}));

    m_Delegates->FinishPurchase("t1");
    EXPECT_EQ(StandInLog::GetCalls(),
              std::vector<std::string>({"Nimbrel_Helper::ReportPurchaseStep(IOS, 30)"}));
    Store::Pump();
    EXPECT_EQ(m_Delegates->GetPendingTransactions(), std::vector<std::string>({"t3"}));

    // Not pending: finished without a buy event.
    m_Delegates->FinishPurchase("t2");
    EXPECT_EQ(StandInLog::GetCalls().size(), 1u);

    m_Delegates->FinishAllTransactions();
    Store::Pump();
    EXPECT_TRUE(m_Delegates->GetPendingTransactions().empty());

    const std::vector<json> expected = {{{"call", "AddObserver"}},
                                        {{"call", "FinishTransaction"}, {"id", "t1"}},
                                        {{"call", "FinishTransaction"}, {"id", "t2"}},
                                        {{"call", "FinishAllTransactions"}}};
    EXPECT_EQ(StoreJournal(), expected);
}

TEST_F(MyUserDelegatesTest, DeletedDelegatesHearNothingQueuedForThem)
{
    StoreAnswers(kDelegatesStoreAnswers);
    m_Delegates->InitInAppPurchase();
    m_Delegates.reset();
    EXPECT_EQ(Store::Pump(), 0u);
}

TEST_F(MyUserDelegatesTest, StartingAndBecomingActiveClearTheRemindersAndRestartTheCounter)
{
    m_Delegates->Init();
    Skyhaul::ScheduleLocalNotification(10, "A", "a", "", "");
    Skyhaul::ScheduleLocalNotification(10, "B", "b", "", "");
    m_Delegates->appWillResignActive();
    EXPECT_TRUE(Skyhaul::Application::IsInactive());
    m_Delegates->appDidBecomeActive();
    EXPECT_FALSE(Skyhaul::Application::IsInactive());
    Skyhaul::ScheduleLocalNotification(10, "C", "c", "", "");

    std::vector<std::string> calls;
    for (const json& line : TestSupport::ReadJsonLines(m_NotificationJournal))
        calls.push_back(line.contains("identifier")
                            ? line["identifier"].get<std::string>() + " badge " + line["badge"].dump()
                            : line.dump());
    const std::vector<std::string> expected = {R"({"call":"RemoveAllPendingRequests"})",
                                               R"({"call":"SetBadgeNumber","number":0})",
                                               "localSHnotification1 badge 0",
                                               "localSHnotification2 badge 1",
                                               R"({"call":"RemoveAllPendingRequests"})",
                                               R"({"call":"SetBadgeNumber","number":0})",
                                               "localSHnotification1 badge 0"};
    EXPECT_EQ(calls, expected);
}

TEST_F(MyUserDelegatesTest, OpenedLinksAreLoggedAndTheFirst256Kept)
{
    TestSupport::LogCapture log;
    const size_t count = MyUserDelegates::kMaxOpenedLinks + 3;
    for (size_t i = 0; i < count; ++i)
        EXPECT_FALSE(m_Delegates->handleOpenURL("skyhaul.hbrk://skyhaul/link" + std::to_string(i), nullptr));
    const std::vector<std::string>& links = m_Delegates->GetOpenedLinks();
    ASSERT_EQ(links.size(), 256u);
    EXPECT_EQ(links.front(), "skyhaul.hbrk://skyhaul/link0");
    EXPECT_EQ(links.back(), "skyhaul.hbrk://skyhaul/link255");
    EXPECT_TRUE(log.Contains("RegisterDeepLink handleOpenURL urlString skyhaul.hbrk://skyhaul/link258\n"));
}
}
