// The dialog manager on the shared dialog fixture: the start screen is requested at Init, active
// only once fully shown, fades out once ready, blocks other units and takes the input alone while up;
// show, switch and hide reach the engine's shown units, a hidden unit leaving them only once its
// fade-out has ended; input goes to the top unit and below it only past overlays; units come from
// loaded scenes of a registered game type; unit settings are read from the unit descriptions.
#include "Src/UI/Units/sh_DialogManager.h"

#include "Src/UI/Units/DialogManagerFixture.h"

#include "Framework/Layout/ovDummyObject.h"
#include "Framework/UI/ovUI_BasicUnit.h"
#include "Src/UI/sh_OverTopObjects.h"
#include "Src/UI/sh_OverTopObjects_private.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using DialogTest::DialogManagerTest;
using Orvane::UI::ActionParameters;
using Skyhaul::DialogManager;

TEST_F(DialogManagerTest, IsTheInstanceWhileItLives)
{
    EXPECT_EQ(DialogManager::GetInstance(), m_Dialogs.get());
    m_Dialogs.reset();
    EXPECT_EQ(DialogManager::GetInstance(), nullptr);
}

TEST_F(DialogManagerTest, TheRequestedStartScreenIsActiveOnlyOnceFullyShown)
{
    const struct
    {
        bool management;
        bool activeAtOnce;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.management ? "management state" : "other state");
        Skyhaul::StartScreen* start = m_Dialogs->GetStartScreen();
        start->Deactivate(false);
        m_Dialogs->ShowStartScreen();
        EXPECT_TRUE(m_Dialogs->IsStartScreenRequested());
        EXPECT_FALSE(m_Dialogs->IsStartScreenShown());
        m_Management = c.management;

        m_Dialogs->Update(0.0f);
        EXPECT_FALSE(m_Dialogs->IsStartScreenRequested());
        EXPECT_TRUE(m_Dialogs->IsStartScreenShown());
        EXPECT_EQ(start->IsActive(), c.activeAtOnce);
        PastFade();
        EXPECT_TRUE(start->IsActive());
    }
}

TEST_F(DialogManagerTest, TheStartScreenFadesOutOnceReady)
{
    EXPECT_TRUE(m_Dialogs->IsStartScreenRequested());
    m_Management = true;
    m_Dialogs->Update(0.0f);
    m_Dialogs->Update(1.0f);
    Skyhaul::StartScreen* start = m_Dialogs->GetStartScreen();
    EXPECT_TRUE(start->IsActive());

    m_Ready = true;
    m_Dialogs->Update(Skyhaul::StartScreen::kCloseDelay);
    EXPECT_TRUE(start->IsDeactivating());
    EXPECT_TRUE(m_Dialogs->IsStartScreenShown());
    PastFade();
    EXPECT_FALSE(m_Dialogs->IsStartScreenShown());
}

TEST_F(DialogManagerTest, UnitsAreRefusedWhileTheStartScreenShowsUnlessForced)
{
    m_Management = true;
    m_Dialogs->Update(0.0f);
    Show("Menu");
    ActionParameters swap = Request("", "Shop");
    m_Dialogs->SwitchUnit(&swap);
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(m_Dialogs->FindUnit("Menu"), nullptr);

    m_Dialogs->SetForceShow(true);
    Show("Menu");
    m_Dialogs->SetForceShow(false);
    EXPECT_EQ(Shown(), "Menu");
    EXPECT_EQ(Input(), "Start");

    m_Ready = true;
    m_Dialogs->Update(Skyhaul::StartScreen::kCloseDelay);
    PastFade();
    Show("Popup");
    EXPECT_EQ(Shown(), "Menu Popup");
}

