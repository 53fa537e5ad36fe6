-- Location 1's table "Flight": the flight manager calls each function at its point of the flight. The
-- sample writes every call to the log (Update only its first, as it comes every frame) and is ready
-- with its plane renderers on the third poll. Init builds the plane: six rows, the galley in front and
-- a pantry between the three front rows and the three back rows. The flight's reset, outside a
-- level, sends the cart along the front rows, then on to the pantry; a chosen level's cart waits in the
-- galley, where the player sets off with it. The cart's, the cabin's and the
-- level start's and end's events are written to the log as they come. Every seat asks for a
-- passenger, one in six a business one; the seats are found in the cabin's layout, so a seat without
-- its place stays empty. The cart camera rides with the cart, placed as the cabin track shows the
-- first row, and sways when asked. Init also builds the cabin's containers for the plane render
-- manager: the cabin's planes, and each row's seats of its class and its request bubbles; once they
-- are built, their seat places become the passengers and each row gets the backs of its seats, and
-- the galley gets its oven, coffee machine and postcard stand from the prototype the level controller
-- registered, and the cart, drawn at the foot of the screen, gets its tray's places. The level
-- controller shows each open request's bubble through ShowBubble, the cart's load through ShowCart and
-- asks RowAt which row a tap falls on. The galley's wall, floor and apparatus show only while the cart
-- is there, as they would cover the cabin.
local kRenderersReadyOnPoll = 3
local kRows = 6
local kFrontRows = 3
local kDefaultClass = 3
-- Seats on side 0 and side 1 for each class.
local kSeats = { { 1, 1 }, { 2, 2 }, { 3, 3 } }
-- The rows stand further apart than the cart camera stands behind its row, so the row in front lies
-- behind the camera; the galley's and the pantry's overlays, shown while the cart is within 1.6 of
-- them, are gone at the rows next to them.
local kRowSpacing = 2.4
local kHandler = "FlightCartLog"
local kLoggedEvents = {
    "CartMoved", "CartReached", "CartStopped", "EnterKitchen", "EnterCabin", "EnterPantry", "OnLevelStart",
    "OnLevelFinish",
}
local kCabinTrack = "Cameras/FlightCabin.atp"
local kSwayTrack = "Cameras/CabinSway.atp"
local kBusinessEvery = 6
-- The cabin's layouts, each with the plane part whose matrix it follows: 0 the cabin, 1 the galley,
-- 2 the pantry, -1 none. The cabin's side goes into the first layer the blur takes in both sections,
-- as the blurred cabin covers everything drawn before it.
local kCabinLayouts = "Scene:Environments.Location_01.Cabin."
-- Each is drawn in the render manager's layer of that name.
local kCabinPlanes = {
    { layout = "Background", matrix = -1, layer = "ModelsMiddle" },
    { layout = "MiddlePlane", matrix = 0, layer = "MiddlePlane" },
    { layout = "MiddlePlaneFloor", matrix = 0, layer = "MiddlePlane" },
    { layout = "KitchenPlane", matrix = 1, layer = "KitchenPlane" },
    { layout = "KitchenFloor", matrix = 1, layer = "KitchenPlane" },
    { layout = "PantryCurtain", matrix = 2, layer = "PantryCurtain_NewRender" },
}
-- The layouts' sizes as they are drawn.
local kContainerScale = 2
-- Each row's containers, named after the row; their seat places and bubbles are parsed.
local kSeatContainer = "Seats_"
local kRowContainers = { kSeatContainer, "RequestBubbles_" }
-- The backs of each row's seats, one model on each side of the aisle just behind the row, in the
-- section's model layer; a row's fade mode shows or hides them.
local kSeatBackModel = "Environments/Location_01/Models/SeatBack.obj"
local kSeatBackTexture = "Texture:Environments.Location_01.Textures.CabinWall"
local kSeatBackX = { -0.5, 0.5 }
local kSeatBackBehind = 0.25
-- The plane parts whose layouts stay on top of their waypoints, with the render manager's layers.
local kPlaneParts = {
    { type = 2, waypoint = "Kitchen", layer = "KitchenPlane" },
    { type = 4, waypoint = "Pantry", layer = "PantryCurtain_NewRender" },
}

-- The waypoint squares are a debug view over every screen (the debug-info layer): off for the player.
system.RenderDummies = false
-- The cart's marker, to follow its path.
system.RenderCartDummy = true

Flight = { rendererPolls = 0, updating = false, refusals = {}, bubbles = {}, bubbleParts = {}, seats = {}, clock = 0 }

local function Say(text)
    io.write("Flight: " .. text .. "\n")
end

