// The avatar picture control.
#include "Src/Profile/sh_PlayerProfileAvatarSelector.h"
#include "Src/Utilities/sh_Decimal.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"

#include <algorithm>
#include <cstring>

namespace Skyhaul
{
namespace
{
// Collects the numbered picture objects as the layout registers them and then shows at most one,
// the one SetAvatar picks. Touches are followed as a press and release pair that runs the
// control's action, with m_Pressed carrying the press from one input call to the next. The
// selection mark is switched apart from the input states, so a picked avatar can be idle or
// focused and stay marked.
constexpr const char* kAvatarSelectorObjectId = "UI_ObjectID";

// The avatar number an object id names; 0 for anything but a plain positive decimal.
int AvatarSelectorNumberOf(const char* id)
{
    if (!id || !*id)
        return 0;
    // The whole id must be digits: "12" gives 12, while "3b" and "-1" give 0, so objects with
    // ordinary names are not taken for pictures.
    for (const char* c = id; *c; ++c)
        if (*c < '0' || *c > '9')
            return 0;
    return ReadLeadingInt32(id);
}
}

PlayerProfileAvatarSelector::PlayerProfileAvatarSelector()
{
    AddState(StateSelected, "Selected");
    // Starts without input; the screen has to enable it.
    SetEnabled(false);
}

PlayerProfileAvatarSelector::~PlayerProfileAvatarSelector() = default;

void PlayerProfileAvatarSelector::Reset()
{
    // Read before the base reset, which may change the current state.
    const bool focused = m_CurrentState == StateFocused;
    SliderObject::Reset();
    m_Inside = false;
    m_Pressed = false;
    SetState(focused ? StateFocused : StateIdle, false);
}

void PlayerProfileAvatarSelector::HandleInput(Orvane::CMappedInput& input)
{
    if (!m_InputIds || !m_Visible || !m_Enabled || IsInputLocked())
        return;
    m_Inside = HitTestInput(input);
    if (m_Inside && input.GetPointer(m_InputIds->Press)) {
        m_Pressed = true;
        SetState(StateActive, true);
        input.ConsumePointer(m_InputIds->Press);
    }
    // Tested after the press block, so a press and release arriving in the same call still count
    // as one tap.
    if (m_Inside && m_Pressed && input.GetPointer(m_InputIds->Release)) {
        m_Pressed = false;
        input.ReportControlActivated(GetName());
        ExecuteAction();
        input.ConsumePointer(m_InputIds->Release);
        SetState(StateFocused, false);
    }
    // Sliding off cancels the press: coming back and releasing inside then does nothing.
    if (!m_Inside)
        m_Pressed = false;
    if (m_CurrentState != StateFocused && !m_Pressed)
        SetState(StateIdle, false);
}

void PlayerProfileAvatarSelector::OnObjectRegistered(Orvane::Layout::IObject* object,
                                                     Orvane::UI::InputIds* inputIds,
                                                     Orvane::UI::Registry* registry)
{
    SliderObject::OnObjectRegistered(object, inputIds, registry);
    const char* id = Orvane::UI::GetStringPropertyValue(object, kAvatarSelectorObjectId);
    const int number = AvatarSelectorNumberOf(id);
    const bool custom = Orvane::UI::TextIs(id, kCustomSpriteId);
    if (number <= 0 && !custom)
        return;
    if (custom)
        m_CustomSprite = object;
    else
        m_Sprites[number] = object;
    // The pictures show only through SetAvatar, never as always-on objects.
    m_AlwaysOnObjects.erase(std::remove(m_AlwaysOnObjects.begin(), m_AlwaysOnObjects.end(), object),
                            m_AlwaysOnObjects.end());
    object->SetVisible(false);
}

PlayerProfileAvatarSelector* PlayerProfileAvatarSelector::Clone() const
{
    // The cast relies on CreateEmpty making this class; a derived class has to override it with
    // its own type.
    auto* clone = static_cast<PlayerProfileAvatarSelector*>(SliderObject::Clone());
    if (clone && m_Action)
        clone->SetAction(new Orvane::UI::Action(*m_Action));
    return clone;
}

void PlayerProfileAvatarSelector::SetAvatar(int id)
{
    m_AvatarId = m_Sprites.count(id) ? id : kNoAvatar;
    // Only numbers above zero are stored as keys, so kNoAvatar, which is 0, matches none and hides
    // every numbered picture.
    for (const auto& [number, sprite] : m_Sprites)
        sprite->SetVisible(number == m_AvatarId);
    if (m_CustomSprite)
        m_CustomSprite->SetVisible(false);
}

void PlayerProfileAvatarSelector::SetSelected(bool selected)
{
    // Shows or hides the state's objects directly, leaving m_CurrentState to the input handling.
    ShowObjects(StateAt(StateSelected).objects, selected);
}
}
