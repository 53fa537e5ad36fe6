-- Location 1's table "Flight": the flight manager calls each function at its point of the flight. The
-- sample writes every call to the log (Update only its first, as it comes every frame) and is ready
-- with its plane renderers on the third poll. Init builds the plane: six rows, the galley in front and
-- a pantry between the three front rows and the three back rows. Each reset, the flight's and each
-- level's, sends the cart along the front rows, then on to the pantry; the cart's, the cabin's and the
-- level start's events are written to the log as they come. Every seat asks for a passenger, one in
-- six a business one; the seats are found in the cabin's layout, so a seat without its place stays
-- empty. The cart camera rides with the cart, placed as the cabin track shows the first row, and sways
-- when asked.
local kRenderersReadyOnPoll = 3
local kRows = 6
local kFrontRows = 3
local kDefaultClass = 3
-- Seats on side 0 and side 1 for each class.
local kSeats = { { 1, 1 }, { 2, 2 }, { 3, 3 } }
local kRowSpacing = 1.2
local kHandler = "FlightCartLog"
local kLoggedEvents = {
    "CartMoved", "CartReached", "CartStopped", "EnterKitchen", "EnterCabin", "EnterPantry", "OnLevelStart",
}
local kCabinTrack = "Cameras/FlightCabin.atp"
local kSwayTrack = "Cameras/CabinSway.atp"
local kBusinessEvery = 6

-- The waypoint squares show in the debug-info layer.
system.RenderDummies = true
-- The cart's marker, to follow its path.
system.RenderCartDummy = true

Flight = { rendererPolls = 0, updating = false }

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
    for row = 0, kRows - 1 do
        if row == kFrontRows then
            z = z - kRowSpacing
            plane:AddWaypoint_Pantry({ x = 0, y = 0, z = z }, "Pantry")
        end
        z = z - kRowSpacing
        plane:AddWaypoint_Cabin({ x = 0, y = 0, z = z }, row, -z)
    end
    plane:OnWaypointsAddFinish()
    plane:SetupPassengers()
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
    Say(name .. place)
    if name == "CartStopped" and arguments.RowNr == kFrontRows - 1 then
        self.flightManager:GetCart():MoveToNextPart()
    end
end

-- The held item's script.
local kItemHolderScript = "Script:CommonScripts.ItemHolder"

function Flight:Init(flightManager)
    self.flightManager = flightManager
    Say("Init")
    BuildPlane(flightManager:GetPlane())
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
end

-- After the gameplay manager's reset, which puts the cart back in the galley.
function Flight:Reset()
    Say("Reset")
    self.flightManager:GetCart():MoveToRow(kFrontRows - 1)
end

function Flight:Terminate()
    if EventHelper.bus:IsRegisteredAsEventHandler(kHandler) then
        EventHelper.bus:UnregisterAsEventHandler(kHandler)
    end
    self.flightManager = nil
    self.cartCamera = nil
    Say("Terminate")
end