local function BuildPlane(plane)
    plane:SetDefaultRowClass(kDefaultClass)
    plane:SetRowClassesCount(kDefaultClass)
    plane:SetRowCount(kRows)
    plane:SetFrontRowCount(kFrontRows)
    for class, seats in ipairs(kSeats) do
        plane:SetSeatCountInRow(class, 0, seats[1])
        plane:SetSeatCountInRow(class, 1, seats[2])
    end
    plane:AddWaypoint_Kitchen({ x = 0, y = 0, z = 0 })
    local z = 0
    local rowDepths = {}
    for row = 0, kRows - 1 do
        if row == kFrontRows then
            z = z - kRowSpacing
            plane:AddWaypoint_Pantry({ x = 0, y = 0, z = z }, "Pantry")
        end
        z = z - kRowSpacing
        plane:AddWaypoint_Cabin({ x = 0, y = 0, z = z }, row, -z)
        rowDepths[row] = z
    end
    plane:OnWaypointsAddFinish()
    plane:SetupPassengers()
    return rowDepths
end

-- Every container of the cabin is built on the loader's thread; the manager hands them back by name.
local function CreateContainer(manager, layout, name, inCameraSpace, z, matrix)
    manager:CreateContainerRenderObject_Queue(kCabinLayouts .. layout, name, inCameraSpace, 0, 0, z, matrix)
end

local function BuildCabin(manager, plane, rowDepths)
    for _, part in ipairs(kCabinPlanes) do
        CreateContainer(manager, part.layout, part.layout, false, 0, part.matrix)
    end
    for row = 0, kRows - 1 do
        local z = rowDepths[row]
        CreateContainer(manager, "Seats_Class" .. plane:GetRowClass(row), "Seats_" .. row, true, z, -1)
        CreateContainer(manager, "RequestBubbles", "RequestBubbles_" .. row, true, z, -1)
    end
    manager:StartCreateContainers()
    for _, part in ipairs(kPlaneParts) do
        plane:AddPlanePartPosition(part.type, part.waypoint, part.layer)
    end
end

local function SeatPassengers(plane)
    local seated, asked = 0, 0
    for row = 0, kRows - 1 do
        local seats = kSeats[plane:GetRowClass(row)]
        for seat = 1, seats[1] + seats[2] do
            asked = asked + 1
            local kind = asked % kBusinessEvery == 0 and 1 or 0
            if plane:GeneratePassenger(row, seat, kind) then
                seated = seated + 1
            end
        end
    end
    Say("passengers " .. seated .. " of " .. asked)
end

function Flight:HandleEvent(name, arguments)
    -- The cart's events name the waypoint, a level's start its level; the cabin's have no arguments.
    local place = arguments.PlanePart and (" " .. arguments.PlanePart .. " " .. math.tointeger(arguments.RowNr)) or ""
    if arguments.Level then
        place = " " .. math.tointeger(arguments.Level)
    end
    if name == "OnLevelFinish" then
        place = place .. string.format(" %s, %d stars, %d coins, bonus %d", arguments.Win and "won" or "lost",
            math.floor(arguments.Stars), math.floor(arguments.LevelCoins), math.floor(arguments.Bonus))
    end
    Say(name .. place)
    if self.touring and name == "CartStopped" and arguments.RowNr == kFrontRows - 1 then
        self.touring = false
        self.flightManager:GetCart():MoveToNextPart()
    end
end

-- The galley's apparatus, all made from one prototype.
local kGalleyApparatus = { "Oven", "CoffeeMachine", "PostcardStand" }
local kApparatusPrototype = "Oven"
-- A request's bubble blinks once its passenger's patience runs low, and goes out for a moment at a
-- refusal.
local kBubbleBlinkShare = 0.25
local kBubbleBlinkSeconds = 0.3
local kRefusalSeconds = 0.4
-- The location's items, each with an icon on the bubbles and in the cart's places; the width of a
-- bubble's patience bar in its layout.
local kItemIcons = { "Coffee", "Meal", "Postcard" }
local kPatienceBarWidth = 0.16
-- The patience bar moves in steps this fine, so that it is set again only when it visibly changes.
local kPatienceBarSteps = 48
-- The cart's layout, drawn over the cabin at the foot of the screen, and its places for items.
local kCartLayout = "Scene:Environments.Location_01.Cabin.Cart"
local kCartLayer = "Foreground"
local kCartY = -0.8
local kCartSlots = 3
-- A seated passenger's head rises this share of its seat's height above the seat.
local kPassengerAboveSeat = 0.5

-- The held item's script.
local kItemHolderScript = "Script:CommonScripts.ItemHolder"

