// The dialog manager.
#include "Src/UI/Units/sh_DialogManager.h"

#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovLayout2DRenderer.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Plinth/Plinth.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_HUDUnit.h"
#include "Src/UI/Units/sh_StartScreen.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Skyhaul
{
namespace
{
bool IsOverlayUnit(const Orvane::UI::Unit* unit)
{
    const auto* gameUnit = dynamic_cast<const BaseUnit*>(unit);
    return gameUnit && gameUnit->IsOverlay();
}

// The unit the still lies under among the first `end` shown units: the topmost that is no overlay, or
// -1. Without the HUD the first shown unit is the state's own screen, over the live scene, and never
// takes it; the HUD, drawn under every unit, stands in for that screen.
int32_t StillUnitIndex(const std::vector<Orvane::UI::Unit*>& shown, size_t end, bool hudIsScreen)
{
    const size_t lowest = hudIsScreen ? 0 : 1;
    for (size_t i = std::min(end, shown.size()); i-- > lowest;)
        if (!IsOverlayUnit(shown[i]))
            return static_cast<int32_t>(i);
    return -1;
}

DialogManager* g_DialogManagerInstance = nullptr;

using DialogAction = Orvane::FunctionMember<void, DialogManager, Orvane::UI::ActionParameters*>;
}

DialogManager::DialogManager()
{
    if (g_DialogManagerInstance)
        PLINTH_FATAL("DialogManager: a second instance");
    g_DialogManagerInstance = this;
}

DialogManager::~DialogManager()
{
    if (m_UIManager) {
        m_UIManager->GetRegistry()->UnregisterAction("ShowStartScreen");
        m_UIManager->GetRegistry()->UnregisterAction("ProceedToStartScreen");
    }
    m_StartScreenRenderer.reset();
    m_StartScreen.reset();
    m_HudRenderers.clear();
    m_HudHelper.reset();
    g_DialogManagerInstance = nullptr;
}

DialogManager* DialogManager::GetInstance()
{
    return g_DialogManagerInstance;
}

void DialogManager::SetUIManager(Orvane::UI::Manager* manager)
{
    m_UIManager = manager;
}

void DialogManager::SetBackgroundShadow(KettleCore::Utilities::BackgroundShadowManager* shadow)
{
    m_Shadow = shadow;
}

void DialogManager::SetManagementStateCheck(Check isManagementState)
{
    m_IsManagementState = std::move(isManagementState);
}

void DialogManager::Init(Orvane::CResourceManager* resources, Orvane::UI::InputIds* inputIds)
{
    if (!m_UIManager)
        PLINTH_FATAL("DialogManager: Init before SetUIManager");
    m_Resources = resources;
    m_InputIds = inputIds;
    Orvane::UI::Registry* registry = m_UIManager->GetRegistry();
    registry->RegisterAction("ShowStartScreen", DialogAction(this, &DialogManager::ShowStartScreen));
    registry->RegisterAction("ProceedToStartScreen",
                             DialogAction(this, &DialogManager::ProceedToStartScreen));

    if (const Orvane::UI::UnitDescription* description = m_UIManager->GetUnitDescription(kStartScreenId)) {
        Orvane::UI::Registry::UnitFactory* factory = registry->GetUnitFactory(kStartScreenId);
        std::unique_ptr<Orvane::UI::Unit> unit(factory ? factory->Create() : nullptr);
        m_StartScreen.reset(dynamic_cast<StartScreen*>(unit.get()));
        if (!m_StartScreen)
            PLINTH_FATAL("DialogManager: the unit factory \"%s\" makes no start screen", kStartScreenId);
        unit.release();
        m_StartScreen->Init(description->ID.c_str(), description->ResourceID.c_str(), resources, registry,
                            inputIds);
        m_StartScreenRenderer = std::make_unique<Orvane::CLayout2DRenderer>(m_StartScreen->GetLayout());
    }
    m_StartScreenRequested = !m_StartScreen || m_StartScreen->IsInactive();
    m_HudHelper = std::make_unique<HudHelper>();
    m_HudHelper->Init();
}

void DialogManager::CreateHudUnits()
{
    if (!m_UIManager)
        return;
    for (const char* name : HudHelper::kModeUnits)
        FindOrCreateUnit(name);
}

HUDUnit* DialogManager::CurrentHudUnit() const
{
    return m_HudHelper ? m_HudHelper->GetUnit(m_HudHelper->GetCurrentMode()) : nullptr;
}

HudHelper* DialogManager::FindHudHelper()
{
    return g_DialogManagerInstance ? g_DialogManagerInstance->GetHudHelper() : nullptr;
}

bool DialogManager::IsHudShown() const
{
    const HUDUnit* hud = CurrentHudUnit();
    return hud && !hud->IsInactive();
}

void DialogManager::ForgetHudUnits()
{
    m_HudRenderers.clear();
    if (m_HudHelper)
        m_HudHelper->ForgetHudUnits();
}

void DialogManager::RegisterIfHudUnit(BaseUnit* unit)
{
    auto* hud = dynamic_cast<HUDUnit*>(unit);
    if (!hud || !m_HudHelper)
        return;
    // A unit made under the name of another replaced it.
    m_HudRenderers.erase(
        std::remove_if(m_HudRenderers.begin(), m_HudRenderers.end(),
                       [hud](const HudRenderer& entry) { return entry.name == hud->GetName(); }),
        m_HudRenderers.end());
    m_HudHelper->RegisterHudUnit(hud);
    m_HudRenderers.push_back({hud->GetName(), hud, nullptr, nullptr});
}

void DialogManager::RefreshHudRenderers()
{
    for (HudRenderer& entry : m_HudRenderers)
        if (entry.layout != entry.unit->GetLayout()) {
            entry.layout = entry.unit->GetLayout();
            entry.renderer =
                entry.layout ? std::make_unique<Orvane::CLayout2DRenderer>(entry.unit->GetLayout()) : nullptr;
        }
}

StartScreen* DialogManager::GetStartScreen() const
{
    return m_StartScreen.get();
}

void DialogManager::ProceedToStartScreen(Orvane::UI::ActionParameters* parameters)
{
    // A request while the start screen fades out, as the start decision's at the first frames can be,
    // brings it up again once it is gone.
    if (m_StartScreen && !m_StartScreen->IsInactive() && !m_StartScreen->IsDeactivating())
        return;
    if (parameters)
        HideUnit(parameters);
    m_StartScreenRequested = true;
}

void DialogManager::ShowStartScreen(Orvane::UI::ActionParameters*)
{
    if (!m_StartScreen || m_StartScreen->IsInactive())
        m_StartScreenRequested = true;
}

bool DialogManager::IsStartScreenShown() const
{
    return m_StartScreen && !m_StartScreen->IsInactive();
}

void DialogManager::Update(float dt)
{
    FinishHides(true);
    if (m_StartScreenRequested && m_StartScreen && m_StartScreen->IsInactive()) {
        if (!m_IsManagementState)
            PLINTH_FATAL("DialogManager: no management-state check");
        m_StartScreen->Activate(!m_IsManagementState());
        m_StartScreenRequested = false;
    }
    if (m_StartScreen)
        m_StartScreen->Update(dt);
    if (m_HudHelper) {
        m_HudHelper->Update(dt);
        RefreshHudRenderers();
    }
    if (m_UIManager)
        m_UIManager->Update(dt);
}

void DialogManager::ProcessInput(Orvane::CMappedInput& input)
{
    if (IsStartScreenShown()) {
        m_StartScreen->ProcessInput(input);
        return;
    }
    if (!m_UIManager)
        return;
    // A unit's control may show or hide units while it takes the input.
    const std::vector<Orvane::UI::Unit*> shown = m_UIManager->GetShownUnits();
    if (shown.empty() && m_HudHelper)
        m_HudHelper->ProcessInput(input);
    for (auto unit = shown.rbegin(); unit != shown.rend(); ++unit) {
        auto* gameUnit = dynamic_cast<BaseUnit*>(*unit);
        if (!gameUnit)
            continue;
        gameUnit->ProcessInput(input);
        if (!gameUnit->IsOverlay())
            break;
    }
}

BaseUnit* DialogManager::AcceptTarget(const Orvane::UI::ActionParameters* parameters, bool inactiveOnly)
{
    if (!parameters || !m_UIManager)
        return nullptr;
    if (!m_ForceShow && IsStartScreenShown())
        return nullptr;
    BaseUnit* target = FindOrCreateUnit(parameters->GetTargetUnit());
    if (!target || target == m_TopUnit || (inactiveOnly && !target->IsInactive()))
        return nullptr;
    // A unit hidden in this frame is closed before another comes up over what it covered.
    FinishHides(false);
    return target;
}

void DialogManager::ShowUnit(Orvane::UI::ActionParameters* parameters)
{
    BaseUnit* target = AcceptTarget(parameters, true);
    if (!target)
        return;
    Orvane::UI::ActionParameters request(*parameters);
    const BaseUnit* active = FindUnit(request.GetActiveUnit());
    // The HUD's units are shown outside the engine's stack: what they open goes on top of it.
    if (!active || !active->IsActive() || !IsShownByEngine(active))
        request.SetActiveUnit("");
    if (!*request.GetActiveUnit() && m_TopUnit)
        request.SetActiveUnit(m_TopUnit->GetName());
    m_TopUnit = target;
    m_UIManager->Overlay(&request);
    UpdateBackgroundShadow();
}

void DialogManager::SwitchUnit(Orvane::UI::ActionParameters* parameters)
{
    BaseUnit* target = AcceptTarget(parameters, false);
    if (!target)
        return;
    m_TopUnit = target;
    m_UIManager->Switch(parameters);
    UpdateBackgroundShadow();
}

void DialogManager::HideUnit(Orvane::UI::ActionParameters* parameters)
{
    if (!parameters)
        return;
    BaseUnit* unit = FindUnit(parameters->GetActiveUnit());
    if (!unit)
        return;
    // A faded hide plays the unit's own fade-out, which Deactivate would not; without one the unit
    // vanishes at once and leaves with its next update.
    if (unit->IsActive()) {
        if (!parameters->GetFade())
            unit->Deactivate(false);
        else if (!unit->StartFadeOut() && unit->GetLayout())
            unit->GetLayout()->GetRoot()->SetVisible(false);
    }
    if (!IsShownByEngine(unit))
        return;
    if (std::find(m_Hides.begin(), m_Hides.end(), unit->GetName()) != m_Hides.end())
        return;
    m_Hides.emplace_back(unit->GetName());
    // The scene comes back from under the still when the unit it was shown for goes, unless another
    // dialog below takes the still over.
    const std::vector<Orvane::UI::Unit*>& shown = m_UIManager->GetShownUnits();
    const auto at = std::find(shown.begin(), shown.end(), unit);
    const size_t end = static_cast<size_t>(at - shown.begin());
    const bool hud = IsHudShown();
    if (m_Shadow && end < shown.size() && StillUnitIndex(shown, end + 1, hud) == static_cast<int32_t>(end) &&
        StillUnitIndex(shown, end, hud) < 0 && !m_Shadow->IsFadingOut())
        m_Shadow->StartFadeOut();
}

void DialogManager::HideTopUnit(bool fade)
{
    if (!m_TopUnit)
        return;
    const std::string name = m_TopUnit->GetName();
    Orvane::UI::ActionParameters parameters(name.c_str(), "", fade, false, false, nullptr, "", 0);
    HideUnit(&parameters);
    if (fade)
        return;
    m_Hides.erase(std::remove(m_Hides.begin(), m_Hides.end(), name), m_Hides.end());
    FinishHideUnit(name);
}

void DialogManager::ShowNavigation(Orvane::UI::ActionParameters* parameters)
{
    if (!parameters)
        return;
    Orvane::UI::ActionParameters galley(*parameters);
    galley.SetTargetUnit("KitchenUpgrade");
    SwitchUnit(&galley);
    Orvane::UI::ActionParameters navigation(*parameters);
    navigation.SetActiveUnit("KitchenUpgrade");
    navigation.SetTargetUnit("NavigationButtonsFlight");
    ShowUnit(&navigation);
}

void DialogManager::HideAllUnitsNow()
{
    if (!m_UIManager)
        return;
    const std::vector<Orvane::UI::Unit*> shown = m_UIManager->GetShownUnits();
    for (auto unit = shown.rbegin(); unit != shown.rend(); ++unit) {
        Orvane::UI::ActionParameters parameters;
        parameters.SetActiveUnit((*unit)->GetName());
        HideUnit(&parameters);
    }
    FinishHides(false);
    if (m_HudHelper)
        m_HudHelper->HideNow();
}

void DialogManager::FinishHides(bool onlyFinishedFades)
{
    // Finishing a hide may re-activate a covered unit, whose callbacks may hide more.
    for (size_t i = 0; i < m_Hides.size();) {
        const BaseUnit* unit = FindUnit(m_Hides[i].c_str());
        if (onlyFinishedFades && unit && !unit->IsInactive()) {
            ++i;
            continue;
        }
        const std::string name = m_Hides[i];
        m_Hides.erase(m_Hides.begin() + static_cast<std::ptrdiff_t>(i));
        FinishHideUnit(name);
    }
}

void DialogManager::FinishHideUnit(const std::string& name)
{
    BaseUnit* unit = FindUnit(name.c_str());
    if (!unit || !IsShownByEngine(unit))
        return;
    Orvane::UI::ActionParameters close(name.c_str(), "", false, false, false, nullptr, "", 0);
    // Closing a unit also closes the units shown over it, the top unit among them.
    m_UIManager->Close(&close);
    PickTopUnit();
    UpdateBackgroundShadow();
    // What is uncovered has been shown before.
    if (m_Shadow)
        m_Shadow->SetSkipFadeIn(true);
}

void DialogManager::UpdateBackgroundShadow()
{
    if (!m_Shadow)
        return;
    const std::vector<Orvane::UI::Unit*>& shown = m_UIManager->GetShownUnits();
    const bool hud = IsHudShown();
    const int32_t index = StillUnitIndex(shown, shown.size(), hud);
    // The HUD's layer is drawn first, under the still with the units below it.
    const int32_t covered = index + (hud ? 1 : 0);
    if (index < 0) {
        m_Shadow->Reset();
    } else {
        if (covered != m_Shadow->GetCoveredLayerCount())
            m_Shadow->Reset();
        m_Shadow->SetShadowRequested(true);
        m_Shadow->SetCoveredLayerCount(covered);
    }
    const size_t count = shown.size();
    const auto* top = count > 0 ? dynamic_cast<const BaseUnit*>(shown[count - 1]) : nullptr;
    // Under the top unit: the unit below it, or the HUD, which is no overlay.
    const bool belowIsOverlay = count >= 2 && IsOverlayUnit(shown[count - 2]);
    const bool hasBelow = count >= 2 || (hud && count == 1);
    m_Shadow->SetSkipFadeIn(hasBelow && ((top && top->IsPopup()) || !belowIsOverlay));
}

void DialogManager::PickTopUnit()
{
    m_TopUnit = nullptr;
    const std::vector<Orvane::UI::Unit*>& shown = m_UIManager->GetShownUnits();
    for (auto unit = shown.rbegin(); unit != shown.rend(); ++unit) {
        auto* gameUnit = dynamic_cast<BaseUnit*>(*unit);
        if (gameUnit && !gameUnit->IsInactive()) {
            m_TopUnit = gameUnit;
            return;
        }
    }
}

BaseUnit* DialogManager::FindUnit(const char* name) const
{
    return m_UIManager ? dynamic_cast<BaseUnit*>(m_UIManager->FindUnit(name)) : nullptr;
}

BaseUnit* DialogManager::CreateUnit(const char* name, const char* scene, const char* type, bool)
{
    if (!m_UIManager || !name || !type || !m_UIManager->GetRegistry()->GetUnitFactory(type))
        return nullptr;
    const auto* layout = m_Resources ? m_Resources->GetResource<Orvane::CResourceLayout2D>(scene) : nullptr;
    if (!layout || !layout->GetLayout())
        return nullptr;
    Orvane::UI::Unit* unit = m_UIManager->CreateUnit(name, scene, type, m_Resources, m_InputIds);
    if (auto* gameUnit = dynamic_cast<BaseUnit*>(unit)) {
        RegisterIfHudUnit(gameUnit);
        return gameUnit;
    }
    m_UIManager->DestroyUnit(name);
    return nullptr;
}

void DialogManager::EnsureOptionsUnit()
{
    if (!FindUnit(kOptionsId))
        CreateUnit(kOptionsId, "Scene:GUI.Options.Options", kOptionsId, false);
}

void DialogManager::RestoreUnitOrder()
{
    StandInLog::Record("DialogManager::RestoreUnitOrder()");
}

BaseUnit* DialogManager::GetLocationStatistics(int32_t location)
{
    char name[64];
    std::snprintf(name, sizeof(name), "LocationStatistics_%02i", location);
    if (BaseUnit* unit = FindUnit(name))
        return unit;
    char scene[96];
    std::snprintf(scene, sizeof(scene), "Scene:GUI.LocationStatistics.LocationStatistics_%02i", location);
    return CreateUnit(name, scene, "LocationStatistics", false);
}

void DialogManager::FlushPendingUnits()
{
    StandInLog::Record("DialogManager::FlushPendingUnits()");
}

bool DialogManager::IsAnyUnitShown() const
{
    if (m_UIManager && !m_UIManager->GetShownUnits().empty())
        return true;
    return m_StartScreen && m_StartScreen->IsActive();
}

namespace
{
const tinyxml2::XMLElement* DialogUnitElement(const Orvane::UI::Manager* ui, const char* unitId)
{
    const Orvane::UI::UnitDescription* description = ui && unitId ? ui->GetUnitDescription(unitId) : nullptr;
    return description ? description->Element : nullptr;
}
}

bool DialogManager::GetUnitBoolAttribute(const char* unitId, const char* attribute, bool defaultValue) const
{
    const tinyxml2::XMLElement* element = DialogUnitElement(m_UIManager, unitId);
    return element && attribute ? element->BoolAttribute(attribute, defaultValue) : defaultValue;
}

const char* DialogManager::GetUnitStringAttribute(const char* unitId, const char* attribute,
                                                  const char* defaultValue) const
{
    const tinyxml2::XMLElement* element = DialogUnitElement(m_UIManager, unitId);
    const char* value = element && attribute ? element->Attribute(attribute) : nullptr;
    return value ? value : defaultValue;
}

BaseUnit* DialogManager::FindOrCreateUnit(const char* name)
{
    if (BaseUnit* unit = FindUnit(name))
        return unit;
    const Orvane::UI::UnitDescription* description = m_UIManager->GetUnitDescription(name);
    if (!description)
        return nullptr;
    auto* unit = dynamic_cast<BaseUnit*>(
        m_UIManager->CreateUnit(description->ID.c_str(), description->ResourceID.c_str(),
                                description->Class.c_str(), m_Resources, m_InputIds));
    RegisterIfHudUnit(unit);
    return unit;
}

bool DialogManager::IsShownByEngine(const BaseUnit* unit) const
{
    const std::vector<Orvane::UI::Unit*>& shown = m_UIManager->GetShownUnits();
    return std::find(shown.begin(), shown.end(), unit) != shown.end();
}

const char* DialogManager::GetTopUnitId() const
{
    return m_TopUnit ? m_TopUnit->GetName() : nullptr;
}

bool DialogManager::IsTopUnitPopup() const
{
    return m_TopUnit && m_TopUnit->IsPopup();
}

int DialogManager::GetActiveUnitCount() const
{
    return m_UIManager ? static_cast<int>(m_UIManager->GetShownUnits().size()) : 0;
}

void DialogManager::ShowErrorPopup(const ErrorRecord& error)
{
    StandInLog::Record(StandInCall("DialogManager::ShowErrorPopup", error.code, error.message, error.domain));
}

bool DialogManager::ShowPopup(uint32_t popupId)
{
    StandInLog::Record(StandInCall("DialogManager::ShowPopup", static_cast<int>(popupId)));
    static constexpr struct
    {
        uint32_t id;
        const char* unit;
    } kPopups[] = {{kPopupNotEnoughFuel, kNotEnoughFuelUnit},
                   {kPopupLocationCompleted, kLocationCompletedUnit}};
    for (const auto& popup : kPopups) {
        if (popup.id != popupId)
            continue;
        Orvane::UI::ActionParameters request("", popup.unit, true, false, false, nullptr, "", 0);
        ShowUnit(&request);
        const char* top = GetTopUnitId();
        return top && std::strcmp(top, popup.unit) == 0;
    }
    return true;
}

void DialogManager::OpenShop()
{
    Orvane::UI::ActionParameters request("", kShopId, true, false, false, nullptr, "", 0);
    ShowUnit(&request);
}

void DialogManager::ShowInShop(const char* entry)
{
    m_ShopEntry = entry ? entry : "";
    OpenShop();
}

std::vector<Orvane::CLayout2DRenderer*> DialogManager::GetRenderers() const
{
    std::vector<Orvane::CLayout2DRenderer*> renderers;
    if (IsHudShown()) {
        const HUDUnit* hud = CurrentHudUnit();
        for (const HudRenderer& entry : m_HudRenderers)
            if (entry.unit == hud && entry.renderer && entry.layout == hud->GetLayout())
                renderers.push_back(entry.renderer.get());
    }
    if (m_UIManager) {
        const std::vector<Orvane::CLayout2DRenderer*> units = m_UIManager->GetRenderers();
        renderers.insert(renderers.end(), units.begin(), units.end());
    }
    if (m_StartScreenRenderer)
        renderers.push_back(m_StartScreenRenderer.get());
    return renderers;
}
}