TEST_F(DialogManagerTest, ShowSwitchAndHideReachTheEngineUnits)
{
    PassStartScreen();
    EXPECT_EQ(m_Dialogs->FindUnit("Menu"), nullptr);
    Show("Menu");
    ASSERT_NE(m_Dialogs->FindUnit("Menu"), nullptr);
    EXPECT_STREQ(m_Dialogs->GetTopUnitId(), "Menu");

    // Without ActiveUnit the popup opens over the top unit.
    Show("Popup");
    Show("Popup");
    EXPECT_EQ(Shown(), "Menu Popup");
    ASSERT_EQ(m_Manager.GetRootEntry().children.size(), 1u);
    EXPECT_EQ(m_Dialogs->GetActiveUnitCount(), 2);
    EXPECT_STREQ(m_Dialogs->GetTopUnitId(), "Popup");
    EXPECT_TRUE(m_Dialogs->IsTopUnitPopup()) << "its description marks it";

    ActionParameters swap = Request("Popup", "Shop");
    m_Dialogs->SwitchUnit(&swap);
    EXPECT_EQ(Shown(), "Menu Shop");
    EXPECT_EQ(m_Dialogs->GetTopUnit(), m_Dialogs->FindUnit("Shop"));

    ActionParameters hide = Request("Shop", "", true);
    m_Dialogs->HideUnit(&hide);
    m_Dialogs->Update(0.0f);
    EXPECT_EQ(Shown(), "Menu Shop") << "fading out";
    PastFade();
    EXPECT_EQ(Shown(), "Menu");
    EXPECT_STREQ(m_Dialogs->GetTopUnitId(), "Menu");

    // The shop lets go of its scene in the frame after it closed; until then it is not shown again.
    Show("Shop");
    EXPECT_EQ(Shown(), "Menu");
    m_Dialogs->Update(0.0f);
    Show("Shop");
    EXPECT_EQ(Shown(), "Menu Shop");

    // The shop was shown over the menu, and the engine closes it with it.
    hide = Request("Menu", "");
    m_Dialogs->HideUnit(&hide);
    PastFade();
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(m_Dialogs->GetTopUnitId(), nullptr);
}

TEST_F(DialogManagerTest, InputGoesToTheTopUnitAndPastOverlaysOnly)
{
    PassStartScreen();
    Show("Menu");
    Show("Popup");
    EXPECT_EQ(Input(), "Popup");
    m_Dialogs->FindUnit("Popup")->SetOverlay(true);
    EXPECT_EQ(Input(), "Popup Menu");
}

TEST_F(DialogManagerTest, ProceedToStartScreenHidesTheRequesterUnlessTheStartScreenIsUp)
{
    PassStartScreen();
    Show("Menu");
    ActionParameters from = Request("Menu", "");
    m_Dialogs->ProceedToStartScreen(&from);
    EXPECT_TRUE(m_Dialogs->IsStartScreenRequested());
    m_Ready = false;
    PastFade();
    EXPECT_EQ(Shown(), "");
    EXPECT_TRUE(m_Dialogs->IsStartScreenShown());

    Show("Shop");
    m_Dialogs->SetForceShow(true);
    Show("Shop");
    m_Dialogs->SetForceShow(false);
    ActionParameters fromShop = Request("Shop", "");
    m_Dialogs->ProceedToStartScreen(&fromShop);
    EXPECT_FALSE(m_Dialogs->IsStartScreenRequested());
    EXPECT_EQ(Shown(), "Shop");
}

// A state request while the start screen fades out is not lost: the start screen comes up again.
TEST_F(DialogManagerTest, ProceedingWhileTheStartScreenFadesOutBringsItBackOnceItIsGone)
{
    m_Management = true;
    m_Dialogs->Update(0.0f);
    m_Ready = true;
    m_Dialogs->Update(Skyhaul::StartScreen::kCloseDelay);
    ASSERT_TRUE(m_Dialogs->GetStartScreen()->IsDeactivating());
    m_Dialogs->ProceedToStartScreen(nullptr);
    EXPECT_TRUE(m_Dialogs->IsStartScreenRequested());
    m_Ready = false;
    PastFade();
    m_Dialogs->Update(0.0f);
    EXPECT_TRUE(m_Dialogs->IsStartScreenShown());
    EXPECT_FALSE(m_Dialogs->GetStartScreen()->IsDeactivating());
}
}

