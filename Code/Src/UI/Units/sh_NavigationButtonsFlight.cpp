// The flight's navigation bar: its layout, the smiles button and claim button, input, the periodic
// refresh, pause and resume. The arrangement of the bar is in sh_NavigationButtonsFlight_Arrange.cpp,
// the game events it hears in sh_NavigationButtonsFlight_Events.cpp.
#include "Src/UI/Units/sh_NavigationButtonsFlight.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Plinth/Log.h"
#include "Sdk/Spine/SpineAnimation.h"
#include "Sdk/Spine/SpineData.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Tournaments/sh_DailyTourBase.h"
#include "Src/Tournaments/sh_TournamentBase.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/Controllers/sh_Badge.h"
#include "Src/UI/Controllers/sh_Container.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Controllers/sh_SmilesClaimButton.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <iterator>
#include <string>

namespace Skyhaul
{
namespace
{
constexpr const char* kNavObjectId = "UI_ObjectID";
constexpr const char* kNavTransition = "TransitionAnimation";
constexpr const char* kNavGemsClaim = "GemsClaimAnimation";
constexpr const char* kNavOutEvent = "Out";
constexpr int32_t kNavPressedId = 43;

// (button, badge) pairs: each badge lives in its button's sub-layout.
constexpr NavigationShared::BadgePair kNavBadgePairs[] = {
    {"AchievementButton", "AchievementUpdates"},
    {"TaskButton", "TaskUpdates"},
    {"SmilesButton", "Smiles"},
    {"VideoAdsButton", "VideoAds"},
    {"PiggyButton", "PiggyBank"},
    {"DailyQuestButton", "DailyQuestNotification"},
};
}

NavigationButtonsFlight::NavigationButtonsFlight() : EventHandler(kHandlerName)
{
    AddAction("ShowSmilesClaimButton", this, &NavigationButtonsFlight::OnShowSmilesClaimButton);
    AddAction("ClaimGemsForSmiles", this, &NavigationButtonsFlight::OnClaimGemsForSmiles);
    AddAction("Submit", this, &NavigationButtonsFlight::OnSubmit);
    SetAnalytics(true, 2);
}

NavigationButtonsFlight::~NavigationButtonsFlight()
{
    UnregisterAsEventHandler();
}

void NavigationButtonsFlight::Init(const char* name, const char* resourceName,
                                   Orvane::CResourceManager* resources, Orvane::UI::Registry* registry,
                                   Orvane::UI::InputIds* inputIds)
{
    // The layout is created inside the base's Init, and its badges need these.
    m_BindResources = resources;
    m_BindRegistry = registry;
    m_BindInputIds = inputIds;
    BaseUnit::Init(name, resourceName, resources, registry, inputIds);
    RegisterAsEventHandler();
    for (const char* event :
         {"DEVICE_ORIENTATION_CHANGED", "ActivatedUnit", "TOURNAMENT_UPDATED", "OFFER_CHANGED",
          "OFFER_DELETED", "OFFER_PROCESSED", "OFFER_REMOVED", "CountersUpdated", "TutorialActivated"})
        SubscribeToEvent(event);
}

void NavigationButtonsFlight::CreateBadgeControls()
{
    NavigationShared::BindBadgeControls(*this, kNavBadgePairs, std::size(kNavBadgePairs),
                                        NavigationShared::BadgeHosts::FirstScene,
                                        {m_BindResources, m_BindRegistry, m_BindInputIds});
}

void NavigationButtonsFlight::OnLayoutCreated()
{
    SetLoadResourcesOnActivate(false);
    CreateBadgeControls();

    m_AchievementBadge = dynamic_cast<Badge*>(GetControl("AchievementUpdates"));
    m_TaskBadge = dynamic_cast<Badge*>(GetControl("TaskUpdates"));
    m_SmilesBadge = dynamic_cast<Badge*>(GetControl("Smiles"));
    m_DailyQuestBadge = dynamic_cast<Badge*>(GetControl("DailyQuestNotification"));
    m_VideoAdsBadge = dynamic_cast<Badge*>(GetControl("VideoAds"));
    m_PiggyBankBadge = dynamic_cast<Badge*>(GetControl("PiggyBank"));
    m_BarContainer = dynamic_cast<Container*>(GetControl("NavigationBarContainer"));
    m_LevelSelectionButton = GetControl("LevelSelectionButton");
    m_TournamentSelectionButton = GetControl("TournamentSelectionButton");
    m_SmilesButton = dynamic_cast<SmartButton*>(GetControl("SmilesButton"));
    m_SmilesClaimButton = dynamic_cast<SmilesClaimButton*>(GetControl("SmilesClaimButton"));
    m_DailyQuestButton = dynamic_cast<SmartButton*>(GetControl("DailyQuestButton"));
    m_VideoAdsButton = dynamic_cast<SmartButton*>(GetControl("VideoAdsButton"));
    m_PiggyButton = dynamic_cast<SmartButton*>(GetControl("PiggyButton"));

    if (m_SmilesClaimButton) {
        m_SmilesClaimButton->SetTransitionEventHandler(
            Orvane::FunctionMember<void, NavigationButtonsFlight,
                                   const Orvane::CSpineAnimation::SEventFunctionParams&>(
                this, &NavigationButtonsFlight::OnSmilesClaimEvent));
        m_SmilesClaimButton->SetCompensateWorldScale(true);
    }

    Orvane::Layout::CLayout2D* layout = GetLayout();
    m_ButtonSlot = nullptr;
    if (layout) {
        const Plinth::M4* world = KettleCore::Render::MatrixUpdater::GetWorldMatrix();
        const float scaleY = world ? world->m[5] : 1.0f;
        for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
            Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
            if (GetObjectBoolProperty(object, "ScaleDown", false)) {
                const Vector2 scale = object->GetEffectiveScale();
                const Vector2 offset = object->GetOffset();
                object->SetOffset(Vector2{offset.x * scaleY, offset.y * scaleY});
                object->SetScale(Vector2{scale.x * scaleY, scale.y * scaleY});
                object->Refresh();
            }
            const char* id = GetObjectStringProperty(object, kNavObjectId, nullptr);
            if (id && std::string(id) == "ButtonSlot")
                m_ButtonSlot = object;
        }
        layout->GetRoot()->Refresh();
    }

