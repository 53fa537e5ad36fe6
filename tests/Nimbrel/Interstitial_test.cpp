// Interstitials from replies: the installed-app checks, the apply one update after the last answer,
// clearing, the active record, the stored pair and its restore, with replies as the response builder
// builds them and a round trip against the local peer.
#include "Nimbrel/Commands/OpenSession.h"
#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Modules/Interstitial.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "support/PeerFixture.h"
#include "ReplyFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using Nimbrel::Modules::Interstitial;
using Record = Nimbrel::Context::Interstitial;
using nlohmann::json;

json Entry(const std::string& id, const std::string& app, const std::string& content = "")
{
    return {{"id", id},
            {"app_id", app},
            {"scheme", app + "://open"},
            {"content_url", content.empty() ? "/i/" + id : content}};
}

std::vector<std::string> Ids(Interstitial& module)
{
    std::vector<std::string> ids;
    for (const auto& item : module.GetFactory()->items)
        ids.push_back(item.first);
    return ids;
}

// Every change of the module's records and of its active record, in order.
class Events
{
public:
    explicit Events(Interstitial& module)
    {
        auto* factory = module.GetFactory();
        factory->created.Add([this](Record* r, bool restored) { Note("created", r, restored); }, false);
        factory->updated.Add([this](Record* r, bool restored) { Note("updated", r, restored); }, false);
        factory->removed.Add([this](Record* r, bool) { lines.push_back("removed " + r->GetId()); }, false);
        module.GetLoadStateListeners().Add(
            [this](Record* r, Record::State state) {
                lines.push_back("state " + r->GetId() + " " + std::to_string(static_cast<int>(state)));
            },
            false);
        module.GetVisibilityListeners().Add(
            [this](Record* r, bool shown) {
                lines.push_back("visible " + r->GetId() + (shown ? " yes" : " no"));
            },
            false);
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(lines);
        return taken;
    }
    std::vector<std::string> lines;

private:
    void Note(const char* what, Record* r, bool restored)
    {
        lines.push_back(std::string(what) + " " + r->GetId() + (restored ? " restored" : ""));
    }
};

class InterstitialTest : public TestSupport::ReplyFixture
{
public:
    InterstitialTest() : module(*manager.GetModule<Interstitial>()), events(module)
    {
        manager.GetConsole()->SetLogCallback([this](int, const std::string& line) {
            if (line.find("Interstitial") != std::string::npos)
                logged.push_back(line);
            return true;
        });
    }
    ~InterstitialTest() override { manager.GetConsole()->SetLogCallback(nullptr); }

    // A reply to a batch of two commands carrying the data.
    void Deliver(const json& data)
    {
        auto request = Batch(2);
        Reply(*request, {{"status", "ok"}, {"data", data}})->Process();
    }
    void DeliverList(const json& list) { Deliver({{"interstitials", list}}); }
    // A reply to the open-session command alone.
    void DeliverToOpenSession(json data)
    {
        Nimbrel::Utils::RequestData request;
        request.AddCommand(manager.GetCommand<Nimbrel::Commands::OpenSession>(), nullptr, nullptr);
        data["ccrd"] = json::array({json::object()});
        Reply(request, {{"status", "ok"}, {"data", data}}, false)->Process();
    }
    void Update() { manager.Update(0.016f); }
    // Delivers the list and runs the two updates that answer the checks and apply.
    void Apply(const json& list)
    {
        DeliverList(list);
        Update();
        Update();
    }
    std::string Stored(const char* key)
    {
        return platform.stored.count(key) != 0 ? platform.stored[key] : "-";
    }

    Interstitial& module;
    Events events;
    std::vector<std::string> logged;
};

TEST_F(InterstitialTest, OneCheckPerAppAndTheApplyOneUpdateAfterTheLastAnswer)
{
    platform.openableSchemes.insert("appa");
    const json list = {Entry("a", "appa"), Entry("b", "appb"), Entry("c", "appb")};
    DeliverList(list);
    EXPECT_EQ(module.GetPendingChecks(), 2);
    Update();
    EXPECT_EQ(module.GetPendingChecks(), 0);
    EXPECT_TRUE(Ids(module).empty()) << "applied in the update of the last answer";
    Update();
    EXPECT_EQ(Ids(module), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"created b", "created c"}));
    EXPECT_EQ(Stored(Interstitial::kDataKey), list.dump());
    EXPECT_EQ(Stored(Interstitial::kAppsKey), R"(["appa"])");
    Update();
    EXPECT_TRUE(events.Take().empty()) << "one apply only";
}

