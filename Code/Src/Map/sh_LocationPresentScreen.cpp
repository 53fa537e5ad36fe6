// The location present screen: the box sequence, the claim and the payment.
#include "Src/Map/sh_LocationPresentScreen.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Map/sh_LocationStatistics.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_OverTopObjects.h"
#include "Src/UI/sh_SpineSlotPose.h"
#include "Src/Utilities/sh_ManagementState.h"
#include "Src/sh_GameData.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>

namespace Skyhaul
{
namespace
{
using Orvane::Layout::IObject;

constexpr const char* kPresentRewardKeys[] = {"Coins", "Gems", "Fuel"};
constexpr const char* kPresentSource = "location";

// Parsed without exceptions: the arguments come from whoever shows the unit, a deep link included.
nlohmann::json PresentArguments(const char* text)
{
    if (!text || !*text)
        return nlohmann::json();
    nlohmann::json arguments = nlohmann::json::parse(text, nullptr, false);
    if (arguments.is_discarded()) {
        Plinth::Log("LocationPresentScreen: the arguments are no JSON: %s\n", text);
        return nlohmann::json();
    }
    return arguments;
}
}

LocationPresentScreen::LocationPresentScreen() = default;

LocationPresentScreen::~LocationPresentScreen()
{
    if (m_Box)
        UnregisterUnitAnimation(m_Box);
}

void LocationPresentScreen::OnLayoutCreated()
{
    Orvane::Layout::CLayout2D* layout = GetLayout();
    if (!layout)
        return;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        IObject* object = layout->GetObject(static_cast<int>(i));
        const char* id = GetObjectStringProperty(object, "UI_ObjectID", nullptr);
        if (Orvane::UI::TextIs(id, "Box") && object->GetTypeID() == IObject::TypeSpineAnim)
            m_Box = static_cast<Orvane::Layout::CSpineAnimObject*>(object);
        else if (Orvane::UI::TextIs(id, "CountText"))
            m_CountText = KettleCore::Utilities::TextHelper::CastTextObjectAndPrepare(object);
        else if (Orvane::UI::TextIs(id, "FallSnd"))
            m_FallSound = AsSoundObject(object);
        else if (Orvane::UI::TextIs(id, "IdleSnd"))
            m_IdleSound = AsSoundObject(object);
        else if (Orvane::UI::TextIs(id, "CoinSnd"))
            m_CoinSound = AsSoundObject(object);
        else if (Orvane::UI::TextIs(id, "GemSnd"))
            m_GemSound = AsSoundObject(object);
        else if (Orvane::UI::TextIs(id, "FuelSnd"))
            m_FuelSound = AsSoundObject(object);
    }
    auto* claim = dynamic_cast<SmartButton*>(GetControl(kClaimButton));
    if (!claim)
        return;
    m_ClaimButton = claim;
    const Orvane::FunctionMember<void, LocationPresentScreen, Orvane::UI::ActionParameters*> onClaim(
        this, &LocationPresentScreen::OnClaim);
    claim->SetExtraAction(new Orvane::UI::Action(&onClaim));
    // The present is paid only through its claim.
    SetBackCallback([] { return true; });
}

void LocationPresentScreen::Activate(bool fade)
{
    BaseUnit::Activate(fade);
    ReadArguments();
    if (m_ClaimButton)
        m_ClaimButton->SetEnabled(false);
    m_Opened = false;
    m_Closed = false;
    m_OpeningRunning = false;
    if (m_CountText)
        m_CountText->SetVisible(false);
    if (Orvane::CSpineAnimation* box = m_Box ? m_Box->GetAnimation() : nullptr) {
        box->ClearAnimation();
        box->SetAnimation("Falling", false, 0);
        PlayLayoutSound(m_FallSound);
    }
}

