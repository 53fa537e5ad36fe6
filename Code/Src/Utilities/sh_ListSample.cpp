/*
 * Fills the list sample's unit on each showing and keeps its score board following a Lua score.
 * Fill looks up the main controls, fills both scrollers and the crew choices, runs the sample
 * script, and then binds the score board to GetScriptScore. Update later asks the board to look at
 * that score again. The controls belong to the unit and are looked up by name on every call, and
 * the Lua objects are fetched anew for each score, so nothing is kept here between calls.
 */
#include "Src/Utilities/sh_ListSample.h"

#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/Log.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/UI/Controllers/sh_CurrencySegment.h"
#include "Src/UI/Controllers/sh_HorizontalScroller.h"
#include "Src/UI/Controllers/sh_ScoreBoardWithCounter.h"
#include "Src/UI/Controllers/sh_SliderObject.h"
#include "Src/UI/Controllers/sh_TextControl.h"
#include "Src/UI/Controllers/sh_ValueChanger.h"
#include "Src/UI/Controllers/sh_VerticalScroller.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <string>

namespace Skyhaul
{
namespace
{
constexpr const char* kListSampleTable = "ListSample";
constexpr const char* kListSampleGetter = "GetScore";
constexpr const char* kListSampleCrew[] = {"2", "4", "6", "8"};

// One currency segment of the row: the control's name in the layout, the amount shown and the
// currency it stands for.
struct ListSampleSegment
{
    const char* id;
    int amount;
    CurrencySegment::CurrencyKind kind;
};
constexpr ListSampleSegment kListSampleSegments[] = {{"Segment0", 12500, CurrencySegment::Coins},
                                                     {"Segment1", 1234567, CurrencySegment::Gems},
                                                     {"Segment2", 25, CurrencySegment::Fuel}};

template <typename T> T* ListSampleControl(BaseUnit& unit, const std::string& id)
{
    // The cast gives null both for an absent control and for one of another class, so one test and
    // one log line cover the two.
    T* control = dynamic_cast<T*>(unit.GetControl(id.c_str()));
    if (!control)
        Plinth::Log("ListSample: the unit has no control \"%s\" of the expected class\n", id.c_str());
    return control;
}

// Entries named prefix0, prefix1, ... into the scroller, each labelled by labelPrefix and its number
// from 1, then laid out from the first.
bool ListSampleFillScroller(BaseUnit& unit, ScrollBar& scroller, const char* prefix, int count,
                            const char* labelPrefix)
{
    // Emptied first, or a second showing would append the same entries again.
    scroller.ClearItems();
    for (int i = 0; i < count; ++i) {
        // Names count from 0 and labels from 1: "Entry0" reads "Flight 1" and "Entry19" reads
        // "Flight 20".
        auto* entry = ListSampleControl<SliderObject>(unit, prefix + std::to_string(i));
        if (!entry)
            return false;
        // The label is optional; an entry without one is still added.
        if (auto* label = dynamic_cast<TextControl*>(entry->FindChild("Label")))
            label->SetText((labelPrefix + std::to_string(i + 1)).c_str());
        scroller.AddItem(entry);
    }
    // Laid out once, after the last entry is in. A missing entry returns earlier, leaving the
    // scroller partly filled and not laid out.
    scroller.OnLayoutAttached();
    return true;
}
}

bool ListSample::Fill(BaseUnit& unit)
{
    // All four are looked up before the test, so that one failed showing logs every missing
    // control among them.
    auto* list = ListSampleControl<VerticalScroller>(unit, "List");
    auto* strip = ListSampleControl<HorizontalScroller>(unit, "Strip");
    auto* crew = ListSampleControl<ValueChanger>(unit, "Crew");
    auto* score = ListSampleControl<ScoreBoardWithCounter>(unit, "Score");
    if (!list || !strip || !crew || !score)
        return false;
    if (!ListSampleFillScroller(unit, *list, "Entry", kEntryCount, "Flight ") ||
        !ListSampleFillScroller(unit, *strip, "Chip", kChipCount, "G"))
        return false;
    // A choice added again is refused, so a second showing keeps the first's.
    for (const char* size : kListSampleCrew)
        crew->AddEntry(size, std::stoll(size));
    // Run before the getter is bound below, so the script's table can already exist at the first
    // poll. Without a script manager the score simply reads as 0.
    if (ScriptManager* scripts = ScriptManager::GetInstance())
        scripts->ExecuteScript(kScript);
    // The inner call runs first: it binds the getter, and the value it returns is what the board
    // is set to.
    score->SetValue(score->SetValueGetter(&ListSample::GetScriptScore, true), true);
    for (const ListSampleSegment& row : kListSampleSegments) {
        auto* segment = ListSampleControl<CurrencySegment>(unit, row.id);
        if (!segment)
            return false;
        segment->Set(row.amount, -1, -1, row.kind);
    }
    return true;
}

void ListSample::Update(BaseUnit& unit)
{
    // A plain cast and not ListSampleControl, which would log a missing board again on every
    // frame.
    if (auto* score = dynamic_cast<ScoreBoardWithCounter*>(unit.GetControl("Score")))
        score->Retarget();
}

int ListSample::GetScriptScore()
{
    // The state, the table and the function are fetched on each call, so no reference outlives a
    // change of Lua state.
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state || !state->GetGlobals())
        return 0;
    const Orvane::LuaObject table = state->GetGlobals()->GetField(kListSampleTable);
    if (!table.IsTable())
        return 0;
    const Orvane::LuaObject getter = table.GetField(kListSampleGetter);
    // The table is passed as the argument, which is the self that Lua's colon call would supply.
    return getter.IsValid() ? getter.CallForInt(table) : 0;
}
}