-- The galley's apparatus with their upgrade ids, name phrases and stats by level: the oven and the
-- auto-cooker that bakes for it.
Flight.Apparatus = {
    Oven = { ID = 2, AutoCooker = "AutoOven", NameId = "APPARATUS_OVEN",
        Upgrades = { [0] = { Speed = 2, Capacity = 1 }, [1] = { Speed = 3, Capacity = 2 } } },
    AutoOven = { ID = 8, Regular = "Oven", NameId = "APPARATUS_AUTO_OVEN",
        Upgrades = { [0] = { Speed = 1, Capacity = 1 } } },
}

-- The upgrade dialog's stat rows, by display position.
ApparatusUpgradesParameterList = { [0] = "Speed", [1] = "Capacity" }

function Flight:Init(flightManager)
    self.flightManager = flightManager
    Say("Init")
    if ApparatusManager and ApparatusManager.DefineApparatus then
        ApparatusManager:DefineApparatus(self.Apparatus)
    end
    local plane = flightManager:GetPlane()
    local rowDepths = BuildPlane(plane)
    self.rowDepths = rowDepths
    -- The render manager's set-up hands the scripts the manager.
    self.renderManager = PlaneRenderManager and PlaneRenderManager.manager
    if self.renderManager then
        BuildCabin(self.renderManager, plane, rowDepths)
    else
        Say("no plane render manager")
    end
    local holder = flightManager:InitItemHolder(kItemHolderScript)
    Say("item holder " .. (holder and "bound" or "missing"))
    local bus = EventHelper.bus
    if bus:IsRegisteredAsEventHandler(kHandler) then
        bus:UnregisterAsEventHandler(kHandler)
    end
    bus:RegisterAsEventHandler(kHandler, self, Flight.HandleEvent, kLoggedEvents, #kLoggedEvents)
end

function Flight:InitCameras()
    Say("InitCameras")
    local flightManager = self.flightManager
    local cartCamera = flightManager:CreateCartCameraController()
    if not cartCamera then
        Say("no cart camera")
        return
    end
    local plane = flightManager:GetPlane()
    cartCamera:SetCart(flightManager:GetCart())
    cartCamera:SetPlane(plane)
    cartCamera:SetupCabinAnimation(kCabinTrack, plane:GetFirstCabinWaypoint())
    cartCamera:AddCameraAnimation(kSwayTrack)
    local manager = flightManager:GetCameraManager()
    local id = flightManager:GetCameraHelper():AddCamera(cartCamera:GetBaseController())
    manager:SetCartCameraID(id)
    manager:SwitchToCamera(id)
    self.cartCamera = cartCamera
    Say("cart camera " .. id)
end

function Flight:LoadGame()
    Say("LoadGame")
end

function Flight:RequestBaseResources()
    Say("RequestBaseResources")
end

function Flight:FinishLoadResources()
    Say("FinishLoadResources")
end

function Flight:ReleaseBaseResources()
    Say("ReleaseBaseResources")
end

-- The front rows' seats draw in front of the pantry, the back rows' behind it; neighbouring rows'
-- bubbles alternate between the two bubble layers, which the manager orders by the cart's row.
local function RowLayer(row, prefix)
    if prefix == kSeatContainer then
        return row < kFrontRows and "SeatsFront_NewRender" or "SeatsEnd_NewRender"
    end
    return row % 2 == 0 and "RequestBubbles_1" or "RequestBubbles_2"
end

-- Render objects start hidden; a seat's upgraded looks and the request bubbles stay so.
local function Show(container)
    for index = 0, container:GetObjectCount() - 1 do
        local object = container:GetObject(index)
        local bubble = object:HasProperty("CabinPart") and object:GetStringPropertyValue("CabinPart") == "RequestBubble"
        if bubble then
            object:SetVisible(false)
        elseif not object:HasProperty("UpgradeLevel") or object:GetIntPropertyValue("UpgradeLevel") == 0 then
            object:SetVisible(true)
        end
    end
    container:GetBaseObject():SetVisible(true)
end

local function DrawIn(manager, layer, container)
    manager:SetActiveRenderNode(layer)
    manager:AddContainerRenderer(container, kContainerScale)
    Show(container)
end

-- Asked by the render manager once its containers are built.
function Flight:FinishLoadContainerRenderObjects()
    local plane = self.flightManager:GetPlane()
    self.bubbles = {}
    self.bubbleParts = {}
    self.seats = {}
    local manager = self.renderManager
    for _, part in ipairs(kCabinPlanes) do
        local container = manager:GetContainerRenderObject(part.layout)
        if container then
            DrawIn(manager, part.layer, container)
        else
            Say("no container " .. part.layout)
        end
    end
    for row = 0, kRows - 1 do
        for _, prefix in ipairs(kRowContainers) do
            local container = manager:GetContainerRenderObject(prefix .. row)
            if container then
                if prefix == kSeatContainer then
                    manager:AddSeatContainerRenderObject(container, row)
                end
                DrawIn(manager, RowLayer(row, prefix), container)
                if prefix == kSeatContainer then
                    self.seats[row] = container
                else
                    self.bubbles[row] = container
                    -- A bubble's icons and patience bar show with it.
                    for index = 0, container:GetObjectCount() - 1 do
                        container:GetObject(index):SetVisible(false)
                    end
                end
                self.flightManager:ParseSeatsLayout(container, row)
            else
                Say("no container " .. prefix .. row)
            end
        end
    end
    local seatBack = manager:AddObjModel(kSeatBackModel, kSeatBackTexture, "SeatBack")
    for row = 0, kRows - 1 do
        manager:SetActiveRenderNode(row < kFrontRows and "ModelsFront" or "ModelsEnd")
        for _, x in ipairs(kSeatBackX) do
            local back = manager:AddObjModelRenderer(seatBack, { x = x, y = 0, z = self.rowDepths[row] - kSeatBackBehind })
            manager:AttachModelToRow(back, row)
        end
    end
    Say("seat places " .. plane:GetPassengersCount())
    -- The galley's apparatus, from the prototype the level controller registered, drawn over the galley.
    for _, name in ipairs(kGalleyApparatus) do
        local apparatus = self.flightManager:GetApparatusManager():CreateApparatus(name, kApparatusPrototype)
        Say("apparatus " .. (apparatus and apparatus:GetName() or "missing"))
    end
    self:BuildCart(manager)
    return true
end

-- The service cart in front of the camera that rides with it, at the foot of the screen over the
-- cabin, with an icon in each place of its tray for the item it carries there.
function Flight:BuildCart(manager)
    self.cartSlots = {}
    local cart = manager:CreateContainerRenderObject(kCartLayout, "Cart", false, 0, 0, 0, -1)
    if not cart then
        Say("no cart layout")
        return
    end
    for index = 0, cart:GetObjectCount() - 1 do
        local object = cart:GetObject(index)
        object:SetOffsetXY(object:GetOffsetX(), object:GetOffsetY() + kCartY, true)
    end
    DrawIn(manager, kCartLayer, cart)
    for slot = 1, kCartSlots do
        self.cartSlots[slot] = {}
        for _, item in ipairs(kItemIcons) do
            self.cartSlots[slot][item] = cart:FindObject(string.format("root/Slot%d%s", slot, item))
        end
    end
    self:ShowCart({})
end

-- The cart's load, by place on its tray.
function Flight:ShowCart(items)
    for slot, icons in pairs(self.cartSlots or {}) do
        for item, icon in pairs(icons) do
            icon:SetVisible(items[slot] == item)
        end
    end
end

function Flight:SetupPlaneRenderers()
    self.rendererPolls = self.rendererPolls + 1
    local ready = self.rendererPolls >= kRenderersReadyOnPoll
    Say("SetupPlaneRenderers " .. tostring(ready))
    if ready then
        SeatPassengers(self.flightManager:GetPlane())
    end
    return ready
end

function Flight:Update(dt)
    if not self.updating then
        self.updating = true
        Say("Update")
    end
    self.clock = self.clock + dt
    for key, left in pairs(self.refusals) do
        self.refusals[key] = left > dt and left - dt or nil
    end
end

-- A seat's bubble with its item's icon and its patience bar, found once: the level controller shows
-- every open request's bubble every frame. Nil when the row has no such bubble.
function Flight:BubbleParts(row, side, seat)
    local rowParts = self.bubbleParts[row]
    if not rowParts then
        rowParts = { [0] = {}, [1] = {} }
        self.bubbleParts[row] = rowParts
    end
    local sideParts = rowParts[side]
    if not sideParts then
        return nil
    end
    local parts = sideParts[seat]
    if parts == nil then
        local container = self.bubbles and self.bubbles[row]
        local name = string.format("root/Bubble%d%d", side, seat)
        local bubble = container and container:FindObject(name)
        parts = false
        if bubble then
            parts = { bubble = bubble, icons = {}, patience = container:FindObject(name .. "Patience") }
            for _, item in ipairs(kItemIcons) do
                parts.icons[item] = container:FindObject(name .. item)
            end
            if parts.patience then
                parts.patienceX = parts.patience:GetOffsetX()
                parts.patienceY = parts.patience:GetOffsetY()
            end
        end
        sideParts[seat] = parts
    end
    return parts or nil
end

-- Shows a seat's request bubble with the item's icon and the patience share left (1 to 0) as its bar,
-- or hides them (no item).
function Flight:ShowBubble(row, side, seat, item, share)
    local parts = self:BubbleParts(row, side, seat)
    if not parts then
        return
    end
    local shown = item ~= nil and not (next(self.refusals) and self.refusals[row .. ":" .. side])
    if shown and share < kBubbleBlinkShare then
        shown = math.floor(self.clock / kBubbleBlinkSeconds) % 2 == 0
    end
    -- Every open request comes here every frame: the objects change only when what they show does.
    local shownItem = shown and item or false
    local patience = parts.patience
    if parts.shownItem ~= shownItem then
        parts.shownItem = shownItem
        parts.barStep = nil
        parts.bubble:SetVisible(shown)
        for name, icon in pairs(parts.icons) do
            icon:SetVisible(shown and name == item)
        end
        if patience then
            patience:SetVisible(shown)
        end
    end
    if shown and patience then
        local step = math.floor(share * kPatienceBarSteps + 0.5)
        if step ~= parts.barStep then
            parts.barStep = step
            local left = step / kPatienceBarSteps
            -- The bar shortens towards its left end.
            patience:SetScaleXY(left, 1, false)
            patience:SetOffsetXY(parts.patienceX - (1 - left) * kPatienceBarWidth / 2, parts.patienceY, true)
        end
    end
end

-- The screen rectangles of a row's seats with their passengers and of its request bubbles as the camera
-- sees them; nil for a row
-- behind the camera, which the projection turns over.
function Flight:RowAreas(row)
    local seats = self.seats[row]
    local left = seats and seats:FindObject("root/Seat1A")
    local right = seats and seats:FindObject("root/Seat1B")
    if not left or not right then
        return nil
    end
    local across = right:GetOffsetX() - left:GetOffsetX()
    local scale = across ~= 0 and (right:GetScreenPositionX() - left:GetScreenPositionX()) / across or 0
    if scale <= 0 then
        return nil
    end
    local areas = {}
    local function Add(container, pattern, above)
        for index = 0, container and container:GetObjectCount() - 1 or -1 do
            local object = container:GetObject(index)
            if object:GetName():match(pattern) then
                local size = object:GetSize()
                local y, height = object:GetScreenPositionY(), size.y * scale
                areas[#areas + 1] = { x = object:GetScreenPositionX(), halfWidth = size.x * scale / 2,
                    bottom = y - height / 2, top = y + height * (0.5 + above) }
            end
        end
    end
    Add(seats, "Seat%d+%a$", kPassengerAboveSeat)
    Add(self.bubbles[row], "Bubble%d%d$", 0)
    return areas
end

-- The row one of whose seats or bubbles lies under the point: the cart's row first, then the rows
-- nearest it, which the camera draws over those further on; nil when none does.
function Flight:RowAt(x, y, cartRow)
    local rows = {}
    for row in pairs(self.seats) do
        rows[#rows + 1] = row
    end
    table.sort(rows, function(a, b)
        local da, db = math.abs(a - cartRow), math.abs(b - cartRow)
        return da < db or (da == db and a < b)
    end)
    for _, row in ipairs(rows) do
        for _, area in ipairs(self:RowAreas(row) or {}) do
            if math.abs(x - area.x) <= area.halfWidth and y >= area.bottom and y <= area.top then
                return row
            end
        end
    end
    return nil
end

-- A short refusal: the side's bubbles go dark for a moment.
function Flight:RefuseAt(row, side)
    self.refusals[row .. ":" .. side] = kRefusalSeconds
end

function Flight:StartTour()
    self.touring = true
    self.flightManager:GetCart():MoveToRow(kFrontRows - 1)
end

-- After the gameplay manager's reset, which puts the cart back in the galley. A chosen level's
-- controller starts the tour itself once the cart has waited there.
function Flight:Reset()
    Say("Reset")
    if Gameplay and Gameplay.HoldCartInGalley and Gameplay:HoldCartInGalley() then
        self.touring = false
        Say("the cart waits in the galley")
    else
        self:StartTour()
    end
end

function Flight:Terminate()
    if EventHelper.bus:IsRegisteredAsEventHandler(kHandler) then
        EventHelper.bus:UnregisterAsEventHandler(kHandler)
    end
    self.flightManager = nil
    self.renderManager = nil
    self.rowDepths = nil
    self.cartCamera = nil
    self.bubbles = {}
    self.bubbleParts = {}
    self.seats = {}
    self.cartSlots = nil
    self.refusals = {}
    Say("Terminate")
end
