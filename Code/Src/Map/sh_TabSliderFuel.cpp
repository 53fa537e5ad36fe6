// The shop's fuel tab: its fuel, bar, countdown and fuel buttons.
#include "Src/Map/sh_TabSliderFuel.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Src/Map/sh_FuelButton.h"
#include "Src/Map/sh_FuelGenerationManager.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameData.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::IObject;

constexpr const char* kFuelTabObjectId = "UI_ObjectID";
constexpr const char* kFuelTabGroup = "AdditionalStringProperty";
constexpr const char* kFuelTabPackage = "AdditionalIntProperty";
constexpr const char* kFuelTabButtonPrefix = "FuelButton";
// Must stay equal to the length of kFuelTabButtonPrefix, because the name test compares this many
// characters: "FuelButton2" matches on its first 10, "Fuel2" does not.
constexpr size_t kFuelTabButtonPrefixLength = 10;
constexpr const char* kFuelTabAutoplayDelay = "AutoplayDelay";
constexpr int kFuelTabAppearTrack = 0;

void FuelTabLog(const IObject* host, const std::string& problem)
{
    const char* unit = BaseUnit::GetBindingUnitId();
    Plinth::Log("TabSliderFuel %s in unit %s: %s\n",
                host && host->GetFullPath() ? host->GetFullPath() : "(no host)", unit ? unit : "(none)",
                problem.c_str());
}

// Null when the helper does not accept the object as a text. The static downcast relies on that
// answer, so it must not be done without it.
Orvane::Layout::CTextObject* FuelTabText(IObject* object)
{
    IObject* prepared = TextHelper::CastTextObjectAndPrepare(object);
    return prepared ? static_cast<Orvane::Layout::CTextObject*>(prepared) : nullptr;
}

// The object must not be null. Its type id is tested before the downcast, so an object of another
// type gives null instead of a wrongly typed pointer.
Orvane::Layout::CSpineAnimObject* FuelTabSpine(IObject* object)
{
    return object->GetTypeID() == IObject::TypeSpineAnim
               ? static_cast<Orvane::Layout::CSpineAnimObject*>(object)
               : nullptr;
}
}

TabSliderFuel::TabSliderFuel() = default;
TabSliderFuel::~TabSliderFuel() = default;

// The group tag and the id are read independently, so one object can be shown and hidden with a
// group and also be a bound text or Spine object. An object joins one group at most.
void TabSliderFuel::OnObjectRegistered(IObject* object, Orvane::UI::InputIds* inputIds,
                                       Orvane::UI::Registry* registry)
{
    SliderObject::OnObjectRegistered(object, inputIds, registry);
    const char* group = GetObjectStringProperty(object, kFuelTabGroup, nullptr);
    if (Orvane::UI::TextIs(group, "StorageFull"))
        m_StorageFullObjects.push_back(object);
    else if (Orvane::UI::TextIs(group, "GeneratingFuel"))
        m_GeneratingFuelObjects.push_back(object);
    else if (Orvane::UI::TextIs(group, "UnlimitedFuel"))
        m_UnlimitedFuelObjects.push_back(object);

    const char* id = GetObjectStringProperty(object, kFuelTabObjectId, nullptr);
    if (!id)
        return;
    // Pairs an id with the address of the member it fills, so binding another text takes one more
    // row. A later object with the same id replaces the earlier one, even by null when its type is
    // wrong.
    const std::pair<const char*, Orvane::Layout::CTextObject**> texts[] = {
        {"CurrentFuel", &m_CurrentFuelText},
        {"UnitTime", &m_UnitTimeText},
        {"UnlimitedFuelTitle", &m_UnlimitedFuelTitleText},
        {"UnlimitedFuelBody", &m_UnlimitedFuelBodyText},
        {"UnlimitedFuelTImeRemaining", &m_UnlimitedFuelTimeText},
    };
    for (const auto& [name, member] : texts) {
        if (!Orvane::UI::TextIs(id, name))
            continue;
        *member = FuelTabText(object);
        if (!*member)
            FuelTabLog(m_HostObject, std::string("\"") + name + "\" is no text object; left out");
        return;
    }
    const std::pair<const char*, Orvane::Layout::CSpineAnimObject**> spines[] = {
        {"FuelBar", &m_FuelBar},
        {"AppearAnimation", &m_AppearAnimation},
    };
    for (const auto& [name, member] : spines) {
        if (!Orvane::UI::TextIs(id, name))
            continue;
        *member = FuelTabSpine(object);
        if (!*member)
            FuelTabLog(m_HostObject, std::string("\"") + name + "\" is no Spine object; left out");
        return;
    }
}

