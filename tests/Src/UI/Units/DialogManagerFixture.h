// The dialog manager over the engine UI manager with the game's factories, on a game event bus whose
// recorder keeps the units' activations and deactivations. Each unit's layout holds one probe control
// named after the layout that records the input it gets. The units: the start screen, a menu, popups,
// the shop, three plain units and the map's HUD unit fade with the test skeleton (in 0.4 s, out
// 0.2 s); "NoFade" and "Popup" name a fade resource that does not exist, so they have no fade players.
// A background shadow is there for the tests that hand it in.
#pragma once

#include "Src/UI/Units/UnitFadeFixture.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Saves/ovSaveModule.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_Factories.h"
#include "Src/UI/Units/sh_StartScreen.h"
#include "support/SaveRecordWriter.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace DialogTest
{
// The names of the probes that got input, in the order they got it.
inline std::string g_ProbeInput;
// Called with the probe's name after it recorded its input.
inline std::function<void(const std::string&)> g_ProbeOnInput;

class DialogProbe : public Orvane::UI::Control
{
public:
    void HandleInput(Orvane::CMappedInput&) override
    {
        const std::string name = GetName();
        g_ProbeInput += (g_ProbeInput.empty() ? "" : " ") + name;
        if (g_ProbeOnInput)
            g_ProbeOnInput(name);
    }
    void Update(float) override {}
    const char* GetNamePrefix() const override { return "DialogProbe-"; }
    void OnObjectRegistered(Orvane::Layout::IObject*, Orvane::UI::InputIds*, Orvane::UI::Registry*) override
    {}
};

// "Activated <Name>" or "Deactivated <Name>", with " popup" and " tracked" where those flags are set.
class DialogEventRecorder : public Orvane::IEventHandler
{
public:
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        const auto* game = dynamic_cast<const Skyhaul::Event*>(&event);
        if (!game)
            return 1;
        const std::string kind = game->GetName();
        if (kind != "ActivatedUnit" && kind != "DeactivatedUnit")
            return 1;
        const char* name = "";
        game->TryGetArg("Name", name);
        bool popup = false;
        game->TryGetArg("IsPopup", popup);
        bool tracked = false;
        game->TryGetArg("IsTrackingAnalytics", tracked);
        log.push_back((kind == "ActivatedUnit" ? "Activated " : "Deactivated ") + std::string(name) +
                      (popup ? " popup" : "") + (tracked ? " tracked" : ""));
        return 1;
    }
    bool AcceptsEvent(uint32_t) override { return true; }

    std::vector<std::string> log;
};