namespace
{
// Units the flight creates from scenes: by a registered type only, over a loaded scene only, and the
// options and location statistics units once each.
TEST_F(DialogManagerTest, UnitsComeFromLoadedScenesWithARegisteredGameType)
{
    for (const char* scene : {"Scene:GUI.Pause.Loc01", "Scene:GUI.Options.Options",
                              "Scene:GUI.LocationStatistics.LocationStatistics_03"})
        LoadLayout(scene, scene + 6, LayoutTest::LayoutXml("1.8", ""));
    m_Manager.GetRegistry()->RegisterUnitFactory(
        "EngineUnit", new Orvane::GenericTypedFactory<Orvane::UI::Unit, Orvane::UI::BasicUnit>());
    const struct
    {
        const char* scene;
        const char* type;
        bool created;
    } cases[] = {{"Scene:GUI.Pause.Loc01", "Pause", true},
                 {"Scene:GUI.Pause.Loc01", "KitchenUpgradeDialog", true},
                 {"Scene:GUI.Pause.Loc01", "NoSuchType", false},
                 {"Scene:GUI.Pause.Loc01", "EngineUnit", false},
                 {"Scene:GUI.Pause.Loc02", "Pause", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.type);
        Skyhaul::BaseUnit* unit = m_Dialogs->LoadUnit("PauseLoc01", c.scene, c.type);
        EXPECT_EQ(unit != nullptr, c.created);
        EXPECT_EQ(m_Dialogs->FindUnit("PauseLoc01"), unit);
        if (unit) {
            EXPECT_NE(unit->GetLayout(), nullptr);
            m_Manager.DestroyUnit("PauseLoc01");
        }
    }

    m_Dialogs->LoadOptions();
    Skyhaul::BaseUnit* options = m_Dialogs->FindUnit("Options");
    ASSERT_NE(options, nullptr);
    m_Dialogs->LoadOptions();
    EXPECT_EQ(m_Dialogs->FindUnit("Options"), options) << "an existing unit stays";

    Skyhaul::BaseUnit* statistics = m_Dialogs->GetLocationStatistics(3);
    ASSERT_NE(statistics, nullptr);
    EXPECT_STREQ(statistics->GetName(), "LocationStatistics_03");
    EXPECT_EQ(m_Dialogs->GetLocationStatistics(3), statistics);
    EXPECT_EQ(m_Dialogs->GetLocationStatistics(4), nullptr) << "a location without its scene";
}

TEST_F(DialogManagerTest, AUnitIsShownWhileTheStartScreenIsActiveOrAUnitIsUp)
{
    EXPECT_FALSE(m_Dialogs->IsAnyUnitShown()) << "only requested";
    m_Management = true;
    m_Dialogs->Update(0.0f);
    EXPECT_TRUE(m_Dialogs->IsAnyUnitShown());
    PassStartScreen();
    EXPECT_FALSE(m_Dialogs->IsAnyUnitShown());
    Show("Menu");
    EXPECT_TRUE(m_Dialogs->IsAnyUnitShown());
}

// The register of the objects drawn over the top unit is left alone while the start screen is up.
TEST_F(DialogManagerTest, OverTopObjectsWaitWhileTheStartScreenIsShown)
{
    Skyhaul::ClearUnitAnimations();
    Orvane::Layout::CDummyObject ended(nullptr);
    Skyhaul::RegisterUnitAnimation(nullptr, &ended);
    m_Management = true;
    m_Dialogs->Update(0.0f);
    Skyhaul::DrawUnitAnimations();
    EXPECT_EQ(Skyhaul::CountUnitAnimations(), 1u);
    PassStartScreen();
    Skyhaul::DrawUnitAnimations();
    EXPECT_EQ(Skyhaul::CountUnitAnimations(), 0u);
}
// The units' own settings are attributes of their elements in the unit descriptions.
TEST_F(DialogManagerTest, UnitAttributesAreReadFromTheUnitsElementsWithTheirDefaults)
{
    const struct
    {
        const char* unit;
        const char* attribute;
        bool flag;
        const char* text;
    } cases[] = {{"Popup", "Popup", true, "true"},
                 {"Popup", "FadeResource", false, "SpineAnim:Test.Fade"},
                 {"Shop", "Popup", false, "yes"},
                 {"Menu", "Popup", false, "none"},
                 {"NoSuchUnit", "Popup", false, "none"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + c.attribute);
        EXPECT_EQ(m_Dialogs->GetUnitBoolAttribute(c.unit, c.attribute, false), c.flag);
        EXPECT_STREQ(m_Dialogs->GetUnitStringAttribute(c.unit, c.attribute, "none"), c.text);
    }
    EXPECT_TRUE(m_Dialogs->GetUnitBoolAttribute("Menu", "Popup", true))
        << "the default without the attribute";
}
}
