// An offer's completion through the bridge to the local peer: "offer-complete" goes out with the id,
// and the reply's counters set the end of the unlimited-fuel period.
#include "Src/Network/BridgeFixture.h"
#include "Src/Offers/OfferScriptsRig.h"

#include "Src/Offers/sh_OfferManager.h"
#include "Src/sh_ServerManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace
{
using nlohmann::json;

class OfferCompletePeerTest : public TestSupport::BridgeFixture
{
};

TEST_F(OfferCompletePeerTest, TheReplysCountersReachThePlayerData)
{
    constexpr int64_t kEnd = 5000000000;
    StartPeer(
        {{"results",
          {{{"command", "offer-complete"},
            {"result",
             {{"lid", "offer-complete"}, {"counters", {{"UnlimitedFuelEndTime", kEnd}, {"other", 3}}}}}}}}});
    StartBridge();
    ASSERT_TRUE(PumpUntilOpened());
    auto server = std::make_unique<Skyhaul::ServerManager>();
    Skyhaul::OfferManager offers;
    {
        TestSupport::OfferScriptsRig scripts(&offers);
        TestSupport::OfferScriptsRig::Run(*server, offers, TestSupport::OfferScriptsRig::Offer(61));
        offers.CompleteOffer_Lua(61);
        ASSERT_TRUE(PumpUntil([&] { return m_Data->Data().GetUnlimitedFuelEnd() == kEnd; }));
        EXPECT_EQ(Payloads("offer-complete"), (std::vector<json>{{{"id", 61}}}));
    }
}
}
