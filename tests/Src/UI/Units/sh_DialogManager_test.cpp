// The dialog manager over the engine UI manager with the game's factories and four units, each
// layout holding one probe control that records the input it gets: the start screen is requested at
// Init, active only once fully shown, fades out once ready, blocks other units and takes the input
// alone while up; show, switch and hide reach the engine's shown units, a hidden unit leaving them
// only once its fade-out has ended; input goes to the top unit and below it only past overlays; the
// background shadow goes under the topmost dialog over the state's screen that is no overlay.
#include "Src/UI/Units/sh_DialogManager.h"

#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovDummyObject.h"
#include "Framework/Layout/ovLayout2DRenderer.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_BasicUnit.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/UI/Units/UnitFadeFixture.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_Factories.h"
#include "Src/UI/Units/sh_StartScreen.h"
#include "Src/UI/sh_OverTopObjects.h"
#include "Src/UI/sh_OverTopObjects_private.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <string>

namespace
{
using namespace UITest;
using Orvane::UI::ActionParameters;
using Skyhaul::DialogManager;

std::string g_DialogProbeInput;

class DialogProbe : public Orvane::UI::Control
{
public:
    void HandleInput(Orvane::CMappedInput&) override
    {
        g_DialogProbeInput += std::string(g_DialogProbeInput.empty() ? "" : " ") + GetName();
    }
    void Update(float) override {}
    const char* GetNamePrefix() const override { return "DialogProbe-"; }
    void OnObjectRegistered(Orvane::Layout::IObject*, Orvane::UI::InputIds*, Orvane::UI::Registry*) override
    {}
};

const char* const kDialogUnitsXml = R"(<UI><Units>
  <Unit ID="StartScreen" ResourceID="Layout2D:Start"/>
  <Unit ID="Menu" ResourceID="Layout2D:Menu"/>
  <Unit ID="Popup" ResourceID="Layout2D:Popup" Popup="true" FadeResource="SpineAnim:Test.Fade"/>
  <Unit ID="Shop" ResourceID="Layout2D:Shop" Popup="yes"/>
  <Unit ID="Popup_NotEnoughFuel" ResourceID="Layout2D:Popup"/>
  <Unit ID="Popup_LocationCompleted" ResourceID="Layout2D:Popup"/>
</Units></UI>)";

// Longer than the units' fade-in and fade-out.
constexpr float kPastFade = UnitFadeTest::kFadeInLength + 0.1f;

class DialogManagerTest : public UnitFadeTest::UnitFadeFixture
{
protected:
    void SetUp() override
    {
        UnitFadeFixture::SetUp();
        g_DialogProbeInput.clear();
        // Held, as the game's resource groups hold the dialogs: a unit's flushing unload leaves them.
        manager.RequestResource(LoadLayout("Layout2D:Skin", "Skin", SkinXml("1;0.5")), false, false);
        for (const char* name : {"Start", "Menu", "Popup", "Shop"})
            manager.RequestResource(
                LoadLayout(
                    (std::string("Layout2D:") + name).c_str(), name,
                    LayoutTest::LayoutXml("1.8", ControlObject("Probe", "Layout2D:Skin", "DialogProbe", "0;0",
                                                               StringProperty("UI_ObjectID", name)))),
                false, false);
        Orvane::UI::Registry& registry = *m_Manager.GetRegistry();
        Skyhaul::RegisterUnitFactories(registry);
        Skyhaul::RegisterControlFactories(registry);
        registry.RegisterControlFactory("DialogProbe",
                                        new Orvane::GenericTypedFactory<Orvane::UI::Control, DialogProbe>());
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse(kDialogUnitsXml), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(document, &manager);

        m_Dialogs = std::make_unique<DialogManager>();
        m_Dialogs->SetUIManager(&m_Manager);
        m_Dialogs->SetManagementStateCheck([this] { return m_Management; });
        m_Dialogs->Init(&manager, &m_Ids);
        ASSERT_NE(m_Dialogs->GetStartScreen(), nullptr);
        m_Dialogs->GetStartScreen()->SetReadyCheck([this] { return m_Ready; });
    }
    void TearDown() override
    {
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        UnitFadeFixture::TearDown();
    }

    static ActionParameters Request(const char* active, const char* target, bool fade = false)
    {
        return ActionParameters(active, target, fade, false, false, nullptr, "", 0);
    }
    void Show(const char* target)
    {
        ActionParameters request = Request("", target);
        m_Dialogs->ShowUnit(&request);
    }
    std::string Shown() const
    {
        std::string names;
        for (const Orvane::UI::Unit* unit : m_Manager.GetShownUnits())
            names += std::string(names.empty() ? "" : " ") + unit->GetName();
        return names;
    }
    std::string Input()
    {
        g_DialogProbeInput.clear();
        Orvane::CMappedInput input;
        m_Dialogs->ProcessInput(input);
        return g_DialogProbeInput;
    }
    // A fade runs out, and the units see it over: a player's end shows in the frame after the one that
    // reaches it, and the unit's state follows in the next.
    void PastFade()
    {
        m_Dialogs->Update(kPastFade);
        m_Dialogs->Update(0.0f);
        m_Dialogs->Update(0.0f);
    }
    // Brings the start screen up in the management state and lets it close.
    void PassStartScreen()
    {
        m_Management = true;
        m_Dialogs->Update(0.0f);
        m_Ready = true;
        m_Dialogs->Update(0.0f);
        PastFade();
        ASSERT_FALSE(m_Dialogs->IsStartScreenShown());
    }

