// What the communicator and the event module leave in the call records: never the update server's
// connection key or the attribution token, and event numbers in decimal; the parameters the
// communicator keeps, and the device id and the games tried that a test sets.
#include "AdSystem/Communicator.h"

#include "AdSystem/Events.h"
#include "AdSystem/StandInCalls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using adsystem::Communicator;
using adsystem::Events;
using adsystem::StandInCalls;

// Neither secret occurs in the other or in the other parameter values, so a hit for one in a
// record means that the secret itself was written there.
const char* const kSecretKey = "Zq8wLm3Rt5Yx";
const char* const kSecretToken = "p7mnq2zxr8ts";

// Builds an equal set on each call, so one call can serve as input and another as the expected
// value.
adsystem::Parameters GameParameters()
{
    // Named keys come first and plain numbers last, while the records list them in ascending
    // order: 256 is passed after the application id, 66048, but printed before it.
    return {{adsystem::kParameterApplicationId, std::string("Skyhaul")},
            {adsystem::kParameterConnectionKey, std::string(kSecretKey)},
            {adsystem::kParameterAttributionAppToken, std::string(kSecretToken)},
            {adsystem::kParameterLanguage, std::string("en")},
            {256, 17},
            {512, 16384}};
}

class CommunicatorTest : public testing::Test
{
protected:
    // The recorded calls and the answers are static and outlive a test, so each test starts by
    // emptying both.
    void SetUp() override
    {
        StandInCalls::Clear();
        Communicator::ResetAnswers();
    }
    void TearDown() override { Communicator::ResetAnswers(); }
};

TEST_F(CommunicatorTest, RecordsMarkTheSecretsAsSetWithoutTheirValues)
{
    {
        // The inner scope ends both objects before the records are read. Events is declared last
        // and so destroyed first, which fixes the order of the two destructor records.
        const std::unique_ptr<Communicator> communicator = Communicator::Create(nullptr, GameParameters());
        const std::unique_ptr<Events> events = Events::Create(communicator.get(), GameParameters());
        // The getter still gives the full values, secrets included; only the records mask them.
        EXPECT_EQ(communicator->GetParameters(), GameParameters());
    }
    const std::string parameters = "{256=17, 257=<set>, 512=16384, 66048=Skyhaul, 66049=<set>, 66050=en}";
    EXPECT_EQ(StandInCalls::GetCalls(),
              (std::vector<std::string>{"Communicator::Create(null, " + parameters + ")",
                                        "Events::Create(communicator, " + parameters + ")",
                                        "Events::~Events()", "Communicator::~Communicator()"}));
    // Searches for the raw values as well, so this check holds even if the expected text above is
    // changed along with the record format.
    for (const std::string& call : StandInCalls::GetCalls()) {
        EXPECT_EQ(call.find(kSecretKey), std::string::npos) << call;
        EXPECT_EQ(call.find(kSecretToken), std::string::npos) << call;
    }
}

TEST_F(CommunicatorTest, AnswersTheDeviceIdSet)
{
    const std::unique_ptr<Communicator> communicator = Communicator::Create(nullptr, {});
    // Empty relies on the reset in SetUp. The setter is static, yet the communicator made before
    // it gives the new id.
    EXPECT_EQ(communicator->GetDeviceId(), "");
    Communicator::SetDeviceId("device-7");
    EXPECT_EQ(communicator->GetDeviceId(), "device-7");
}

TEST_F(CommunicatorTest, KnowsOnlyTheGamesTriedThatWereSet)
{
    const std::unique_ptr<Communicator> communicator = Communicator::Create(nullptr, {});
    Communicator::SetGamesTriedOnDevice({"QZT", "ABC"});
    // Codes must match whole: "QZTCN" begins with the set "QZT" but was not set itself. A null
    // code answers false.
    EXPECT_TRUE(communicator->WasHarbrookGameTriedOnDevice("QZT"));
    EXPECT_FALSE(communicator->WasHarbrookGameTriedOnDevice("QZTCN"));
    EXPECT_FALSE(communicator->WasHarbrookGameTriedOnDevice(nullptr));
    Communicator::ResetAnswers();
    EXPECT_FALSE(communicator->WasHarbrookGameTriedOnDevice("QZT"));
}

TEST_F(CommunicatorTest, EventNumbersAreRecordedInDecimal)
{
    // Clearing after Create leaves SendEvent as the single record to compare.
    const std::unique_ptr<Events> events = Events::Create(nullptr, {});
    StandInCalls::Clear();
    events->SendEvent(adsystem::kProviderAttribution, "earn_virtual_currency",
                      {{"type", "level"}, {"virtual_currency_name", "coins"}},
                      {{"value", int64_t(-25)}, {"rate", 0.00001}, {"big", 1e20}});
    // Numbers are recorded sorted by name, so value, rate, big becomes big, rate, value. The
    // doubles are chosen to tempt a formatter into exponents: 1e20 must give all 21 digits, and
    // 0.00001 must not become 1e-05.
    EXPECT_EQ(StandInCalls::GetCalls(),
              (std::vector<std::string>{"Events::SendEvent(1, earn_virtual_currency, {type=level, "
                                        "virtual_currency_name=coins}, {big=100000000000000000000, "
                                        "rate=0.00001, value=-25})"}));
}
}
