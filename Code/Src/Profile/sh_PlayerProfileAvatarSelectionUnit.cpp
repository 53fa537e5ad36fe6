// The profile screen: the avatar selectors, the name and storing the choice.
#include "Src/Profile/sh_PlayerProfileAvatarSelectionUnit.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Input/sh_ActiveZone.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Plinth/PlinthPlatform.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Profile/sh_PlayerProfileAvatarSelector.h"
#include "Src/UI/Controllers/sh_ScrollBar.h"
#include "Src/UI/Controllers/sh_TextInputBox.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/sh_PlayerNameFont.h"
#include "Src/Utilities/sh_Decimal.h"

#include <cstring>
#include <string>

namespace Skyhaul
{
namespace
{
// Runs the profile screen from its layout to the stored choice. OnLayoutCreated clones one
// template selector into a row of avatars, Refresh shows them and marks the profile's avatar,
// OnSubmit changes the pick on screen, and Deactivate hands pick and name to the profile. The name
// also travels when the keyboard closes. The selector, current-avatar and name-box pointers refer
// to controls of the current layout, so they are reset when a layout is made or released.
constexpr int32_t kAvatarSelectionEventContinues = 3;
constexpr const char* kAvatarSelectionSubscriptions[] = {"FBStatusChanged", "OSK_VISIBILITY_CHANGED"};
// The name is stored with no account identifier: the player typed it.
constexpr int32_t kTypedNameIdentifier = 0;

std::u32string AvatarSelectionToU32(const std::string& utf8)
{
    const std::vector<uint32_t> points = KettleCore::Utilities::TextHelper::Utf8ToCodePoints(utf8);
    return std::u32string(points.begin(), points.end());
}

std::vector<uint32_t> AvatarSelectionToCodePoints(const std::u32string& text)
{
    // The text box works with std::u32string and the profile with a vector of uint32_t. Both hold
    // one code point per element, so just the container changes.
    return std::vector<uint32_t>(text.begin(), text.end());
}
}

PlayerProfileAvatarSelectionUnit::PlayerProfileAvatarSelectionUnit()
    : EventHandler(kHandlerName), m_ActiveZone(std::make_unique<KettleCore::Utilities::ActiveZone>())
{
    // Ascending order matters: OnLayoutCreated gives the front id to the template and the
    // following ids to its clones.
    for (int id = kFirstAvatar; id <= kLastAvatar; ++id)
        m_AvatarIds.push_back(id);
    // Also here, so that a layout built at Init binds the selectors' action.
    AddAction(kSubmitAction, this, &PlayerProfileAvatarSelectionUnit::OnSubmit);
    // Taken once. If no manager exists at this moment, the screen stays without a profile for its
    // whole life.
    m_Profile = ProfileManager::GetInstance();
    // The handle leaves with the screen, so the profile never calls a destroyed screen.
    if (m_Profile)
        m_ProfileListener =
            m_Profile->AddListener(Orvane::FunctionMember<void, PlayerProfileAvatarSelectionUnit>(
                this, &PlayerProfileAvatarSelectionUnit::Refresh));
    RegisterAsEventHandler();
    for (const char* name : kAvatarSelectionSubscriptions)
        SubscribeToEvent(name);
}

PlayerProfileAvatarSelectionUnit::~PlayerProfileAvatarSelectionUnit()
{
    m_ProfileListener.Release();
    UnregisterAsEventHandler();
}

void PlayerProfileAvatarSelectionUnit::Init(const char* name, const char* resourceName,
                                            Orvane::CResourceManager* resources,
                                            Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds)
{
    // Kept for ProcessInput, which looks up the press for the outside-touch test itself.
    m_UnitInputIds = inputIds;
    BaseUnit::Init(name, resourceName, resources, registry, inputIds);
}

bool PlayerProfileAvatarSelectionUnit::ProcessInput(Orvane::CMappedInput& input)
{
    if (!IsActive() || !IsInputEnabled())
        return false;
    for (Orvane::UI::Control* scroller : GetScrollers())
        scroller->HandleInput(input);
    // Selectors are skipped here because the next loop feeds them; otherwise one touch would be
    // handled twice. The current-avatar picture is a selector too but not in m_Selectors, so it
    // gets no input from either loop.
    for (Orvane::UI::Control* control : GetControls())
        if (!dynamic_cast<PlayerProfileAvatarSelector*>(control))
            control->HandleInput(input);
    // A tap can run OnSubmit from inside this loop. That changes the selection but not the map, so
    // the iteration stays valid.
    for (const auto& [id, selector] : m_Selectors)
        selector->HandleInput(input);
    // Looked up after the controls have run, since a selector consumes the press it takes.
    const Orvane::CMappedInput::Pointer* press =
        m_UnitInputIds ? input.GetPointer(m_UnitInputIds->Press) : nullptr;
    // With no active zone in the layout there is no outside, so a touch never closes the screen.
    if (m_ActiveZone->GetLayoutZones().empty() || !press)
        return false;
    if (m_ActiveZone->IsPointOver(Vector2{press->x, press->y}))
        return true;
    Close();
    return false;
}

void PlayerProfileAvatarSelectionUnit::Activate(bool fade)
{
    AddAction(kSubmitAction, this, &PlayerProfileAvatarSelectionUnit::OnSubmit);
    BaseUnit::Activate(fade);
    SetOverlay(true);
    SetFadeInAnimation(nullptr);
    SetFadeOutAnimation(nullptr);
    if (GetLayout())
        GetLayout()->GetRoot()->Refresh();
    // Refresh does nothing unless the unit is active or activating, so it comes after the base
    // call.
    Refresh();
}

void PlayerProfileAvatarSelectionUnit::Deactivate(bool fade)
{
    BaseUnit::Deactivate(fade);
    StoreChoice();
    if (Plinth::Platform::IsKeyboardVisible())
        Plinth::Platform::HideKeyboard();
}

void PlayerProfileAvatarSelectionUnit::OnLayoutCreated()
{
    // Everything from the previous layout is dropped before the early return, so no pointer to an
    // old control stays behind when there is no new layout.
    m_Selectors.clear();
    m_Selected = nullptr;
    m_CurrentAvatar = nullptr;
    m_NameInput = nullptr;
    m_ActiveZone->Clear();
    Orvane::Layout::CLayout2D* layout = GetLayout();
    if (!layout)
        return;
    const size_t prefixLength = std::strlen(kTemplatePrefix);
    PlayerProfileAvatarSelector* first = nullptr;
    for (const auto& [name, control] : GetControlMap()) {
        // The first control whose name starts with the prefix and that really is a selector
        // becomes the template, "AvatarSelector1" for example. If the cast fails, first stays null
        // and the next matching name gets its chance.
        if (!first && name.compare(0, prefixLength, kTemplatePrefix) == 0)
            first = dynamic_cast<PlayerProfileAvatarSelector*>(control);
        else if (name == kCurrentAvatarControl)
            m_CurrentAvatar = dynamic_cast<PlayerProfileAvatarSelector*>(control);
        else if (name == kNameInputControl)
            m_NameInput = dynamic_cast<TextInputBox*>(control);
    }
    if (first && first->GetHostObject()) {
        const int at = layout->GetObjectIndex(first->GetHostObject());
        m_Selectors[m_AvatarIds.front()] = first;
        PlayerProfileAvatarSelector* previous = first;
        for (size_t n = 1; n < m_AvatarIds.size(); ++n) {
            PlayerProfileAvatarSelector* clone = previous->Clone();
            if (!clone || !clone->GetHostObject()) {
                // A failed clone ends the row instead of leaving a gap: if avatar 5 fails, the
                // selectors for 1 to 4 remain. Deleting a null clone is harmless.
                delete clone;
                Plinth::Log("%s: avatar %d could not be cloned\n", GetId(), m_AvatarIds[n]);
                break;
            }
            m_Selectors[m_AvatarIds[n]] = clone;
            previous = clone;
        }
        // Walks from the highest id down because each host goes in at the same place, right after
        // the template. With the template at index 4, avatar 9 goes in at 5, then 8 at 5 pushes 9
        // to 6, and at the end 2 to 9 sit at 5 to 12 in order.
        for (auto entry = m_Selectors.rbegin(); entry != m_Selectors.rend(); ++entry) {
            const std::string id = std::to_string(entry->first);
            Orvane::Layout::IObject* host = entry->second->GetHostObject();
            host->SetName(id.c_str());
            // The template is already in the layout and among the controls, so it is renamed but
            // not added again.
            if (entry->second == first)
                continue;
            layout->InsertObject(host, at + 1, false);
            AddControl((std::string(kTemplatePrefix) + id).c_str(), entry->second);
        }
    } else {
        Plinth::Log("%s: no %s control in the layout, no avatars to pick\n", GetId(), kTemplatePrefix);
    }
    // This screen sets the limit once per layout, so a limit the profile reads later reaches the
    // box with the next layout. The profile cuts the name to its own limit in either case.
    if (m_NameInput)
        m_NameInput->SetMaxLength(m_Profile ? m_Profile->GetMaxNameLength() : kNoProfileMaxNameLength);
    for (const auto& [id, selector] : m_Selectors) {
        selector->SetVisible(true);
        selector->Reset();
        selector->SetAvatar(id);
        // Each selector's action carries its avatar id as text, "3" for avatar 3, which OnSubmit
        // reads back. This relies on Clone giving every clone its own action; with a shared one,
        // the last id written would win for all.
        if (Orvane::UI::Action* action = selector->GetAction())
            action->GetParameters()->SetArguments(std::to_string(id).c_str());
    }
    // Looks at the root's direct children; a zone object nested deeper is not found.
    Orvane::Layout::CContainerObject* root = layout->GetRoot();
    for (size_t n = 0; n < root->GetChildCount(); ++n)
        if (Orvane::UI::TextIs(Orvane::UI::GetStringPropertyValue(root->GetObject(n), "UI_ObjectID"),
                               kActiveZoneObject))
            m_ActiveZone->AddObject(root->GetObject(n));
}

void PlayerProfileAvatarSelectionUnit::ReleaseResources(bool flush, bool destroyLayout)
{
    // The base call goes first because GetLayout then tells whether the layout was really
    // released.
    BaseUnit::ReleaseResources(flush, destroyLayout);
    // A kept layout keeps its controls, and only a new layout makes the selectors again.
    if (GetLayout())
        return;
    m_Selectors.clear();
    m_CurrentAvatar = nullptr;
    m_NameInput = nullptr;
    m_Selected = nullptr;
    m_ActiveZone->Clear();
}

int32_t PlayerProfileAvatarSelectionUnit::HandleEvent(const Orvane::CEvent& event)
{
    // Types below the first game id belong to the engine and are not Event objects, so the cast
    // below is valid only after this test.
    if (event.GetType() < static_cast<uint32_t>(EventHelper::kFirstGameId))
        return kAvatarSelectionEventContinues;
    const auto& game = static_cast<const Event&>(event);
    if (std::strcmp(game.GetName(), "FBStatusChanged") == 0) {
        Refresh();
    } else if (std::strcmp(game.GetName(), "OSK_VISIBILITY_CHANGED") == 0) {
        // Storing comes before showing, so the box ends up with the name as the profile kept it:
        // cut to the limit, or the old name again when the player left the box empty, since an
        // empty name is not taken.
        if (!game.GetArg<bool>("isVisible") && IsActive()) {
            StoreName();
            ShowName();
        }
    }
    return kAvatarSelectionEventContinues;
}

void PlayerProfileAvatarSelectionUnit::OnSubmit(Orvane::UI::ActionParameters* parameters)
{
    if (!parameters || !parameters->GetArguments())
        return;
    const char* arguments = parameters->GetArguments();
    // Any nonzero number counts as an avatar id, so "3" selects avatar 3; the keyboard test is
    // reached only when the number is zero.
    if (const int id = ReadLeadingInt32(arguments)) {
        SelectAvatar(id);
    } else if (std::strcmp(arguments, kEditNameArgument) == 0 && m_NameInput) {
        if (Plinth::Platform::IsKeyboardVisible())
            Plinth::Platform::HideKeyboard();
        else
            m_NameInput->OpenKeyboard();
    }
}

PlayerProfileAvatarSelector* PlayerProfileAvatarSelectionUnit::GetSelector(int id) const
{
    const auto found = m_Selectors.find(id);
    return found != m_Selectors.end() ? found->second : nullptr;
}

void PlayerProfileAvatarSelectionUnit::Refresh()
{
    // Profile changes that arrive while the screen is closed are ignored here; Activate refreshes
    // and catches up.
    if (!Nimbrel_Helper::GetInstance() || !(IsActive() || IsActivating()))
        return;
    auto* scroller = dynamic_cast<ScrollBar*>(GetScroller());
    if (scroller)
        scroller->ClearItems();
    for (const auto& [id, selector] : m_Selectors) {
        selector->SetVisible(false);
        selector->SetEnabled(false);
    }
    for (const auto& [id, selector] : m_Selectors) {
        if (scroller)
            scroller->AddItem(selector);
        selector->SetVisible(true);
        selector->SetEnabled(true);
        selector->SetAvatar(id);
    }
    if (scroller)
        scroller->OnLayoutAttached();
    ShowName();
    if (m_Profile) {
        // The profile's avatar takes the selection back, so a pick not yet stored gives way when a
        // refresh comes while the screen is open.
        SelectAvatar(m_Profile->GetAvatar());
        // The current avatar is a display, not a button.
        if (m_CurrentAvatar)
            m_CurrentAvatar->SetEnabled(false);
    }
}

void PlayerProfileAvatarSelectionUnit::SelectAvatar(int id)
{
    if (m_Selected)
        m_Selected->SetSelected(false);
    if (PlayerProfileAvatarSelector* selector = GetSelector(id)) {
        m_Selected = selector;
        m_Selected->SetSelected(true);
    }
    if (m_CurrentAvatar)
        m_CurrentAvatar->SetAvatar(id);
}

void PlayerProfileAvatarSelectionUnit::ShowName()
{
    // With no name in the profile yet, the box keeps what it shows.
    if (!m_NameInput || !m_Profile || m_Profile->GetName().empty())
        return;
    const std::string name = KettleCore::Utilities::TextHelper::CodePointsToUtf8(m_Profile->GetName());
    m_NameInput->SetText(AvatarSelectionToU32(name));
    m_NameInput->ShowNameText(MakePlayerNameText(name));
}

void PlayerProfileAvatarSelectionUnit::StoreName()
{
    if (m_Profile && m_NameInput)
        m_Profile->ChangeName(AvatarSelectionToCodePoints(m_NameInput->GetText()), kTypedNameIdentifier);
}

void PlayerProfileAvatarSelectionUnit::StoreChoice()
{
    if (!m_Profile)
        return;
    if (m_Selected && m_Selected->GetAvatarId() != m_Profile->GetAvatar()) {
        // An unchanged avatar is not sent. The profile takes the new id before its listeners are
        // told, so a listener that reads GetAvatar sees the new value.
        m_Profile->SendAvatar(m_Selected->GetAvatarId());
        m_Profile->SetAvatar(m_Selected->GetAvatarId());
        m_Profile->NotifyListeners();
    }
    StoreName();
}

void PlayerProfileAvatarSelectionUnit::Close()
{
    if (DialogManager* dialogs = DialogManager::GetInstance()) {
        // Asks for this unit to be hidden by its id. Nothing is stored here; that is left to
        // Deactivate.
        Orvane::UI::ActionParameters hide(GetId(), "", false, false, false, nullptr, "", 0);
        dialogs->HideUnit(&hide);
    }
}
}
