-- The oven's controller prototype, the table "Oven": the apparatus registry makes each oven's controller
-- from it. Init builds the oven's look on the galley's counter: the layout it is placed and tinted by,
-- and the render objects the plane render manager draws in the galley, whose body is the oven's touch
-- zone. The item holder asks IsTouched of the galley's apparatus when the player touches the screen.
local kLayout = "Scene:Environments.Location_01.Galley.Oven"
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
    local manager = PlaneRenderManager and PlaneRenderManager.manager
    local layoutHelper = LayoutHelper and LayoutHelper.cpp
    if not manager or not layoutHelper then
        Say(self, "no render manager; not drawn")
        return
    end
    local prototype = manager:AddLayout(kLayout, kLayout)
    if not prototype then
        Say(self, "no layout " .. kLayout)
        return
    end
    apparatus:AddApparatusLayout2D(layoutHelper:CloneLayout2D(prototype))
    apparatus:SetOffset(0, 0)
    apparatus:SetAngle(0)
    apparatus:SetBrightness(kTint)
    apparatus:SetColor(255, 244, 230, 255)

    -- The manager owns what it draws; the apparatus's own container holds the same objects, unowned,
    -- for its shader values and sound groups.
    local drawn = manager:CreateContainerRenderObject(kLayout, self.ApparatusName, false, 0, 0, 0, kGalleyMatrix)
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
    self.zone:AddRenderObject(drawn:FindObject("root/Body"))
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

function Oven:Terminate()
    for index, apparatus in ipairs(ApparatusManager.touchable) do
        if apparatus == self then
            table.remove(ApparatusManager.touchable, index)
            break
        end
    end
    self.zone = nil
    self.apparatus = nil
end
