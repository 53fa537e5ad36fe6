// Offers from replies with their content id: the five kinds of reply, the fields of an offer, the
// content id in requests, the stored list brought back by a relaunch and a damaged stored list.
#include "DataPeerFixture.h"
#include "ModuleFixture.h"
#include "Nimbrel/Modules/Offer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace
{
using Nimbrel::Context::Offer;
// The content id and the list are stored under separate keys, so a test can damage one and keep
// the other.
constexpr const char* kContentStoreKey = Nimbrel::Modules::Offer::kContentStoreKey;
constexpr const char* kListStoreKey = Nimbrel::Modules::Offer::kListStoreKey;
using nlohmann::json;

// The data field is JSON kept as text: for "a" it is the string {"sku":"a"}. An object in its
// place makes the entry unreadable.
json OfferEntry(const std::string& oid, int code = 1)
{
    return {{"oid", oid}, {"code", code}, {"end", 2000}, {"data", R"({"sku":")" + oid + "\"}"}};
}

std::vector<std::string> Ids(const Nimbrel::Modules::Offer& module)
{
    std::vector<std::string> ids;
    for (const auto& [id, offer] : module.GetFactory()->items)
        ids.push_back(id);
    return ids;
}

class OfferTest : public TestSupport::ModuleFixture<Nimbrel::Modules::Offer>
{
protected:
    OfferTest() : ModuleFixture("Offer skipped") {}

    void Process(const json& data) { ProcessData(data); }

    Nimbrel::Modules::Offer& offers = tested;
};

