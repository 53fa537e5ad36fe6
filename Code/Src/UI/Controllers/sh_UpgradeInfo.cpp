// The upgrade dialogs' stat row: its objects, values and which of them show.
#include "Src/UI/Controllers/sh_UpgradeInfo.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Skyhaul
{
namespace
{
using Orvane::Layout::IObject;

// Fills one stat row and decides which of its parts are seen. Registration walks the row's objects
// and sorts them into maps by kind and by stat name. SetValues and SetTexts then store a from/to
// pair, write it into the bound texts and end in UpdateLayout, which shows either the from, arrow
// and to group or the single idle value. Both modes share the infinity flags, so UpdateLayout must
// be called for the mode in which the values were last set. Objects have to be registered before
// the row is filled, since a text bound later does not receive the stored value.
struct UpgradeInfoObjectId
{
    const char* id;
    int kind;
};
// The kind is also the key of the value, text and flag maps, so a part's id and its stored value
// meet through this number.
constexpr UpgradeInfoObjectId kUpgradeInfoValueTextIds[] = {
    {"FromText", UpgradeInfo::KindFrom},
    {"ToText", UpgradeInfo::KindTo},
    {"IdleText", UpgradeInfo::KindIdle},
};
constexpr UpgradeInfoObjectId kUpgradeInfoInfinityIds[] = {
    {"InfinityFrom", UpgradeInfo::KindFrom},
    {"InfinityTo", UpgradeInfo::KindTo},
    {"InfinityIdle", UpgradeInfo::KindIdle},
};
constexpr const char* kUpgradeInfoArrowId = "StatsArrow";

const char* UpgradeInfoPath(const IObject* object)
{
    return object && object->GetFullPath() ? object->GetFullPath() : "(no host)";
}
}

// Each kind gets its entries up front, because GetFromValue and GetToValue read with at(), which
// throws for a missing key.
UpgradeInfo::UpgradeInfo()
{
    for (int kind = 0; kind < kKindCount; ++kind) {
        m_Values[kind] = kNoValue;
        m_Texts[kind] = kNoText;
        m_IsInfinite[kind] = false;
    }
    m_StatTypeObjects.max_load_factor(1.0f);
}

UpgradeInfo::~UpgradeInfo() = default;

// The host must take the flag before the control is hidden; in the other order the first reset
// would already hide a row that was just filled.
void UpgradeInfo::Reset()
{
    if (m_HostObject)
        m_HostObject->SetVisible(m_Visible);
    SetVisible(false);
}

void UpgradeInfo::OnObjectRegistered(IObject* object, Orvane::UI::InputIds*, Orvane::UI::Registry*)
{
    RegisterRowObject(object);
}

// Calls itself for the objects of a nested scene, so ids are found at any depth. One object may
// land in several maps, for instance as a value text and as a stat icon. When an id occurs twice
// the object registered last is kept, while icons of the same stat are all kept, as their map
// allows equal keys.
void UpgradeInfo::RegisterRowObject(IObject* object)
{
    if (!object)
        return;
    const char* id = Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID");
    for (const auto& entry : kUpgradeInfoValueTextIds) {
        if (!id || std::strcmp(id, entry.id) != 0)
            continue;
        // The phrase is made substitutable once, here, so that every value lands in its "%s".
        if (KettleCore::Utilities::TextHelper::CastTextObjectAndPrepare(object))
            m_ValueTexts[entry.kind] = static_cast<Orvane::Layout::CTextObject*>(object);
        else
            Plinth::Log("UpgradeInfo %s: \"%s\" is no text object; the row does not show it\n",
                        UpgradeInfoPath(m_HostObject), entry.id);
    }
    for (const auto& entry : kUpgradeInfoInfinityIds)
        if (id && std::strcmp(id, entry.id) == 0)
            m_InfinityMarks[entry.kind] = object;
    if (id && std::strcmp(id, kUpgradeInfoArrowId) == 0)
        m_StatsArrow = object;
    if (const char* statType = Orvane::UI::GetStringPropertyValue(object, kStatTypeProperty))
        m_StatTypeObjects.emplace(statType, object);

    // The type is tested first because the static_cast below is only valid for a scene object.
    if (object->GetTypeID() != IObject::TypeScene)
        return;
    Orvane::Layout::CLayout2D* layout = static_cast<Orvane::Layout::CSceneObject*>(object)->GetLayout();
    if (!layout)
        return;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i)
        RegisterRowObject(layout->GetObject(static_cast<int>(i)));
}

