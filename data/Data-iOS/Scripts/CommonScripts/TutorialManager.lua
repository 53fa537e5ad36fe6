-- The tutorial manager's script: registers the tutorials of the map (MapTutorials) or of the flight's
-- location (Tutorials.Descriptions) with the manager, starts the one marked ActivateOnLoad unless it is
-- done, and chooses the replayable tutorial levels. The manager calls these functions by name.
TutorialManager = {}

-- The tutorial levels the player may replay, in the order the replay steps through them.
local replayableLevels = { 1, 2 }

-- The ids of the descriptions in ascending order, so that registration does not depend on the table.
local function SortedIds(descriptions)
    local ids = {}
    for id in pairs(descriptions) do
        if math.type(id) == "integer" then
            ids[#ids + 1] = id
        end
    end
    table.sort(ids)
    return ids
end

function TutorialManager:Init(manager, notFlight)
    self.manager = manager
    self.notFlight = notFlight
end

function TutorialManager:RegisterAsEventHandler()
end

-- completed: {[id] = id} of the completed tutorials.
function TutorialManager:LoadTutorials(completed)
    local descriptions = MapTutorials
    if Tutorials then
        descriptions = Tutorials.Descriptions
    end
    descriptions = descriptions or {}
    local ids = SortedIds(descriptions)
    for _, id in ipairs(ids) do
        local description = descriptions[id]
        self.manager:AddTutorial(id, description, description.GameplayMode == true, true)
    end
    if Tutorials and Tutorials.LoadTutorials then
        Tutorials:LoadTutorials(completed)
    end
    for _, id in ipairs(ids) do
        if descriptions[id].ActivateOnLoad and not completed[id] then
            self.manager:ActivateTutorial(id, 7)
            return
        end
    end
end

function TutorialManager:Terminate()
    if Tutorials and Tutorials.Terminate then
        Tutorials:Terminate()
    end
end

-- The location's tutorials hear their own tutorials' activation, steps and end.
local function TellTutorials(name, ...)
    if Tutorials and Tutorials[name] then
        Tutorials[name](Tutorials, ...)
    end
end

function TutorialManager:OnActivateTutorial(id)
    TellTutorials("OnActivateTutorial", id)
end

function TutorialManager:OnShowStep(id, step)
    TellTutorials("OnShowStep", id, step)
end

function TutorialManager:OnTutorialEnd(id)
    TellTutorials("OnTutorialEnd", id)
end

function TutorialManager:TerminateTutorial(id, completed)
end

function TutorialManager:Update(dt)
end

-- layout: the animation container, nil when the state has none.
function TutorialManager:ParseLayout(layout)
end

function TutorialManager:AddLayout(layout, id)
end

-- completed: {[id] = id}. Every replayable level stays available: no tutorial gates another yet.
function TutorialManager:LoadReplayableTutorials(completed, flag)
end

-- 1-based position of the level among the replayable ones; 0 when it is none of them.
function TutorialManager:GetReplayableTutorialIndex(level)
    for index, replayable in ipairs(replayableLevels) do
        if replayable == level then
            return index
        end
    end
    return 0
end

function TutorialManager:GetAvailableReplayableTutorialsCount()
    return #replayableLevels
end

-- 0 after the last one.
function TutorialManager:GetNextReplayableTutorialLevel(level)
    return replayableLevels[self:GetReplayableTutorialIndex(level) + 1] or 0
end

-- 0 before the first one.
function TutorialManager:GetPreviousReplayableTutorialLevel(level)
    return replayableLevels[self:GetReplayableTutorialIndex(level) - 1] or 0
end
