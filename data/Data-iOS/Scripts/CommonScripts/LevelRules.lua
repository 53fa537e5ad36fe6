-- The level rules the locations share: each location's "Gameplay" script gives its values in the table
-- "LocationLevelRules" (its number among them) and runs this one, which makes its level controller, the table "Gameplay": the
-- gameplay manager calls each function at its point of a level. It writes every call to the log
-- (CheckInput, Update and each event's HandleEvent only their first, as they come often). A level is played: passengers ask for the location's items at
-- the times of the level's time line, each request shown by a bubble over its seat whose colour and size
-- follow the passenger's patience; the player has the galley's apparatus prepare items, takes the ready
-- ones onto the cart, moves the cart with the slider or by tapping a row's seats and taps the side of
-- the cart's row where a passenger waits for an item the cart holds. Each item served earns its coins and is announced ("Serve", and
-- "ServeRequestItem" with the request's number), which the level tasks count; a request is announced
-- when it opens ("RequestActivated") and when it is served or its passenger leaves unhappy
-- ("RequestFinished"). A quick serve earns smiles. The level ends when its time is up or every request
-- is done. The HUD and the cart slider ask the request manager for the open requests ahead of and
-- behind the cart, the used-item manager for rows with used items (none here) and the request-bubble
-- manager for the next row with an open request. Init sets the flight's galley up: the request manager's
-- smart object, the item registry, the apparatus prototype and the location's task list. Each level
-- start loads the level's passengers and requests from its level file, the alternative one for players
-- with its tag; a level without a seat map gets a passenger in every other seat its requests left free.
local rules = LocationLevelRules
local kName = string.format("location %d", rules.Location)
-- The location's own resources, by the location's number.
local function LocationResource(kind, path)
    return string.format("%s:Environments.Location_%02d.%s", kind, rules.Location, path)
end
-- Each level's length in seconds.
local kLevelSeconds = rules.LevelSeconds
local kDefaultLevelSeconds = rules.DefaultLevelSeconds
-- The location's items and the coins each earns when served.
local kItemCoins = rules.ItemCoins
-- Each item's id and category, sent with "Serve"; 0 for an item a location gives none.
local kItemIds = rules.ItemIds or {}
local kItemCategories = rules.ItemCategories or {}
-- A request served with at least this share of its patience left is a quick serve.
local kQuickServeShare = rules.QuickServeShare
local kSmilesPerQuickServe = rules.SmilesPerQuickServe
-- Below this share of its patience a request shows in the HUD's time-low blink.
local kLowPatienceShare = rules.LowPatienceShare
local kCartCapacity = rules.CartCapacity
local kMaxLevel = rules.MaxLevel
local kLevelFile = LocationResource("XmlFile", "Levels.Level_%03d")
local kTaskPhrases = LocationResource("XmlFile", "Config.Tasks")
local kItemRegistry = LocationResource("Script", "Config.ItemRegistry")
local kOven = LocationResource("Script", "Config.Oven")
-- The location's upgrade rules, run in the flight's environment before the upgrade manager binds them.
local kUpgradeScripts = {
    { "Config.LocationUpgrades", "" },
    { "Config.ItemManager", "ItemManager" },
    { "Config.SouvenirManager", "SouvenirManager" },
    { "Config.ApparatusParameters", "ApparatusParameters" },
}

for _, script in ipairs(kUpgradeScripts) do
    ScriptManager.cpp:ExecuteFlightScript(LocationResource("Script", script[1]), script[2])
end

-- The request manager's script: the program hands it every request of a level. A passenger asks one
-- request at a time: a request opens at its start time once its seat has none open, and its patience
-- (the request's duration) runs down from then on. A request whose items the location lacks, or whose
-- seat the plane has not, is dropped with one line.
GameplayRequests = { count = 0, requests = {}, withItem = {} }

local function SeatKey(row, side, seat)
    return row .. ":" .. side .. ":" .. seat
end

local function RequestSay(text)
    io.write("RequestManager: " .. text .. "\n")
end

function GameplayRequests:SeatExists(row, side, seat, class)
    local plane = Gameplay.flightManager and Gameplay.flightManager:GetPlane()
    if not plane then
        return true
    end
    return row >= 0 and row < plane:GetRowCount() and seat >= 1 and seat <= plane:GetSeatCountInRow(class, side)
end

function GameplayRequests:InsertRequest(items, startTime, duration, restricted, class, row, side, seat)
    self.count = self.count + 1
    local names = {}
    for _, item in ipairs(items) do
        if kItemCoins[item.Name] then
            names[#names + 1] = item.Name
        else
            RequestSay(string.format("request %d asks for %s, which %s has not; the item is dropped",
                self.count, tostring(item.Name), kName))
        end
    end
    RequestSay(string.format("request %d at %gs for %gs, row %d side %d seat %d (class %d%s): %s",
        self.count, startTime, duration, row, side, seat, class, restricted and ", restricted" or "",
        #names > 0 and table.concat(names, ", ") or "nothing"))
    if not self:SeatExists(row, side, seat, class) then
        RequestSay(string.format("request %d names a seat the plane has not; dropped", self.count))
        return
    end
    if #names == 0 then
        return
    end
    self.requests[#self.requests + 1] = { number = self.count, startTime = startTime, duration = duration,
        names = names, served = {}, row = row, side = side, seat = seat, key = SeatKey(row, side, seat),
        state = "waiting" }
    for name in pairs(self:Distinct(names)) do
        self.withItem[name] = (self.withItem[name] or 0) + 1
    end
end

function GameplayRequests:Distinct(names)
    local set = {}
    for _, name in ipairs(names) do
        set[name] = true
    end
    return set
end

-- The open requests' bubbles go with them.
function GameplayRequests:ClearLevelRequest()
    for _, request in ipairs(self.requests) do
        if request.state == "open" then
            Flight:ShowBubble(request.row, request.side, request.seat, nil)
        end
    end
    self.count = 0
    self.requests = {}
    self.withItem = {}
end

local function SeatArguments(request, extra)
    local arguments = { "RowNr", request.row, "Side", request.side, "Seat", request.seat }
    for _, value in ipairs(extra) do
        arguments[#arguments + 1] = value
    end
    return arguments
end

function GameplayRequests:PatienceLeft(request, elapsed)
    return request.duration - (elapsed - request.openedAt)
end

-- The share of a request's patience left, from 1 when it opens to 0 when its passenger leaves.
function GameplayRequests:PatienceShare(request, elapsed)
    if request.duration <= 0 then
        return 0
    end
    return math.max(0, self:PatienceLeft(request, elapsed) / request.duration)
end

function GameplayRequests:Finish(request, elapsed, fulfilled)
    request.state = fulfilled and "served" or "left"
    EventHelper.bus:SendEvent("RequestFinished", SeatArguments(request, { "TimeElapsed", elapsed - request.openedAt,
        "Fulfilled", fulfilled }), 10)
    Flight:ShowBubble(request.row, request.side, request.seat, nil)
end

-- The seats with an open request, kept between frames so that a frame makes no new table.
local busy = {}

-- Opens the requests whose time has come on seats without an open one, and sends away the passengers
-- whose patience has run out. Returns whether any request is still to be served.
function GameplayRequests:Update(elapsed, playContext)
    for key in pairs(busy) do
        busy[key] = nil
    end
    for _, request in ipairs(self.requests) do
        if request.state == "open" then
            busy[request.key] = true
        end
    end
    local pending = false
    for _, request in ipairs(self.requests) do
        local key = request.key
        if request.state == "waiting" and request.startTime <= elapsed and not busy[key] then
            request.state = "open"
            request.openedAt = elapsed
            busy[key] = true
            RequestSay(string.format("request %d opens at row %d side %d seat %d: %s", request.number,
                request.row, request.side, request.seat, table.concat(request.names, ", ")))
            EventHelper.bus:SendEvent("RequestActivated", SeatArguments(request, { "Name1", request.names[1],
                "Name2", request.names[2] or "None" }), 10)
        end
        if request.state == "open" then
            if self:PatienceLeft(request, elapsed) <= 0 then
                RequestSay(string.format("request %d: the passenger at row %d side %d seat %d leaves unhappy",
                    request.number, request.row, request.side, request.seat))
                playContext:AddCustomerLost(1)
                playContext:AddCustomerAngry()
                self:Finish(request, elapsed, false)
            else
                Flight:ShowBubble(request.row, request.side, request.seat, request.names[1],
                    self:PatienceShare(request, elapsed))
            end
        end
        if request.state == "waiting" or request.state == "open" then
            pending = true
        end
    end
    return pending
end

-- The open requests on one side of a row, nearest the aisle first.
function GameplayRequests:OpenOnSide(row, side)
    local open = {}
    for _, request in ipairs(self.requests) do
        if request.state == "open" and request.row == row and request.side == side then
            open[#open + 1] = request
        end
    end
    table.sort(open, function(a, b) return a.seat < b.seat end)
    return open
end

-- The first item of the request still to be served that the cart holds, or nil.
function GameplayRequests:WantedFrom(request, cart)
    for index, name in ipairs(request.names) do
        if not request.served[index] and cart:Holds(name) then
            return index, name
        end
    end
    return nil
end

-- Serves an item the cart holds to a passenger on that side of the row; refuses when none wants what
-- the cart holds. Returns "served", "refused" or "nobody".
function GameplayRequests:ServeSide(row, side, cart, elapsed, playContext)
    local open = self:OpenOnSide(row, side)
    if #open == 0 then
        return "nobody"
    end
    for _, request in ipairs(open) do
        local index, name = self:WantedFrom(request, cart)
        if index then
            cart:Take(name)
            request.served[index] = true
            request.servedCount = (request.servedCount or 0) + 1
            local coins = kItemCoins[name]
            playContext:AddLevelCoins(coins)
            local bus = EventHelper.bus
            bus:SendEvent("Serve",
                { "Name", name, "ItemID", kItemIds[name] or 0, "Categories", kItemCategories[name] or 0 }, 6)
            bus:SendEvent("ServeRequestItem", { "Name", name, "Index", request.number, "Score", coins }, 6)
            RequestSay(string.format("request %d: %s served at row %d side %d seat %d", request.number, name,
                row, side, request.seat))
            if request.servedCount == #request.names then
                local quick = self:PatienceShare(request, elapsed) >= kQuickServeShare
                playContext:AddCustomerServed()
                if quick then
                    playContext:AddLevelSmiles(kSmilesPerQuickServe)
                    bus:SendEvent("SmilesEarned", { "Count", kSmilesPerQuickServe, "Name", name }, 4)
                    RequestSay(string.format("request %d: a quick serve, %d smile", request.number,
                        kSmilesPerQuickServe))
                end
                self:Finish(request, elapsed, true)
            end
            return "served"
        end
    end
    local wanted = {}
    for _, request in ipairs(open) do
        for index, name in ipairs(request.names) do
            if not request.served[index] then
                wanted[#wanted + 1] = name
            end
        end
    end
    RequestSay(string.format("row %d side %d wants %s; the cart holds %s", row, side, table.concat(wanted, ", "),
        cart:Describe()))
    return "refused"
end

-- The first waiting request for the item opens now instead of at its time (the first level's tutorial
-- serves it).
function GameplayRequests:BringForward(name)
    for _, request in ipairs(self.requests) do
        if request.state == "waiting" and request.names[1] == name then
            request.startTime = math.min(request.startTime, Gameplay.elapsed or 0)
            RequestSay(string.format("request %d is brought forward", request.number))
            return
        end
    end
end

function GameplayRequests:GetLevelRequestsCount()
    return self.count
end

-- Open requests in the rows ahead of (behind) the given row.
function GameplayRequests:CountOpen(ahead, row)
    local count = 0
    for _, request in ipairs(self.requests) do
        if request.state == "open" and ((ahead and request.row > row) or (not ahead and request.row < row)) then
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

-- 1 while an open request has little patience left.
function GameplayRequests:IsAnyRequestTimeLow()
    local elapsed = Gameplay.elapsed or 0
    for _, request in ipairs(self.requests) do
        if request.state == "open" and self:PatienceShare(request, elapsed) < kLowPatienceShare then
            return 1
        end
    end
    return 0
end

-- The next row ahead of (behind) the given one with an open request, or -1.
function GameplayRequests:GetNextActiveIndicatorRow(row)
    local best = -1
    for _, request in ipairs(self.requests) do
        if request.state == "open" and request.row > row and (best == -1 or request.row < best) then
            best = request.row
        end
    end
    return best
end

function GameplayRequests:GetPreviousActiveIndicatorRow(row)
    local best = -1
    for _, request in ipairs(self.requests) do
        if request.state == "open" and request.row < row and request.row > best then
            best = request.row
        end
    end
    return best
end

-- The cart's load: the items taken from the galley, up to its capacity, which the cart shows on its tray.
GameplayCart = { items = {} }

function GameplayCart:Clear()
    self.items = {}
    Flight:ShowCart(self.items)
end

function GameplayCart:IsFull()
    return #self.items >= kCartCapacity
end

function GameplayCart:Load(name)
    if self:IsFull() then
        return false
    end
    self.items[#self.items + 1] = name
    Flight:ShowCart(self.items)
    return true
end

function GameplayCart:Holds(name)
    for _, held in ipairs(self.items) do
        if held == name then
            return true
        end
    end
    return false
end

function GameplayCart:Take(name)
    for index, held in ipairs(self.items) do
        if held == name then
            table.remove(self.items, index)
            Flight:ShowCart(self.items)
            return
        end
    end
end

function GameplayCart:Describe()
    return #self.items > 0 and table.concat(self.items, ", ") or "nothing"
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

-- The location's meals: every item is its own root, and a meal combination is a request of the level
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
    if not bus:IsRegisterEvent("SetItemPreparation") then
        bus:RegisterEvent("SetItemPreparation", { "Preparation", "", "Name", "" }, 4)
    end
    if not bus:IsRegisterEvent("CartLoaded") then
        bus:RegisterEvent("CartLoaded", { "Name", "" }, 2)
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

-- A press that no apparatus of the galley took, while the cart stands in the cabin: on a passenger place
-- of another row it sends the cart there; otherwise it serves the side of the cart's row it falls on.
function Gameplay:CheckInput(input)
    SayOnce(self, "CheckInput")
    local press = input.LmbPressed and not self.holding
    if press then
        self.holding = true
    end
    if input.LmbReleased then
        self.holding = false
    end
    if press and self.elapsed and not self.ended and not self.paused and not ItemHolder.pressTaken then
        self:TapCabin(input.PointerPosX, input.PointerPosY)
    end
end

function Gameplay:TapCabin(x, y)
    local plane = self.flightManager and self.flightManager:GetPlane()
    local cart = self.flightManager and self.flightManager:GetCart()
    if not plane or cart:IsMoving() then
        Say(string.format("a tap at %.2f,%.2f on nothing", x, y))
        return
    end
    local row = plane:GetCurrentRowNr()
    if row < 0 then
        Say(string.format("a tap at %.2f,%.2f on nothing", x, y))
        return
    end
    local tapped = Flight:RowAt(x, y, row)
    if tapped and tapped ~= row then
        Say(string.format("a tap at %.2f,%.2f sends the cart to row %d", x, y, tapped))
        cart:MoveToRow(tapped)
        return
    end
    local side = x < 0 and 0 or 1
    local result = GameplayRequests:ServeSide(row, side, GameplayCart, self.elapsed, self.playContext)
    if result == "nobody" then
        Say(string.format("a tap at %.2f,%.2f on nothing", x, y))
    elseif result == "refused" then
        Flight:RefuseAt(row, side)
    end
end

-- Whether a ready item can go onto the cart: only while it stands in the galley, and not when full.
function Gameplay:LoadCart(name)
    local plane = self.flightManager and self.flightManager:GetPlane()
    if not self.elapsed or self.ended then
        return false
    end
    if plane and plane:GetCurrentRowNr() ~= -1 then
        Say("the cart is not in the galley; " .. name .. " waits")
        return false
    end
    if not GameplayCart:Load(name) then
        Say("the cart is full (" .. GameplayCart:Describe() .. "); " .. name .. " waits")
        return false
    end
    Say("the cart holds " .. GameplayCart:Describe())
    EventHelper.bus:SendEvent("CartLoaded", { "Name", name }, 2)
    return true
end

function Gameplay:Update(dt)
    SayOnce(self, "Update")
    -- The controller is updated before a level starts and while it is paused too; its clock runs only
    -- from a level's start while the level runs.
    if not self.elapsed or self.paused or self.ended then
        return
    end
    -- A tutorial's step holds the level's clock (requests, patience, time); the galley works on.
    local tutorials = TutorialManager and TutorialManager.manager
    if not tutorials or tutorials:TimeUnfrozen() then
        self.elapsed = self.elapsed + dt
    end
    local playContext = self.playContext
    if not playContext then
        return
    end
    playContext:SetTimeElapsed(self.elapsed)
    ApparatusManager:Tick(dt)
    local pending = GameplayRequests:Update(self.elapsed, playContext)
    local over = self.elapsed >= self.seconds
    if (over or (not pending and GameplayRequests.count > 0)) and self.gameplayManager.End then
        self.ended = true
        Say(string.format("level %d ends with %d coins%s", self.level, playContext:GetLevelCoins(),
            over and "" or ", every request done"))
        self.gameplayManager:End()
    end
end

-- The level's length lets the gameplay manager pause it while a unit is open.
function Gameplay:Start(restarting, replay)
    self.elapsed = 0
    self.ended = false
    self.paused = false
    self.seconds = kLevelSeconds[self.level] or kDefaultLevelSeconds
    GameplayCart:Clear()
    ApparatusManager:ResetAll()
    if self.playContext then
        self.playContext:SetLevelDuration(self.seconds)
        self.playContext:SetTimeElapsed(0)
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

-- The flight's reset asks once per chosen level whether its cart waits in the galley, where the
-- player sets off with it.
function Gameplay:HoldCartInGalley()
    local holds = self.cartWaits
    self.cartWaits = false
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
