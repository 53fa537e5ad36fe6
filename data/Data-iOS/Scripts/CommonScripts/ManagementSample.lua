-- The management screen's sample: it shows the player's coins, gems, fuel and stars along the bottom
-- of the screen, a sample count of passengers flown with its digits grouped for the language, and
-- gives 100 coins for the "+100 coins" button; it also runs the dialog sample's clock. The management
-- state runs this file on every entry and calls Update on the table it returns every frame with the
-- screen's layout, which is new on every entry too.
local kCoinsPerPress = 100
local kSource = "sample_button"
local kHandler = "ManagementSample"
-- What changes the figures on the screen.
local kEvents = { "CoinsIncreased", "CoinsDecreased", "GemsIncreased", "GemsDecreased", "ButtonInput" }
-- A sample figure, large enough to show the grouping.
local kPassengersFlown = 1284503

local sample = { stale = true }

local function SetText(layout, path, text)
    local object = layout:FindObject(path)
    assert(object, "the management screen has no " .. path)
    system.LayoutHelper:CastToText(object):GetTextSource():GetThis():SetText(text)
end

function sample:HandleEvent(name, arguments)
    if name == "ButtonInput" then
        if arguments.Arguments == "add_coins" then
            GameData.object:AddCoins(kCoinsPerPress, kSource)
        end
        return
    end
    self.stale = true
end

function sample:Update(layout, dt)
    DialogSample:Update(dt)
    if not self.stale then
        return
    end
    if not self.counted then
        local flown = layout:FindObject("root/Flown")
        assert(flown, "the management screen has no root/Flown")
        local grouped = TextHelper.object:GetNumberPlacementText(kPassengersFlown)
        TextHelper:SetPhrase(flown, 0, "MANAGEMENT_FLOWN", grouped)
        self.counted = true
    end
    local data = GameData.object
    SetText(layout, "root/Coins", "Coins: " .. data:GetCoins())
    SetText(layout, "root/Gems", "Gems: " .. data:GetGems())
    SetText(layout, "root/Fuel", "Fuel: " .. data:GetFuel())
    SetText(layout, "root/Stars", "Stars: " .. data:GetStars())
    self.stale = false
end

-- The table of the previous entry hands over to this one.
assert(EventHelper.bus, "the management sample runs after the event bus is bound")
if EventHelper.bus:IsRegisteredAsEventHandler(kHandler) then
    EventHelper.bus:UnregisterAsEventHandler(kHandler)
end
EventHelper.bus:RegisterAsEventHandler(kHandler, sample, sample.HandleEvent, kEvents, #kEvents)

-- The dialog sample's table lasts the run; each entry starts its clock again.
if not DialogSample then
    ScriptManager.cpp:ExecuteScript("Script:CommonScripts.DialogSample")
end
DialogSample:Enter()

if MusicLoader then
    MusicLoader:PlayScreenTrack("Hangar")
end

-- Once a run, a small notification slides up from the bottom edge, stays three seconds and slides down.
if NotificationManager and NotificationManager.cpp and not NotificationManager.sampleShown then
    NotificationManager:Add(0, 3.0, "MANAGEMENT_MEALS", "")
    NotificationManager.sampleShown = true
end

return sample
