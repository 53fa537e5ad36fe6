#include "support/ClientFixture.h"
#include "Nimbrel/Context/SessionData.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "ReplyFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using Nimbrel::Context::ParseStoredNumber;
using Nimbrel::Context::SessionData;
using Nimbrel::Context::SessionState;
using nlohmann::json;

namespace
{
class SessionDataTest : public TestSupport::ClientFixture
{
protected:
    std::string Stored(const std::string& key) { return platform.GetStoredString(key); }
};

TEST_F(SessionDataTest, OpenedPlayTimeFlushesInWholeMillisecondsAndKeepsTheFraction)
{
    SessionData data(&Client());
    data.OnSessionStateChanged(SessionState::Opened);
    for (int i = 0; i < 10; ++i)
        Client().Update(0.25f);
    EXPECT_EQ(data.GetActiveTime(true), 2500u);
    EXPECT_EQ(Stored("Nimbrel::SESSION::ACTIVE_TIME"), "2500");
    // 1.0007 s: one flush takes 1000 ms and the 0.7 ms left over counts with the next frames.
    Client().Update(1.0007f);
    EXPECT_EQ(data.GetActiveTime(true), 3500u);
    Client().Update(0.0004f);
    EXPECT_EQ(data.GetActiveTime(true), 3501u);
}

TEST_F(SessionDataTest, OnlyAnOpenedSessionCountsTimeAndPauses)
{
    SessionData data(&Client());
    Client().Update(1.0f);
    Client().OnPause();
    Client().OnResume();
    EXPECT_EQ(data.GetActiveTime(false), 0u);
    EXPECT_EQ(data.GetPauseCount(), 0);
    data.OnSessionStateChanged(SessionState::Opened);
    Client().Update(0.5f);
    Client().OnPause();
    Client().Update(3.0f);
    Client().OnResume();
    EXPECT_EQ(data.GetPauseCount(), 1);
    EXPECT_EQ(Stored("Nimbrel::SESSION::PAUSES"), "1");
    EXPECT_EQ(Stored("Nimbrel::SESSION::ACTIVE_TIME"), "500");
    data.OnSessionStateChanged(SessionState::Closed);
    Client().OnPause();
    Client().OnResume();
    EXPECT_EQ(data.GetPauseCount(), 1);
}

TEST_F(SessionDataTest, StoredFiguresReadBackAndGetInfoLeavesTheStoreAlone)
{
    platform.stored = {{"Nimbrel::SESSION::ID", "s1"},
                       {"Nimbrel::SESSION::PAUSES", "4"},
                       {"Nimbrel::SESSION::ACTIVE_TIME", "1234"},
                       {"Nimbrel::SESSION::INDEX", "17"}};
    const auto before = platform.stored;
    SessionData data(&Client());
    EXPECT_EQ(data.GetInfo(), (json{{"sid", "s1"}, {"paus", 4}, {"playt", 1234}, {"ri", 17}}));
    EXPECT_EQ(platform.stored, before);
    data.NextRequestIndex();
    EXPECT_EQ(Stored("Nimbrel::SESSION::INDEX"), "18");
}

TEST_F(SessionDataTest, StoredNumbersThatDoNotParseTakeTheirDefaults)
{
    platform.stored = {{"Nimbrel::SESSION::PAUSES", "many"},
                       {"Nimbrel::SESSION::ACTIVE_TIME", "-5"},
                       {"Nimbrel::SESSION::INDEX", "12abc"}};
    SessionData data(&Client());
    EXPECT_EQ(data.GetPauseCount(), 0);
    EXPECT_EQ(data.GetActiveTime(false), 0u);
    EXPECT_EQ(data.GetRequestIndex(), 12u);

    const std::pair<const char*, int64_t> cases[] = {{"  42", 42},
                                                     {"123xyz", 123},
                                                     {"abc", 0},
                                                     {"-7", -7},
                                                     {"+9", 9},
                                                     {"", 99},
                                                     {"99999999999999999999", INT64_MAX}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseStoredNumber(text, 99), value) << text;
}

TEST_F(SessionDataTest, ClearForgetsTheFiguresButNotTheRequestIndex)
{
    platform.stored = {{"Nimbrel::SESSION::ID", "s1"},
                       {"Nimbrel::SESSION::PAUSES", "4"},
                       {"Nimbrel::SESSION::ACTIVE_TIME", "1234"},
                       {"Nimbrel::SESSION::INDEX", "17"}};
    SessionData data(&Client());
    data.Clear();
    EXPECT_EQ(data.GetInfo(), (json{{"sid", ""}, {"paus", 0}, {"playt", 0}, {"ri", 17}}));
    EXPECT_EQ(Stored("Nimbrel::SESSION::ID"), "");
    EXPECT_EQ(Stored("Nimbrel::SESSION::PAUSES"), "0");
    EXPECT_EQ(Stored("Nimbrel::SESSION::ACTIVE_TIME"), "0");
    EXPECT_EQ(Stored("Nimbrel::SESSION::INDEX"), "17");
    data.OnSessionStateChanged(SessionState::PlayerChanged);
    EXPECT_EQ(Stored("Nimbrel::SESSION::INDEX"), "0");
}

TEST_F(SessionDataTest, ANewSessionIdResetsTheFiguresAndTheSameOneKeepsThem)
{
    platform.stored = {{"Nimbrel::SESSION::ID", "s1"},
                       {"Nimbrel::SESSION::PAUSES", "4"},
                       {"Nimbrel::SESSION::ACTIVE_TIME", "1234"}};
    SessionData data(&Client());
    // An open-session reply whose only command's result is the one given.
    auto open = [&](const json& result, bool applied) {
        Nimbrel::Utils::RequestData request;
        TestSupport::AddCommands(Client(), request, 1);
        Nimbrel::Utils::ResponseBuilder builder(&Client(), nullptr);
        builder.SetApplyServerFields(applied);
        builder.BuildFromReply(request, json{{"status", "ok"}, {"data", {{"ccrd", json::array({result})}}}});
        builder.GetResponseData()->SetCurrentIndex(0);
        data.OnSessionOpened(builder.GetResponseData());
    };
    open(json{{"sid", "s1"}}, true);
    EXPECT_EQ(data.GetPauseCount(), 4);
    for (const json& ignored : {json{{"sid", 5}}, json{{"other", "s2"}}, json::array({"s2"})})
        open(ignored, true);
    // A reply that a closing session flushes carries no usable id.
    open(json{{"sid", "s3"}}, false);
    EXPECT_EQ(data.GetSid(), "s1");
    EXPECT_EQ(data.GetPauseCount(), 4);
    open(json{{"sid", "s2"}}, true);
    EXPECT_EQ(data.GetSid(), "s2");
    EXPECT_EQ(data.GetPauseCount(), 0);
    EXPECT_EQ(data.GetActiveTime(false), 0u);
    EXPECT_EQ(Stored("Nimbrel::SESSION::ID"), "s2");
}

TEST_F(SessionDataTest, ADestroyedRecordNoLongerListens)
{
    auto data = std::make_unique<SessionData>(&Client());
    data->OnSessionStateChanged(SessionState::Opened);
    data.reset();
    Client().Update(1.0f);
    Client().OnPause();
    Client().OnResume();
    EXPECT_EQ(Stored("Nimbrel::SESSION::PAUSES"), "");
}
}
