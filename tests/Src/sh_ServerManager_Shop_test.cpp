// The server manager's shop: products from the game config file in the client's content folder, the
// store's product data and open transactions, and the purchase flow from the receipt to the game
// services' answers, seen through the bridge's and the dialog manager's records, the store kit's
// journal and the events posted.
#include "Src/sh_ServerManager.h"

#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "GameDataRig.h"
#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Context/Error.h"
#include "Platform/AppDelegate.h"
#include "Sdk/Store/Store.h"
#include "Src/CrashReportJournalRig.h"
#include "Src/Network/sh_BuyInAppCommandListener.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Platform/sh_MyUserDelegates.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Platform/sh_StoreGlue.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_Factories.h"
#include "support/ClientFixture.h"
#include "support/JsonLines.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::Nimbrel_Helper;
using Skyhaul::ShopProduct;
using Skyhaul::StandInLog;

// The names of the shop's events as they are posted.
class ShopPostedEvents : public Skyhaul::EventHandler
{
public:
    // The tests compare the heard names as a whole list, so subscribing to a further event here
    // would change what they expect.
    ShopPostedEvents() : EventHandler("ShopPostedEvents")
    {
        RegisterAsEventHandler();
        SubscribeToEvent("ON_PURCHASE");
        SubscribeToEvent("INNAPP_DATA_UPDATED");
    }
    // Undoes the registration made in the constructor, so no event is handed to a listener that is
    // gone once the fixture is destroyed.
    ~ShopPostedEvents() override { UnregisterAsEventHandler(); }

    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        // The cast is unchecked: it relies on the subscribed events being posted as
        // Skyhaul::Event. The name is stored as a string of its own, so it can be read after the
        // event is gone.
        heard.push_back(static_cast<const Skyhaul::Event&>(event).GetName());
        return 1;
    }

    // Names in the order they arrive, duplicates kept, so a test can tell one post from two. SetUp
    // doesn't clear it; a loop that counts posts per round has to do so itself.
    std::vector<std::string> heard;
};

// Drives a real ServerManager against a scripted store and a bridge whose calls are recorded. Much
// of that state is global and holds plain pointers to this fixture's members, so SetUp installs it
// and TearDown has to take it out again before the members die.
class ServerManagerShopTest : public TestSupport::ClientFixture
{
protected:
    // The folder, bridge, store and delegates are put in place before the manager is created, so
    // it never meets the leftovers of an earlier test. The journals are cleared last, so calls
    // made during the setup don't count in a test.
    void SetUp() override
    {
        platform.documentsFolder = m_Dir.Path();
        Nimbrel_Helper::SetInstance(&m_Bridge);
        Nimbrel_Helper::SetManager(&Client());
        Store::Reset();
        Store::SetJournalPath(m_StoreJournal);
        Platform::SetUserDelegates(&m_Delegates);
        m_Manager = std::make_unique<Skyhaul::ServerManager>();
        Skyhaul::ClearShownAlerts();
        m_Rig.ClearJournals();
    }

    // The manager goes first, while the bridge, the delegates and the store it may use are still
    // installed. Only then are the global pointers cleared and the shared answers and alerts reset
    // for the next test.
    void TearDown() override
    {
        m_Manager.reset();
        Skyhaul::SetPurchaseInProgress(false);
        Skyhaul::ClearShownAlerts();
        Platform::SetUserDelegates(nullptr);
        Store::Reset();
        Nimbrel_Helper::SetInstance(nullptr);
        Nimbrel_Helper::ResetAnswers();
    }

