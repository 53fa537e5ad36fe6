// The splash between two replayed tutorials.
#include "Src/UI/Units/sh_TutorialReplayableNextUnit.h"

#include "Framework/UI/ovUI_Action.h"
#include "Plinth/Log.h"
#include "Src/UI/Units/sh_DialogManager.h"

namespace Skyhaul
{
TutorialReplayableNextUnit::TutorialReplayableNextUnit() = default;

TutorialReplayableNextUnit::~TutorialReplayableNextUnit() = default;

void TutorialReplayableNextUnit::Activate(bool fade)
{
    BaseUnit::Activate(fade);
    // The dialog manager then neither pauses the level's units below nor shadows them.
    SetOverlay(true);
}

bool TutorialReplayableNextUnit::Update(float dt)
{
    const bool result = BaseUnit::Update(dt);
    if (!IsActive())
        return result;
    DialogManager* dialogs = DialogManager::GetInstance();
    if (!dialogs) {
        Plinth::Log("TutorialReplayableNextUnit %s: no dialog manager to hide the splash\n", GetId());
        return result;
    }
    // A unit shown over the splash meanwhile is not the splash's to hide.
    if (dialogs->GetTopUnit() == this) {
        dialogs->HideTopUnit(true);
    } else {
        HideThroughDialogs(true);
    }
    return result;
}
}