void LocationPresentScreen::ReadArguments()
{
    m_Rewards.clear();
    const nlohmann::json arguments = PresentArguments(GetArguments());
    const auto reward = arguments.is_object() ? arguments.find("reward") : arguments.end();
    if (!arguments.is_object() || reward == arguments.end())
        return;
    const auto location = arguments.find("locationNr");
    if (location != arguments.end() && location->is_number_integer())
        m_Location = location->get<int32_t>();
    if (!reward->is_array())
        return;
    for (const nlohmann::json& entry : *reward) {
        if (!entry.is_object())
            continue;
        for (int32_t kind = RewardCoins; kind <= RewardFuel; ++kind) {
            const auto amount = entry.find(kPresentRewardKeys[kind]);
            if (amount != entry.end() && amount->is_number())
                m_Rewards[kind] += amount->get<int32_t>();
        }
    }
}

void LocationPresentScreen::Deactivate(bool fade)
{
    if (m_Box)
        UnregisterUnitAnimation(m_Box);
    BaseUnit::Deactivate(fade);
    m_Rewards.clear();
}

void LocationPresentScreen::ReleaseResources(bool flush, bool destroyLayout)
{
    if (m_Box)
        UnregisterUnitAnimation(m_Box);
    m_OpeningAnimation.clear();
    m_Rewards.clear();
    BaseUnit::ReleaseResources(flush, destroyLayout);
    // A layout that stays keeps its objects for the next showing; a new one finds them again.
    if (GetLayout())
        return;
    m_Box = nullptr;
    m_CountText = nullptr;
    m_FallSound = m_IdleSound = m_CoinSound = m_GemSound = m_FuelSound = nullptr;
    m_ClaimButton = nullptr;
}

bool LocationPresentScreen::Update(float dt)
{
    const bool updated = BaseUnit::Update(dt);
    Orvane::CSpineAnimation* box = m_Box && IsActive() ? m_Box->GetAnimation() : nullptr;
    if (!box)
        return updated;
    const bool playing = box->IsPlaying(0);
    if (playing && m_Opened) {
        const char* current = box->GetCurrentAnimationName(0);
        if (m_OpeningRunning && current && m_OpeningAnimation == current &&
            box->GetAnimationProgress(0) >= kOverTopProgress) {
            RegisterUnitAnimation(GetId(), m_Box);
            m_OpeningRunning = false;
        }
        FollowNumbersSlot();
    } else if (!playing && !m_Opened) {
        if (!m_Closed) {
            box->SetAnimation("Idle", true, 0);
            if (m_ClaimButton)
                m_ClaimButton->SetEnabled(true);
            PlayLayoutSound(m_IdleSound);
        }
    } else if (!playing) {
        GiveReward();
        Close();
    }
    return updated;
}

void LocationPresentScreen::Close()
{
    if (DialogManager* dialogs = DialogManager::GetInstance()) {
        Orvane::UI::ActionParameters hide(m_UnitName.c_str(), "", false, false, false, nullptr, "", 0);
        dialogs->HideUnit(&hide);
    }
    m_Opened = false;
    m_Closed = true;
}

void LocationPresentScreen::FollowNumbersSlot()
{
    SpineSlotPose pose;
    if (!m_CountText || !GetSpineSlotPose(m_Box->GetAnimation(), kNumbersSlot, pose))
        return;
    m_CountText->SetOffset(pose.position);
    m_CountText->SetScale(pose.scale);
    m_CountText->SetAlphaI(static_cast<unsigned char>(pose.colour >> 24));
}

void LocationPresentScreen::OnClaim(Orvane::UI::ActionParameters*)
{
    if (m_IdleSound)
        m_IdleSound->Stop();
    if (m_ClaimButton)
        m_ClaimButton->SetEnabled(false);
    m_Opened = true;
    // Nothing to open: the claim only closes the popup.
    if (m_Rewards.empty()) {
        Close();
        return;
    }
    const int32_t kind = m_Rewards.begin()->first;
    if (kind == RewardFuel)
        StartOpening("Open_Fuel", m_FuelSound);
    else if (kind == RewardGems)
        StartOpening("Open_Gems", m_GemSound);
    else
        StartOpening("Open_Coins", m_CoinSound);
    if (auto* count = static_cast<Orvane::Layout::CTextObject*>(m_CountText)) {
        KettleCore::Utilities::TextHelper::UpdateTextWithInt(count, m_Rewards.begin()->second);
        m_CountText->SetAlphaF(1.0f);
        m_CountText->Refresh();
        m_CountText->SetVisible(true);
    }
}