    // The path as the client builds it, used to delete the file. It names the same file as
    // WriteConfig does, because SetUp makes the temporary folder the documents folder.
    std::string ConfigPath()
    {
        return Client().GetDLC()->GetDLCPath() + Skyhaul::ServerManager::kGameConfigFile;
    }
    void WriteConfig(const std::string& text) const { m_Dir.WriteFile("DLC/game-config.json", text); }
    // The json type keeps object members sorted by name, so the written file has its purchases in
    // text order whatever order a test lists them in.
    void ReadConfig(const json& config)
    {
        WriteConfig(config.dump());
        m_Manager->ReadGameConfig();
    }
    // The one product of a config with one purchase "1".
    ShopProduct ReadOnePurchase(const json& purchase)
    {
        ReadConfig({{"purchases", {{"1", purchase}}}});
        // ASSERT_EQ can't be used in a function that returns a value, so a wrong count is only
        // recorded here and the next line avoids indexing an empty list.
        EXPECT_EQ(m_Manager->GetProducts().size(), 1u);
        return m_Manager->GetProducts().empty() ? ShopProduct() : m_Manager->GetProducts()[0];
    }
    // Replaces the whole answer file, so a later call drops the receipt, products and transactions
    // given before it.
    void StoreAnswers(const json& answers) const
    {
        Store::SetAnswersPath(m_Dir.WriteFile("store.json", answers.dump()));
    }
    std::vector<json> StoreJournal() const { return TestSupport::ReadJsonLines(m_StoreJournal); }
    static long Count(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::count(lines.begin(), lines.end(), line);
    }
    // A validation sent, with the wait indicator up as the shop shows it.
    void StartValidation(const json& storeAnswers = {{"receipt", "abc"}})
    {
        // The receipt and the bridge's "sent" answer must both be set before StartNextPurchase;
        // lacking either, no purchase would be in progress. The ASSERT below leaves only this
        // helper on failure, not the test that called it.
        StoreAnswers(storeAnswers);
        Nimbrel_Helper::SetPurchaseSent(true);
        m_Manager->StartNextPurchase();
        ASSERT_TRUE(m_Manager->IsPurchaseInProgress());
        Skyhaul::SetPurchaseInProgress(true);
        // Drops the record of the validation just sent, so the calling test sees only what the
        // answer to it causes. Setting the journal path again starts the store's journal empty for
        // the same reason.
        m_Rig.ClearJournals();
        Store::SetJournalPath(m_StoreJournal);
    }

    // Must stay declared before m_StoreJournal, whose initializer reads its path; members are
    // initialized in the order of their declaration.
    TestSupport::TempDir m_Dir;
    std::string m_StoreJournal = m_Dir.Path() + "store.jsonl";
    TestSupport::GameDataRig m_Rig;
    ShopPostedEvents m_Events;
    Skyhaul::DialogManager m_Dialogs;
    Skyhaul::MyUserDelegates m_Delegates;
    Nimbrel_Helper m_Bridge;
    // Created in SetUp rather than with the other members, since the globals have to be installed
    // first. A test may replace it to start from a manager with no purchase in progress.
    std::unique_ptr<Skyhaul::ServerManager> m_Manager;
};

// Names sort as text, not as numbers: "10" comes before "2", and "2" before "7". The ids
// themselves are still read as the numbers 10, 2 and 7.
TEST_F(ServerManagerShopTest, ProductsFollowThePurchasesInMemberNameOrder)
{
    // "Tier" goes to the product's tier field and is left out of its items, while coins, gems and
    // fuel appear both as fields and in the items. Purchase "7" has no store id and still becomes
    // a product.
    ReadConfig({{"purchases",
                 {{"2", {{"appleProduct", "gems_1"}, {"price", "$1.99"}, {"items", {{"gems", 50}}}}},
                  {"10",
                   {{"appleProduct", "coins_1"},
                    {"price", "US$ 4.99"},
                    {"items", {{"coins", 1000}, {"gems", 5}, {"fuel", 3}, {"Tier", 2}}}}},
                  {"7", {{"price", "$0.99"}}}}}});

    const std::vector<ShopProduct>& products = m_Manager->GetProducts();
    ASSERT_EQ(products.size(), 3u);
    EXPECT_EQ(products[0].purchaseId, 10);
    EXPECT_STREQ(products[0].storeProductId.CStr(), "coins_1");
    EXPECT_STREQ(products[0].priceText.CStr(), "US$ 4.99");
    EXPECT_EQ(products[0].priceValue, 499.0f);
    EXPECT_EQ(products[0].coins, 1000);
    EXPECT_EQ(products[0].gems, 5);
    EXPECT_EQ(products[0].fuel, 3);
    EXPECT_EQ(products[0].tier, 2);
    EXPECT_EQ(products[0].items, json({{"coins", 1000}, {"gems", 5}, {"fuel", 3}}));
    EXPECT_EQ(products[1].purchaseId, 2);
    EXPECT_EQ(products[2].purchaseId, 7);

    // Only products with a store id are named to the store; the bridge asks for the flags at once.
    const std::vector<json> expected = {{{"call", "AddProductIdentifier"}, {"id", "coins_1"}},
                                        {{"call", "AddProductIdentifier"}, {"id", "gems_1"}}};
    EXPECT_EQ(StoreJournal(), expected);
    EXPECT_EQ(StandInLog::GetCalls(),
              std::vector<std::string>({"Nimbrel_Helper::UpdateInApps(inapps-update, {}, true)"}));
}