void UpgradeInfo::SetValues(const char* stat, float from, float to)
{
    m_Values[KindFrom] = from;
    m_Values[KindTo] = to;
    ShowRow(stat);
    SetValueNumber(KindFrom, from);
    SetValueNumber(KindTo, to);
    SetValueNumber(KindIdle, from);
    // Has to follow the three value steps: SetValueNumber shows each text by its own value alone,
    // which would leave the idle text visible beside the from text.
    UpdateLayout(true);
    ShowStatTypeObjects();
}

// Leaves m_Values alone, so after a text fill GetFromValue and GetToValue still return the numbers
// set last.
void UpgradeInfo::SetTexts(const char* stat, const char* fromText, const char* toText)
{
    if (!fromText || !toText) {
        Plinth::Log("UpgradeInfo %s: stat %s without a %s text; shown empty\n", UpgradeInfoPath(m_HostObject),
                    stat ? stat : "(none)", fromText ? "to" : "from");
        // Null must be gone before the texts reach std::string and strcmp, neither of which
        // accepts it.
        fromText = fromText ? fromText : "";
        toText = toText ? toText : "";
    }
    m_Texts[KindFrom] = fromText;
    m_Texts[KindTo] = toText;
    ShowRow(stat);
    SetValueText(KindFrom, fromText);
    SetValueText(KindTo, toText);
    SetValueText(KindIdle, fromText);
    UpdateLayout(false);
    ShowStatTypeObjects();
}

void UpgradeInfo::ShowRow(const char* stat)
{
    m_StatName = stat ? stat : "";
    SetVisible(true);
    if (m_HostObject)
        m_HostObject->SetVisible(true);
    // Qualified with the base class, since this class's own Reset would hide the row that was just
    // shown.
    Control::Reset();
}

float UpgradeInfo::GetFromValue() const
{
    return m_Values.at(KindFrom);
}

float UpgradeInfo::GetToValue() const
{
    return m_Values.at(KindTo);
}

// Idle follows from, because an unchanged row shows the idle text in place of the from text.
void UpgradeInfo::SetFromValue(float value)
{
    SetValueNumber(KindFrom, value);
    SetValueNumber(KindIdle, value);
}

void UpgradeInfo::SetToValue(float value)
{
    SetValueNumber(KindTo, value);
}

// Value and flag are stored even when no text is bound, since UpdateLayout still needs them for
// the arrow and the infinity marks.
void UpgradeInfo::SetValueNumber(int kind, float value)
{
    m_Values[kind] = value;
    m_IsInfinite[kind] = value == kInfiniteValue;
    const auto found = m_ValueTexts.find(kind);
    if (found == m_ValueTexts.end())
        return;
    found->second->SetVisible(value >= 0.0f && value != kInfiniteValue);
    char text[64];
    // A whole 3 gives "3" and 2.5 gives "2.5", but 2.96 is not whole and is rounded to "3.0". The
    // largest float has 39 digits before the point, so the buffer holds any value.
    std::snprintf(text, sizeof text, value == std::floor(value) ? "%.0f" : "%.1f",
                  static_cast<double>(value));
    KettleCore::Utilities::TextHelper::UpdateTextWithString(found->second, text);
}

// Needs a text that is not null. The comparison is exact: "888" counts as unlimited, while "888.0"
// is shown as written.
void UpgradeInfo::SetValueText(int kind, const char* text)
{
    m_Texts[kind] = text;
    m_IsInfinite[kind] = std::strcmp(text, kInfiniteText) == 0;
    const auto found = m_ValueTexts.find(kind);
    if (found == m_ValueTexts.end())
        return;
    found->second->SetVisible(true);
    KettleCore::Utilities::TextHelper::UpdateTextWithString(found->second, text);
}

