// Interstitials from replies: the installed-app checks, the apply one update after the last answer,
// clearing, the active record, the stored pair and its restore, with replies as the response builder
// builds them and a round trip against the local peer; the record's own operations, the page's
// loading and showing through the web view's reports, and its action links and promotion addresses
// against the local peer.
#include "Nimbrel/Commands/OpenSession.h"
#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Context/SessionData.h"
#include "Nimbrel/Modules/Interstitial.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/TextFunctions.h"
#include "ReplyFixture.h"
#include "support/PeerFixture.h"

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

TEST_F(InterstitialTest, ARecordReadsItsEntryAndAsksThePresenterByItsId)
{
    Apply({Entry("a", "appa", "/i/a"), Entry("b", "appb")});
    Record* a = module.GetFactory()->Find("a");
    Record* b = module.GetFactory()->Find("b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const Record twin(&module, &module, Entry("a", "other", "/elsewhere"));
    EXPECT_EQ(twin.GetId(), "a");
    EXPECT_EQ(twin.GetAppId(), "other");
    EXPECT_EQ(twin.GetScheme(), "other://open");
    EXPECT_EQ(twin.GetContentUrl(), "/elsewhere");

    Record second(&module, &module, Entry("a", "appa"));
    EXPECT_FALSE(second.IsActive());
    a->Load();
    module.GetWebView().GetVisibleListeners().Fire(true);
    EXPECT_TRUE(second.IsActive()) << "ids are compared, not objects";
    EXPECT_TRUE(second.IsVisible());
    EXPECT_EQ(second.GetState(), Record::State::Failed);
    EXPECT_FALSE(b->IsActive());
    EXPECT_FALSE(b->IsVisible());
    EXPECT_EQ(b->GetState(), Record::State::None);
    b->Hide();
    EXPECT_EQ(module.GetWebView().GetHideCount(), 0) << "a record that is not active hides nothing";
    second.Hide();
    EXPECT_EQ(module.GetWebView().GetHideCount(), 1);
}

TEST_F(InterstitialTest, ThePageAddressJoinsServerAndContentWithOneSlashAtMost)
{
    struct Case
    {
        const char* server;
        const char* content;
        const char* address;
    };
    const Case cases[] = {
        {"h/", "/p", "h//p"}, {"h", "p", "h/p"}, {"h/", "p", "h/p"}, {"h", "/p", "h/p"}, {"", "p", "/p"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.server) + " + " + c.content);
        const std::string id = "r" + std::to_string(n++);
        ASSERT_TRUE(manager.GetDLC()->ParseDLC(
            {{"cid", id}, {"href", json::array({c.server})}, {"files", json::object()}}, false));
        Apply(json::array({Entry(id, "app" + id, c.content)}));
        module.GetFactory()->Find(id)->Load();
        EXPECT_EQ(module.GetWebView().GetLoads().back(), c.address);
    }
}

TEST_F(InterstitialTest, BothServersFailingIsReportedOnceAndALaterLoadStartsAgain)
{
    using View = Nimbrel::Utils::IWebView;
    ASSERT_TRUE(manager.GetDLC()->ParseDLC(
        {{"cid", "c"}, {"href", {"http://one.test", "http://two.test"}}, {"files", json::object()}}, false));
    Apply(json::array({Entry("a", "appa", "p")}));
    events.Take();
    Nimbrel::Utils::WebView& view = module.GetWebView();
    auto& reports = view.GetLoadUrlListeners();
    Record* a = module.GetFactory()->Find("a");
    a->Load();
    reports.Fire("http://one.test/p", View::Started);
    reports.Fire("http://one.test/p", View::Failed);
    reports.Fire("http://two.test/p", View::Started);
    reports.Fire("http://two.test/p", View::FinishedWithError);
    // Late reports of either address change nothing more.
    reports.Fire("http://two.test/p", View::Failed);
    reports.Fire("http://one.test/p", View::Finished);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"state a 1", "state a 2"}));
    EXPECT_EQ(view.GetLoads().size(), 2u);

    a->Load();
    EXPECT_EQ(view.GetLoads().back(), "http://one.test/p") << "from the first server again";
    reports.Fire("http://one.test/p", View::Started);
    reports.Fire("http://one.test/p", View::Finished);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"state a 1", "state a 3"}));
}