// Reading starts at the first digit and stops where the number ends. "4,99 €" stops at the comma
// and gives 4, so 400; "€ .5" starts at the 5, not at the dot, so 500. Text with no digit and a
// number too large to represent, such as 1e999, both give 0.
TEST_F(ServerManagerShopTest, PriceValueIsTheNumberFromTheFirstDigitInHundredths)
{
    const struct
    {
        const char* price;
        float value;
    } cases[] = {
        {"US$ 4.99", 499.0f}, {"$0.29", 29.0f}, {"12", 1200.0f},  {"4,99 €", 400.0f},
        {"Free", 0.0f},       {"", 0.0f},       {"€ .5", 500.0f}, {"1e999", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        // The comparison is exact. 0.29 times 100 falls just below 29 in double arithmetic, so
        // cutting off the fraction would give 28 and fail the "$0.29" case.
        EXPECT_EQ(ReadOnePurchase({{"price", c.price}}).priceValue, c.value);
    }
}

// The match is exact and case-sensitive, so "Subscription" doesn't count. A type that is null or a
// number makes an ordinary product instead of failing the read.
TEST_F(ServerManagerShopTest, OnlyTheTwoSubscriptionTypesMakeASubscription)
{
    const struct
    {
        json type;
        bool subscription;
    } cases[] = {
        {"subscription", true}, {"subscription_offer", true},
        {"consumable", false},  {"Subscription", false},
        {nullptr, false},       {7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.dump());
        EXPECT_EQ(ReadOnePurchase({{"type", c.type}}).subscription, c.subscription);
    }
}

// A bad member costs only itself: purchase "1" keeps its tier of -2 although its other members are
// unusable. A whole purchase is dropped only when its name isn't a number that fits or its value
// isn't an object, which leaves "1" and "2" of the six.
TEST_F(ServerManagerShopTest, MembersOfTheWrongTypeReadAsAbsentAndAreLogged)
{
    TestSupport::LogCapture log;
    // Nothing is converted: the text "100" doesn't become 100 coins and 1.5 gems aren't rounded.
    // 1LL << 40 is an integer but beyond the 32-bit range, so fuel stays 0 instead of taking the
    // low bits.
    ReadConfig({{"purchases",
                 {{"1",
                   {{"appleProduct", 5},
                    {"price", {"4.99"}},
                    {"items", {{"coins", "100"}, {"gems", 1.5}, {"fuel", 1LL << 40}, {"Tier", -2}}}}},
                  {"2", {{"items", "coins"}}},
                  {"abc", {{"price", "$1"}}},
                  {"3x", {{"price", "$1"}}},
                  {"99999999999", {{"price", "$1"}}},
                  {"4", "not an object"}}}});

    const std::vector<ShopProduct>& products = m_Manager->GetProducts();
    ASSERT_EQ(products.size(), 2u);
    EXPECT_TRUE(products[0].storeProductId.IsEmpty());
    EXPECT_TRUE(products[0].priceText.IsEmpty());
    EXPECT_EQ(products[0].priceValue, 0.0f);
    EXPECT_EQ(products[0].coins, 0);
    EXPECT_EQ(products[0].gems, 0);
    EXPECT_EQ(products[0].fuel, 0);
    EXPECT_EQ(products[0].tier, -2);
    EXPECT_EQ(products[1].purchaseId, 2);
    // Items of the wrong type leave a null value, not an empty object, so code that reads items
    // has to cope with null.
    EXPECT_TRUE(products[1].items.is_null());
    for (const char* line :
         {"\"appleProduct\" is not a text", "\"price\" is not a text", "\"coins\" is not a 32-bit",
          "\"gems\" is not a 32-bit", "\"fuel\" is not a 32-bit", "\"items\" is not an object",
          "purchase \"abc\" of the game config is skipped", "purchase \"3x\"", "purchase \"99999999999\"",
          "purchase \"4\""})
        EXPECT_TRUE(log.Contains(line)) << line;
}

// These texts are all valid JSON, so the read counts as successful and replaces the list with an
// empty one. The next test shows the other side: a file that can't be parsed leaves the old list
// alone.
TEST_F(ServerManagerShopTest, AFileWithoutReadablePurchasesLeavesNoProducts)
{
    for (const char* text : {R"({"purchases": [1, 2]})", R"({"purchases": null})", "{}", "[1]", "3"}) {
        SCOPED_TRACE(text);
        // Each round first loads one product, so an empty list afterwards proves that it was
        // cleared. The bridge call of this first read is dropped by the Clear below it.
        ReadConfig({{"purchases", {{"1", {{"price", "$1"}}}}}});
        StandInLog::Clear();
        WriteConfig(text);
        m_Manager->ReadGameConfig();
        EXPECT_TRUE(m_Manager->GetProducts().empty());
        EXPECT_EQ(StandInLog::GetCalls(),
                  std::vector<std::string>({"Nimbrel_Helper::UpdateInApps(inapps-update, {}, true)"}));
    }
}

// A failed read stops before it touches the products, the store or the bridge, so a shop already
// filled goes on with the data it has.
TEST_F(ServerManagerShopTest, AMissingEmptyOrMalformedFileShowsTheErrorPopupAndKeepsTheProducts)
{
    ReadConfig({{"purchases", {{"1", {{"appleProduct", "coins_1"}}}}}});
    ASSERT_EQ(m_Manager->GetProducts().size(), 1u);

    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {{"missing", nullptr}, {"empty", ""}, {"not JSON", R"({"purchases": {"1": )"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the round before, so the "missing" case, whose text is null, really
        // has no file. The "empty" case then writes a file with no content.
        std::remove(ConfigPath().c_str());
        if (c.text)
            WriteConfig(c.text);
        StandInLog::Clear();
        // The first read named "coins_1" to the store. Restarting the journal here lets the check
        // below show that the failed read named nothing.
        Store::SetJournalPath(m_StoreJournal);
        m_Manager->ReadGameConfig();
        EXPECT_TRUE(StandInLog::GetCalls().empty());
        // One entry for the code, however often it comes.
        ASSERT_EQ(m_Dialogs.GetErrorQueue().size(), 1u);
        EXPECT_EQ(m_Dialogs.GetErrorQueue().front().code, 700);
        EXPECT_EQ(m_Dialogs.GetErrorQueue().front().text, "Failed to open game config file.");
        EXPECT_EQ(m_Dialogs.GetErrorQueue().front().domain, "local");
        EXPECT_TRUE(StoreJournal().empty());
        ASSERT_EQ(m_Manager->GetProducts().size(), 1u);
        EXPECT_STREQ(m_Manager->GetProducts()[0].storeProductId.CStr(), "coins_1");
    }
}

// The first AddProduct for an id wins completely: the second "offer_1" changes neither price text,
// items nor value. Store data, in contrast, overwrites the description and prices of a product
// that exists.
TEST_F(ServerManagerShopTest, AddProductSkipsAKnownIdAndStoreDataFillsTheFirstProductWithTheId)
{
    m_Manager->AddProduct("offer_1", "$2.99", {{"coins", 10}}, 299.0f);
    m_Manager->AddProduct("offer_1", "$9.99", {{"gems", 1}}, 999.0f);
    m_Manager->AddProduct("offer_2", "$1.99", json::object(), 199.0f);
    ASSERT_EQ(m_Manager->GetProducts().size(), 2u);
    // Points into the manager's own list, as the next check shows, so the store's later changes
    // are visible through it. It stays usable because no product is added after this point;
    // growing the vector could move its elements.
    ShopProduct* offer = m_Manager->FindProduct("offer_1");
    ASSERT_EQ(offer, &m_Manager->GetProducts()[0]);
    EXPECT_STREQ(offer->priceText.CStr(), "$2.99");
    EXPECT_EQ(offer->items, json({{"coins", 10}}));
    EXPECT_EQ(offer->priceValue, 299.0f);
    EXPECT_EQ(m_Manager->FindProduct("offer_3"), nullptr);

    // The store's data goes through the delegates; prices it cannot give as a float are refused.
    StoreAnswers(
        {{"products",
          {{{"id", "offer_1"}, {"description", "Coins"}, {"priceWithCurrency", "2,99 €"}, {"price", 2.99}},
           {{"id", "offer_2"}, {"description", "Gems"}, {"priceWithCurrency", "-1 €"}, {"price", -1.0}},
           {{"id", "offer_3"}, {"description", "Fuel"}, {"priceWithCurrency", "1 €"}, {"price", 1.0}},
           {{"id", "offer_2"}, {"description", "Gems"}, {"priceWithCurrency", "huge"}, {"price", 1e300}}}}});
    // The steps depend on each other: the identifiers are named before the request, Pump lets the
    // store answer it, and only then can the refresh carry the answers to the manager. The log is
    // captured just around the refresh.
    m_Delegates.InitInAppPurchase();
    for (const char* id : {"offer_1", "offer_2", "offer_3"})
        m_Delegates.AddProductIdentifier(id);
    m_Delegates.RequestProductData();
    Store::Pump();
    TestSupport::LogCapture log;
    m_Delegates.RefreshInAppPurchasePrices();

    EXPECT_STREQ(offer->description.CStr(), "Coins");
    EXPECT_STREQ(offer->priceText.CStr(), "2,99 €");
    // The value is the store's price as given, 2.99, not the hundredths that a price read from the
    // config would yield.
    EXPECT_EQ(offer->priceValue, 2.99f);
    // Both entries for "offer_2" are refused, one for a negative price and one because 1e300 is
    // far above the largest float, about 3.4e38. A refused entry is skipped whole, so the
    // description stays empty too.
    const ShopProduct& refused = m_Manager->GetProducts()[1];
    EXPECT_TRUE(refused.description.IsEmpty());
    EXPECT_STREQ(refused.priceText.CStr(), "$1.99");
    // The store's "offer_3" matches no product and is ignored; store data never adds to the list
    // here.
    EXPECT_EQ(m_Manager->GetProducts().size(), 2u);
    EXPECT_TRUE(log.Contains("\"offer_2\" with the price -1 is skipped"));
    EXPECT_TRUE(log.Contains("\"offer_2\" with the price 1e+300 is skipped"));
}

// Only the "purchased" transaction becomes pending; t2, still "purchasing", does not. One pending
// transaction is enough for IsPurchaseInProgress to be true, even though no validation was sent.
TEST_F(ServerManagerShopTest, TheStoresOpenTransactionsMakeAPurchaseWait)
{
    StoreAnswers({{"transactions",
                   {{{"id", "t1"}, {"product", "coins_1"}, {"state", "purchased"}},
                    {{"id", "t2"}, {"product", "coins_1"}, {"state", "purchasing"}}}}});
    m_Delegates.InitInAppPurchase();
    EXPECT_FALSE(m_Manager->IsPurchaseInProgress());
    // The store reports its transactions when pumped, not during InitInAppPurchase, which is why
    // the check before this line is still false. Finishing them is followed by a Pump as well
    // before the manager is asked again.
    Store::Pump();
    EXPECT_EQ(m_Manager->GetPendingTransactions(), std::vector<std::string>({"t1"}));
    EXPECT_TRUE(m_Manager->IsPurchaseInProgress());

    m_Delegates.FinishAllTransactions();
    Store::Pump();
    EXPECT_FALSE(m_Manager->IsPurchaseInProgress());
}

// A purchase counts as in progress only if the bridge says the receipt was sent. With an empty
// receipt the bridge isn't called at all.
TEST_F(ServerManagerShopTest, OnlyAReceiptIsSentForValidationAndOnlyOnceAtATime)
{
    const struct
    {
        const char* receipt;
        bool sent;
        bool inProgress;
    } cases[] = {{"", true, false}, {"abc", false, false}, {"abc", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.receipt) + (c.sent ? " sent" : " not sent"));
        // The old manager is destroyed before the new one is built. Assigning make_unique directly
        // would have both alive for a moment.
        m_Manager.reset();
        m_Manager = std::make_unique<Skyhaul::ServerManager>();
        StoreAnswers({{"receipt", c.receipt}});
        Nimbrel_Helper::SetPurchaseSent(c.sent);
        StandInLog::Clear();
        m_Manager->StartNextPurchase();
        m_Manager->StartNextPurchase();
        // StartNextPurchase is called twice per round. If the bridge refuses, nothing is in
        // progress and the second call tries again, so 2 sends; if it accepts, the second call is
        // held back, so 1.
        const long sends = *c.receipt ? (c.inProgress ? 1 : 2) : 0;
        EXPECT_EQ(Count(StandInLog::GetCalls(), "Nimbrel_Helper::SendStorePurchase(buy, YWJj)"), sends);
        // The total equals the number of sends, so no other recorded call was made either.
        EXPECT_EQ(static_cast<long>(StandInLog::GetCalls().size()), sends);
        EXPECT_EQ(m_Manager->IsPurchaseInProgress(), c.inProgress);
        // No shop on top: no wait indicator.
        EXPECT_FALSE(Skyhaul::IsPurchaseIndicatorShown());
    }
}

// The whole result is applied once for each transaction id that is a text. Coins are set, so they
// read 120 after one or two rounds; kitchen notifications are added, so 3 + 3 = 6 is what reveals
// the second round.
TEST_F(ServerManagerShopTest, AResultWithTwoTransactionIdsAppliesThePlayerDataTwiceAndPostsTwice)
{
    StartValidation({{"receipt", "abc"},
                     {"transactions",
                      {{{"id", "t1"}, {"product", "coins_1"}, {"state", "purchased"}},
                       {{"id", "t2"}, {"product", "coins_1"}, {"state", "purchased"}}}}});
    Skyhaul::SetPurchaseWaitIndicator(true);
    const json result = {{"tid", {"t1", 7, "t2"}}, {"coins", 120}, {"locNotif", {{"2", {{"kitchen", 3}}}}}};
    Skyhaul::BuyInAppCommandListener(m_Bridge).OnBuyResult(result);

    const std::vector<std::string> perId = {
        R"(Nimbrel_Helper::DebugPurchase(debug-purchase, {"action":20,"platform":"IOS"}))",
        "Nimbrel_Helper::UpdatePlayerTags(true)"};
    std::vector<std::string> expected = perId;
    expected.insert(expected.end(), perId.begin(), perId.end());
    std::vector<std::string> bridgeCalls;
    for (const std::string& call : StandInLog::GetCalls())
        if (call.rfind("Nimbrel_Helper::", 0) == 0)
            bridgeCalls.push_back(call);
    EXPECT_EQ(bridgeCalls, expected) << "the id that is no text is skipped";
    EXPECT_EQ(m_Rig.Data().GetCoins(), 120) << "the result is applied as player data";
    EXPECT_EQ(m_Rig.Data().GetKitchenNotifications(2), 6) << "once per confirmed id";
    EXPECT_EQ(m_Events.heard, std::vector<std::string>({"ON_PURCHASE", "ON_PURCHASE"}));
    const std::vector<json> finished = {{{"call", "FinishTransaction"}, {"id", "t1"}},
                                        {{"call", "FinishTransaction"}, {"id", "t2"}}};
    // Each confirmed id is finished with the store on its own, in the order of the array; the 7 in
    // between finishes nothing.
    EXPECT_EQ(StoreJournal(), finished);
    EXPECT_FALSE(m_Manager->IsPurchaseInProgress());
    EXPECT_FALSE(Skyhaul::IsPurchaseIndicatorShown());
}

// Covers a missing, a text and a null "tid" as well as results that aren't objects. In none of
// them is a transaction finished, so the store keeps it and the purchase isn't lost.
TEST_F(ServerManagerShopTest, AResultWithoutATransactionIdArrayConfirmsNothingAndHidesTheIndicator)
{
    const json results[] = {json::object(), {{"tid", "t1"}}, {{"tid", nullptr}}, "t1", nullptr};
    for (const json& result : results) {
        SCOPED_TRACE(result.dump());
        // Each round needs a fresh validation, since the round before ended its purchase. It also
        // empties the journals, while m_Events is never cleared, so its check covers the rounds so
        // far.
        StartValidation();
        Skyhaul::SetPurchaseWaitIndicator(true);
        TestSupport::LogCapture log;
        Skyhaul::BuyInAppCommandListener(m_Bridge).OnBuyResult(result);
        EXPECT_TRUE(log.Contains("a buy result without a \"tid\" array"));
        EXPECT_TRUE(StandInLog::GetCalls().empty());
        EXPECT_TRUE(m_Events.heard.empty());
        EXPECT_TRUE(StoreJournal().empty());
        EXPECT_TRUE(Skyhaul::GetShownAlerts().empty());
        EXPECT_FALSE(m_Manager->IsPurchaseInProgress()) << "validated again when the store hands it over";
        EXPECT_FALSE(Skyhaul::IsPurchaseIndicatorShown());
    }
}

// Both arguments may be null. With no error there is no code or message to act on, so no
// transaction is finished and no alert appears, but the purchase state and the indicator are still
// cleared.
TEST_F(ServerManagerShopTest, AFailureWithoutAnErrorEndsThePurchaseSilently)
{
    StartValidation();
    Skyhaul::SetPurchaseWaitIndicator(true);
    Skyhaul::BuyInAppCommandListener(m_Bridge).OnBuyFailed(nullptr, nullptr);
    EXPECT_FALSE(m_Manager->IsPurchaseInProgress()) << "validated again when the store hands it over";
    EXPECT_FALSE(Skyhaul::IsPurchaseIndicatorShown());
    EXPECT_TRUE(StoreJournal().empty());
    EXPECT_TRUE(Skyhaul::GetShownAlerts().empty());
}

// The code is looked at before the message: 1016 finishes all transactions without an alert, and
// the next seven codes stay silent even with a message. Any other code tried here shows its
// message as an alert, unless the message is empty, as the two cases with code 5 show.
TEST_F(ServerManagerShopTest, FailureCodesDecideBetweenFinishingAllAnAlertAndSilence)
{
    const struct
    {
        int32_t code;
        const char* message;
        bool finishesAll;
        // Null means that no alert may appear.
        const char* alert;
    } cases[] = {
        {1016, "Already owned", true, nullptr},
        {9, "Network error", false, nullptr},
        {10, "Network error", false, nullptr},
        {11, "Network error", false, nullptr},
        {12, "Network error", false, nullptr},
        {1003, "Network error", false, nullptr},
        {2008, "Network error", false, nullptr},
        {3000, "Network error", false, nullptr},
        {5, "", false, nullptr},
        {5, "Network error", false, "Network error"},
        {-1, "Declined", false, "Declined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.message);
        StartValidation();
        Skyhaul::ClearShownAlerts();
        Skyhaul::SetPurchaseWaitIndicator(true);
        const Nimbrel::Context::Error error(nullptr, "store", c.code, c.message, "stack");
        // Created anew in each round, so its records hold only the report of this failure.
        TestSupport::CrashReportJournalRig crash;
        Skyhaul::BuyInAppCommandListener(m_Bridge).OnBuyError(error);

        std::vector<json> journal;
        if (c.finishesAll)
            journal.push_back({{"call", "FinishAllTransactions"}});
        EXPECT_EQ(StoreJournal(), journal);
        if (c.alert) {
            ASSERT_EQ(Skyhaul::GetShownAlerts().size(), 1u);
            EXPECT_EQ(Skyhaul::GetShownAlerts()[0].title, "Transaction failed");
            EXPECT_EQ(Skyhaul::GetShownAlerts()[0].message, c.alert);
            EXPECT_EQ(Skyhaul::GetShownAlerts()[0].button, "OK");
        } else {
            EXPECT_TRUE(Skyhaul::GetShownAlerts().empty());
        }
        const std::vector<TestSupport::CrashReportJournalRig::Record> reported = crash.Records();
        // Exactly one report is made for each code, including those the player is told nothing
        // about.
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].name, "Nimbrel_Error_" + std::to_string(c.code));
        EXPECT_EQ(reported[0].Value("domain"), "store");
        EXPECT_FALSE(m_Manager->IsPurchaseInProgress());
        EXPECT_FALSE(Skyhaul::IsPurchaseIndicatorShown());
    }
}

