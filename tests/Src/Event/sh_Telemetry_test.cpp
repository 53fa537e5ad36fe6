// The bus's telemetry senders against a game-services session on the local peer: both forms land in
// the session's request sender as events waiting to be sent.
#include "Src/Event/sh_EventHelper.h"

#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Utils/RequestChannels.h"
#include "support/PeerFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace
{
class TelemetryTest : public TestSupport::PeerFixture
{
};

std::string PendingEventsText(Nimbrel::Utils::RequestSender& sender)
{
    return sender.GetChannels().GetEvents().GetPending().dump();
}
}

TEST_F(TelemetryTest, BothFormsReachTheCurrentSessionsSender)
{
    // Without a client there is nowhere to send to, and nothing fails.
    Skyhaul::EventHelper::SendExternalEvent("t", "c", "e", "m", "a", -5);
    StartClient();
    Client().GetSettings()->SetEventsVersion(2);
    ASSERT_NE(Session().GetRequestSender(), nullptr);

    Skyhaul::EventHelper::SendExternalEvent("level", "flight", "finished", nullptr, "", 7);
    Skyhaul::EventHelper::SendExternalEventV2({{"name", "shop_visit"}});
    const std::string after = PendingEventsText(Sender());
    EXPECT_NE(after.find(R"(\"level\",\"flight\",\"finished\",\"\",\"\",7])"), std::string::npos) << after;
    EXPECT_NE(after.find(R"({\"name\":\"shop_visit\"}])"), std::string::npos) << after;
}