TEST_F(InterstitialTest, ShowWaitsForTheLoadAndALoadInBetweenCancelsTheWait)
{
    using View = Nimbrel::Utils::IWebView;
    ASSERT_TRUE(manager.GetDLC()->ParseDLC(
        {{"cid", "c"}, {"href", {"http://one.test"}}, {"files", json::object()}}, false));
    Apply({Entry("a", "appa", "a"), Entry("b", "appb", "b")});
    Nimbrel::Utils::WebView& view = module.GetWebView();
    auto& reports = view.GetLoadUrlListeners();
    Record* a = module.GetFactory()->Find("a");
    Record* b = module.GetFactory()->Find("b");

    a->Show();
    reports.Fire("http://one.test/a", View::Started);
    a->Show();
    EXPECT_EQ(view.GetLoads().size(), 1u) << "a page on its way is not loaded again";
    EXPECT_EQ(view.GetShowCount(), 0);
    reports.Fire("http://one.test/a", View::Finished);
    EXPECT_EQ(view.GetShowCount(), 1) << "shown as soon as it has loaded";
    view.GetVisibleListeners().Fire(true);
    a->Show();
    EXPECT_EQ(view.GetShowCount(), 2) << "a loaded page shows at once";
    events.Take();

    b->Show();
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"visible a no", "state a 0"}))
        << "the other record closes first";
    EXPECT_EQ(view.GetLoads().back(), "http://one.test/b");
    reports.Fire("http://one.test/b", View::Started);
    b->Load();
    reports.Fire("http://one.test/b", View::Finished);
    EXPECT_EQ(b->GetState(), Record::State::Loaded);
    EXPECT_EQ(view.GetShowCount(), 2) << "the load cleared the waiting show";
    EXPECT_EQ(view.GetLoads().size(), 2u);
}

// The client against the peer, with one record on screen: its page loaded from a content server
// and shown, as the web view would report it.
class InterstitialActionPeerTest : public TestSupport::PeerFixture
{
protected:
    void SetUp() override
    {
        PeerFixture::SetUp();
        std::string error;
        ASSERT_TRUE(peer.Configure(
            json{{"interstitials", json::array({Entry("promo-1", "appa", "p")})}}.dump(), &error))
            << error;
        StartClient();
        ASSERT_TRUE(PumpUntil([&] {
            return Module().GetFactory()->Find("promo-1") != nullptr && !Sid().empty() && !Sender().IsBusy();
        }));
        Client().GetConsole()->SetLogCallback([this](int, const std::string& line) {
            logged.push_back(line);
            return true;
        });
    }
    Interstitial& Module() { return *Client().GetModule<Interstitial>(); }
    std::string Sid() { return Session().GetSessionData()->GetSid(); }
    void ShowPage()
    {
        using View = Nimbrel::Utils::IWebView;
        ASSERT_TRUE(Client().GetDLC()->ParseDLC(
            {{"cid", "c"}, {"href", {"http://pages.test"}}, {"files", json::object()}}, false));
        Nimbrel::Utils::WebView& view = Module().GetWebView();
        Module().GetFactory()->Find("promo-1")->Show();
        view.GetLoadUrlListeners().Fire("http://pages.test/p", View::Started);
        view.GetLoadUrlListeners().Fire("http://pages.test/p", View::Finished);
        view.GetVisibleListeners().Fire(true);
        ASSERT_TRUE(Module().GetActive()->IsVisible());
    }
    size_t PromoCommands(std::string* payload)
    {
        size_t count = 0;
        for (const auto& request : Journal().requests) {
            for (const auto& command : request.commands) {
                if (command.name == "harbrook-id-promo-apps-link") {
                    ++count;
                    *payload = command.payload;
                }
            }
        }
        return count;
    }

    std::vector<std::string> logged;
};

