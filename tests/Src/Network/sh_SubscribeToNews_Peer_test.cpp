// The social page's button through the bridge to the local peer: the page counts as used in the
// player data and at the service, and the social page opens.
#include "Src/Network/BridgeFixture.h"

#include "Platform/AppDelegate.h"
#include "Plinth/PlinthPlatform.h"
#include "Src/Social/LinkPlatform.h"
#include "Src/Social/sh_SocialButtons.h"
#include "Src/sh_GameData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace
{
class SubscribeToNewsPeerTest : public TestSupport::BridgeFixture
{
};

TEST_F(SubscribeToNewsPeerTest, ThePressCountsThePageAtTheServiceAndOpensIt)
{
    TestSupport::LinkPlatform links;
    Plinth::Platform::SetPlatform(&links);
    StartPeer();
    StartBridge();
    ASSERT_TRUE(PumpUntilOpened());
    Skyhaul::SubscribeToNews button;
    button.SetEnabled(false);
    button.Reset();
    EXPECT_TRUE(button.IsEnabled()) << "a reset enables the button";
    button.ExecuteAction();
    int32_t used = 0;
    EXPECT_TRUE(m_Data->Data().GetCounter(Skyhaul::SubscribeToNews::kCounter, used));
    EXPECT_EQ(used, 1);
    EXPECT_EQ(links.links, std::vector<std::string>{Platform::GetLaunchSettings().bundle.socialPageUrl});
    ASSERT_TRUE(PumpUntil([&] { return !Payloads("upd-con").empty(); }));
    const std::vector<nlohmann::json> sent = {{{"cn", "FB_link_used"}, {"val", 1}}};
    EXPECT_EQ(Payloads("upd-con"), sent);
    Plinth::Platform::SetPlatform(nullptr);
}
}