// Ids are matched with purchaseId, not with the position in the list. An id without a product,
// here 8, is passed over, and unusable entries don't stop the valid 3 beside them from being
// applied.
TEST_F(ServerManagerShopTest, TheInappsUpdateResultMarksProductsByPurchaseId)
{
    ReadConfig({{"purchases", {{"1", json::object()}, {"2", json::object()}, {"3", json::object()}}}});
    TestSupport::LogCapture log;
    // The text "1" doesn't mark product 1, and 1.5 isn't cut down to 1. 1LL << 33 doesn't fit in
    // 32 bits; its low 32 bits would be 0.
    m_Bridge.OnInappsUpdate({{"inapps-update-mostpopular", {2, 8}},
                             {"inapps-update-showNoVideoAdsSticker", {3, "1", 1.5, 1LL << 33}}});

    const std::vector<ShopProduct>& products = m_Manager->GetProducts();
    ASSERT_EQ(products.size(), 3u);
    EXPECT_FALSE(products[0].mostPopular);
    EXPECT_FALSE(products[0].noVideoAdsSticker);
    EXPECT_TRUE(products[1].mostPopular);
    EXPECT_FALSE(products[1].noVideoAdsSticker);
    EXPECT_FALSE(products[2].mostPopular);
    EXPECT_TRUE(products[2].noVideoAdsSticker);
    EXPECT_TRUE(log.Contains("\"inapps-update-showNoVideoAdsSticker\" of inapps-update is not an array"));
    EXPECT_FALSE(log.Contains("\"inapps-update-mostpopular\" of inapps-update"));
    // One event is posted for the whole result, not one per product or per flag.
    EXPECT_EQ(m_Events.heard, std::vector<std::string>({"INNAPP_DATA_UPDATED"}));
}