void LocationPresentScreen::StartOpening(const char* animation, Orvane::Layout::CSoundObject* sound)
{
    if (Orvane::CSpineAnimation* box = m_Box ? m_Box->GetAnimation() : nullptr) {
        box->ClearAnimation();
        box->SetAnimation(animation, false, 0);
        m_OpeningAnimation = animation;
        m_OpeningRunning = true;
    }
    PlayLayoutSound(sound);
}

void LocationPresentScreen::GiveReward()
{
    if (m_Rewards.empty())
        return;
    const int32_t kind = m_Rewards.begin()->first;
    if (kind == RewardCoins)
        GiveCoins();
    else if (kind == RewardGems)
        GiveGems();
    else
        GiveFuel();
    m_Rewards.clear();
}

int32_t LocationPresentScreen::RewardOf(int32_t kind) const
{
    const auto found = m_Rewards.find(kind);
    return found != m_Rewards.end() ? found->second : 0;
}

void LocationPresentScreen::PayTelemetry(const char* modifier, int32_t amount) const
{
    if (HudHelper* hud = DialogManager::FindHudHelper())
        hud->SetCounterAnimation(false);
    if (amount > 0)
        EventHelper::SendExternalEvent("PLAYER", "DAILY", "", modifier, "REWARD", amount);
}

void LocationPresentScreen::GiveCoins()
{
    const int32_t amount = RewardOf(RewardCoins);
    if (GameData* data = GameData::GetInstance())
        data->AddCoins(amount, kPresentSource);
    PayTelemetry("COINS", amount);
}

void LocationPresentScreen::GiveGems()
{
    const int32_t amount = RewardOf(RewardGems);
    if (GameData* data = GameData::GetInstance())
        data->AddGems(amount, kPresentSource);
    PayTelemetry("GEMS", amount);
}

void LocationPresentScreen::GiveFuel()
{
    const int32_t amount = RewardOf(RewardFuel);
    if (GameData* data = GameData::GetInstance())
        data->AddFuel(amount, kPresentSource);
    PayTelemetry("FUEL", amount);
    OpenLocation();
}

void LocationPresentScreen::OpenLocation()
{
    // Only a real location number opens anything.
    if (m_Location < 1 || ManagementState::EnterStartLocation(m_Location))
        return;
    DialogManager* dialogs = DialogManager::GetInstance();
    if (!dialogs)
        return;
    const nlohmann::json arguments = PresentArguments(GetArguments());
    const auto opener = arguments.is_object() ? arguments.find("LocationUnlockUnitID") : arguments.end();
    if (arguments.is_object() && opener != arguments.end() && opener->is_string()) {
        const std::string unit = opener->get<std::string>();
        Orvane::UI::ActionParameters hide(unit.c_str(), "", false, false, false, nullptr, "", 0);
        dialogs->HideUnit(&hide);
    }
    BaseUnit* statistics = dialogs->GetLocationStatistics(m_Location);
    if (!statistics)
        return;
    if (auto* screen = dynamic_cast<LocationStatistics*>(statistics))
        screen->SetLocation(m_Location);
    char target[32];
    std::snprintf(target, sizeof(target), DialogManager::kLocationStatisticsName, m_Location);
    const std::string location = std::to_string(m_Location);
    Orvane::UI::ActionParameters show("Map", target, false, false, false, nullptr, location.c_str(), 0);
    dialogs->ShowUnit(&show);
}
}
