// The coming-soon location button: its name, its visibility and its sound group.
#include "Src/Map/sh_LocationComingSoon.h"

#include "Core/Utilities/Text/sh_PhraseText.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameData.h"

#include <cstdio>

namespace Skyhaul
{
namespace
{
// Reset shows the button for this GetLocationState value and hides it for the others.
constexpr int32_t kComingSoonLocationState = 1;
}

void LocationComingSoon::ApplySoundGroup(Orvane::Layout::IObject* object)
{
    // The type check has to come before the cast below; null is accepted and ignored.
    if (!object || object->GetTypeID() != Orvane::Layout::IObject::TypeSound)
        return;
    if (Orvane::UI::TextIs(GetObjectStringProperty(object, "SoundGroup", nullptr), kOtherSoundGroup))
        static_cast<Orvane::Layout::CSoundObject*>(object)->SetSoundGroupId(kOtherSoundGroupId);
}

void LocationComingSoon::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                            Orvane::UI::Registry* registry)
{
    Button::OnObjectRegistered(object, inputIds, registry);
    // The type check makes the cast valid. With several text objects in a layout, the one
    // registered last holds the name.
    if (object->GetTypeID() == Orvane::Layout::IObject::TypeText)
        m_NameText = static_cast<Orvane::Layout::CTextObject*>(object);
    ApplySoundGroup(object);
}

void LocationComingSoon::SetLocation(int location)
{
    // Stored before the name text is looked at, so Reset can also judge a button whose layout has
    // no text object.
    m_Location = location;
    if (!m_NameText)
        return;
    char phrase[32];
    // Two digits at least: location 7 gives "LOCATION_07". Nine characters, up to eleven for an
    // int and the terminator stay well below 32.
    std::snprintf(phrase, sizeof(phrase), kNamePhrase, location);
    // A negative number would wrap to a huge unsigned value, so it asks for dictionary 0 instead.
    const unsigned dictionary = location > 0 ? static_cast<unsigned>(location) : 0u;
    if (KettleCore::Utilities::PhraseText* name =
            KettleCore::Utilities::TextHelper::CreatePhraseText(phrase, dictionary))
        m_NameText->SetTextSource(name);
    else
        m_NameText->SetTextSource(new Orvane::Layout::CPlainText(phrase));
}

void LocationComingSoon::Reset()
{
    // Hiding comes before the checks, so objects left visible by an earlier state do not survive a
    // change of location or of its state.
    for (int state : {StateIdle, StateFocused, StateDisabled, StateHover, StateActive})
        if (Orvane::UI::ControlState* objects = FindState(state))
            for (Orvane::Layout::IObject* object : objects->objects)
                object->SetVisible(false);
    for (Orvane::Layout::IObject* object : m_AlwaysOnObjects)
        object->SetVisible(false);
    if (m_Location < 0)
        return;
    GameData* data = GameData::GetInstance();
    // Missing game data counts as not coming soon.
    if (!data || data->GetLocationState(m_Location) != kComingSoonLocationState) {
        SetVisible(false);
        return;
    }
    for (Orvane::Layout::IObject* object : m_AlwaysOnObjects)
        object->SetVisible(true);
    // A press begun before the reset must not carry over into the fresh idle state.
    m_Pressed = false;
    SetVisible(true);
    SetState(StateIdle, false);
}

void LocationComingSoon::HandleInput(Orvane::CMappedInput& input)
{
    if (IsVisible())
        Button::HandleInput(input);
}
}
