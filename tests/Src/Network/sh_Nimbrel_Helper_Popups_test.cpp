// A failure popup that the start screen refuses waits in the bridge for the map, and shows once the
// start screen has closed: over the dialog manager with its start screen and a bridge with a client.
#include "Src/UI/Units/DialogManagerFixture.h"

#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/UI/Units/sh_StartScreen.h"
#include "Src/sh_StateChanger.h"
#include "support/MemoryPlatform.h"

namespace
{
class BridgePopupsTest : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        Skyhaul::StateChanger::SetManagementStateId(1);
        Skyhaul::StateChanger::SetMapStateId(2);
        Skyhaul::StateChanger::SetCurrentStateId(2);
        Skyhaul::ServicesConfig config;
        config.probeHosts = {{"127.0.0.1", 9}};
        config.pingUrls = {"http://127.0.0.1:9/"};
        m_Services = std::make_unique<Skyhaul::Nimbrel_Helper>(m_Platform, config);
        Skyhaul::Nimbrel_Helper::SetInstance(m_Services.get());
    }
    void TearDown() override
    {
        m_Services.reset();
        Skyhaul::StateChanger::SetCurrentStateId(-1);
        DialogManagerTest::TearDown();
    }

    TestSupport::MemoryPlatform m_Platform;
    std::unique_ptr<Skyhaul::Nimbrel_Helper> m_Services;
};

TEST_F(BridgePopupsTest, APopupTheStartScreenRefusesWaitsForTheMap)
{
    m_Dialogs->Update(0.0f);
    ASSERT_TRUE(m_Dialogs->IsStartScreenShown());
    m_Services->ShowErrorPopup(0);
    EXPECT_TRUE(m_Dialogs->GetQueuedPopups().empty());
    EXPECT_EQ(m_Services->GetPendingPopups(), std::vector<int32_t>{0});
    m_Services->Update(0.016f);
    EXPECT_EQ(m_Services->GetPendingPopups(), std::vector<int32_t>{0}) << "held while the start screen shows";

    PastFade();
    m_Ready = true;
    m_Dialogs->Update(Skyhaul::StartScreen::kCloseDelay);
    PastFade();
    ASSERT_FALSE(m_Dialogs->IsStartScreenShown());
    m_Services->Update(0.016f);
    EXPECT_TRUE(m_Services->GetPendingPopups().empty());
    EXPECT_EQ(m_Dialogs->GetQueuedPopups(), std::vector<std::string>{"Popup_MultipleDevicesConflict"});
}
}
