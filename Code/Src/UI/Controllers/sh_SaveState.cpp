// The save-summary control.
#include "Src/UI/Controllers/sh_SaveState.h"

#include "Framework/Layout/ovTextObject.h"
#include "Plinth/Log.h"
#include "Src/UI/Units/sh_ObjectProperties.h"

#include <cstring>

namespace Skyhaul
{
// Gathers a layout's text objects into a map as they register, which GetText then searches by the
// same ids.
void SaveState::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds*,
                                   Orvane::UI::Registry*)
{
    const char* id = GetObjectStringProperty(object, "UI_ObjectID", nullptr);
    const char* marker = GetObjectStringProperty(object, "AdditionalStringProperty", nullptr);
    if (!id || !marker || std::strcmp(marker, "Text") != 0)
        return;
    // Past the check above the object claims to be a text; the cast decides, and a mismatch costs
    // one summary field and a log line.
    auto* text = dynamic_cast<Orvane::Layout::CTextObject*>(object);
    if (!text) {
        Plinth::Log("SaveState: %s is marked as a text but is no text object, it is not filled\n", id);
        return;
    }
    m_Texts[id] = text;
}

Orvane::Layout::CTextObject* SaveState::GetText(const std::string& key) const
{
    // A lookup with find adds no entry, so asking for an unknown key leaves the map as it was.
    const auto found = m_Texts.find(key);
    return found == m_Texts.end() ? nullptr : found->second;
}
}