TEST_F(InterstitialActionPeerTest, ActionLinksBecomeActionsAndOpenOnlyWhatIsAllowed)
{
    ShowPage();
    Interstitial& module = Module();
    Nimbrel::Utils::WebView& view = module.GetWebView();
    Client().GetSettings()->SetInterstitialOpenSchemes({"Skyhaul.Hbrk", "market"});
    // The platform could open these: the module alone refuses javascript.
    platform.openableSchemes.insert({"skyhaul.hbrk", "javascript"});

    std::vector<std::string> heard;
    bool handle = false;
    module.GetActionListeners().Add(
        [&](Record* record, Record::Action& action) {
            std::string line = "action " + record->GetId() + " '" + action.name + "'";
            for (const auto& [key, value] : action.params)
                line += " " + key + "=" + value;
            heard.push_back(line);
            action.handled = handle;
        },
        false);
    module.GetActionFailedListeners().Add(
        [&](Record* record, Record::Action& action, int code) {
            heard.push_back("failed " + record->GetId() + " '" + action.name + "' " + std::to_string(code));
        },
        false);

    const std::string install = "http://127.0.0.1:" + std::to_string(peer.Port()) +
                                "/api/1.0/install-interstitial?sid=" + Nimbrel::Utils::UrlEncode(Sid()) +
                                "&pid=" + Nimbrel::Utils::UrlEncode(Session().GetPlayerId(false)) +
                                "&iid=promo%2D1";
    struct Case
    {
        const char* what;
        std::string link;
        std::vector<std::string> heard;
        std::vector<std::string> opened;
        int hides = 0;
        bool handled = false;
        bool visible = true;
        bool opens = true;
        bool clearSid = false;
    };
    const Case cases[] = {
        {"close hides the page", "https://action.close", {"action promo-1 'close'"}, {}, 1},
        {"a close a listener handled", "https://action.close", {"action promo-1 'close'"}, {}, 0, true},
        {"a decoded url, a stray % kept",
         "https://action.open?url=https%3A%2F%2Fx.test%2Fa%20b%25%zz%",
         {"action promo-1 'open' url=https://x.test/a b%%zz%"},
         {"https://x.test/a b%%zz%"}},
        {"a handled open opens nothing",
         "https://action.open?url=http://x.test/",
         {"action promo-1 'open' url=http://x.test/"},
         {},
         0,
         true},
        {"path ignored, bad pieces skipped, the later value kept",
         "https://action.other/x/y?url=a&bad&k=v=w&z=1&z=2/3",
         {"action promo-1 'other' url=a z=2/3"},
         {}},
        {"the prefix alone", "https://action.", {"action promo-1 ''"}, {}},
        {"open without url", "https://action.open?x=1", {"action promo-1 'open' x=1"}, {}},
        {"a scheme that is not allowed",
         "https://action.open?url=javascript:alert(1)",
         {"failed promo-1 'open' 0"},
         {}},
        {"no scheme at all", "https://action.open?url=x.test/a", {"failed promo-1 'open' 0"}, {}},
        {"a scheme the settings add",
         "https://action.open?url=skyhaul.hbrk://shop",
         {"action promo-1 'open' url=skyhaul.hbrk://shop"},
         {"skyhaul.hbrk://shop"}},
        {"an added scheme the platform cannot open",
         "https://action.open?url=market://app",
         {"failed promo-1 'open' 0"},
         {}},
        {"install opens the encoded address",
         "https://action.install",
         {"action promo-1 'install'"},
         {install}},
        {"an install the platform refuses",
         "https://action.install",
         {"action promo-1 'install'"},
         {install},
         0,
         false,
         true,
         false},
        {"a hidden page drops its actions", "https://action.close", {}, {}, 0, false, false},
        {"install without a session id",
         "https://action.install",
         {"failed promo-1 'install' 1"},
         {},
         0,
         false,
         true,
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.GetVisibleListeners().Fire(c.visible);
        handle = c.handled;
        platform.opensUrls = c.opens;
        if (c.clearSid)
            Session().GetSessionData()->Clear();
        heard.clear();
        platform.openedUrls.clear();
        const int hides = view.GetHideCount();
        EXPECT_FALSE(view.GetOptions().urlFilter(c.link)) << "the view does not navigate";
        EXPECT_TRUE(heard.empty()) << "nothing before the next update";
        Client().Update(0.016f);
        Client().Update(0.016f);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(platform.openedUrls, c.opened);
        EXPECT_EQ(view.GetHideCount() - hides, c.hides);
    }
    EXPECT_TRUE(view.GetOptions().urlFilter("https://pages.test/next"));
    EXPECT_TRUE(view.GetOptions().urlFilter("HTTPS://action.close")) << "the prefix is case-sensitive";

    const std::string log = platform.Log();
    EXPECT_NE(log.find("Could not open the install address at 127.0.0.1:"), std::string::npos) << log;
    EXPECT_EQ(log.find("install-interstitial"), std::string::npos) << log;
    for (const std::string& line : logged)
        EXPECT_EQ(line.find("install-interstitial"), std::string::npos) << line;
}

TEST_F(InterstitialActionPeerTest, APromotionAddressSendsTheLinkOnlyWithBothParameters)
{
    Interstitial& module = Module();
    for (const char* address : {"skyhaul.hbrk://promo?nimbrel_interstitial_spid=A",
                                "skyhaul.hbrk://promo?x=1&nimbrel_interstitial_sp=B",
                                "skyhaul.hbrk://promo?nimbrel_interstitial_spid=&nimbrel_interstitial_sp=B",
                                "skyhaul.hbrk://promo?", "skyhaul.hbrk://promo"}) {
        SCOPED_TRACE(address);
        module.HandleOpenUrl(address);
    }
    // Any command sent would have gone out by now, in a request of its own.
    for (int frame = 0; frame < 10; ++frame)
        Client().Update(0.016f);
    std::string payload;
    ASSERT_TRUE(PumpUntil([&] { return !Sender().IsBusy() && !Sender().HasQueuedRequests(); }));
    EXPECT_EQ(PromoCommands(&payload), 0u);
    module.HandleOpenUrl("skyhaul.hbrk://promo?nimbrel_interstitial_sp=B%20C&nimbrel_interstitial_spid=A");
    ASSERT_TRUE(PumpUntil([&] { return PromoCommands(&payload) != 0 && !Sender().IsBusy(); }));
    EXPECT_EQ(PromoCommands(&payload), 1u);
    EXPECT_EQ(json::parse(payload), (json{{"src_pid", "A"}, {"src_project", "B%20C"}})) << "not decoded";
}
}