    Orvane::UI::Manager m_Manager;
    std::unique_ptr<DialogManager> m_Dialogs;
    bool m_Management = false;
    bool m_Ready = false;
};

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
    m_Dialogs->Update(0.0f);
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
    m_Dialogs->Update(0.0f);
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
    PastFade();
    EXPECT_EQ(Shown(), "Menu Shop");
    m_Dialogs->Update(0.0f);
    EXPECT_EQ(Shown(), "Menu");
    EXPECT_STREQ(m_Dialogs->GetTopUnitId(), "Menu");

    m_Dialogs->ShowInShop("Gems");
    EXPECT_EQ(Shown(), "Menu Shop");
    EXPECT_EQ(m_Dialogs->GetShopEntry(), "Gems");

    hide = Request("Menu", "");
    m_Dialogs->HideUnit(&hide);
    m_Dialogs->Update(0.0f);
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(m_Dialogs->GetTopUnitId(), nullptr);
}

// The rows of the popup table show their units over the top unit; an id without a row only counts as
// queued.
TEST_F(DialogManagerTest, PopupRowsShowTheirUnitsOverTheTopUnit)
{
    PassStartScreen();
    Show("Menu");
    EXPECT_TRUE(m_Dialogs->ShowPopup(DialogManager::kPopupNotEnoughFuel));
    EXPECT_EQ(Shown(), "Menu Popup_NotEnoughFuel");
    EXPECT_TRUE(m_Dialogs->ShowPopup(15));
    EXPECT_EQ(Shown(), "Menu Popup_NotEnoughFuel");
    EXPECT_TRUE(m_Dialogs->ShowPopup(DialogManager::kPopupLocationCompleted));
    EXPECT_STREQ(m_Dialogs->GetTopUnitId(), "Popup_LocationCompleted");
}

TEST_F(DialogManagerTest, TheStartScreensRendererIsDrawnLast)
{
    PassStartScreen();
    Show("Menu");
    const std::vector<Orvane::CLayout2DRenderer*> renderers = m_Dialogs->GetRenderers();
    ASSERT_EQ(renderers.size(), 2u);
    EXPECT_EQ(renderers[0]->GetLayout(), m_Dialogs->FindUnit("Menu")->GetLayout());
    EXPECT_EQ(renderers[1]->GetLayout(), m_Dialogs->GetStartScreen()->GetLayout());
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

TEST_F(DialogManagerTest, TheShadowGoesUnderTheTopmostDialogThatIsNoOverlayAndFadesOutWhenTheLastGoes)
{
    KettleCore::Utilities::BackgroundShadowManager shadow;
    m_Dialogs->SetBackgroundShadow(&shadow);
    PassStartScreen();
    // The first unit is the state's screen, over the live scene.
    Show("Menu");
    EXPECT_FALSE(shadow.IsShadowRequested());
    Show("Popup");
    EXPECT_TRUE(shadow.IsShadowRequested());
    EXPECT_EQ(shadow.GetCoveredLayerCount(), 1);
    m_Dialogs->FindUnit("Popup")->SetOverlay(true);
    Show("Shop");
    EXPECT_EQ(shadow.GetCoveredLayerCount(), 2);

    // The shop had the still over the scene below the overlay: it fades out as the shop goes.
    ActionParameters hide = Request("Shop", "");
    m_Dialogs->HideUnit(&hide);
    EXPECT_TRUE(shadow.IsFadingOut());
    m_Dialogs->Update(0.0f);
    ASSERT_EQ(Shown(), "Menu Popup");
    EXPECT_FALSE(shadow.IsShadowRequested());

    // With a dialog below, the still goes down to it instead of fading out.
    m_Dialogs->FindUnit("Popup")->SetOverlay(false);
    Show("Shop");
    EXPECT_EQ(shadow.GetCoveredLayerCount(), 2);
    hide = Request("Shop", "");
    m_Dialogs->HideUnit(&hide);
    EXPECT_FALSE(shadow.IsFadingOut());
    m_Dialogs->Update(0.0f);
    EXPECT_TRUE(shadow.IsShadowRequested());
    EXPECT_EQ(shadow.GetCoveredLayerCount(), 1);

    hide = Request("Popup", "");
    m_Dialogs->HideUnit(&hide);
    EXPECT_TRUE(shadow.IsFadingOut());
    m_Dialogs->Update(0.0f);
    EXPECT_EQ(Shown(), "Menu");
    EXPECT_FALSE(shadow.IsShadowRequested());
    m_Dialogs->SetBackgroundShadow(nullptr);
}

TEST_F(DialogManagerTest, ProceedToStartScreenHidesTheRequesterUnlessTheStartScreenIsUp)
{
    PassStartScreen();
    Show("Menu");
    ActionParameters from = Request("Menu", "");
    m_Dialogs->ProceedToStartScreen(&from);
    EXPECT_TRUE(m_Dialogs->IsStartScreenRequested());
    m_Ready = false;
    m_Dialogs->Update(0.0f);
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
    m_Dialogs->Update(0.0f);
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
        Skyhaul::BaseUnit* unit = m_Dialogs->CreateUnit("PauseLoc01", c.scene, c.type, false);
        EXPECT_EQ(unit != nullptr, c.created);
        EXPECT_EQ(m_Dialogs->FindUnit("PauseLoc01"), unit);
        if (unit) {
            EXPECT_NE(unit->GetLayout(), nullptr);
            m_Manager.DestroyUnit("PauseLoc01");
        }
    }

    m_Dialogs->EnsureOptionsUnit();
    Skyhaul::BaseUnit* options = m_Dialogs->FindUnit("Options");
    ASSERT_NE(options, nullptr);
    m_Dialogs->EnsureOptionsUnit();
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
    Skyhaul::RenderOverTopObjects();
    EXPECT_EQ(Skyhaul::CountUnitAnimations(), 1u);
    PassStartScreen();
    Skyhaul::RenderOverTopObjects();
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
