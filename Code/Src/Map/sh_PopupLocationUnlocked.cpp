// The free-unlock popup of one location, and the pieces both free-unlock popups use.
#include "Src/Map/sh_PopupLocationUnlocked.h"
#include "Src/Utilities/sh_Decimal.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Nimbrel/Context/Event.h"
#include "Plinth/Log.h"
#include "Src/Analytics/sh_Analytics.h"
#include "Src/Flight/sh_LocationResourceName.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Quests/sh_NimbrelEventManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameData.h"
#include "Src/sh_Manager.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <limits>

namespace Skyhaul
{
namespace
{
// Any other state counts as no longer locked, because IsStillLocked tests for equality with this
// value.
constexpr int32_t kLockedLocationState = 0;

// A whole decimal text that fits; anything else is no location.
int32_t FreeUnlockDecimal(const std::string& text)
{
    int32_t value = 0;
    return ReadWholeDecimal(text, value) ? value : 0;
}

// Integers and fractions both go through double, so a fraction is cut toward zero: 7.9 gives 7. A
// result of 0, as from 0.4, means no location to the caller.
int32_t FreeUnlockNumber(const nlohmann::json& key)
{
    const double number = key.get<double>();
    // The bounds lie one outside the int32_t range because the cast drops the fraction:
    // 2147483647.5 still yields 2147483647, while 2147483648 is turned away. Casting a value
    // beyond them would be undefined behaviour.
    if (number <= double(std::numeric_limits<int32_t>::min()) - 1.0 ||
        number >= double(std::numeric_limits<int32_t>::max()) + 1.0)
        return 0;
    return static_cast<int32_t>(number);
}
}

PopupLocationUnlocked::PopupLocationUnlocked() = default;

PopupLocationUnlocked::~PopupLocationUnlocked() = default;

std::string PopupLocationUnlocked::GetEventType(const Nimbrel::Context::Event& event)
{
    const nlohmann::json& entry = event.GetJson();
    const auto type = entry.is_object() ? entry.find("typeName") : entry.end();
    // The text check comes before the read because the JSON library throws when a value of another
    // type is read as a string.
    return entry.is_object() && type != entry.end() && type->is_string() ? type->get<std::string>()
                                                                         : std::string();
}

int32_t PopupLocationUnlocked::GetEventLocation(const Nimbrel::Context::Event& event)
{
    // A matching type also proves that the entry is a JSON object, so the lookups below need no
    // check of their own.
    if (GetEventType(event) != kUnlockEventType)
        return 0;
    const nlohmann::json& entry = event.GetJson();
    const auto data = entry.find("data");
    // When "data" is unusable, the end iterator is only a filler. The test below looks at "data"
    // first, so the filler is never compared with an iterator of another container, which the JSON
    // library answers with an exception.
    const auto key = data != entry.end() && data->is_object() ? data->find("key") : entry.end();
    if (data == entry.end() || !data->is_object() || key == data->end()) {
        Plinth::Log("PopupLocationUnlocked: event %s has no location key\n", event.GetEid().c_str());
        return 0;
    }
    int32_t location = 0;
    if (key->is_number())
        location = FreeUnlockNumber(*key);
    else if (key->is_string())
        location = FreeUnlockDecimal(key->get<std::string>());
    if (location == 0)
        Plinth::Log("PopupLocationUnlocked: event %s names no location: %s\n", event.GetEid().c_str(),
                    key->dump().c_str());
    return location;
}

void PopupLocationUnlocked::ReportFreeUnlock(int32_t location)
{
    Analytics::LogEventStringString("location_unlock", "location", LocationKey(location).c_str(), "offer",
                                    "free");
}

bool PopupLocationUnlocked::IsStillLocked(int32_t location)
{
    // Without player data the answer is false, so closing the popup then restarts nothing.
    GameData* data = GameData::GetInstance();
    return data && data->GetLocationState(location) == kLockedLocationState;
}

NimbrelEventManager* PopupLocationUnlocked::FindEventManager()
{
    return Manager::Find<NimbrelEventManager>();
}

void PopupLocationUnlocked::RestartSession()
{
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->RestartSession();
}

bool PopupLocationUnlocked::SetLocationEvent(int location, Nimbrel::Context::Event* event)
{
    // There is one slot. A refused event is neither kept nor reported here, so the caller still
    // has to deal with it.
    if (m_PendingEvent)
        return false;
    m_Location = location;
    m_PendingEvent = event;
    ReportFreeUnlock(location);
    return true;
}

void PopupLocationUnlocked::Activate(bool fade)
{
    BaseUnit::Activate(fade);
    using KettleCore::Utilities::TextHelper;
    char phrase[32];
    // Location 7 gives "LOCATION_07" and 123 gives "LOCATION_123". The longest int makes 20
    // characters, which fits the buffer.
    std::snprintf(phrase, sizeof(phrase), kNamePhrase, m_Location);
    // The initial -1 is passed as 0, since converting it to unsigned would give a huge number.
    CString name = TextHelper::GetPhraseText(phrase, m_Location > 0 ? static_cast<unsigned>(m_Location) : 0u);
    const std::string fallback = TextHelper::FormatString(kFallbackName, m_Location);
    if (Orvane::Layout::CLayout2D* layout = GetLayout())
        for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
            Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
            // The loop does not stop at the first match, so each object with this id gets the
            // name.
            if (!Orvane::UI::TextIs(GetObjectStringProperty(object, "UI_ObjectID", nullptr), "Text"))
                continue;
            if (Orvane::Layout::IObject* text = TextHelper::CastTextObjectAndPrepare(object))
                TextHelper::UpdateTextWithString(static_cast<Orvane::Layout::CTextObject*>(text),
                                                 name.IsEmpty() ? fallback.c_str() : name.CStr());
        }
    // A showing without a new event still writes the name but completes nothing.
    if (!m_PendingEvent)
        return;
    if (NimbrelEventManager* events = FindEventManager())
        events->CompleteEvent(m_PendingEvent->GetEid(), true);
    // Clearing the pointer frees the slot for the next SetLocationEvent. The location stays,
    // because Deactivate still has to test it.
    m_PendingEvent = nullptr;
}

void PopupLocationUnlocked::Deactivate(bool fade)
{
    BaseUnit::Deactivate(fade);
    if (IsStillLocked(m_Location))
        RestartSession();
}
}
