// Warnings of replies: logged at warning level and handed to the callbacks in order, elements that
// do not read skipped, nothing kept between replies; and the warnings the peer adds to every reply.
#include "DataPeerFixture.h"
#include "Nimbrel/Modules/Warning.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "ReplyFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace
{
using nlohmann::json;

// "code|msg|data" of each warning heard, copied while the callback runs.
std::string Describe(const Nimbrel::Context::Warning& warning)
{
    return std::to_string(warning.GetCode()) + "|" + warning.GetMsg() + "|" + warning.GetData().dump();
}

class WarningTest : public TestSupport::ReplyFixture
{
protected:
    WarningTest() : warnings(*manager.GetModule<Nimbrel::Modules::Warning>())
    {
        // Warning lines show from verbosity 2 on.
        manager.GetConsole()->SetLogLevel(2);
        manager.GetConsole()->SetLogCallback([this](int level, const std::string& line) {
            if (line.find("Warning") != std::string::npos)
                lines.push_back(std::to_string(level) + " " + line.substr(0, line.size() - 1));
            return true;
        });
        warnings.GetWarningCallbacks().Add(
            [this](Nimbrel::Context::Warning* warning) { heard.push_back(Describe(*warning)); }, false);
    }
    ~WarningTest() override { manager.GetConsole()->SetLogCallback(nullptr); }

    void Process(const json& data, const char* status = "ok")
    {
        auto request = Batch(1);
        Reply(*request, {{"status", status}, {"data", data}})->Process();
    }

    Nimbrel::Modules::Warning& warnings;
    std::vector<std::string> lines;
    std::vector<std::string> heard;
};

TEST_F(WarningTest, EachElementIsLoggedAndCalledBackInOrder)
{
    Process({{"warn",
              {{{"code", 7.9}, {"msg", "Update required"}, {"data", {{"v", "2.0"}}}},
               json::object(),
               {{"code", "x"}},
               {{"code", 2}, {"msg", "Account deleted"}}}}});
    EXPECT_EQ(heard, (std::vector<std::string>{"7|Update required|{\"v\":\"2.0\"}", "0||null",
                                               "2|Account deleted|null"}));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].find("3 "), 0u);
    EXPECT_NE(lines[0].find("Modules::Warning('Update required')"), std::string::npos);
    EXPECT_NE(lines[1].find("Modules::Warning('')"), std::string::npos);
    EXPECT_EQ(lines[2].find("4 "), 0u);
    EXPECT_NE(lines[2].find("Warning skipped an entry of 'warn'"), std::string::npos);
    EXPECT_NE(lines[3].find("Modules::Warning('Account deleted')"), std::string::npos);
}

TEST_F(WarningTest, RepliesWithoutAListOfWarningsCallNothing)
{
    const struct
    {
        const char* name;
        json data;
        const char* status;
        size_t lines;
    } cases[] = {
        {"no warn", {{"stamp", 1}}, "ok", 0},
        {"null", {{"warn", nullptr}}, "ok", 0},
        {"empty", {{"warn", json::array()}}, "ok", 0},
        {"an object", {{"warn", {{"msg", "x"}}}}, "ok", 1},
        {"a failed reply", {{"warn", {{{"msg", "x"}}}}}, "fail", 0},
        {"data not an object", json::array({{{"warn", 1}}}), "ok", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        Process(c.data, c.status);
        EXPECT_TRUE(heard.empty());
        EXPECT_EQ(lines.size(), c.lines);
    }
}

class WarningPeerTest : public TestSupport::DataPeerFixture
{
};

TEST_F(WarningPeerTest, EveryReplyCarryingWarningsCallsBackAgain)
{
    Configure({{"reply", {{"warn", {{{"code", 5}, {"msg", "Maintenance"}}}}}}});
    Prepare();
    Client().GetConsole()->SetLogLevel(2);
    CaptureLines("Modules::Warning('Maintenance')");
    std::vector<std::string> heard;
    Client().GetModule<Nimbrel::Modules::Warning>()->GetWarningCallbacks().Add(
        [&](Nimbrel::Context::Warning* warning) { heard.push_back(Describe(*warning)); }, false);
    ASSERT_TRUE(OpenAndSettle());
    const size_t replies = Journal().requests.size();
    EXPECT_EQ(heard, std::vector<std::string>(replies, "5|Maintenance|null"));
    EXPECT_EQ(Lines().size(), replies);
}
}
