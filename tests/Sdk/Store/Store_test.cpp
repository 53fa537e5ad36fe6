// The store kit's stand-in: its journal, its answers file and the delivery of observer calls by
// the pump only.
#include "Sdk/Store/Store.h"

#include "support/JsonLines.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace
{
using nlohmann::json;
using TestSupport::ReadJsonLines;

// Keeps what the store reports for checking afterwards. Transactions are reduced to their ids,
// which is enough to compare whole queues, while products are kept complete.
struct RecordingObserver : Store::Observer
{
    void QueueChanged(const std::vector<Store::Transaction>& open) override
    {
        threads.push_back(std::this_thread::get_id());
        std::vector<std::string> ids;
        for (const Store::Transaction& t : open)
            ids.push_back(t.id);
        queues.push_back(ids);
    }
    void ProductsArrived(const std::vector<Store::Product>& products) override
    {
        threads.push_back(std::this_thread::get_id());
        arrived.push_back(products);
    }

    std::vector<std::vector<std::string>> queues;
    std::vector<std::vector<Store::Product>> arrived;
    // Gets one entry per call of either kind, so an empty list means that the observer has heard
    // nothing at all.
    std::vector<std::thread::id> threads;
};

class StoreKitTest : public ::testing::Test
{
protected:
    // The variables are cleared before Reset because Reset reads them; values from the shell
    // running the tests would otherwise decide the answers. The journal path is set after Reset,
    // which would drop it.
    void SetUp() override
    {
        unsetenv("SKYHAUL_STORE_ANSWERS");
        unsetenv("SKYHAUL_STORE_JOURNAL");
        Store::Reset();
        m_Journal = m_Dir.Path() + "store.jsonl";
        Store::SetJournalPath(m_Journal);
    }
    // The store outlives the test and holds a pointer to m_Observer, so the observer is taken out
    // before the fixture is destroyed.
    void TearDown() override
    {
        Store::RemoveObserver(&m_Observer);
        Store::Reset();
    }
    // The answers are read during this call and not at the first question: the test of bad files
    // captures the log line around it.
    void Answer(const std::string& text) { Store::SetAnswersPath(m_Dir.WriteFile("answers.json", text)); }

    TestSupport::TempDir m_Dir;
    std::string m_Journal;
    RecordingObserver m_Observer;
};

// Nothing is pumped here, which shows that calls are journalled when they are made. Setting the
// answers path leaves no line of its own.
TEST_F(StoreKitTest, JournalHoldsEveryCallInOrderWithItsArguments)
{
    Answer(R"({"transactions": [{"id": "t1", "product": "coins_1", "state": "purchased"},
                                {"id": "t2", "product": "gems_1", "state": "restored"}]})");
    Store::AddProductIdentifier("coins_1");
    Store::AddProductIdentifier("coins_1");
    Store::RequestProductData();
    Store::AddObserver(&m_Observer);
    Store::AddPayment("fuel_2");
    Store::FinishTransaction("t1");
    Store::FinishAllTransactions();
    Store::RemoveObserver(&m_Observer);

    // A list of name and value pairs becomes a JSON object, while the inner list of two plain
    // strings becomes an array. The identifier added twice is also requested twice.
    const std::vector<json> expected = {
        {{"call", "AddProductIdentifier"}, {"id", "coins_1"}},
        {{"call", "AddProductIdentifier"}, {"id", "coins_1"}},
        {{"call", "RequestProductData"}, {"ids", {"coins_1", "coins_1"}}},
        {{"call", "AddObserver"}},
        {{"call", "AddPayment"}, {"product", "fuel_2"}},
        {{"call", "FinishTransaction"}, {"id", "t1"}},
        {{"call", "FinishAllTransactions"}},
        {{"call", "RemoveObserver"}},
    };
    EXPECT_EQ(ReadJsonLines(m_Journal), expected);
}

TEST_F(StoreKitTest, RequestsWhilePaymentsAreNotAllowedAreIgnored)
{
    Answer(R"({"canMakePayments": false, "products": [{"id": "coins_1"}]})");
    Store::AddObserver(&m_Observer);
    Store::AddProductIdentifier("coins_1");
    Store::RequestProductData();
    EXPECT_FALSE(Store::CanMakePayments());
    EXPECT_EQ(Store::Pump(), 0u);
    // The request is missing from the journal altogether, not merely left unanswered, while the
    // other calls are still written.
    const std::vector<json> expected = {{{"call", "AddObserver"}},
                                        {{"call", "AddProductIdentifier"}, {"id", "coins_1"}}};
    EXPECT_EQ(ReadJsonLines(m_Journal), expected);
}