void TabSliderFuel::OnLayoutAttached()
{
    SliderObject::OnLayoutAttached();
    Orvane::Layout::CLayout2D* layout = OwnLayout();
    for (const auto& [name, child] : GetChildren()) {
        if (name.compare(0, kFuelTabButtonPrefixLength, kFuelTabButtonPrefix) != 0)
            continue;
        auto* button = dynamic_cast<FuelButton*>(child.get());
        if (!button) {
            FuelTabLog(m_HostObject, "the child " + name + " is no fuel button; the tab leaves it out");
            continue;
        }
        button->SetPackageId(GetObjectIntProperty(button->GetHostObject(), kFuelTabPackage, -1));
        button->SetEnabled(false);
        // The list only borrows the button; the child map keeps owning it. The order of this list
        // matters later, since Update treats its last entry as the one drawn on top.
        m_FuelButtons.push_back(button);
        // A negative index means the host does not stand directly in this layout. Such a button
        // still works, but Update makes the same test and does not raise it when pressed.
        if (layout && layout->GetObjectIndex(button->GetHostObject()) < 0)
            FuelTabLog(m_HostObject,
                       "the fuel button " + name +
                           " is not at the top of the tab's layout; it keeps its drawing place");
    }

    std::string missing;
    // Looks at the members registration filled, so a text of the wrong type counts as lacking too.
    // With the first two absent the log reads "the layout lacks CurrentFuel, UnitTime".
    const std::pair<const char*, bool> required[] = {
        {"CurrentFuel", m_CurrentFuelText != nullptr},
        {"UnitTime", m_UnitTimeText != nullptr},
        {"UnlimitedFuelTImeRemaining", m_UnlimitedFuelTimeText != nullptr},
    };
    for (const auto& [name, present] : required)
        if (!present)
            missing += (missing.empty() ? "" : ", ") + std::string(name);
    if (!missing.empty())
        FuelTabLog(m_HostObject, "the layout lacks " + missing);
}

Orvane::Layout::CLayout2D* TabSliderFuel::OwnLayout() const
{
    return m_HostObject && m_HostObject->GetTypeID() == IObject::TypeScene
               ? static_cast<Orvane::Layout::CSceneObject*>(m_HostObject)->GetLayout()
               : nullptr;
}

void TabSliderFuel::Reset()
{
    Refresh();
}

void TabSliderFuel::Refresh()
{
    // The call must name the base class: this class's own Reset calls Refresh, so an unqualified
    // Reset here would recurse without end.
    SliderObject::Reset();
    const GameData* data = GameData::GetInstance();
    const int32_t fuel = data ? data->GetFuel() : 0;
    const uint32_t cap = FuelGenerationManager::GetMaxFuelCap();
    if (m_CurrentFuelText)
        TextHelper::UpdateTextWithInt(m_CurrentFuelText, fuel);

    // Fuel 3 with cap 5 gives 0.6; fuel 7 gives 1.4, clamped to 1. With cap 0, positive fuel gives
    // infinity, which also clamps to 1, while 0 / 0 gives NaN, which has to be tested before the
    // clamp.
    float ratio = static_cast<float>(fuel) / static_cast<float>(cap);
    // Without a cap (no configuration yet) the storage counts as full, and so does the bar.
    ratio = std::isnan(ratio) ? 1.0f : std::clamp(ratio, 0.0f, 1.0f);
    Orvane::CSpineAnimation* bar = m_FuelBar ? m_FuelBar->GetAnimation() : nullptr;
    if (const char* fill = bar ? bar->GetAnimationName(0) : nullptr)
        bar->ApplyAnimationAtProgress(fill, ratio);
    m_LastShownFuel = fuel;

    const bool unlimited = data && data->IsUnlimitedFuelActive();
    const bool full = static_cast<uint32_t>(fuel) >= cap;
    // The three conditions exclude each other, so one group shows at a time. Unlimited fuel wins
    // over a full storage: at 5 of 5 with unlimited fuel running, only the unlimited group is
    // visible.
    ShowObjects(m_StorageFullObjects, !unlimited && full);
    ShowObjects(m_GeneratingFuelObjects, !unlimited && !full);
    ShowObjects(m_UnlimitedFuelObjects, unlimited);
}

