// The wait-fuel button of a game unit, over the game context's fuel generation manager counting on the
// recording bridge's server clock: the countdown written at registration and again once a second, the
// cap's text, the countdown standing still under unlimited fuel, and a skin without its timer.
#include "Src/Map/sh_WaitFuelButton.h"

#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/Map/sh_FuelGenerationManager.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/ScopedUserDefaults.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_StateChanger.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace WaitFuelButtonTests
{
namespace
{
using namespace UITest;
using Skyhaul::FuelGenerationManager;
using Skyhaul::Nimbrel_Helper;
using Skyhaul::WaitFuelButton;

// Server time in milliseconds. The tests express later moments as offsets from it, so 1000 more is
// one second on the countdown.
constexpr int64_t kWaitNow = 1'700'000'000'000;

// Builds one layout object as XML. The body follows the closed Properties element, which is where
// the text source of the timer has to sit. Nothing is escaped, so arguments must already be valid
// XML.
std::string WaitObject(const char* type, const char* name, const std::string& properties,
                       const std::string& body = "")
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties>" + body + "</Object>";
}

// Builds two buttons in one unit: "Wait", whose skin has a timer text, and "Blind", whose skin has
// none. The manager is brought to a known countdown before the unit exists, because the button
// writes its text as early as registration.
class WaitFuelButtonTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        Skyhaul::StateChanger::ResetStates();
        Nimbrel_Helper::SetInstance(&m_Bridge);
        m_Context = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        // A cap of 5 at 12 units an hour: one unit every 300 s.
        FuelGenerationManager::ReadGameConfig({{"maxFuelCap", 5}, {"fuelGeneration", 12}});
        Nimbrel_Helper::SetServerTimeMs(kWaitNow);
        // Two units are below the cap of 5, so there is a next unit to count down to.
        Data().SetFuel(2);
        Manager()->AddGeneratedFuel();
        // The last sync lies 65 s back in an interval of 300 s, which leaves 235 s, shown as 3:55.
        ASSERT_TRUE(m_Bridge.OnGeneratedFuelAnswer({{"syncTimestamp", kWaitNow - 65'000}}));
        Manager()->Update(0.0f);
        ASSERT_EQ(Manager()->GetSecondsToNextFuel(), 235u);

        // The factory has to be registered before Init builds the layout, which names this class
        // for both controls.
        m_Registry.RegisterControlFactory(
            WaitFuelButton::kClassName,
            new Orvane::GenericTypedFactory<Orvane::UI::Control, WaitFuelButton>());
        // The text starts as "-", so a time read from it later must have been written by the
        // button.
        const std::string timer =
            WaitObject("Text", "Timer", StringProperty("UI_ObjectID", "Timer"),
                       "<TextSource Type=\"Plain\"><Properties><Text Type=\"string\">-</Text></Properties>"
                       "</TextSource>");
        LoadLayout("Layout2D:WaitSkin", "WaitSkin", SkinXml("1;0.5", timer));
        LoadLayout("Layout2D:NoTimerSkin", "NoTimerSkin", SkinXml("1;0.5"));
        LoadLayout("Layout2D:Wait", "Wait",
                   LayoutTest::LayoutXml(
                       "1.8", ControlObject("Wait", "Layout2D:WaitSkin", WaitFuelButton::kClassName, "0;0.5",
                                            StringProperty("UI_ObjectID", "Wait")) +
                                  ControlObject("Blind", "Layout2D:NoTimerSkin", WaitFuelButton::kClassName,
                                                "0;-0.5", StringProperty("UI_ObjectID", "Blind"))));
        // Capture starts just before the unit is built, so m_BuildLog holds what Init and Activate
        // log.
        CaptureLog();
        m_Unit = std::make_unique<Skyhaul::BaseUnit>();
        m_Unit->Init("Wait", "Layout2D:Wait", &manager, &m_Registry, &m_Ids);
        m_Unit->Activate(false);
        m_BuildLog = TakeLog();
        m_Button = dynamic_cast<WaitFuelButton*>(m_Unit->GetControl("Wait"));
        ASSERT_NE(m_Button, nullptr);
        ASSERT_NE(m_Button->GetTimerText(), nullptr);
    }
    void TearDown() override
    {
        // The unit goes before the context, so the buttons are gone before the fuel manager they
        // read.
        m_Unit.reset();
        m_Context.reset();
        // m_Bridge is a member and dies only after TearDown, so the static instance pointer is
        // cleared while it is still valid.
        Nimbrel_Helper::SetInstance(nullptr);
        Nimbrel_Helper::ResetAnswers();
        FuelGenerationManager::ForgetGameConfig();
        Skyhaul::StateChanger::ResetStates();
        Skyhaul::StandInLog::Clear();
        UIFixture::TearDown();
    }

    static Skyhaul::GameData& Data() { return *Skyhaul::GameData::GetInstance(); }
    FuelGenerationManager* Manager() const { return m_Context->GetFuelGenerationManager(); }
    std::string Timer() const
    {
        // A null text becomes an empty string, since a std::string must not be built from null.
        const char* text = m_Button->GetTimerText()->GetText();
        return text ? text : "";
    }
    // The server clock moves on and the manager counts, as the frame does.
    void ClockAt(int64_t ms)
    {
        Nimbrel_Helper::SetServerTimeMs(ms);
        // Zero frame time: any change in the countdown comes from the server clock alone.
        Manager()->Update(0.0f);
    }

    TestSupport::ScopedUserDefaults m_UserDefaults;
    Nimbrel_Helper m_Bridge;
    std::unique_ptr<Skyhaul::GameContext> m_Context;
    Orvane::UI::Registry m_Registry;
    std::unique_ptr<Orvane::UI::Unit> m_Unit;
    // Not owned; it points to a control of m_Unit and is not to be used after that unit is reset.
    WaitFuelButton* m_Button = nullptr;
    std::string m_BuildLog;
};

TEST_F(WaitFuelButtonTest, TheCountdownIsWrittenAtRegistrationAndAgainOnceASecondHasGathered)
{
    EXPECT_EQ(Timer(), "3:55");
    ClockAt(kWaitNow + 1000);
    // The manager is already at 234 s, but only 0.6 s have gathered in the button, so the old text
    // stays.
    m_Button->Update(0.6f);
    EXPECT_EQ(Timer(), "3:55") << "not before a full second";
    m_Button->Update(0.4f);
    EXPECT_EQ(Timer(), "3:54");
    EXPECT_EQ(Timer(), FuelGenerationManager::GetPlayerCountdownText());

    ClockAt(kWaitNow + 2000);
    // Only 0.5 s since the last write, although the manager is at 233 s.
    m_Button->Update(0.5f);
    EXPECT_EQ(Timer(), "3:54") << "the gathered time started again at the last write";
    m_Button->Update(0.5f);
    EXPECT_EQ(Timer(), "3:53");

    // 5 equals maxFuelCap, so the next write shows dashes instead of a time.
    Data().SetFuel(5);
    m_Button->Update(1.0f);
    EXPECT_EQ(Timer(), "- - -") << "at the cap";
}

TEST_F(WaitFuelButtonTest, UnderUnlimitedFuelTheCountdownStandsStill)
{
    Data().SetUnlimitedFuelEndTime(kWaitNow + 3'600'000);
    ASSERT_TRUE(Data().IsUnlimitedFuelActive());
    // Without unlimited fuel these 30 s would bring the text to 3:25.
    ClockAt(kWaitNow + 30'000);
    m_Button->Update(1.0f);
    EXPECT_EQ(Timer(), "3:55");
}

TEST_F(WaitFuelButtonTest, ASkinWithoutATimerIsLoggedAndShowsNoCountdown)
{
    EXPECT_NE(m_BuildLog.find("WaitFuelButton root/Blind in unit Wait: the layout has no text \"Timer\""),
              std::string::npos)
        << m_BuildLog;
    // The trailing space matches the end of the control path in the message, so this finds a
    // complaint about the button that has its timer.
    EXPECT_EQ(m_BuildLog.find("root/Wait "), std::string::npos) << m_BuildLog;
    auto* blind = dynamic_cast<WaitFuelButton*>(m_Unit->GetControl("Blind"));
    ASSERT_NE(blind, nullptr);
    EXPECT_EQ(blind->GetTimerText(), nullptr);
}
}
}