// In numbers, 3 to 5 shows "3", the arrow and "5"; 5 to 5 or 5 to -1 shows only the idle "5"; -1
// to 5 shows the arrow and "5" without a from value; 5 to 888 shows "5", the arrow and the
// infinity mark.
void UpgradeInfo::UpdateLayout(bool numeric)
{
    bool changed = false;
    bool hasFrom = false;
    if (numeric) {
        changed = m_Values[KindTo] > kNoValue && m_Values[KindFrom] != m_Values[KindTo];
        hasFrom = m_Values[KindFrom] > kNoValue;
    } else {
        const std::string& to = m_Texts[KindTo];
        // Going from "5" to "-" is no change and shows the idle "5", whereas "-" to "5" is one and
        // shows "-" as the from text.
        changed = !to.empty() && to != m_Texts[KindFrom] && to != kNoText;
        hasFrom = !m_Texts[KindFrom].empty();
    }
    const bool infFrom = m_IsInfinite[KindFrom];
    const bool infTo = m_IsInfinite[KindTo];
    const bool infIdle = m_IsInfinite[KindIdle];
    auto text = [this](int kind) -> IObject* {
        const auto found = m_ValueTexts.find(kind);
        return found == m_ValueTexts.end() ? nullptr : found->second;
    };
    auto mark = [this](int kind) -> IObject* {
        const auto found = m_InfinityMarks.find(kind);
        return found == m_InfinityMarks.end() ? nullptr : found->second;
    };
    // A negative number is no value to print: a row without any value (-1 to -1) shows no "-1".
    auto shows = [this, numeric](int kind) { return !numeric || m_Values[kind] >= 0.0f; };
    // The changed flag selects the group and the infinity flag selects text or mark within a kind,
    // so the idle value never appears beside the arrow and no kind shows both forms.
    ShowBound(m_StatsArrow, changed);
    ShowBound(text(KindTo), changed && !infTo && shows(KindTo));
    ShowBound(mark(KindTo), changed && infTo);
    ShowBound(text(KindFrom), changed && hasFrom && !infFrom && shows(KindFrom));
    ShowBound(mark(KindFrom), changed && hasFrom && infFrom);
    ShowBound(text(KindIdle), !changed && !infIdle && shows(KindIdle));
    ShowBound(mark(KindIdle), !changed && infIdle);
}

void UpgradeInfo::ShowStatTypeObjects()
{
    // Names are compared exactly, letter case included, and several icons may match the same stat.
    for (const auto& [statType, object] : m_StatTypeObjects)
        object->SetVisible(statType == m_StatName);
}

void UpgradeInfo::ShowBound(IObject* object, bool visible)
{
    if (object)
        object->SetVisible(visible);
}

// Neither values nor stat name are carried over: the copy starts with the constructor's empty
// values and has to be filled by its caller.
UpgradeInfo* UpgradeInfo::CreateCopy(Orvane::UI::Control* row)
{
    auto* source = dynamic_cast<UpgradeInfo*>(row);
    if (!source || !source->m_HostObject) {
        Plinth::Log("UpgradeInfo: no copy made of %s\n", !row      ? "a null row"
                                                         : !source ? "a control that is no stat row"
                                                                   : "a row without host object");
        return nullptr;
    }
    IObject* host = source->m_HostObject->Clone();
    Orvane::Layout::CLayout2D* layout = host->GetTypeID() == IObject::TypeScene
                                            ? static_cast<Orvane::Layout::CSceneObject*>(host)->GetLayout()
                                            : nullptr;
    auto* copy = new UpgradeInfo();
    copy->Init(layout, source->m_InputIds, source->m_Registry);
    // Without a sub-layout the copy has no objects, but the caller still needs the clone to place.
    if (!layout)
        copy->m_HostObject = host;
    return copy;
}
}