void TabSliderFuel::RefreshTimer()
{
    GameData* data = GameData::GetInstance();
    if (data && data->IsUnlimitedFuelActive()) {
        if (m_UnlimitedFuelTimeText)
            TextHelper::UpdateTextWithString(m_UnlimitedFuelTimeText, data->FormatUnlimitedFuelRemaining());
        return;
    }
    if (m_UnitTimeText)
        TextHelper::UpdateTextWithString(m_UnitTimeText,
                                         FuelGenerationManager::GetPlayerCountdownText().c_str());
}

void TabSliderFuel::RefreshAll()
{
    Refresh();
    RefreshTimer();
}

void TabSliderFuel::PlayAppearAnimation()
{
    Orvane::CSpineAnimation* animation = m_AppearAnimation ? m_AppearAnimation->GetAnimation() : nullptr;
    if (!animation)
        return;
    // Clearing first makes a repeated call start the animation over instead of queueing it behind
    // what is still on the track.
    animation->ClearAnimation();
    animation->AddAnimation(m_AppearAnimation->GetAnimationName(), false, kFuelTabAppearTrack,
                            GetObjectFloatProperty(m_AppearAnimation, kFuelTabAutoplayDelay, 0.0f));
}

void TabSliderFuel::SetButtonsEnabled(bool enabled)
{
    for (FuelButton* button : m_FuelButtons)
        button->SetEnabled(enabled);
}

bool TabSliderFuel::AnyButtonPressed() const
{
    return std::any_of(m_FuelButtons.begin(), m_FuelButtons.end(), [](const FuelButton* button) {
        return button->IsPressed() || button->GetHoldTimeLeft() > 0.0f;
    });
}

void TabSliderFuel::Update(float dt)
{
    m_RefreshTimer += dt;
    if (m_RefreshTimer >= kRefreshInterval) {
        RefreshTimer();
        // A full refresh resets the children, which would drop the press under the player's finger.
        if (!AnyButtonPressed()) {
            const GameData* data = GameData::GetInstance();
            const int32_t fuel = data ? data->GetFuel() : 0;
            // m_LastShownFuel changes only in Refresh, so fuel gained while a button was pressed
            // still counts as changed at a later tick. It starts at -1, which makes a first fuel
            // of 0 differ too.
            if (fuel != m_LastShownFuel || (data && data->IsUnlimitedFuelActive()) ||
                (m_CurrentFuelText && m_CurrentFuelText->IsVisible()))
                Refresh();
        }
        // Restarts from zero and drops the surplus, so a frame of 3.4 seconds causes one refresh,
        // not three. The texts are read afresh, so nothing has to be caught up.
        m_RefreshTimer = 0.0f;
    }

    // The pressed button is drawn last, so that its bounce passes over its neighbours.
    Orvane::Layout::CLayout2D* layout = OwnLayout();
    for (size_t i = 0; layout && i < m_FuelButtons.size(); ++i) {
        FuelButton* button = m_FuelButtons[i];
        // Fetched again on each pass, because a swap below changes which button is last.
        IObject* lastHost = m_FuelButtons.back()->GetHostObject();
        if (!button->IsPressed() || button->GetHoldTimeLeft() > 0.0f || button->GetHostObject() == lastHost)
            continue;
        if (layout->GetObjectIndex(button->GetHostObject()) < 0 || layout->GetObjectIndex(lastHost) < 0)
            continue;
        // Layout and list must swap together. With A, B, C and A pressed, both become C, B, A, and
        // on the next frame A is already last. Without the list swap the layout would swap back a
        // frame later.
        layout->SwapObjects(button->GetHostObject(), lastHost);
        std::swap(m_FuelButtons[i], m_FuelButtons.back());
    }

    for (const auto& entry : GetChildren())
        entry.second->Update(dt);
}
}
