-- Location 1's level controller, the table "Gameplay": the gameplay manager calls each function at its
-- point of a level. The sample writes every call to the log (CheckInput, Update and each event's
-- HandleEvent only their first, as they come often) and plays levels of a minute. Init sets the flight's
-- galley up: the request manager's smart object, whose script writes each request it is handed to the
-- log, the item registry, the oven's prototype and the location's task list. Each level start loads the
-- level's passengers and requests from its level file, the alternative one for players with its tag;
-- a level without a seat map gets a passenger in every other seat its requests left free.
local kLevelSeconds = 60
local kMaxLevel = 3
local kLevelFile = "XmlFile:Environments.Location_01.Levels.Level_%03d"
local kTaskPhrases = "XmlFile:Environments.Location_01.Config.Tasks"
local kItemRegistry = "Script:Environments.Location_01.Config.ItemRegistry"
local kOven = "Script:Environments.Location_01.Config.Oven"
-- A chosen level's cart waits this long in the galley before it sets off, so the galley is worked first.
local kGalleySeconds = 2

-- The request manager's script: the program hands it every request of a level.
GameplayRequests = { count = 0 }

function GameplayRequests:InsertRequest(items, startTime, duration, restricted, class, row, side, seat)
    self.count = self.count + 1
    local names = {}
    for _, item in ipairs(items) do
        names[#names + 1] = item.Name
    end
    io.write(string.format("RequestManager: request %d at %gs for %gs, row %d side %d seat %d (class %d%s): %s\n",
        self.count, startTime, duration, row, side, seat, class, restricted and ", restricted" or "",
        #names > 0 and table.concat(names, ", ") or "nothing"))
end

function GameplayRequests:ClearLevelRequest()
    self.count = 0
end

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
    self.locationContext = locationContext
    Say("SetContext")
end

function Gameplay:Init(gameplayManager, flightManager)
    self.gameplayManager = gameplayManager
    self.flightManager = flightManager
    Say("Init")
    gameplayManager:CreateSmartObject(GameplayRequests, "RequestManager")
    gameplayManager:SetupItemRegistry(flightManager:GetApparatusManager(), kItemRegistry, "ItemRegistry")
    gameplayManager:RegisterApparatusPrototype(kOven, "Oven")
    gameplayManager:LoadTaskList(kTaskPhrases)
end

function Gameplay:LevelFile(level)
    local file = string.format(kLevelFile, level)
    local location = self.locationContext
    if location and location:UseAlternativeLevelXml(level) then
        file = file .. location:GetAlternativeLevelXmlSuffix(level)
    end
    return file
end

function Gameplay:CheckInput(input)
    SayOnce(self, "CheckInput")
end

function Gameplay:Update(dt)
    SayOnce(self, "Update")
    if self.galleyWait then
        self.galleyWait = self.galleyWait - dt
        if self.galleyWait <= 0 then
            self.galleyWait = nil
            Flight:StartTour()
        end
    end
end

-- The level's length lets the gameplay manager pause it while a unit is open.
function Gameplay:Start(restarting, replay)
    if self.playContext then
        self.playContext:SetLevelDuration(kLevelSeconds)
    end
    Say("Start level " .. tostring(self.level))
    if self.gameplayManager then
        self.gameplayManager:LoadLevelFromXml(self:LevelFile(self.level))
        Say("level " .. tostring(self.level) .. " seats " .. #PassengerSystem.passengers .. " passengers")
    end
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

function Gameplay:GenerateAdditionalPassengers(seats)
    local plane = self.flightManager and self.flightManager:GetPlane()
    local added = 0
    for row = 0, (plane and plane:GetRowCount() or 0) - 1 do
        local free = 0
        for seat = 1, seats[row].SeatCount do
            if seats[row][seat] == 0 then
                free = free + 1
                if free % 2 == 1 and plane:GeneratePassenger(row, seat, 0) then
                    added = added + 1
                end
            end
        end
    end
    Say("GenerateAdditionalPassengers " .. added)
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
    self.cartWaits = true
    Say("SetCurrentLevel " .. tostring(level))
end

-- The flight's reset asks once per chosen level whether its cart waits in the galley; the level's
-- update then sends it off.
function Gameplay:HoldCartInGalley()
    local holds = self.cartWaits
    self.cartWaits = false
    self.galleyWait = holds and kGalleySeconds or nil
    return holds
end

function Gameplay:LoadPlayerStats()
    Say("LoadPlayerStats")
end

function Gameplay:LoadPlaneEnvironment()
    Say("LoadPlaneEnvironment")
end

function Gameplay:Terminate()
    self.playContext = nil
    self.locationContext = nil
    self.gameplayManager = nil
    self.flightManager = nil
    Say("Terminate")
end

function Gameplay:HandleEvent(name, arguments)
    SayOnce(self, "HandleEvent " .. tostring(name))
end

function Gameplay:OnCartMoved(waypoint, row, forward)
    Say("OnCartMoved " .. tostring(waypoint))
end
