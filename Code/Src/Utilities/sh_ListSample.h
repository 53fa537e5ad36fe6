// The list sample that the management screen opens: its list and strip filled with their entries, the
// crew changer with its choices, the score board bound to the sample script's score and the row of
// currency segments. Main thread only.
#pragma once

namespace Skyhaul
{
class BaseUnit;

class ListSample
{
public:
    static constexpr const char* kUnitId = "ListSample";
    static constexpr const char* kScript = "Script:CommonScripts.ListSample";
    static constexpr int kEntryCount = 20;
    static constexpr int kChipCount = 10;

    // On every showing: the lists start again at their first entry. False, with the missing control
    // logged, when the unit's layout lacks one.
    static bool Fill(BaseUnit& unit);
    // Every frame: a board that is not counting polls no getter, so a raised score starts its count here.
    static void Update(BaseUnit& unit);
    // The sample script's score: ListSample:GetScore(), or 0 before the script ran.
    static int GetScriptScore();
};
}
