-- Location 1's level controller, the table "Gameplay": the gameplay manager calls each function at its
-- point of a level. The sample writes every call to the log (CheckInput, Update and each event's
-- HandleEvent only their first, as they come often) and plays levels of 12 seconds, which it ends itself
-- when their time is up. Until the galley's items can be made and carried, the sample serves each
-- request by itself two seconds after it starts, for a fixed sum of coins per item, and announces each
-- item served ("Serve", and "ServeRequestItem" with the request's number), which the level tasks count;
-- each request is announced when it starts ("RequestActivated") and when it is served
-- ("RequestFinished"). The HUD and the cart slider ask the request manager for the open requests
-- ahead of and behind the cart, the used-item manager for rows with used items (the sample leaves
-- none) and the request-bubble manager for the next row with an open request. Init sets the flight's
-- galley up: the request manager's smart object, whose script writes each request it is handed to the
-- log, the item registry, the oven's prototype and the location's task list. Each level start loads the
-- level's passengers and requests from its level file, the alternative one for players with its tag;
-- a level without a seat map gets a passenger in every other seat its requests left free.
local kLevelSeconds = 12
local kCoinsPerItem = 30
local kMaxLevel = 3
local kLevelFile = "XmlFile:Environments.Location_01.Levels.Level_%03d"
local kTaskPhrases = "XmlFile:Environments.Location_01.Config.Tasks"
local kItemRegistry = "Script:Environments.Location_01.Config.ItemRegistry"
local kOven = "Script:Environments.Location_01.Config.Oven"
-- The location's upgrade rules, run in the flight's environment before the upgrade manager binds them.
local kUpgradeScripts = {
    { "Script:Environments.Location_01.Config.LocationUpgrades", "" },
    { "Script:Environments.Location_01.Config.ItemManager", "ItemManager" },
    { "Script:Environments.Location_01.Config.SouvenirManager", "SouvenirManager" },
    { "Script:Environments.Location_01.Config.ApparatusParameters", "ApparatusParameters" },
}
-- A chosen level's cart waits this long in the galley before it sets off, so the galley is worked first.
local kGalleySeconds = 2
-- A request stays open this long before the sample serves it.
local kServeDelay = 2

if ScriptManager and ScriptManager.cpp then
    for _, script in ipairs(kUpgradeScripts) do
        ScriptManager.cpp:ExecuteFlightScript(script[1], script[2])
    end
end

-- The request manager's script: the program hands it every request of a level; "waiting" keeps the
-- start time, seat and items of each one not served yet, "open" marks those that have started.
GameplayRequests = { count = 0, waiting = {}, withItem = {} }

function GameplayRequests:InsertRequest(items, startTime, duration, restricted, class, row, side, seat)
    self.count = self.count + 1
    local names = {}
    for _, item in ipairs(items) do
        names[#names + 1] = item.Name
    end
    self.waiting[#self.waiting + 1] = { startTime = startTime, names = names, number = self.count, row = row,
        side = side, seat = seat, open = false }
    for name in pairs(self:Distinct(names)) do
        self.withItem[name] = (self.withItem[name] or 0) + 1
    end
    io.write(string.format("RequestManager: request %d at %gs for %gs, row %d side %d seat %d (class %d%s): %s\n",
        self.count, startTime, duration, row, side, seat, class, restricted and ", restricted" or "",
        #names > 0 and table.concat(names, ", ") or "nothing"))
end

function GameplayRequests:Distinct(names)
    local set = {}
    for _, name in ipairs(names) do
        set[name] = true
    end
    return set
end

function GameplayRequests:ClearLevelRequest()
    self.count = 0
    self.waiting = {}
    self.withItem = {}
end

-- The requests whose start time has come open; those open for the serve delay are served, each for its
-- items' coins.
function GameplayRequests:Serve(elapsed, playContext)
    local kept = {}
    local bus = EventHelper.bus
    for _, request in ipairs(self.waiting) do
        if not request.open and request.startTime <= elapsed then
            request.open = true
            bus:SendEvent("RequestActivated", { "RowNr", request.row, "Side", request.side, "Seat", request.seat,
                "Name1", request.names[1] or "None", "Name2", request.names[2] or "None" }, 10)
        end
        if request.startTime + kServeDelay <= elapsed then
            playContext:AddCustomerServed()
            playContext:AddLevelCoins(#request.names * kCoinsPerItem)
            for _, name in ipairs(request.names) do
                bus:SendEvent("Serve", { "Name", name }, 2)
                bus:SendEvent("ServeRequestItem", { "Name", name, "Index", request.number, "Score", kCoinsPerItem }, 6)
            end
            bus:SendEvent("RequestFinished", { "RowNr", request.row, "Side", request.side, "Seat", request.seat,
                "TimeElapsed", elapsed - request.startTime, "Fulfilled", true }, 10)
        else
            kept[#kept + 1] = request
        end
    end
    self.waiting = kept
end

function GameplayRequests:GetLevelRequestsCount()
    return self.count
end

-- Open requests in the rows ahead of (behind) the given row.
function GameplayRequests:CountOpen(ahead, row)
    local count = 0
    for _, request in ipairs(self.waiting) do
        if request.open and ((ahead and request.row > row) or (not ahead and request.row < row)) then
            count = count + 1
        end
    end
    return count
end

function GameplayRequests:GetRequestsInFront(row)
    return self:CountOpen(true, row)
end

function GameplayRequests:GetRequestInEnd(row)
    return self:CountOpen(false, row)
end

-- Every request is served before its time runs low.
function GameplayRequests:IsAnyRequestTimeLow()
    return 0
end

-- The next row ahead of (behind) the given one with an open request, or -1.
function GameplayRequests:GetNextActiveIndicatorRow(row)
    local best = -1
    for _, request in ipairs(self.waiting) do
        if request.open and request.row > row and (best == -1 or request.row < best) then
            best = request.row
        end
    end
    return best
end

function GameplayRequests:GetPreviousActiveIndicatorRow(row)
    local best = -1
    for _, request in ipairs(self.waiting) do
        if request.open and request.row < row and request.row > best then
            best = request.row
        end
    end
    return best
end

-- The sample's passengers leave nothing behind to take back.
GameplayUsedItems = {}

function GameplayUsedItems:GetNextRowOfUsedItems(row)
    return -1
end

function GameplayUsedItems:GetPreviousRowOfUsedItems(row)
    return -1
end

Gameplay = { level = 1, seen = {} }

function Gameplay:GetRequestManager()
    return GameplayRequests
end

function Gameplay:GetUsedItemManager()
    return GameplayUsedItems
end

function Gameplay:GetRequestBubbleManager()
    return GameplayRequests
end

-- Location 1's meals: every item is its own root, and a meal combination is a request of the level
-- with that item.
function UpgradeHelper:IsRequestRootItem(item, root)
    return item == root
end

function UpgradeHelper:CountRequestsWithRootItem(root)
    return GameplayRequests.withItem[root] or 0
end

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
    local bus = EventHelper.bus
    if not bus:IsRegisterEvent("ServeRequestItem") then
        bus:RegisterEvent("ServeRequestItem", { "Name", "", "Index", 0, "Score", 0 }, 6)
    end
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
    -- The controller is updated before a level starts and while it is paused too; its clock runs only
    -- from a level's start while the level runs.
    if not self.elapsed or self.paused or self.ended then
        return
    end
    self.elapsed = self.elapsed + dt
    if self.playContext then
        GameplayRequests:Serve(self.elapsed, self.playContext)
    end
    if self.elapsed >= kLevelSeconds and self.gameplayManager.End then
        self.ended = true
        Say(string.format("level %d ends with %d coins", self.level, self.playContext:GetLevelCoins()))
        self.gameplayManager:End()
    end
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
    self.elapsed = 0
    self.ended = false
    self.paused = false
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
    self.paused = true
    Say("Pause")
end

function Gameplay:Resume()
    self.paused = false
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
