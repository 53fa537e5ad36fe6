#include "support/ClientFixture.h"
#include "Nimbrel/Context/Error.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using Nimbrel::Context::Error;
using nlohmann::json;

namespace
{
class ErrorTest : public TestSupport::ClientFixture
{
};

TEST_F(ErrorTest, ReadsTheErrorObject)
{
    Error error(&Client(), json{{"code", 1003}, {"domain", "basic"}, {"msg", "x"}, {"sessEndsIn", 5}});
    EXPECT_EQ(error.GetCodeValue(), 1003);
    EXPECT_EQ(error.GetMessage(), "x");
    EXPECT_EQ(error.GetDomain(), "basic");
    EXPECT_EQ(error.GetStack(), "");
    EXPECT_EQ(error.GetJson().at("sessEndsIn"), 5);
}

TEST_F(ErrorTest, MembersOfTheWrongTypeReadAsAbsent)
{
    const json cases[] = {
        {{"code", "1003"}, {"domain", 7}, {"msg", json::array()}, {"stack", false}},
        {{"code", 1.5}, {"domain", nullptr}},
        {{"code", 99999999999LL}},
        json::array({1, 2}),
        json("text"),
    };
    for (const json& object : cases) {
        SCOPED_TRACE(object.dump());
        Error error(&Client(), object);
        EXPECT_EQ(error.GetCodeValue(), 0);
        EXPECT_EQ(error.GetDomain(), "");
        EXPECT_EQ(error.GetMessage(), "");
        EXPECT_EQ(error.GetStack(), "");
        // Code 0 of no domain is a session error: the unreadable reply ends the session.
        EXPECT_TRUE(error.IsSessionError());
    }
}

TEST_F(ErrorTest, SessionAndNetworkErrorsByDomainAndCode)
{
    struct Case
    {
        const char* domain;
        int code;
        bool session;
        bool network;
    };
    const Case cases[] = {
        {"basic", 1000, true, false},   {"basic", 1003, true, false},  {"basic", 1012, true, false},
        {"basic", 1013, true, false},   {"basic", 1029, true, false},  {"basic", 1045, true, false},
        {"basic", 1001, false, false},  {"basic", 0, false, false},    {"player", 5006, true, false},
        {"player", 0, false, false},    {"game", 0, true, false},      {"", 0, true, false},
        {"game", 1003, false, false},   {"internal", 0, false, false}, {"internal", 7, false, false},
        {"internal", 8, false, true},   {"internal", 9, false, true},  {"internal", 13, false, true},
        {"internal", 14, false, false}, {"basic", 9, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.domain) + " " + std::to_string(c.code));
        Error error(&Client(), c.domain, c.code, "m", "");
        EXPECT_EQ(error.IsSessionError(), c.session);
        EXPECT_EQ(error.IsNetworkError(), c.network);
        Error parsed(&Client(), json{{"domain", c.domain}, {"code", c.code}});
        EXPECT_EQ(parsed.IsSessionError(), c.session);
    }
}

TEST_F(ErrorTest, NothingIsRetryableWithoutAnOpenSession)
{
    for (int code : {0, 8, 9, 10, 11, 12, 13, -1}) {
        Error error(&Client(), "internal", code, Error::InternalMessage(code), "");
        EXPECT_FALSE(error.IsRetryable()) << code;
    }
}

TEST_F(ErrorTest, InternalMessagesByCode)
{
    EXPECT_STREQ(Error::InternalMessage(12), "Internal error: Request canceled.");
    EXPECT_STREQ(Error::InternalMessage(13), "Internal error: WebSocket closed unexpectedly");
    EXPECT_STREQ(Error::InternalMessage(5), "Internal error: Unknown.");
    EXPECT_STREQ(Error::InternalMessage(15), "Internal error: Unknown.");
}
}
