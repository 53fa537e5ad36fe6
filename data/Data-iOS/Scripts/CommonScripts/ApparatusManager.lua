-- The table "ApparatusManager": the galley's apparatus as the scripts see them. "touchable" lists the
-- apparatus controllers that answer IsTouched, which the item holder asks at each press. "apparatus"
-- holds the location's apparatus by name, each with its upgrade ID; a regular apparatus may name its
-- auto-cooker ("AutoCooker"), and an auto-cooker names the regular apparatus it works for ("Regular").
-- The location defines them with DefineApparatus, each with its name phrase ("NameId") and its stats
-- by level ("Upgrades") for the upgrade dialog; "enabled" is each auto-cooker's switch. The level
-- controller runs the touchable apparatus's clocks (Tick) and sets them back at a level's start.
ApparatusManager = { touchable = {}, apparatus = {}, enabled = {} }

local function Say(text)
    io.write("ApparatusManager: " .. text .. "\n")
end

function ApparatusManager:DefineApparatus(definitions)
    for name, entry in pairs(definitions) do
        self.apparatus[name] = entry
    end
end

function ApparatusManager:Init(manager)
    self.manager = manager
end

-- The last press, in the galley's reference space, for the apparatus scripts that want it.
function ApparatusManager:CheckInput(input)
    if input.LmbPressed then
        self.pressX, self.pressY = input.PointerPosX, input.PointerPosY
    end
end

function ApparatusManager:Tick(dt)
    for _, apparatus in ipairs(self.touchable) do
        if apparatus.Tick then
            apparatus:Tick(dt)
        end
    end
end

function ApparatusManager:ResetAll()
    for _, apparatus in ipairs(self.touchable) do
        if apparatus.Clear then
            apparatus:Clear()
        end
    end
end

function ApparatusManager:IsAutoCooker(name)
    local entry = self.apparatus[name]
    return entry ~= nil and entry.Regular ~= nil
end

function ApparatusManager:GetApparatusUpgradeID(name)
    local entry = self.apparatus[name]
    return entry and entry.ID or 0
end

function ApparatusManager:GetApparatusNameByID(id)
    for name, entry in pairs(self.apparatus) do
        if entry.ID == id then
            return name
        end
    end
    return nil
end

function ApparatusManager:SetAutoCookerEnabled(name, on, restoring)
    if not self:IsAutoCooker(name) then
        Say("no auto-cooker " .. tostring(name))
        return
    end
    self.enabled[name] = on
    Say(name .. (on and " on" or " off") .. (restoring and ", restored" or ""))
end

function ApparatusManager:GetLinkedAutoCooker(name)
    local entry = self.apparatus[name]
    return entry and entry.AutoCooker or ""
end

function ApparatusManager:GetLinkedRegularApparatus(name)
    local entry = self.apparatus[name]
    return entry and entry.Regular or ""
end

function ApparatusManager:GetApparatusNameId(name)
    local entry = self.apparatus[name]
    return entry and entry.NameId
end

function ApparatusManager:GetUpgradeTable(name, level)
    local entry = self.apparatus[name]
    return entry and entry.Upgrades and entry.Upgrades[level]
end

-- The galley overlay's selectors: no apparatus opens another's upgrade, and an apparatus that is not
-- an upgrade of its own is sold through the spawner of its items.
function ApparatusManager:GetShowUpgradeName(name)
    return ""
end

function ApparatusManager:GetSpawnerName(name)
    return tostring(name) .. "Spawner"
end