TEST_F(InterstitialTest, ASecondListWhileChecksAreOutIsTheOneApplied)
{
    platform.openableSchemes.insert("appa");
    DeliverList({Entry("a", "appa"), Entry("x", "appx")});
    const json second = {Entry("b", "appb"), Entry("d", "appd")};
    DeliverList(second);
    EXPECT_EQ(module.GetPendingChecks(), 4);
    Update();
    Update();
    EXPECT_EQ(Ids(module), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"created b", "created d"}));
    EXPECT_EQ(Stored(Interstitial::kDataKey), second.dump());
    // The older list's answers still count.
    EXPECT_EQ(Stored(Interstitial::kAppsKey), R"(["appa"])");
}

TEST_F(InterstitialTest, OnlyTheReplyToALoneOpenSessionWithoutTheListClears)
{
    const json list = {Entry("a", "appa"), Entry("b", "appb")};
    Apply(list);
    events.Take();
    struct Case
    {
        const char* what;
        std::function<void(InterstitialTest&)> deliver;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"a reply to a batch of several commands without the list",
         [](InterstitialTest& t) { t.Deliver(json::object()); },
         {}},
        {"an empty list asks nothing and applies nothing",
         [](InterstitialTest& t) {
             t.DeliverList(json::array());
             t.Update();
             t.Update();
         },
         {}},
        {"a null list to a lone open-session",
         [](InterstitialTest& t) {
             t.DeliverToOpenSession({{"interstitials", nullptr}});
         },
         {}},
        {"a lone open-session without the list",
         [](InterstitialTest& t) { t.DeliverToOpenSession(json::object()); },
         {"removed a", "removed b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.deliver(*this);
        EXPECT_EQ(events.Take(), c.events);
    }
    EXPECT_EQ(Stored(Interstitial::kDataKey), list.dump()) << "a clear keeps the stored copy";
}

TEST_F(InterstitialTest, TheActiveRecordIsClosedBeforeItGoesAndFollowsItsIdOtherwise)
{
    Apply({Entry("a", "appa"), Entry("b", "appb")});
    Record* a = module.GetFactory()->Find("a");
    ASSERT_NE(a, nullptr);
    a->Load();
    // No download server is known: the page fails at once.
    EXPECT_EQ(a->GetState(), Record::State::Failed);
    module.GetWebView().GetVisibleListeners().Fire(true);
    EXPECT_TRUE(a->IsVisible());
    events.Take();

    Apply({Entry("a", "appa", "/new"), Entry("b", "appb")});
    ASSERT_NE(module.GetActive(), nullptr);
    EXPECT_EQ(module.GetActive(), module.GetFactory()->Find("a"));
    EXPECT_EQ(module.GetActive()->GetContentUrl(), "/new");
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"updated a", "updated b"}));

    Apply(json::array({Entry("b", "appb")}));
    EXPECT_EQ(events.Take(),
              (std::vector<std::string>{"updated b", "visible a no", "state a 0", "removed a"}));
    EXPECT_EQ(module.GetActive(), nullptr);
    EXPECT_EQ(module.GetWebView().GetHideCount(), 1);
}

TEST_F(InterstitialTest, ThePageLoadsFromTheContentListsServersInTurn)
{
    using View = Nimbrel::Utils::IWebView;
    ASSERT_TRUE(manager.GetDLC()->ParseDLC(
        {{"cid", "c"}, {"href", {"http://one.test", "http://two.test/"}}, {"files", json::object()}}, false));
    Apply({Entry("a", "appa", "i/a"), Entry("b", "appb", "/i/b")});
    Nimbrel::Utils::WebView& view = module.GetWebView();
    // What the platform view reports for an address: it starts, then ends as given.
    const auto report = [&](const std::string& address, View::LoadUrlState end) {
        view.GetLoadUrlListeners().Fire(address, View::Started);
        view.GetLoadUrlListeners().Fire(address, end);
    };

    module.GetFactory()->Find("a")->Load();
    ASSERT_EQ(view.GetLoads(), std::vector<std::string>{"http://one.test/i/a"});
    report("http://one.test/i/a", View::Failed);
    ASSERT_EQ(view.GetLoads().back(), "http://two.test/i/a");
    report("http://two.test/i/a", View::Finished);
    EXPECT_EQ(module.GetFactory()->Find("a")->GetState(), Record::State::Loaded);

    module.GetFactory()->Find("b")->Load();
    ASSERT_EQ(view.GetLoads().back(), "http://one.test/i/b");
    report("http://one.test/i/b", View::FinishedWithError);
    ASSERT_EQ(view.GetLoads().back(), "http://two.test//i/b");
    report("http://two.test//i/b", View::Failed);
    EXPECT_EQ(module.GetFactory()->Find("b")->GetState(), Record::State::Failed);
    EXPECT_EQ(view.GetLoads().size(), 4u);
}