    m_OrderedButtons.clear();
    for (const auto& entry : GetControlMap()) {
        Orvane::Layout::IObject* host = entry.second->GetHostObject();
        const int32_t key = host ? GetObjectIntProperty(host, "AdditionalIntProperty", -1) : -1;
        if (key != -1)
            m_OrderedButtons.emplace(key, entry.second);
    }
}

void NavigationButtonsFlight::ForgetLayoutControls()
{
    m_OrderedButtons.clear();
    m_ButtonSlot = nullptr;
    m_BarContainer = nullptr;
    m_AchievementBadge = m_TaskBadge = m_SmilesBadge = nullptr;
    m_DailyQuestBadge = m_VideoAdsBadge = m_PiggyBankBadge = nullptr;
    m_LevelSelectionButton = m_TournamentSelectionButton = nullptr;
    m_SmilesButton = m_DailyQuestButton = m_VideoAdsButton = m_PiggyButton = nullptr;
    m_SmilesClaimButton = nullptr;
}

void NavigationButtonsFlight::DestroyLayout()
{
    ForgetLayoutControls();
    BaseUnit::DestroyLayout();
}

void NavigationButtonsFlight::Activate(bool fade)
{
    BaseUnit::Activate(fade);
    ShowSmilesButton();
    RefreshTournamentButtons();
    ArrangeButtons(false);
}

void NavigationButtonsFlight::ShowSmilesButton()
{
    if (m_SmilesButton) {
        m_SmilesButton->SetEnabled(true);
        m_SmilesButton->SetVisible(true);
        m_SmilesButton->Reset();
    }
    NavigationShared::ShowBadge(m_SmilesBadge, true);
    if (m_SmilesClaimButton) {
        m_SmilesClaimButton->SetVisible(false);
        m_SmilesClaimButton->SetEnabled(false);
        m_SmilesClaimButton->Reset();
    }
    ArrangeButtons(false);
}

void NavigationButtonsFlight::HideSmilesClaimButton()
{
    if (m_SmilesClaimButton && m_SmilesClaimButton->IsVisible())
        m_SmilesClaimButton->PlayOut();
}

void NavigationButtonsFlight::OnShowSmilesClaimButton(Orvane::UI::ActionParameters*)
{
    if (m_SmilesButton) {
        m_SmilesButton->SetVisible(false);
        m_SmilesButton->SetEnabled(false);
    }
    NavigationShared::ShowBadge(m_SmilesBadge, false);
    if (m_SmilesClaimButton) {
        m_SmilesClaimButton->SetVisible(true);
        m_SmilesClaimButton->SetEnabled(true);
        m_SmilesClaimButton->Reset();
        m_SmilesClaimButton->StartSpineParts(kNavObjectId, kNavTransition, "In", false);
    }
    EventHelper::SendEvent("OpenSmilesButton");
    ArrangeButtons(true);
}

void NavigationButtonsFlight::OnClaimGemsForSmiles(Orvane::UI::ActionParameters*)
{
    if (GameData* data = GameData::GetInstance())
        data->ClaimGemsForSmiles();
    if (m_SmilesClaimButton)
        m_SmilesClaimButton->PlaySpineParts(kNavObjectId, kNavGemsClaim);
    HideSmilesClaimButton();
}

