#include "Nimbrel/Commands/CloseSession.h"
#include "Nimbrel/Commands/Deactivate.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestBuildersHolder.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "ReplyFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Nimbrel::Commands::Deactivate;
using nlohmann::json;

namespace
{
json Ok(const json& result)
{
    return {{"status", "ok"}, {"data", {{"ccrd", json::array({result})}}}};
}

// Does what the game's handler does with a deactivation reply: a token is confirmed by a second send,
// a result without one means the account is gone.
class DeactivationListener
{
public:
    explicit DeactivationListener(Deactivate& command) : m_Command(command)
    {
        command.GetSuccessCallbacks().Add([this](Nimbrel::Utils::ResponseData* reply) { OnSuccess(*reply); },
                                          false);
    }
    int deactivated = 0;

private:
    void OnSuccess(Nimbrel::Utils::ResponseData& reply)
    {
        const json& result = reply.GetResult();
        if (!result.is_object())
            return;
        auto token = result.find("token");
        if (token != result.end() && token->is_string())
            m_Command.Send(token->get<std::string>(), true);
        else
            ++deactivated;
    }
    Deactivate& m_Command;
};

class DeactivationTest : public TestSupport::ReplyFixture
{
protected:
    // The payloads waiting for the session, in order.
    json Waiting()
    {
        json all = json::array();
        for (auto* builder : manager.GetRequestBuildersHolder().GetBuilders(true))
            for (const json& payload : builder->GetRequestData().GetPayloads())
                all.push_back(payload);
        return all;
    }
    // A batch of the command with the payload it built last, as the session would send it.
    std::unique_ptr<Nimbrel::Utils::RequestData> LastSent(Deactivate& command)
    {
        auto request = std::make_unique<Nimbrel::Utils::RequestData>();
        const json payload = Waiting().back();
        request->AddCommand(&command, &payload, nullptr);
        return request;
    }
};

TEST_F(DeactivationTest, TheTokenOfTheFirstReplyIsSentBackOnce)
{
    auto* command = manager.GetCommand<Deactivate>();
    ASSERT_NE(command, nullptr);
    DeactivationListener listener(*command);

    command->Send(false);
    EXPECT_EQ(Waiting(), json::array({json::object()}));
    Reply(*LastSent(*command), Ok({{"token", "t-42"}}))->Process();
    EXPECT_EQ(listener.deactivated, 0);
    EXPECT_EQ(Waiting(), json::array({json::object(), {{"token", "t-42"}}}));
    EXPECT_EQ(command->GetToken(), "");

    Reply(*LastSent(*command), Ok({{"done", true}}))->Process();
    EXPECT_EQ(listener.deactivated, 1);
    EXPECT_EQ(Waiting().size(), 2u);
}

TEST_F(DeactivationTest, ACloseSessionReplySuspendsOnlyWhenItsServerFieldsApply)
{
    auto* command = manager.GetCommand<Nimbrel::Commands::CloseSession>();
    ASSERT_NE(command, nullptr);
    for (bool apply : {true, false}) {
        SCOPED_TRACE(apply);
        Nimbrel::Utils::RequestData request;
        request.AddCommand(command, nullptr, nullptr);
        auto reply = Reply(request, Ok(json::object()), apply);
        EXPECT_EQ(command->OnSuccess(reply->GetResponseData()), apply);
    }
}
}
