// The message, warning, leaderboard and limited-leaderboard records as one table of entries: what
// each reads, its defaults, and the JSON library's error for an entry that does not read.
#include "Nimbrel/Context/LimitedLeaderboard.h"
#include "Nimbrel/Context/Message.h"
#include "Nimbrel/Context/Warning.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;

std::string DescribeMessage(const json& entry)
{
    Nimbrel::Context::Message message(nullptr, entry);
    std::string text = message.GetMessageId() + "|" + message.GetTitle() + "|" + message.GetBody() + "|";
    for (const auto& button : message.GetButtons())
        text += std::to_string(button.bid) + ":" + button.name + ",";
    return text;
}

std::string DescribeWarning(const json& entry)
{
    Nimbrel::Context::Warning warning(nullptr, entry);
    return std::to_string(warning.GetCode()) + "|" + warning.GetMsg() + "|" + warning.GetData().dump();
}

std::string DescribeBoard(const Nimbrel::Context::Leaderboard& board)
{
    return board.GetLid() + "|" + board.GetName() + "|" + board.GetData() + "|" +
           std::to_string(board.GetStart()) + "|" + std::to_string(board.GetEnd()) + "|" +
           std::to_string(board.GetKind());
}

std::string DescribeLeaderboard(const json& entry)
{
    return DescribeBoard(Nimbrel::Context::Leaderboard(nullptr, entry, 0));
}

std::string DescribeLimited(const json& entry)
{
    Nimbrel::Context::LimitedLeaderboard board(nullptr, entry);
    return DescribeBoard(board) + "|" + std::to_string(board.GetReg()) + "|" +
           (board.GetExists() ? "in" : "out");
}

TEST(RecordsTest, EntriesReadTheirFieldsOrFailWithTheJsonError)
{
    struct Case
    {
        std::function<std::string(const json&)> read;
        json entry;
        // The description, or the error text the failure holds.
        std::string expected;
        bool fails;
    };
    const json lb = {{"lid", "l"}, {"name", "n"}};
    const std::vector<Case> cases = {
        {DescribeMessage, {{"mid", ""}, {"title", ""}, {"body", ""}}, "|||", false},
        {DescribeMessage,
         {{"mid", "m"},
          {"title", "t"},
          {"body", "b"},
          {"buttons", {{{"bid", 2}, {"name", "Ok"}}, {{"bid", true}, {"name", "No"}}}}},
         "m|t|b|2:Ok,1:No,",
         false},
        {DescribeMessage,
         {{"mid", "m"}, {"title", "t"}, {"body", "b"}, {"buttons", nullptr}},
         "m|t|b|",
         false},
        {DescribeMessage,
         {{"mid", "m"}, {"title", "t"}, {"body", "b"}, {"buttons", json::object()}},
         "m|t|b|",
         false},
        {DescribeMessage,
         {{"mid", "m"}, {"title", "t"}, {"body", "b"}, {"buttons", {{"bid", 1}}}},
         "cannot use operator[] with a numeric argument with object",
         true},
        {DescribeMessage,
         {{"mid", "m"}, {"title", "t"}, {"body", "b"}, {"buttons", {{{"bid", "1"}, {"name", "x"}}}}},
         "type must be number, but is string",
         true},
        {DescribeMessage,
         {{"mid", 1}, {"title", "t"}, {"body", "b"}},
         "type must be string, but is number",
         true},
        {DescribeMessage, {{"mid", "m"}, {"body", "b"}}, "title", true},
        {DescribeWarning, json::object(), "0||null", false},
        {DescribeWarning, {{"code", 7.9}, {"msg", "m"}, {"data", {1, 2}}}, "7|m|[1,2]", false},
        {DescribeWarning, {{"code", true}}, "1||null", false},
        {DescribeWarning, json::array({1}), "0||null", false},
        {DescribeWarning, {{"msg", 3}}, "type must be string, but is number", true},
        {DescribeWarning, {{"code", "3"}}, "type must be number, but is string", true},
        {DescribeLeaderboard, lb, "l|n||0|0|0", false},
        {DescribeLeaderboard,
         {{"lid", "l"}, {"name", "n"}, {"data", "d"}, {"start", -1}, {"end", 9.9}},
         "l|n|d|18446744073709551615|9|0",
         false},
        {DescribeLeaderboard,
         {{"lid", "l"}, {"name", "n"}, {"data", 5}},
         "type must be string, but is number",
         true},
        {DescribeLeaderboard,
         {{"lid", "l"}, {"name", "n"}, {"start", true}},
         "type must be number, but is boolean",
         true},
        {DescribeLeaderboard,
         {{"lid", "l"}, {"name", "n"}, {"end", "1"}},
         "type must be number, but is string",
         true},
        {DescribeLeaderboard, {{"lid", "l"}}, "name", true},
        {DescribeLimited, {{"lid", "l"}, {"name", "n"}, {"reg", 4}}, "l|n||0|0|1|4|out", false},
        {DescribeLimited,
         {{"lid", "l"}, {"name", "n"}, {"reg", 0}, {"exists", true}},
         "l|n||0|0|1|0|in",
         false},
        {DescribeLimited,
         {{"lid", "l"}, {"name", "n"}, {"reg", 0}, {"exists", 1}},
         "type must be boolean, but is number",
         true},
        {DescribeLimited, lb, "reg", true},
        {DescribeLimited,
         {{"lid", "l"}, {"name", "n"}, {"reg", "4"}},
         "type must be number, but is string",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.dump());
        if (!c.fails) {
            EXPECT_EQ(c.read(c.entry), c.expected);
            continue;
        }
        try {
            const std::string read = c.read(c.entry);
            ADD_FAILURE() << "read as " << read;
        } catch (const json::exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
        }
    }
}
}