TEST_F(StoreKitTest, ObserverHearsOnlyFromThePumpOnThePumpingThread)
{
    Answer(R"({"products": [{"id": "coins_1", "description": "A bag of coins", "priceWithCurrency": "$0.99",
                             "price": 0.99},
                            {"id": "unasked", "price": 5}],
               "transactions": [{"id": "t1", "product": "coins_1", "state": "purchased"},
                                {"id": "t2", "product": "coins_1", "state": "failed"}]})");
    // The calls come from another thread so that a delivery made inside one of them would be
    // recorded under the wrong thread id. The join before the first check keeps the two threads
    // from touching the observer at the same time.
    std::thread other([this] {
        Store::AddObserver(&m_Observer);
        Store::AddProductIdentifier("coins_1");
        Store::AddProductIdentifier("missing");
        Store::RequestProductData();
        Store::FinishTransaction("t2");
        Store::FinishTransaction("unknown");
    });
    other.join();
    EXPECT_TRUE(m_Observer.threads.empty());

    // The three calls are the open queue on adding the observer, the products, and the queue after
    // "t2" is finished. Finishing an unknown id queues nothing.
    EXPECT_EQ(Store::Pump(), 3u);
    EXPECT_EQ(Store::Pump(), 0u);
    // Each queue is the list as it stood when the call was queued: the first still names "t2",
    // although it was finished before the pump ran.
    const std::vector<std::vector<std::string>> queues = {{"t1", "t2"}, {"t1"}};
    EXPECT_EQ(m_Observer.queues, queues);
    ASSERT_EQ(m_Observer.arrived.size(), 1u);
    // Only what is both asked for and answered arrives: "unasked" was never requested, and
    // "missing" has no entry in the answers.
    ASSERT_EQ(m_Observer.arrived[0].size(), 1u);
    const Store::Product& product = m_Observer.arrived[0][0];
    EXPECT_EQ(product.id, "coins_1");
    EXPECT_EQ(product.description, "A bag of coins");
    EXPECT_EQ(product.priceWithCurrency, "$0.99");
    EXPECT_DOUBLE_EQ(product.price, 0.99);
    for (const std::thread::id& id : m_Observer.threads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(StoreKitTest, CallsQueuedForARemovedObserverAreDropped)
{
    Store::AddObserver(&m_Observer);
    Store::AddProductIdentifier("coins_1");
    Store::RequestProductData();
    // The removal falls between the request and the pump. Nothing may reach the observer from then
    // on, since its owner is free to destroy it.
    Store::RemoveObserver(&m_Observer);
    EXPECT_EQ(Store::Pump(), 0u);
    EXPECT_TRUE(m_Observer.arrived.empty());
}

TEST_F(StoreKitTest, AnswersFileGivesTheReceiptAndTheOpenTransactions)
{
    Answer(R"({"receipt": "receipt\u0000bytes",
               "transactions": [{"id": "t9", "product": "gems_1", "state": "deferred"}]})");
    EXPECT_TRUE(Store::CanMakePayments());
    // The length is given because a string made from the bare literal would end at the zero byte:
    // 7 + 1 + 5 = 13. The receipt has to come through as bytes, not as a C string.
    EXPECT_EQ(Store::GetReceipt(), std::string("receipt\0bytes", 13));
    Store::AddObserver(&m_Observer);
    Store::Pump();
    const std::vector<std::vector<std::string>> queues = {{"t9"}};
    EXPECT_EQ(m_Observer.queues, queues);
}

TEST_F(StoreKitTest, BadAnswersFilesLogOneLineAndGiveTheDefaults)
{
    const struct
    {
        const char* name;
        const char* text;
        const char* reason;
    } cases[] = {
        {"not JSON", "{\"canMakePayments\": fal", "malformed"},
        {"not an object", "[1, 2]", "not a JSON object"},
        {"wrong type", R"({"canMakePayments": "no"})", "malformed"},
        {"transaction without product", R"({"transactions": [{"id": "t1", "state": "purchased"}]})",
         "malformed"},
        {"unknown state", R"({"transactions": [{"id": "t1", "product": "p", "state": "refunded"}]})",
         "unknown transaction state \"refunded\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Loads good answers that differ from the defaults first, so the checks below can pass
        // only if the bad file put the defaults back, not if it left the old answers standing.
        Answer(R"({"canMakePayments": false, "receipt": "r"})");
        testing::internal::CaptureStderr();
        Answer(c.text);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("Store: the answers file "), std::string::npos) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        // The first line break is also the last character, which means exactly one line was
        // logged.
        EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
        EXPECT_TRUE(Store::CanMakePayments());
        EXPECT_EQ(Store::GetReceipt(), "");
        Store::AddObserver(&m_Observer);
        // The defaults have no open transactions, so adding an observer queues no call. In the
        // last two cases this also shows that no half-read transaction was kept.
        EXPECT_EQ(Store::Pump(), 0u);
    }

    testing::internal::CaptureStderr();
    // A file that cannot be read gets a different message from one that cannot be understood, but
    // the same defaults.
    Store::SetAnswersPath(m_Dir.Path() + "absent.json");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Store: cannot read the answers file"),
              std::string::npos);
    EXPECT_TRUE(Store::CanMakePayments());
}

TEST_F(StoreKitTest, EnvironmentNamesTheAnswersAndTheJournalAtLaunch)
{
    const std::string answers = m_Dir.WriteFile("env.json", R"({"canMakePayments": false})");
    const std::string journal = m_Dir.Path() + "env.jsonl";
    setenv("SKYHAUL_STORE_ANSWERS", answers.c_str(), 1);
    setenv("SKYHAUL_STORE_JOURNAL", journal.c_str(), 1);
    // Stands in for a launch: Reset takes both paths from the environment, and the journal path
    // replaces the one set in SetUp.
    Store::Reset();
    EXPECT_FALSE(Store::CanMakePayments());
    Store::FinishAllTransactions();
    const std::vector<json> expected = {{{"call", "FinishAllTransactions"}}};
    EXPECT_EQ(ReadJsonLines(journal), expected);

    unsetenv("SKYHAUL_STORE_ANSWERS");
    unsetenv("SKYHAUL_STORE_JOURNAL");
    // With the variables gone, Reset lets go of the journal. The call that follows must not add a
    // line to it, so the same expected list is compared again.
    Store::Reset();
    Store::FinishAllTransactions();
    EXPECT_TRUE(Store::CanMakePayments());
    EXPECT_EQ(ReadJsonLines(journal), expected);
}
}
