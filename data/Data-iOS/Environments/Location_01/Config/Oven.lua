-- The galley apparatus's controller prototype, the table "Oven": the apparatus registry makes the
-- controller of each apparatus of the galley from it, the oven's, the coffee machine's and the postcard
-- stand's alike. Init builds the apparatus's look on the galley's counter from its own layout: the
-- layout it is placed and tinted by, and the render objects the plane render manager draws in the
-- galley, whose body is its touch zone. The item
-- holder asks IsTouched of the galley's apparatus when the player touches the screen and taps the one
-- touched: an idle apparatus starts preparing its item, a ready one puts it onto the cart when the
-- level controller lets it. Its look shows the state: idle, preparing, and blinking when the item is
-- ready, with the item's icon over it.
local kLayouts = "Scene:Environments.Location_01.Galley."
-- Each apparatus by name: the item it makes, its preparation time, its place on the counter and its
-- layout.
local kKinds = {
    Oven = { item = "Meal", seconds = 3, x = 0, layout = "Oven" },
    CoffeeMachine = { item = "Coffee", seconds = 1, x = -0.5, layout = "CoffeeMachine" },
    PostcardStand = { item = "Postcard", seconds = 0.5, x = 0.5, layout = "PostcardStand" },
}
-- A ready item's look blinks at this pace.
local kBlinkSeconds = 0.25
-- The layout's objects of each state's look.
local kLooks = { idle = "Idle", preparing = "Preparing", ready = "Ready" }
-- The icon of the item over the apparatus, shown while the item is ready.
local kReadyItem = "ReadyItem"
local kGalleyMatrix = 1
-- Drawn after the galley's wall and counter.
local kGalleyLayer = "KitchenPlane"
local kContainerScale = 2
local kTint = 0.1

Oven = {}

local function Say(self, text)
    io.write((self.ApparatusName or "Oven") .. ": " .. text .. "\n")
end

function Oven:Init(playContext, apparatus, holder)
    self.apparatus = apparatus
    self.kind = kKinds[self.ApparatusName]
    if not self.kind then
        Say(self, "makes nothing of this location; not drawn")
        return
    end
    self.state = "idle"
    local manager = PlaneRenderManager and PlaneRenderManager.manager
    local layoutHelper = LayoutHelper and LayoutHelper.cpp
    if not manager or not layoutHelper then
        Say(self, "no render manager; not drawn")
        return
    end
    local layout = kLayouts .. self.kind.layout
    local prototype = manager:AddLayout(layout, layout)
    if not prototype then
        Say(self, "no layout " .. layout)
        return
    end
    apparatus:AddApparatusLayout2D(layoutHelper:CloneLayout2D(prototype))
    apparatus:SetOffset(0, 0)
    apparatus:SetAngle(0)
    apparatus:SetBrightness(kTint)
    apparatus:SetColor(255, 244, 230, 255)

    -- The manager owns what it draws; the apparatus's own container holds the same objects, unowned,
    -- for its shader values and sound groups.
    local drawn = manager:CreateContainerRenderObject(layout, self.ApparatusName, false, 0, 0, 0, kGalleyMatrix)
    local container = layoutHelper:CreateContainterRenderObject()
    for index = 0, drawn:GetObjectCount() - 1 do
        local object = drawn:GetObject(index)
        object:SetVisible(true)
        layoutHelper:AddToContainterRenderObject(container, object)
    end
    drawn:GetBaseObject():SetVisible(true)
    apparatus:AddContainerRenderObject(container)
    manager:SetActiveRenderNode(kGalleyLayer)
    manager:AddContainerRenderer(drawn, kContainerScale)

    self.zone = apparatus:CreateActiveZone()
    local body = drawn:FindObject("root/Body")
    -- One look per state, drawn over the body; the idle one covers the others until a state is shown.
    local placed = { body }
    self.looks = {}
    for state, name in pairs(kLooks) do
        local look = drawn:FindObject("root/" .. name)
        if look then
            self.looks[state] = look
            placed[#placed + 1] = look
        end
    end
    self.readyItem = drawn:FindObject("root/" .. kReadyItem)
    placed[#placed + 1] = self.readyItem
    for _, object in ipairs(placed) do
        object:SetOffsetXY(object:GetOffsetX() + self.kind.x, object:GetOffsetY(), true)
    end
    self:Show("idle")
    self.zone:AddRenderObject(body)
    table.insert(ApparatusManager.touchable, self)
    Say(self, string.format("on the counter, %.2f wide", apparatus:GetSizeX()))
end

function Oven:IsTouched(x, y)
    if not self.zone then
        return false
    end
    self.apparatus:RefreshActiveZones()
    local touched = self.zone:IsPointOver(x, y)
    if touched then
        Say(self, string.format("touched at %.3f,%.3f, inside its zone", x, y))
    end
    return touched
end

function Oven:Show(state)
    self.state = state
    self.blink = 0
    for look, object in pairs(self.looks or {}) do
        object:SetVisible(look == state)
    end
    if self.readyItem then
        self.readyItem:SetVisible(state == "ready")
    end
end

function Oven:Clear()
    self.left = nil
    self:Show("idle")
end

function Oven:Tap()
    if self.state == "idle" then
        self.left = self.kind.seconds
        self:Show("preparing")
        Say(self, "preparing " .. self.kind.item)
        EventHelper.bus:SendEvent("SetItemPreparation", { "Preparation", self.ApparatusName, "Name", self.kind.item },
            4)
    elseif self.state == "ready" then
        if Gameplay:LoadCart(self.kind.item) then
            self:Show("idle")
        end
    else
        Say(self, string.format("%s is not ready yet", self.kind.item))
    end
end

function Oven:Tick(dt)
    local ready = self.looks and self.looks.ready
    if self.state == "ready" and ready then
        self.blink = self.blink + dt
        ready:SetVisible(math.floor(self.blink / kBlinkSeconds) % 2 == 0)
    end
    if self.state ~= "preparing" then
        return
    end
    self.left = self.left - dt
    if self.left <= 0 then
        self.left = nil
        self:Show("ready")
        Say(self, self.kind.item .. " ready")
    end
end

function Oven:Terminate()
    for index, apparatus in ipairs(ApparatusManager.touchable) do
        if apparatus == self then
            table.remove(ApparatusManager.touchable, index)
            break
        end
    end
    self.zone = nil
    self.looks = nil
    self.readyItem = nil
    self.apparatus = nil
end
