// The attestation-token job: requested only while the switch is on, one request at a time, the
// answer taken on the main thread at the next update, the back-off after a failure on the device
// clock, and the token in the open-session request but in no log line.
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/Utils.h"
#include "support/ClientFixture.h"
#include "support/PeerFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using AppCheckJobAnswer = Nimbrel::Platform::IPlatform::AppCheckAnswer;
using Nimbrel::Utils::Utils;

constexpr const char* kAppCheckSecret = "ATTEST-TOKEN-SECRET";
constexpr uint64_t kAppCheckLifetime = 3600;

class AppCheckJobTest : public TestSupport::ClientFixture
{
protected:
    Nimbrel::Manager& Registered(bool switchOn)
    {
        Nimbrel::Manager& client = Client();
        client.GetSettings()->SetAppAttestationEnabled(switchOn);
        client.GetUtils()->RegisterForFirebaseAppCheck();
        return client;
    }
    uint64_t NowSeconds() const { return platform.wallClockMs / 1000u; }
    void AdvanceSeconds(uint64_t seconds) { platform.wallClockMs += seconds * 1000u; }
    uint64_t Expiry() { return Client().GetUtils()->GetAppCheckExpiry(); }
};

TEST_F(AppCheckJobTest, WithTheSwitchOffNoTokenIsRequested)
{
    Nimbrel::Manager& client = Registered(false);
    for (int frame = 0; frame < 3; ++frame)
        client.Update(0.016f);
    EXPECT_EQ(platform.appCheckRequests, 0);
    EXPECT_EQ(Expiry(), 0u);
}

TEST_F(AppCheckJobTest, OneRequestInFlightAndTheTokenReachesTheSettingsOnTheNextUpdate)
{
    Nimbrel::Manager& client = Registered(true);
    client.Update(0.016f);
    ASSERT_EQ(platform.appCheckRequests, 1);
    EXPECT_EQ(Expiry(), Utils::kAppCheckInFlight);
    for (int frame = 0; frame < 3; ++frame)
        client.Update(0.016f);
    EXPECT_EQ(platform.appCheckRequests, 1);

    const uint64_t expiry = NowSeconds() + kAppCheckLifetime;
    ASSERT_TRUE(platform.AnswerAppCheck({kAppCheckSecret, expiry, ""}));
    // Answered on the service's thread: nothing changes before the main thread's update.
    EXPECT_EQ(client.GetSettings()->GetAppCheckToken(), "");
    EXPECT_EQ(Expiry(), Utils::kAppCheckInFlight);
    client.Update(0.016f);
    EXPECT_EQ(client.GetSettings()->GetAppCheckToken(), kAppCheckSecret);
    EXPECT_EQ(Expiry(), expiry);

    // The next request comes once the token's expiry has passed.
    AdvanceSeconds(kAppCheckLifetime);
    client.Update(0.016f);
    EXPECT_EQ(platform.appCheckRequests, 1);
    AdvanceSeconds(1);
    client.Update(0.016f);
    EXPECT_EQ(platform.appCheckRequests, 2);
    EXPECT_EQ(platform.Log().find(kAppCheckSecret), std::string::npos) << platform.Log();
}

TEST_F(AppCheckJobTest, AFailedAnswerKeepsTheTokenAndWaitsSixHoursOnTheDeviceClock)
{
    struct Case
    {
        const char* name;
        AppCheckJobAnswer answer;
        const char* logged;
    };
    // Built when the clock is known: the expired token's expiry is the time of the answer.
    const std::vector<Case> cases = {
        {"an error",
         {"", 0, "attestation\nrefused"},
         "Failed retrieving Firebase AppCheck token. Error: attestation refused"},
        {"no token", {"", 0, ""}, "Failed retrieving Firebase AppCheck token is nil or empty"},
        {"an expired token", {"EXPIRED-SECRET", 0, ""}, "the token has already expired"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetClient();
        platform.appCheckRequests = 0;
        Nimbrel::Manager& client = Registered(true);
        client.GetSettings()->SetAppCheckToken("PREVIOUS");
        client.Update(0.016f);
        ASSERT_EQ(platform.appCheckRequests, 1);
        AppCheckJobAnswer answer = c.answer;
        if (!answer.token.empty())
            answer.expirySeconds = NowSeconds();
        ASSERT_TRUE(platform.AnswerAppCheck(answer));
        client.Update(0.016f);
        EXPECT_EQ(Expiry(), NowSeconds() + Utils::kAppCheckRetrySeconds);
        EXPECT_EQ(client.GetSettings()->GetAppCheckToken(), "PREVIOUS");
        EXPECT_NE(platform.Log().find(c.logged), std::string::npos) << platform.Log();
        EXPECT_EQ(platform.Log().find("EXPIRED-SECRET"), std::string::npos);

        AdvanceSeconds(Utils::kAppCheckRetrySeconds);
        client.Update(0.016f);
        EXPECT_EQ(platform.appCheckRequests, 1);
        AdvanceSeconds(1);
        client.Update(0.016f);
        EXPECT_EQ(platform.appCheckRequests, 2);
    }
}

TEST_F(AppCheckJobTest, AnAnswerAfterTheClientIsGoneReachesNothing)
{
    Nimbrel::Manager& client = Registered(true);
    client.Update(0.016f);
    ASSERT_EQ(platform.appCheckRequests, 1);
    ResetClient();
    EXPECT_TRUE(platform.AnswerAppCheck({kAppCheckSecret, NowSeconds() + kAppCheckLifetime, ""}));
    EXPECT_EQ(platform.Log().find("token received"), std::string::npos);
}

class AppCheckPeerTest : public TestSupport::PeerFixture
{
protected:
    std::vector<nlohmann::json> OpenSessionPayloads()
    {
        std::vector<nlohmann::json> payloads;
        for (const ServicesPeer::RequestRecord& request : Journal().requests)
            for (const ServicesPeer::CommandRecord& command : request.commands)
                if (command.name == "open-session")
                    payloads.push_back(nlohmann::json::parse(command.payload));
        return payloads;
    }
};

TEST_F(AppCheckPeerTest, StartRequestsATokenOnlyWithTheSwitchOnAndTheNextSessionCarriesIt)
{
    for (bool switchOn : {false, true}) {
        SCOPED_TRACE(switchOn ? "switch on" : "switch off");
        ResetClient();
        platform.appCheckRequests = 0;
        Prepare().GetSettings()->SetAppAttestationEnabled(switchOn);
        StartClient();
        ASSERT_TRUE(PumpUntilOpened());
        if (!switchOn) {
            EXPECT_EQ(platform.appCheckRequests, 0);
            continue;
        }
        ASSERT_EQ(platform.appCheckRequests, 1);
        ASSERT_TRUE(
            platform.AnswerAppCheck({kAppCheckSecret, platform.wallClockMs / 1000u + kAppCheckLifetime, ""}));
        ASSERT_TRUE(PumpUntil([&] { return Client().GetSettings()->GetAppCheckToken() == kAppCheckSecret; }));
        const size_t opened = OpenSessionPayloads().size();
        ASSERT_TRUE(Session().Reopen(false));
        ASSERT_TRUE(PumpUntil([&] {
            return OpenSessionPayloads().size() > opened &&
                   Session().GetState() == Nimbrel::Context::SessionState::Opened;
        }));
        const nlohmann::json payload = OpenSessionPayloads().back();
        EXPECT_EQ(payload.value("fact", ""), kAppCheckSecret);
        EXPECT_EQ(platform.appCheckRequests, 1);
        EXPECT_EQ(platform.Log().find(kAppCheckSecret), std::string::npos);
    }
}
}