inline const char* const kUnitsXml = R"(<UI><Units>
  <Unit ID="StartScreen" ResourceID="Layout2D:Start"/>
  <Unit ID="Menu" ResourceID="Layout2D:Menu"/>
  <Unit ID="Popup" ResourceID="Layout2D:Popup" Popup="true" FadeResource="SpineAnim:Test.Fade"/>
  <Unit ID="Shop" ResourceID="Layout2D:Shop" Class="Shop" Popup="yes"/>
  <Unit ID="Popup_CoinsNotEnough" ResourceID="Layout2D:Popup" Popup="true"/>
  <Unit ID="Popup_FuelNotEnough" ResourceID="Layout2D:Popup" Popup="true"/>
  <Unit ID="Popup_ResourcesAdded" ResourceID="Layout2D:Popup" Popup="true"/>
  <Unit ID="Popup_FinalRank" ResourceID="Layout2D:Popup" Popup="true"/>
  <Unit ID="Popup_TermsOfService" ResourceID="Layout2D:Popup" Popup="true"/>
  <Unit ID="Popup_RequestNotResponding" ResourceID="Layout2D:Popup" Popup="true"/>
  <Unit ID="Popup_InvalidDate" ResourceID="Layout2D:Popup" Popup="true"/>
  <Unit ID="Popup_QuitConfirmation" ResourceID="Layout2D:Popup" Popup="true"/>
  <Unit ID="Popup_ErrorMessage" ResourceID="Layout2D:Popup" Popup="true"/>
  <Unit ID="Popup_DeletePlayer" ResourceID="Layout2D:Popup" Popup="true"/>
  <Unit ID="Popup_ConfirmPlayerDeletion" ResourceID="Layout2D:Deletion" Popup="true"/>
  <Unit ID="Popup_ConfirmedPlayerDeletion" ResourceID="Layout2D:Popup" Popup="true"/>
  <Unit ID="Plain1" ResourceID="Layout2D:Plain1"/>
  <Unit ID="Plain2" ResourceID="Layout2D:Plain2"/>
  <Unit ID="Plain3" ResourceID="Layout2D:Plain3"/>
  <Unit ID="NoFade" ResourceID="Layout2D:NoFade" FadeResource="SpineAnim:Test.NoSuchFade"/>
  <Unit ID="HUD_Map" ResourceID="Layout2D:Hud"/>
  <Unit ID="WinScreen" ResourceID="Layout2D:Plain1"/>
  <Unit ID="LevelSelection" ResourceID="Layout2D:Plain1"/>
  <Unit ID="NavigationButtonsFlight" ResourceID="Layout2D:Plain2"/>
  <Unit ID="KitchenUpgrade" ResourceID="Layout2D:Plain3"/>
  <Unit ID="PantryUpgrade" ResourceID="Layout2D:Plain3"/>
  <Unit ID="SeatsSelection" ResourceID="Layout2D:Plain3"/>
  <Unit ID="TaskList" ResourceID="Layout2D:Plain2"/>
</Units></UI>)";

// Longer than the units' fade-in and fade-out.
constexpr float kPastFade = UnitFadeTest::kFadeInLength + 0.1f;

class DialogManagerTest : public UnitFadeTest::UnitFadeFixture
{
protected:
    void SetUp() override
    {
        UnitFadeFixture::SetUp();
        if (HasFatalFailure())
            return;
        g_ProbeInput.clear();
        g_ProbeOnInput = nullptr;
        // A server that has answered and accepted terms keep the dialog manager's own popups away; the
        // start screen closes only over a live session.
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        Skyhaul::Nimbrel_Helper::SetServerAnswered(true);
        Skyhaul::Nimbrel_Helper::SetSessionAlive(true);
        Skyhaul::Nimbrel_Helper::SetInstance(&m_Bridge);
        m_Saves.RegisterSlot(Skyhaul::DataIniter::kSlotName, TestSupport::SaveOffsets::kRecordSize,
                             new Skyhaul::DataIniter);
        m_Settings = std::make_unique<Skyhaul::SavesHelper>();
        m_Settings->Init();
        Skyhaul::SavesHelper::SetTermsAccepted(1);
        m_Lua = std::make_unique<Orvane::LuaState>(true);
        m_Bus = std::make_unique<Skyhaul::EventHelper>();
        m_Bus->Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
        m_Dispatcher.AddHandler(&m_Recorder, true);

        // Held, as the game's resource groups hold the dialogs: a unit's flushing unload leaves them.
        manager.RequestResource(LoadLayout("Layout2D:Skin", "Skin", UITest::SkinXml("1;0.5")), false, false);
        // Each layout's probe has the layout's name.
        for (const char* name :
             {"Start", "Menu", "Popup", "Shop", "Plain1", "Plain2", "Plain3", "NoFade", "Hud"})
            manager.RequestResource(
                LoadLayout((std::string("Layout2D:") + name).c_str(), name,
                           LayoutTest::LayoutXml(
                               "1.8", UITest::ControlObject("Probe", "Layout2D:Skin", "DialogProbe", "0;0",
                                                            UITest::StringProperty("UI_ObjectID", name)))),
                false, false);
        Orvane::UI::Registry& registry = *m_Manager.GetRegistry();
        Skyhaul::RegisterUnitFactories(registry);
        Skyhaul::RegisterControlFactories(registry);
        registry.RegisterControlFactory("DialogProbe",
                                        new Orvane::GenericTypedFactory<Orvane::UI::Control, DialogProbe>());
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse(kUnitsXml), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(document, &manager);

        m_Dialogs = std::make_unique<Skyhaul::DialogManager>();
        m_Dialogs->SetUIManager(&m_Manager);
        m_Dialogs->SetManagementStateCheck([this] { return m_Management; });
        m_Dialogs->Init(&manager, &m_Ids);
        ASSERT_NE(m_Dialogs->GetStartScreen(), nullptr);
        m_Dialogs->GetStartScreen()->SetReadyCheck([this] { return m_Ready; });
    }
    // The units go before the bus they announce themselves on.
    void TearDown() override
    {
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        g_ProbeOnInput = nullptr;
        m_Dispatcher.RemoveHandler(&m_Recorder);
        m_Bus.reset();
        m_Lua.reset();
        Orvane::LuaState::SetCurrent(nullptr);
        m_Settings.reset();
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        UnitFadeFixture::TearDown();
    }

