-- Location 1's level controller, the table "Gameplay": the gameplay manager calls each function at its
-- point of a level. The sample writes every call to the log (CheckInput, Update and each event's
-- HandleEvent only their first, as they come often) and plays levels of a minute.
local kLevelSeconds = 60
local kMaxLevel = 3

Gameplay = { level = 1, seen = {} }

local function Say(text)
    io.write("Gameplay: " .. text .. "\n")
end

local function SayOnce(self, text)
    if not self.seen[text] then
        self.seen[text] = true
        Say(text)
    end
end

function Gameplay:SetContext(gameContext, playContext, locationContext)
    self.playContext = playContext
    Say("SetContext")
end

function Gameplay:Init(gameplayManager, flightManager)
    self.gameplayManager = gameplayManager
    Say("Init")
end

function Gameplay:CheckInput(input)
    SayOnce(self, "CheckInput")
end

function Gameplay:Update(dt)
    SayOnce(self, "Update")
end

-- The level's length lets the gameplay manager pause it while a unit is open.
function Gameplay:Start(restarting, replay)
    if self.playContext then
        self.playContext:SetLevelDuration(kLevelSeconds)
    end
    Say("Start level " .. tostring(self.level))
end

function Gameplay:Pause()
    Say("Pause")
end

function Gameplay:Resume()
    Say("Resume")
end

function Gameplay:Reset(keepState)
    Say("Reset")
end

function Gameplay:GenerateAdditionalPassengers()
    Say("GenerateAdditionalPassengers")
end

function Gameplay:GetCurrentLevel()
    Say("GetCurrentLevel")
    return self.level
end

function Gameplay:GetMaxLevel()
    Say("GetMaxLevel")
    return kMaxLevel
end

function Gameplay:SetCurrentLevel(level)
    self.level = level
    Say("SetCurrentLevel " .. tostring(level))
end

function Gameplay:LoadPlayerStats()
    Say("LoadPlayerStats")
end

function Gameplay:LoadPlaneEnvironment()
    Say("LoadPlaneEnvironment")
end

function Gameplay:Terminate()
    self.playContext = nil
    self.gameplayManager = nil
    Say("Terminate")
end

function Gameplay:HandleEvent(name, arguments)
    SayOnce(self, "HandleEvent " .. tostring(name))
end

function Gameplay:OnCartMoved(waypoint, row, forward)
    Say("OnCartMoved " .. tostring(waypoint))
end
