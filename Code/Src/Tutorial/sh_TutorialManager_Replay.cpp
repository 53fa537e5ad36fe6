// The tutorial manager's replay of tutorial levels: the level being replayed and the manager script's
// choice of the replayable levels.
#include "Src/Tutorial/sh_TutorialManager.h"

#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Plinth/Plinth.h"

namespace Skyhaul
{
// The common path of the integer queries: it looks the method up in the manager's own Lua table
// and passes that table first, as the script's self. A missing table or method gives 0, which a
// caller can't tell from a 0 the script returned.
template <typename... Args>
int32_t TutorialManager::CallScriptForInt(const char* method, const Args&... args) const
{
    if (!m_SelfTable.IsTable())
        return 0;
    const Orvane::LuaObject function = m_SelfTable.GetField(method);
    return function.IsValid() ? function.CallForInt(m_SelfTable, args...) : 0;
}

void TutorialManager::LoadReplayableTutorials()
{
    if (!m_SelfTable.IsTable())
        return;
    const Orvane::LuaObject function = m_SelfTable.GetField("LoadReplayableTutorials");
    if (function.IsValid())
        function.Call(m_SelfTable, MakeCompletedTable(), true);
}

int32_t TutorialManager::GetAvailableReplayableTutorialsCount() const
{
    return CallScriptForInt("GetAvailableReplayableTutorialsCount");
}

// The script steps on from the level being replayed; with no replay that is the 0 EndReplay
// leaves.
int32_t TutorialManager::GetNextReplayableTutorialLevel() const
{
    return CallScriptForInt("GetNextReplayableTutorialLevel", m_ReplayLevel);
}

int32_t TutorialManager::GetPreviousReplayableTutorialLevel() const
{
    return CallScriptForInt("GetPreviousReplayableTutorialLevel", m_ReplayLevel);
}

// A missing table or method is fatal here instead of giving 0. Script indices start at 1, so a
// smaller answer falls back to the level: for level 7, an answer of 0 gives 7 and an answer of 3
// gives 3.
int32_t TutorialManager::GetReplayableTutorialIndex(int32_t level) const
{
    if (!m_SelfTable.IsTable())
        PLINTH_FATAL("TutorialManager Lua m_Controller not valid");
    const Orvane::LuaObject function = m_SelfTable.GetField("GetReplayableTutorialIndex");
    if (!function.IsValid())
        PLINTH_FATAL("TutorialManager Lua GetReplayableTutorialIndex not valid");
    const int32_t index = function.CallForInt(m_SelfTable, level);
    return index < 1 ? level : index;
}

void TutorialManager::EndReplay()
{
    // Killed while m_ReplayLevel is still set, so whatever runs during the kill still sees a
    // replay.
    KillActiveTutorial();
    m_ReplayLevel = 0;
}
}