void NavigationButtonsFlight::OnSmilesClaimEvent(const Orvane::CSpineAnimation::SEventFunctionParams& params)
{
    if (!params.event || params.event->data.name != kNavOutEvent)
        return;
    ShowSmilesButton();
    NavigationShared::ApplySmileLook(m_SmilesButton, m_SmilesBadge && m_SmilesBadge->GetCount() >= 1);
}

void NavigationButtonsFlight::OnSubmit(Orvane::UI::ActionParameters* parameters)
{
    Orvane::UI::ActionParameters fallback("", "", false, false, false, nullptr, "", 0);
    Orvane::UI::ActionParameters* request = parameters ? parameters : &fallback;
    DialogManager* dialogs = DialogManager::GetInstance();
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    const char* target = "LevelSelection";
    if (m_TournamentEntry && tournaments &&
        tournaments->GetTournamentState(CurrentLocation(), m_TournamentType) != 0) {
        target = m_TournamentType == 0   ? "TournamentBase"
                 : m_TournamentType == 1 ? "DailyTournamentBase"
                                         : "LevelSelection";
        const GameContext* context = GameContext::GetInstance();
        Orvane::UI::Manager* ui = context ? context->GetUIManager() : nullptr;
        Orvane::UI::Unit* unit = ui && m_TournamentType <= 1 ? ui->FindUnit(target) : nullptr;
        if (m_TournamentType == 0 && dynamic_cast<TournamentBase*>(unit))
            static_cast<TournamentBase*>(unit)->ResetMode();
        else if (m_TournamentType == 1 && dynamic_cast<DailyTourBase*>(unit))
            static_cast<DailyTourBase*>(unit)->ResetMode();
        else if (unit)
            Plinth::Log(
                "NavigationButtonsFlight: unit %s is not the tournament screen; its mode is not reset\n",
                target);
    }
    request->SetTargetUnit(target);
    if (dialogs)
        dialogs->ShowUnit(request);
}

bool NavigationButtonsFlight::ProcessInput(Orvane::CMappedInput& input)
{
    if (!IsInputEnabled())
        return false;
    const GameContext* context = GameContext::GetInstance();
    const GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
    const Plane* plane = gameplay ? gameplay->GetPlane() : nullptr;
    const Cart* cart = plane ? plane->GetCart() : nullptr;
    if (cart && cart->IsMoving())
        return false;
    const bool handled = BaseUnit::ProcessInput(input);
    const int32_t pressed =
        m_BindInputIds && m_BindInputIds->Press >= 0 ? m_BindInputIds->Press : kNavPressedId;
    // A press that no control took landed outside the bar's buttons.
    if (input.GetPointer(pressed))
        HideSmilesClaimButton();
    return handled;
}

bool NavigationButtonsFlight::Update(float dt)
{
    NavigationShared::ExpireVideoAdOffer();
    if (NavigationShared::TickRefreshTimer(m_RefreshTimer, dt, kRefreshPeriod))
        ArrangeButtons(false);
    return BaseUnit::Update(dt);
}

void NavigationButtonsFlight::OnPause()
{
    if (m_SmilesClaimButton && m_SmilesClaimButton->IsVisible()) {
        m_SmilesClaimButton->SetVisible(false);
        if (m_SmilesButton) {
            m_SmilesButton->SetVisible(true);
            m_SmilesButton->SetEnabled(true);
        }
        if (m_SmilesBadge)
            m_SmilesBadge->Show(true);
    }
    for (Badge* badge : {m_AchievementBadge, m_TaskBadge, m_SmilesBadge, m_DailyQuestBadge, m_VideoAdsBadge,
                         m_PiggyBankBadge})
        if (badge)
            badge->Show(false);
}

void NavigationButtonsFlight::OnResume()
{
    if (m_SmilesButton)
        m_SmilesButton->SetVisible(true);
    if (m_SmilesBadge)
        m_SmilesBadge->Show(true);
    NavigationShared::SetShown(m_SmilesClaimButton, false);
    for (Badge* badge : {m_AchievementBadge, m_TaskBadge, m_SmilesBadge, m_DailyQuestBadge, m_VideoAdsBadge,
                         m_PiggyBankBadge})
        if (badge)
            badge->Show(true);
    ArrangeButtons(false);
    if (!m_SmilesButton || !m_SmilesBadge) {
        Plinth::Log("NavigationButtonsFlight %s: the layout has no SmilesButton with its Smiles badge; the "
                    "smiles look is not restored\n",
                    GetId());
        return;
    }
    NavigationShared::ApplySmileLook(m_SmilesButton, m_SmilesBadge->GetCount() >= 1);
}
}
