// The counter badge's objects and their looks.
#include "Src/UI/Controllers/sh_Badge.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace Skyhaul
{
// Registration stores pointers to the layout's objects, and Refresh turns the count and the number
// flag into which of them are visible. SetCount only raises the dirty flag, which Update clears
// after a refresh; Reset, Show and SetShowNumber act at once and leave the flag alone. The flag
// starts raised, so the first update of an enabled badge draws even if no count was ever set.
Badge::Badge() = default;
Badge::~Badge() = default;

void Badge::Reset()
{
    Control::Reset();
    Refresh();
}

void Badge::Update(float)
{
    if (!m_Dirty || !m_Enabled)
        return;
    Refresh();
    m_Dirty = false;
}

void Badge::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds*, Orvane::UI::Registry*)
{
    const char* id = Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID");
    if (id && std::strcmp(id, "TextValue") == 0) {
        m_TextValueObject = object;
        // The cast is made only after the type check. An object of another type leaves this
        // pointer null, so IsComplete fails while HideParts can still reach the object.
        m_TextValue = object->GetTypeID() == Orvane::Layout::IObject::TypeText
                          ? static_cast<Orvane::Layout::CTextObject*>(object)
                          : nullptr;
    } else if (id && std::strcmp(id, "CircleSmall") == 0) {
        m_CircleSmall = object;
    } else if (id && std::strcmp(id, "CircleBig") == 0) {
        m_CircleBig = object;
    }
    // The control base keeps an object without state, part or event always on already.
    if (std::find(m_AlwaysOnObjects.begin(), m_AlwaysOnObjects.end(), object) == m_AlwaysOnObjects.end())
        AddAlwaysOnObject(object);
    else
        object->SetVisible(false);
}

void Badge::OnLayoutAttached()
{
    std::string missing;
    const std::pair<const char*, const void*> parts[] = {
        {"a text object \"TextValue\"", m_TextValue},
        {"\"CircleSmall\"", m_CircleSmall},
        {"\"CircleBig\"", m_CircleBig},
    };
    // Names are joined with a comma only from the second one on, so two absent circles give
    // "CircleSmall", "CircleBig".
    for (const auto& [name, part] : parts)
        if (!part)
            missing += (missing.empty() ? "" : ", ") + std::string(name);
    if (missing.empty())
        return;
    const char* unit = BaseUnit::GetBindingUnitId();
    Plinth::Log("Badge %s in unit %s: the layout lacks %s; the badge shows nothing\n",
                m_HostObject && m_HostObject->GetFullPath() ? m_HostObject->GetFullPath() : "(no host)",
                unit ? unit : "(none)", missing.c_str());
}

void Badge::SetCount(int count)
{
    if (count != m_Count)
        m_Dirty = true;
    m_Count = count;
}

void Badge::Show(bool show)
{
    if (show)
        Refresh();
    else
        HideParts();
}

void Badge::SetShowNumber(bool showNumber)
{
    m_ShowNumber = showNumber;
    Refresh();
}

void Badge::HideParts()
{
    for (Orvane::Layout::IObject* part : {m_TextValueObject, m_CircleSmall, m_CircleBig})
        if (part)
            part->SetVisible(false);
}

void Badge::Refresh()
{
    if (!IsComplete()) {
        HideParts();
        return;
    }
    // A count of 7 gives one character and falls through to the small circle. 12 gives two and
    // takes the big one. -3 also has two characters, so it returns below with both circles hidden.
    if (m_Count != 0 && m_ShowNumber) {
        const std::string number = std::to_string(m_Count);
        m_TextValue->SetVisible(true);
        KettleCore::Utilities::TextHelper::UpdateTextWithString(m_TextValue, number.c_str());
        // Two characters do not fit the small circle; a negative count has no circle at all.
        if (number.size() > 1) {
            m_CircleSmall->SetVisible(false);
            m_CircleBig->SetVisible(m_Count >= 1);
            return;
        }
    } else {
        m_TextValue->SetVisible(false);
    }
    // Reached with a one-character number or with no number. A count of 0 fails the first test, so
    // a circle appears only when numbers are off.
    m_CircleSmall->SetVisible(m_Count >= 1 || !m_ShowNumber);
    m_CircleBig->SetVisible(false);
}
}
