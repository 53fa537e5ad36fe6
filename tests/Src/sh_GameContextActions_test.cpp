// The game context's UI actions, each fired as a control fires it (a copy of the registered action
// with the control's parameters), reaching its target: the state changer, the dialog manager with two
// units, the ads-consent bridge, the game-services bridge and the platform's link opening.
#include "Src/sh_GameContext.h"

#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/LuaScriptFixture.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Platform/AppDelegate.h"
#include "Plinth/PlinthPlatform.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_StateChanger.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Three different ids, given to the state changer in SetUp, so a request for the wrong state
// cannot look like the right one.
constexpr int32_t kActionsManagement = 3;
constexpr int32_t kActionsMap = 4;
constexpr int32_t kActionsFlight = 5;

// Stands in for the platform and records each link instead of opening it. The text is copied into
// a string, so the caller's pointer need not outlive the call.
class LinkPlatform : public Plinth::Platform::CNullPlatform
{
public:
    void OpenLink(const char* url) override { links.emplace_back(url); }
    std::vector<std::string> links;
};

// Each ResourceID has to match a layout name registered in SetUp, which builds them as "Layout2D:"
// plus the unit's ID.
const char* const kActionUnitsXml = R"(<UI><Units>
  <Unit ID="Menu" ResourceID="Layout2D:Menu"/>
  <Unit ID="Shop" ResourceID="Layout2D:Shop"/>
</Units></UI>)";

class GameContextActionsTest : public LuaScriptsOn<UITest::UIFixture>
{
protected:
    GameContextActionsTest() : LuaScriptsOn("GameContextActions") {}

    void SetUp() override
    {
        LuaScriptsOn::SetUp();
        Skyhaul::StateChanger::ResetStates();
        Skyhaul::StateChanger::SetManagementStateId(kActionsManagement);
        Skyhaul::StateChanger::SetMapStateId(kActionsMap);
        Skyhaul::StateChanger::SetFlightStateId(kActionsFlight);
        Skyhaul::StateChanger::SetCurrentStateId(kActionsMap);
        Skyhaul::StandInLog::Clear();
        Plinth::Platform::SetPlatform(&m_Platform);

        // Held, as the game's resource groups hold the dialogs: a unit's flushing unload leaves them.
        manager.RequestResource(LoadLayout("Layout2D:Skin", "Skin", UITest::SkinXml("1;0.5")), false, false);
        for (const char* name : {"Menu", "Shop"})
            manager.RequestResource(
                LoadLayout((std::string("Layout2D:") + name).c_str(), name,
                           LayoutTest::LayoutXml(
                               "1.8", UITest::ControlObject("Plate", "Layout2D:Skin", "Button", "0;0"))),
                false, false);
        m_Context = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse(kActionUnitsXml), tinyxml2::XML_SUCCESS);
        m_Context->GetUIManager()->LoadUnits(document, &manager);
        m_Dialogs = m_Context->GetDialogManager();
        m_Dialogs->SetManagementStateCheck([] { return false; });
        m_Dialogs->Init(&manager, &m_Ids);
    }
    void TearDown() override
    {
        // The context goes first, while the platform and the base fixture it was created under are
        // still in place. Left to the member's own destructor, it would outlive the base TearDown
        // below.
        m_Context.reset();
        Plinth::Platform::SetPlatform(nullptr);
        Skyhaul::StateChanger::ResetStates();
        LuaScriptsOn::TearDown();
    }

    // Looks up the registered action by name and runs a copy with the given parameters, so the
    // registered one keeps its own. The check for an unknown name ends only this helper, and the
    // calling test goes on after the failure.
    void Fire(const char* name, const char* active, const char* target, const char* arguments,
              Orvane::CScript* script = nullptr)
    {
        const Orvane::UI::Action* registered = m_Context->GetUIManager()->GetRegistry()->FindAction(name);
        ASSERT_NE(registered, nullptr) << name;
        Orvane::UI::Action action(*registered);
        action.SetParameters(
            new Orvane::UI::ActionParameters(active, target, false, false, false, script, arguments, 0));
        action.Execute();
    }
    const char* TopUnit() const
    {
        // With no unit shown the id is null; an empty string lets tests compare the text in either
        // case.
        const char* id = m_Dialogs->GetTopUnitId();
        return id ? id : "";
    }
    // The still's fade and the dialogs, as the game context's frame moves them.
    void Frame(float dt = 0.1f)
    {
        m_Context->GetBackgroundShadowManager()->Update(dt);
        m_Dialogs->Update(dt);
    }

    LinkPlatform m_Platform;
    std::unique_ptr<Skyhaul::GameContext> m_Context;
    Skyhaul::DialogManager* m_Dialogs = nullptr;
};

