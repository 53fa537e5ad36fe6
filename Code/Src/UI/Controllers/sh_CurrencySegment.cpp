// The currency segment's objects and what they show.
#include "Src/UI/Controllers/sh_CurrencySegment.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"

#include <algorithm>
#include <cstring>

namespace Skyhaul
{
using KettleCore::Utilities::TextHelper;

CurrencySegment::CurrencySegment() = default;
CurrencySegment::~CurrencySegment() = default;

void CurrencySegment::Reset()
{
    Control::Reset();
    // The base showed every icon; the next update picks the right one again.
    m_Dirty = true;
}

// Set only stores values; this is where they reach the objects. The work is done when a setting is
// pending or when the objects' visibility no longer matches it, so an unchanged segment costs only
// the comparison.
void CurrencySegment::Update(float)
{
    // Returning before m_Dirty is cleared keeps a setting made while hidden pending until the
    // segment is visible.
    if (!m_Visible)
        return;
    // Showing the control again shows every always-on object, the other currencies' icons included.
    if (!m_Dirty && !ObjectsDrifted())
        return;
    if (m_ValueText)
        TextHelper::UpdateTextWithString(m_ValueText, TextHelper::GetNumberPlacementText(m_Amount).c_str());
    // Every icon is written, not just the chosen one, so the icon of the previous currency is
    // hidden in the same pass.
    for (const auto& [kind, icon] : m_Icons)
        icon->SetVisible(kind == m_Kind);
    for (const SouvenirObject& souvenir : m_SouvenirObjects)
        souvenir.object->SetVisible(ShowsSouvenir(souvenir));
    m_Dirty = false;
}

bool CurrencySegment::ShowsSouvenir(const SouvenirObject& souvenir) const
{
    // Both numbers must match: an object for souvenir 3 of location 2 stays hidden when souvenir 3
    // of location 1 is set.
    return souvenir.souvenirId == m_SouvenirId && souvenir.locationNr == m_LocationNr;
}

// Compares the objects' real visibility with the wanted one, because m_Dirty does not record
// changes made from outside. The amount text is not part of the comparison.
bool CurrencySegment::ObjectsDrifted() const
{
    for (const auto& [kind, icon] : m_Icons)
        if (icon->IsVisible() != (kind == m_Kind))
            return true;
    for (const SouvenirObject& souvenir : m_SouvenirObjects)
        if (souvenir.object->IsVisible() != ShowsSouvenir(souvenir))
            return true;
    return false;
}

void CurrencySegment::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds*,
                                         Orvane::UI::Registry*)
{
    // Indexed by CurrencyKind, so the order must be that of the enum, and a new currency needs an
    // entry here as well as a new end for the loop below.
    static const char* const kIconIds[] = {"Coins", "Gems", "Fuel", "Stars", "Smiles"};
    const char* id = Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID");
    if (id && std::strcmp(id, "TextValue") == 0) {
        // The cast helper also prepares the text object; its null result for another type leaves
        // Update to skip the amount.
        m_ValueText = static_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
        if (!m_ValueText)
            Plinth::Log(
                "CurrencySegment: \"TextValue\" \"%s\" is not a text object; the amount is not shown\n",
                object->GetName() ? object->GetName() : "");
    } else if (id) {
        for (int kind = Coins; kind <= Smiles; ++kind)
            if (std::strcmp(id, kIconIds[kind]) == 0)
                m_Icons[static_cast<CurrencyKind>(kind)] = object;
    }
    // Tested apart from the id, so an object may be an icon and a souvenir object at once, or
    // carry a souvenir name without any id.
    if (const char* souvenir = Orvane::UI::GetStringPropertyValue(object, "SouvenirName"))
        m_SouvenirObjects.push_back({object, souvenir, Orvane::UI::GetIntPropertyValue(object, "LocationNr"),
                                     Orvane::UI::GetIntPropertyValue(object, "SouvenirId")});
    // The control base keeps an object without state, part or event always on already.
    if (std::find(m_AlwaysOnObjects.begin(), m_AlwaysOnObjects.end(), object) == m_AlwaysOnObjects.end())
        AddAlwaysOnObject(object);
    else
        object->SetVisible(false);
}

// Marks the segment dirty even when the values are the same as before, so the next visible update
// rewrites the text too.
void CurrencySegment::Set(int amount, int souvenirId, int locationNr, CurrencyKind kind)
{
    m_Amount = amount;
    m_SouvenirId = souvenirId;
    m_LocationNr = locationNr;
    m_Kind = kind;
    m_Dirty = true;
}
}