// A result that isn't an object is dropped without an event. An object with an unreadable member
// still posts one, so listeners can't take the event as proof that a flag changed.
TEST_F(ServerManagerShopTest, AnUnreadableInappsUpdateResultMarksNothing)
{
    ReadConfig({{"purchases", {{"1", json::object()}}}});
    const struct
    {
        json result;
        const char* logged;
        bool posted;
    } cases[] = {
        {json::array({1}), "an inapps-update result that is not an object", false},
        {{{"inapps-update-mostpopular", 1}},
         "\"inapps-update-mostpopular\" of inapps-update is not an array",
         true},
        {{{"inapps-update-showNoVideoAdsSticker", {{"1", true}}}},
         "\"inapps-update-showNoVideoAdsSticker\" of inapps-update is not an array",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result.dump());
        m_Events.heard.clear();
        TestSupport::LogCapture log;
        m_Bridge.OnInappsUpdate(c.result);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_FALSE(m_Manager->GetProducts()[0].mostPopular);
        EXPECT_FALSE(m_Manager->GetProducts()[0].noVideoAdsSticker);
        EXPECT_EQ(m_Events.heard.size(), c.posted ? 1u : 0u);
    }
}

// The wait indicator over the dialog manager's real units: only the shop on top shows it.
class ServerManagerShopIndicatorTest : public UITest::UIFixture
{
protected:
    // The layouts and the unit factories must be in place before LoadUnits creates the units that
    // name them. The dialog manager then gets the loaded UI, and the receipt and the "sent" answer
    // let StartNextPurchase succeed.
    void SetUp() override
    {
        UIFixture::SetUp();
        for (const char* name : {"Menu", "Shop"})
            LoadLayout((std::string("Layout2D:") + name).c_str(), name, LayoutTest::LayoutXml("1.8", ""));
        Skyhaul::RegisterUnitFactories(*m_UI.GetRegistry());
        tinyxml2::XMLDocument units;
        ASSERT_EQ(units.Parse(R"(<UI><Units><Unit ID="Menu" ResourceID="Layout2D:Menu"/>
                                 <Unit ID="Shop" ResourceID="Layout2D:Shop"/></Units></UI>)"),
                  tinyxml2::XML_SUCCESS);
        m_UI.LoadUnits(units, &manager);
        m_Dialogs.SetUIManager(&m_UI);
        m_Dialogs.Init(&manager, &m_Ids);
        Nimbrel_Helper::SetInstance(&m_Bridge);
        Nimbrel_Helper::SetPurchaseSent(true);
        Store::Reset();
        Store::SetAnswersPath(m_Dir.WriteFile("store.json", R"({"receipt": "abc"})"));
    }
    // The units are destroyed before the base class tears down, because they were loaded with the
    // manager that belongs to it.
    void TearDown() override
    {
        Skyhaul::SetPurchaseInProgress(false);
        Store::Reset();
        Nimbrel_Helper::SetInstance(nullptr);
        Nimbrel_Helper::ResetAnswers();
        m_UI.DestroyAllUnits();
        UIFixture::TearDown();
    }