TEST_F(OfferTest, EachKindOfReplyDecidesOffersContentIdAndStore)
{
    const json first = {{"ocid", "v1"}, {"offers", {OfferEntry("a"), OfferEntry("b")}}};
    const std::string firstList = first["offers"].dump();
    struct Case
    {
        const char* name;
        json reply;
        std::vector<std::string> held;
        std::string contentId;
        std::string storedList;
    };
    // Each case starts from offers a and b with content id v1. A reply with a content id and no
    // list keeps the offers; one with neither empties them and the id but leaves the stored list.
    // A null list keeps the offers, clears the id and stores the text null. A number as content id
    // ends up like neither.
    const std::vector<Case> cases = {
        {"list and content id",
         {{"ocid", "v2"}, {"offers", {OfferEntry("b", 7)}}},
         {"b"},
         "v2",
         json::array({OfferEntry("b", 7)}).dump()},
        {"content id only", {{"ocid", "v2"}}, {"a", "b"}, "v2", firstList},
        {"list only", {{"offers", {OfferEntry("c")}}}, {"c"}, "", json::array({OfferEntry("c")}).dump()},
        {"neither", {{"stamp", 5}}, {}, "", firstList},
        {"null list without a content id", {{"offers", nullptr}}, {"a", "b"}, "", "null"},
        {"a content id that is not a text counts as absent", {{"ocid", 7}}, {}, "", firstList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offers.GetFactory()->Clear();
        Process(first);
        ASSERT_EQ(RequestData(), (json{{"ocid", "v1"}}));
        Process(c.reply);
        EXPECT_EQ(Ids(offers), c.held);
        EXPECT_EQ(offers.GetContentId(), c.contentId);
        EXPECT_EQ(platform.stored[kContentStoreKey], c.contentId);
        EXPECT_EQ(platform.stored[kListStoreKey], c.storedList);
        // With no content id the request data stays an empty object; the key is left out, not sent
        // empty.
        EXPECT_EQ(RequestData(), (c.contentId.empty() ? json::object() : json{{"ocid", c.contentId}}));
    }
    EXPECT_TRUE(skipped.empty());
}

TEST_F(OfferTest, OfferFieldsAndEntriesThatDoNotRead)
{
    // The second entry has fractional numbers and an unknown field. It still reads, with 4.2, 10.9
    // and 20.5 cut to 4, 10 and 20, while GetJson keeps the entry as it came.
    const json good = {
        {{"oid", "plain"}, {"code", 3}, {"end", 1700000000000u}, {"data", "{}"}},
        {{"oid", "timed"}, {"code", 4.2}, {"start", 10.9}, {"end", 20.5}, {"data", "{\"a\":1}"}, {"x", 1}},
    };
    json list = good;
    // Each entry breaks one rule: no oid, no end, no code, data as an object, start as text. Each
    // is skipped with one log line, and the good entries before them stay.
    for (json bad :
         {json{{"code", 1}, {"end", 2}, {"data", "{}"}}, json{{"oid", "no end"}, {"code", 1}, {"data", "{}"}},
          json{{"oid", "no code"}, {"end", 2}, {"data", "{}"}},
          json{{"oid", "object data"}, {"code", 1}, {"end", 2}, {"data", json::object()}},
          json{{"oid", "text start"}, {"code", 1}, {"start", "0"}, {"end", 2}, {"data", "{}"}}})
        list.push_back(bad);
    Process({{"ocid", "v"}, {"offers", list}});
    EXPECT_EQ(skipped.size(), 5u);
    ASSERT_EQ(Ids(offers), (std::vector<std::string>{"plain", "timed"}));
    const Offer& plain = *offers.GetFactory()->Find("plain");
    // A missing start reads as 0, whereas a start of the wrong type, as above, costs the whole
    // entry.
    EXPECT_EQ(plain.GetStart(), 0u);
    EXPECT_EQ(plain.GetEnd(), 1700000000000u);
    EXPECT_EQ(plain.GetCode(), 3);
    EXPECT_EQ(plain.GetData(), "{}");
    const Offer& timed = *offers.GetFactory()->Find("timed");
    EXPECT_EQ(timed.GetStart(), 10u);
    EXPECT_EQ(timed.GetEnd(), 20u);
    EXPECT_EQ(timed.GetCode(), 4);
    EXPECT_EQ(timed.GetData(), "{\"a\":1}");
    EXPECT_EQ(timed.GetJson(), good[1]);
    // The stored text is the reply's list as it came, the skipped entries too.
    EXPECT_EQ(json::parse(platform.stored[kListStoreKey]), list);
}

class OfferPeerTest : public TestSupport::DataPeerFixture
{
protected:
    // "added id restored" for every offer created, in call order.
    void Record()
    {
        // Registered after Prepare and before the client starts, so offers restored from the store
        // are recorded as well; a relaunch needs it again.
        Client().GetModule<Nimbrel::Modules::Offer>()->GetFactory()->GetAddedCallbacks().Add(
            [this](Offer* offer, bool restored) {
                added.push_back(offer->GetJson()["oid"].get<std::string>() + (restored ? " 1" : " 0"));
            },
            false);
    }
    Nimbrel::Modules::Offer& Offers() { return *Client().GetModule<Nimbrel::Modules::Offer>(); }

    std::vector<std::string> added;
};

TEST_F(OfferPeerTest, ARelaunchRestoresTheListAndSendsItsContentId)
{
    const json list = {OfferEntry("o1"), OfferEntry("o2")};
    Configure({{"offers", {{"ocid", "v1"}, {"list", list}}}});
    Prepare();
    Record();
    ASSERT_TRUE(OpenAndSettle());
    EXPECT_EQ(added, (std::vector<std::string>{"o1 0", "o2 0"}));
    EXPECT_EQ(platform.stored[kContentStoreKey], "v1");
    EXPECT_EQ(json::parse(platform.stored[kListStoreKey]), list);
    // The first request went without a content id; the ones after carry it, and their replies leave
    // the list out.
    const ServicesPeer::Journal journal = Journal();
    ASSERT_GE(journal.requests.size(), 2u);
    EXPECT_FALSE(Body(0)["data"].contains("ocid"));
    EXPECT_EQ(Body(journal.requests.size() - 1)["data"]["ocid"], "v1");
    EXPECT_FALSE(json::parse(journal.requests.back().reply)["data"].contains("offers"));
    EXPECT_EQ(Ids(Offers()), (std::vector<std::string>{"o1", "o2"}));

    Relaunch();
    added.clear();
    // The journal also holds the first run's requests, so this is the index of the first request
    // after the relaunch.
    const size_t from = Journal().requests.size();
    Prepare();
    Record();
    StartClient();
    // No session is open yet, so the offers marked 1 can only come from the stored list.
    Client().Update(0.0f);
    EXPECT_EQ(added, (std::vector<std::string>{"o1 1", "o2 1"}));
    ASSERT_TRUE(OpenAndSettle());
    EXPECT_EQ(Body(from)["data"]["ocid"], "v1");
    EXPECT_EQ(added, (std::vector<std::string>{"o1 1", "o2 1"}));
    EXPECT_EQ(Ids(Offers()), (std::vector<std::string>{"o1", "o2"}));
    EXPECT_EQ(Journal().DescribeProtocolFaults(), "");
}

TEST_F(OfferPeerTest, ADamagedStoredListRestoresNothingAndTheReplyBringsTheList)
{
    // json::array keeps the single entry in a list; braces around one json value give the value
    // itself with some compilers.
    const json list = json::array({OfferEntry("o1")});
    Configure({{"offers", {{"ocid", "v1"}, {"list", list}}}});
    // A cut-off text, an object instead of a list, and the text null that a null list in a reply
    // leaves behind.
    for (const char* damaged : {R"([{"oid":)", R"({"oid":"o1"})", "null"}) {
        SCOPED_TRACE(damaged);
        Relaunch();
        added.clear();
        platform.stored.clear();
        // The content id itself is intact. Were it sent without the offers it stands for, the peer
        // would leave the list out and the client would stay without offers.
        platform.stored[kContentStoreKey] = "v1";
        platform.stored[kListStoreKey] = damaged;
        const size_t from = Journal().requests.size();
        Prepare();
        CaptureLines("Offer skipped");
        Record();
        StartClient();
        Client().Update(0.0f);
        EXPECT_TRUE(added.empty());
        ASSERT_TRUE(OpenAndSettle());
        EXPECT_FALSE(Body(from)["data"].contains("ocid"));
        EXPECT_EQ(added, std::vector<std::string>{"o1 0"});
        EXPECT_EQ(json::parse(platform.stored[kListStoreKey]), list);
    }
    // One line for each damaged store, over the three passes.
    EXPECT_EQ(Lines().size(), 3u);
}
}