    static Orvane::UI::ActionParameters Request(const char* active, const char* target, bool fade = false)
    {
        return Orvane::UI::ActionParameters(active, target, fade, false, false, nullptr, "", 0);
    }
    void Show(const char* target)
    {
        Orvane::UI::ActionParameters request = Request("", target);
        m_Dialogs->ShowUnit(&request);
    }
    void Hide(const char* unit)
    {
        Orvane::UI::ActionParameters request = Request(unit, "");
        m_Dialogs->HideUnit(&request);
    }
    // The unit of that description, made through the engine as the dialog manager makes it on first
    // show, so that a test can set it up before it is shown.
    Skyhaul::BaseUnit* Unit(const char* name)
    {
        if (Skyhaul::BaseUnit* unit = m_Dialogs->FindUnit(name))
            return unit;
        const Orvane::UI::UnitDescription* description = m_Manager.GetUnitDescription(name);
        if (!description)
            return nullptr;
        return dynamic_cast<Skyhaul::BaseUnit*>(
            m_Manager.CreateUnit(description->ID.c_str(), description->ResourceID.c_str(),
                                 description->Class.c_str(), &manager, &m_Ids));
    }
    std::string Shown() const
    {
        std::string names;
        for (const Orvane::UI::Unit* unit : m_Manager.GetShownUnits())
            names += std::string(names.empty() ? "" : " ") + unit->GetName();
        return names;
    }
    std::string Stack() const
    {
        std::string names;
        for (const Skyhaul::BaseUnit* unit : m_Dialogs->GetUnitStack())
            names += std::string(names.empty() ? "" : " ") + unit->GetName();
        return names;
    }
    std::string Input()
    {
        g_ProbeInput.clear();
        Orvane::CMappedInput input;
        m_Dialogs->ProcessInput(input);
        return g_ProbeInput;
    }
    std::vector<std::string> TakeEvents()
    {
        std::vector<std::string> events;
        events.swap(m_Recorder.log);
        return events;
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
        m_Dialogs->Update(Skyhaul::StartScreen::kCloseDelay);
        PastFade();
        ASSERT_FALSE(m_Dialogs->IsStartScreenShown());
    }

    Orvane::CSaveModule m_Saves;
    std::unique_ptr<Skyhaul::SavesHelper> m_Settings;
    Skyhaul::Nimbrel_Helper m_Bridge;
    Orvane::CEventDispatcher m_Dispatcher;
    DialogEventRecorder m_Recorder;
    std::unique_ptr<Orvane::LuaState> m_Lua;
    std::unique_ptr<Skyhaul::EventHelper> m_Bus;
    KettleCore::Utilities::BackgroundShadowManager m_Shadow;
    Orvane::UI::Manager m_Manager;
    std::unique_ptr<Skyhaul::DialogManager> m_Dialogs;
    bool m_Management = false;
    bool m_Ready = false;
};
}
