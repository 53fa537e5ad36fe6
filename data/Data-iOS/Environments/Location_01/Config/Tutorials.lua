-- Location 1's tutorials: none yet; the hooks only tell that the flight calls them.
Tutorials = {}

-- The tutorial levels the player may replay, in the order the replay steps through them.
local replayableLevels = { 1, 2 }

function Tutorials:LoadTutorials()
    io.write("Tutorials: LoadTutorials\n")
end

function Tutorials:Terminate()
    io.write("Tutorials: Terminate\n")
end

-- completed: {[id] = id} of the completed tutorials. Nothing to pick from it: every replayable level
-- stays available, since no tutorial here gates another yet.
function Tutorials:LoadReplayableTutorials(completed, flag)
end

-- 1-based position of the level among the replayable ones; 0 when it is none of them.
function Tutorials:GetReplayableTutorialIndex(level)
    for index, replayable in ipairs(replayableLevels) do
        if replayable == level then
            return index
        end
    end
    return 0
end

function Tutorials:GetAvailableReplayableTutorialsCount()
    return #replayableLevels
end

-- 0 after the last one.
function Tutorials:GetNextReplayableTutorialLevel(level)
    return replayableLevels[self:GetReplayableTutorialIndex(level) + 1] or 0
end

-- 0 before the first one.
function Tutorials:GetPreviousReplayableTutorialLevel(level)
    return replayableLevels[self:GetReplayableTutorialIndex(level) - 1] or 0
end