TEST_F(GameContextActionsTest, StateActionsRequestTheirStatesAndEnterMapRunsTheControlsScript)
{
    Fire("EnterFlight", "", "", "");
    EXPECT_EQ(Skyhaul::StateChanger::GetRequestedStateId(), kActionsFlight);
    Fire("EnterManagement", "", "", "");
    EXPECT_EQ(Skyhaul::StateChanger::GetRequestedStateId(), kActionsManagement);

    // The fixture starts in the map state, so the current state is moved elsewhere before the map
    // is requested.
    Skyhaul::StateChanger::SetCurrentStateId(kActionsManagement);
    TestSupport::TempDir dir;
    Orvane::CScript script;
    ASSERT_TRUE(script.LoadFromNativeFile(dir.WriteFile("EnterMap.lua", "entered = 'map'\n").c_str()));
    Fire("EnterMap", "", "", "", &script);
    EXPECT_EQ(Skyhaul::StateChanger::GetRequestedStateId(), kActionsMap);
    Run("assert(entered == 'map')");
}

// The map's flight button runs a script alone; loading a location asks for the flight.
TEST_F(GameContextActionsTest, RunScriptRunsOnlyTheControlsScriptAndLoadingALocationAsksForTheFlight)
{
    TestSupport::TempDir dir;
    Orvane::CScript script;
    ASSERT_TRUE(script.LoadFromNativeFile(dir.WriteFile("Run.lua", "ran = (ran or 0) + 1\n").c_str()));
    // The second call passes no script and must do nothing, so the counter stays at 1. Neither
    // call may leave a state request behind, which the check for kNoRequest confirms.
    Fire("RunScript", "", "", "", &script);
    Fire("RunScript", "", "", "");
    Run("assert(ran == 1)");
    EXPECT_EQ(Skyhaul::StateChanger::GetRequestedStateId(), Skyhaul::StateChanger::kNoRequest);

    m_Context->LoadLocation(1);
    EXPECT_EQ(Skyhaul::StateChanger::GetRequestedStateId(), kActionsFlight);
    ASSERT_NE(m_Context->GetLocationContext(), nullptr);
    EXPECT_EQ(m_Context->GetLocationContext()->GetCurrentLocation(), 1);
}

TEST_F(GameContextActionsTest, DialogActionsShowSwapAndHideUnitsAndOpenTheShop)
{
    Fire("Show", "", "Menu", "");
    EXPECT_STREQ(TopUnit(), "Menu");
    Fire("Swap", "Menu", "Shop", "");
    EXPECT_STREQ(TopUnit(), "Shop");
    // The shop leaves in a later frame, once the still has faded out.
    Fire("Hide", "Shop", "", "");
    // Frames are 0.1 long by default. After the first the shop still counts as active, and after
    // three it is gone, so hiding is not immediate.
    Frame();
    EXPECT_EQ(m_Dialogs->GetActiveUnitCount(), 1);
    Frame();
    Frame();
    EXPECT_EQ(m_Dialogs->GetActiveUnitCount(), 0);

    m_Dialogs->Update(0.0f);
    Fire("EnterShop", "", "Shop", "");
    EXPECT_STREQ(TopUnit(), "Shop");
}

TEST_F(GameContextActionsTest, OutwardActionsReachTheBridgesAndThePlatform)
{
    Fire("ShowGDPRConsent", "", "", "settings");
    EXPECT_TRUE(Skyhaul::StandInLog::Contains("PrivacyAdmob::ShowGDPRConsent(settings)"));

    Fire("OpenSupportPage", "", "", "");
    // No bridge instance is set yet, so the action must pass quietly and leave no entry. This also
    // shows that the entry found later comes from the second call.
    EXPECT_FALSE(Skyhaul::StandInLog::Contains("Nimbrel_Helper::OpenSupportPage()"));
    Skyhaul::Nimbrel_Helper bridge;
    Skyhaul::Nimbrel_Helper::SetInstance(&bridge);
    Fire("OpenSupportPage", "", "", "");
    // The bridge is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
    EXPECT_TRUE(Skyhaul::StandInLog::Contains("Nimbrel_Helper::OpenSupportPage()"));

    // The space becomes %20 and the two bytes C3 A9 become %C3%A9, while the colon, slashes,
    // question mark and equals sign stay as they are. Escaping those too would break the link.
    Fire("OpenURL", "", "", "https://example.com/a b?q=\xC3\xA9");
    Fire("OpenPrivacyPolicy", "", "", "");
    const std::vector<std::string> expected = {"https://example.com/a%20b?q=%C3%A9",
                                               Platform::GetLaunchSettings().bundle.termsUrl};
    EXPECT_EQ(m_Platform.links, expected);
}
}