    TestSupport::TempDir m_Dir;
    Orvane::UI::Manager m_UI;
    Skyhaul::DialogManager m_Dialogs;
    Nimbrel_Helper m_Bridge;
};

// The rounds build on each other: nothing is shown at first, then the menu, then the shop over it.
// The purchase is in progress each time; only the indicator depends on the unit on top.
TEST_F(ServerManagerShopIndicatorTest, ASentValidationShowsTheWaitIndicatorOnlyOverTheShop)
{
    for (const char* top : {"", "Menu", "Shop"}) {
        SCOPED_TRACE(*top ? top : "no unit");
        if (*top) {
            Orvane::UI::ActionParameters show("", top, false, false, false, nullptr, "", 0);
            m_Dialogs.ShowUnit(&show);
            ASSERT_STREQ(m_Dialogs.GetTopUnitId(), top);
        }
        // A new manager per round, so the purchase of the round before can't hold back this one's
        // send. The name hides the fixture's own manager inside the loop.
        Skyhaul::ServerManager manager;
        manager.StartNextPurchase();
        EXPECT_TRUE(manager.IsPurchaseInProgress());
        EXPECT_EQ(Skyhaul::IsPurchaseIndicatorShown(), std::string(top) == "Shop");
        // The purchase state behind the indicator is global and outlives the local manager, so it
        // is reset by hand before the next round.
        Skyhaul::SetPurchaseInProgress(false);
    }
}
}
