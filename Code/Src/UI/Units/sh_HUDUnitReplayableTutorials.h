// The HUD of a replayed tutorial level: buttons to the next, previous and current replayable tutorial
// and one that leaves the replay, all running the flight's replay actions; the number of the tutorial
// played out of how many there are; the movement slider without its order and trash indicators.
// Main thread only.
#pragma once

#include "Src/UI/Units/sh_HUDUnit.h"

#include <cstdint>

namespace Orvane::Layout
{
class CTextObject;
}

namespace Skyhaul
{
class HUDUnitReplayableTutorials : public HUDUnit
{
public:
    static constexpr const char* kTutorialNumberId = "TutorialNumber";
    static constexpr const char* kScaleDownProperty = "ScaleDown";
    static constexpr const char* kRunAction = "ReplayableTutorialsRun";
    static constexpr const char* kExitAction = "ReplayableTutorialsExit";
    static constexpr const char* kNextButton = "ReplayableTutorialsButtonNext";
    static constexpr const char* kPreviousButton = "ReplayableTutorialsButtonPrevious";
    static constexpr const char* kCurrentButton = "ReplayableTutorialsButtonCurrent";
    static constexpr const char* kCloseButton = "CloseButton";

    HUDUnitReplayableTutorials();
    ~HUDUnitReplayableTutorials() override;

    // The base's activation; then the buttons get their actions (a missing button or action is
    // skipped), the number shows the replayed level's, and the slider's indicators are hidden and
    // disabled.
    void Activate(bool fade) override;
    // "TutorialNumber" prepared and showing 0 of 0; the children marked "ScaleDown" scaled, offset
    // included, by the world's vertical scale.
    void OnLayoutCreated() override;
    // The number shows the level's while the unit is active.
    void OnLevelStart(int32_t level) override;

    // The prepared text object, or null before the layout is created or when it has none.
    Orvane::Layout::CTextObject* GetTutorialNumber() const { return m_TutorialNumber; }

private:
    // The phrase of "TutorialNumber" with the level's index among the replayable tutorials and their
    // count.
    void ShowTutorialNumber(int32_t level);
    // The registry's action of the name before the unit's own; null when neither has it.
    Orvane::UI::Action* FindReplayAction(const char* name) const;

    Orvane::Layout::CTextObject* m_TutorialNumber = nullptr;
};
}
