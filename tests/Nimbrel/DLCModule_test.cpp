// The content-list module's reply rules: which reply hands a list to the content context, which one
// tells the up-to-date listeners and which one the content-id listeners.
#include "Nimbrel/Commands/OpenSession.h"
#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Modules/DLC.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "ReplyFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace
{
using nlohmann::json;

// A list with the three keys a list must have. Its files may be empty, as these tests look at the
// id alone.
json List(const std::string& cid)
{
    return {{"cid", cid}, {"href", json::array({"cdn.example"})}, {"files", json::object()}};
}

class DLCModuleTest : public TestSupport::ReplyFixture
{
protected:
    DLCModuleTest() : content(*manager.GetModule<Nimbrel::Modules::DLC>())
    {
        // The listeners do nothing but count, so a step can tell a missing call from a doubled
        // one.
        content.GetUpToDateListeners().Add([this](Nimbrel::Context::DLC*) { ++upToDate; }, false);
        content.GetContentIdListeners().Add([this](Nimbrel::Context::DLC*) { ++contentIds; }, false);
    }

    // A reply to a batch of the open-session command alone, or of two other commands.
    void Process(const json& data, bool openSession)
    {
        // The reply's "ccrd" gets one object for each command in the batch, one for open-session
        // and two otherwise, so that the reply fits its request. Processing is done when this
        // returns, and the counters can be read at once.
        auto request = std::make_unique<Nimbrel::Utils::RequestData>();
        json reply = data;
        if (openSession) {
            request->AddCommand(manager.GetCommand<Nimbrel::Commands::OpenSession>(), nullptr, nullptr);
            reply["ccrd"] = json::array({json::object()});
        } else {
            TestSupport::AddCommands(manager, *request, 2);
            reply["ccrd"] = json::array({json::object(), json::object()});
        }
        Reply(*request, {{"status", "ok"}, {"data", reply}})->Process();
    }

    Nimbrel::Modules::DLC& content;
    int upToDate = 0;
    int contentIds = 0;
};

// One manager lives through all the steps, so each builds on the ids left by those before it, and
// the counters are running totals. A step that is added or moved changes what the later ones
// expect.
TEST_F(DLCModuleTest, RepliesReachTheListenersByTheirRules)
{
    struct Step
    {
        const char* what;
        json data;
        bool openSession;
        const char* cidAfter; // the content context's list id afterwards
        int upToDate;         // totals so far
        int contentIds;
    };
    // The root cid is compared with the last one seen: "c2" is told once, its repeat is not, and
    // "c3" is told again. In the last step "c3" is already known, so the null "dlc" leaves both
    // counters at 2. The content context's own id stays "c1" throughout, as a root cid announces a
    // list but does not bring one.
    const Step steps[] = {
        {"an empty root cid equals the initial last id", {{"cid", ""}}, false, "", 0, 0},
        {"a new list is parsed and nobody is told, even for open-session",
         {{"dlc", List("c1")}, {"cid", "c1"}},
         true,
         "c1",
         0,
         0},
        {"open-session with the current list is up to date",
         {{"dlc", List("c1")}, {"cid", "c1"}},
         true,
         "c1",
         1,
         0},
        {"open-session without a list is up to date", json::object(), true, "c1", 2, 0},
        {"a two-command batch is not open-session", json::object(), false, "c1", 2, 0},
        {"a new root cid tells the content-id listeners", {{"cid", "c2"}}, false, "c1", 2, 1},
        {"the same root cid again tells nobody", {{"cid", "c2"}}, false, "c1", 2, 1},
        {"a list with the current cid falls through to the root cid",
         {{"dlc", List("c1")}, {"cid", "c3"}},
         false,
         "c1",
         2,
         2},
        {"a list whose cid is not a text is refused",
         {{"dlc", {{"cid", 7}, {"href", json::array()}, {"files", json::object()}}}},
         false,
         "c1",
         2,
         2},
        {"a null dlc is no list", {{"dlc", nullptr}, {"cid", "c3"}}, false, "c1", 2, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Process(step.data, step.openSession);
        EXPECT_EQ(manager.GetDLC()->GetCid(), step.cidAfter);
        EXPECT_EQ(upToDate, step.upToDate);
        EXPECT_EQ(contentIds, step.contentIds);
    }
}

// The id is read when a request is built, so a builder made after the list arrived carries "c9"
// without being told.
TEST_F(DLCModuleTest, RequestsCarryTheListId)
{
    // Before any list the request has no "cid"; afterwards every one carries the list's.
    auto first = std::make_unique<Nimbrel::Utils::RequestBuilder>(&manager, 0.0f);
    first->AddCommand(manager.GetCommands().front(), nullptr, nullptr);
    EXPECT_FALSE(first->Build(nullptr).GetBody()["data"].contains("cid"));
    // The reply has a list but no root cid, which shows that the id sent with requests comes from
    // the list itself.
    Process({{"dlc", List("c9")}}, false);
    auto second = std::make_unique<Nimbrel::Utils::RequestBuilder>(&manager, 0.0f);
    second->AddCommand(manager.GetCommands().front(), nullptr, nullptr);
    EXPECT_EQ(second->Build(nullptr).GetBody()["data"]["cid"], "c9");
}
}