TEST_F(InterstitialTest, MalformedEntriesAreSkippedWithALogLineAndTheRestApplies)
{
    Apply({42,
           {{"id", "no-app"}},
           {{"id", "bad-url"}, {"app_id", "appc"}, {"scheme", "appc://"}, {"content_url", 3}},
           {{"app_id", "appd"}, {"scheme", "appd://"}, {"content_url", "/d"}},
           Entry("good", "appg")});
    EXPECT_EQ(Ids(module), std::vector<std::string>{"good"});
    // Two entries are not checked, four are not applied.
    EXPECT_EQ(logged.size(), 6u);
    logged.clear();
    for (const json& value : {json("text"), json{{"id", "x"}}, json(7)}) {
        SCOPED_TRACE(value.dump());
        DeliverList(value);
        EXPECT_EQ(module.GetPendingChecks(), 0);
        Update();
        Update();
        EXPECT_EQ(Ids(module), std::vector<std::string>{"good"});
        EXPECT_EQ(logged.size(), 1u);
        logged.clear();
    }
}

class InterstitialStoreTest : public TestSupport::ClientFixture
{
protected:
    Interstitial& Module() { return *Client().GetModule<Interstitial>(); }
};

TEST_F(InterstitialStoreTest, TheStoredPairRestoresAtTheNextUpdate)
{
    struct Case
    {
        const char* what;
        const char* data; // null: not stored
        const char* apps;
        std::vector<std::string> restored;
    };
    const std::string list = json::array({Entry("a", "appa"), Entry("b", "appb"), 5}).dump();
    const Case cases[] = {
        {"both texts: every entry but the installed apps'",
         list.c_str(),
         R"(["appa"])",
         {"created b restored"}},
        {"only the list", list.c_str(), nullptr, {}},
        {"only the apps", nullptr, "[]", {}},
        {"apps that are not a list of texts", list.c_str(), R"(["appa",1])", {}},
        {"a list that does not parse", "[{\"id\":", "[]", {}},
        {"a list that is an object", R"({"id":"a"})", "[]", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetClient();
        platform.stored.clear();
        if (c.data != nullptr)
            platform.stored[Interstitial::kDataKey] = c.data;
        if (c.apps != nullptr)
            platform.stored[Interstitial::kAppsKey] = c.apps;
        Events events(Module());
        Module().Init();
        EXPECT_EQ(Module().GetPendingChecks(), 0);
        EXPECT_TRUE(events.lines.empty());
        Client().Update(0.016f);
        EXPECT_EQ(events.Take(), c.restored);
    }
}

class InterstitialPeerTest : public TestSupport::PeerFixture
{
};

TEST_F(InterstitialPeerTest, TheServersListIsFilteredStoredAndRestoredAtTheNextLaunch)
{
    const json list = {Entry("a", "appa"), Entry("b", "appb")};
    std::string error;
    ASSERT_TRUE(peer.Configure(json{{"interstitials", list}}.dump(), &error)) << error;
    platform.openableSchemes.insert("appa");
    StartClient();
    ASSERT_TRUE(PumpUntil([&] { return platform.stored.count(Interstitial::kDataKey) != 0; }));
    EXPECT_EQ(Ids(*Client().GetModule<Interstitial>()), std::vector<std::string>{"b"});
    EXPECT_EQ(json::parse(platform.stored[Interstitial::kDataKey]), list);
    EXPECT_EQ(platform.stored[Interstitial::kAppsKey], R"(["appa"])");

    ResetClient();
    Interstitial& module = *Prepare().GetModule<Interstitial>();
    Events events(module);
    StartClient();
    Client().Update(0.016f);
    ASSERT_FALSE(events.lines.empty());
    EXPECT_EQ(events.lines.front(), "created b restored");
}
}
