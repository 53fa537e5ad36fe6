-- Location 1's level controller, the table "Gameplay": the gameplay manager calls each function at its
-- point of a level. The sample writes every call to the log (CheckInput and Update only their first, as
-- they come every frame) and plays one level.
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
    Say("SetContext")
end

function Gameplay:Init(gameplayManager, flightManager)
    Say("Init")
end

function Gameplay:CheckInput(input)
    SayOnce(self, "CheckInput")
end

function Gameplay:Update(dt)
    SayOnce(self, "Update")
end

function Gameplay:Start()
    Say("Start")
end

function Gameplay:Pause()
    Say("Pause")
end

function Gameplay:Resume()
    Say("Resume")
end

function Gameplay:Reset()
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
    return 1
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
    Say("Terminate")
end

function Gameplay:HandleEvent(name, arguments)
    SayOnce(self, "HandleEvent " .. tostring(name))
end

function Gameplay:OnCartMoved(waypoint, row, forward)
    Say("OnCartMoved " .. tostring(waypoint))
end
