-- The script side of the game event bus, run in every script environment. The bus hands itself over
-- in Init, then announces every event it registers there, built-in or the scripts' own, with its id.
-- Scripts fill ExternalEvent (type, class, event, modifier, action, value) before they call
-- EventHelper.bus:SendExternalEvent().
EventHelper = {}
EventHelper.ExternalEvent = {}

function EventHelper:Init(bus)
    self.bus = bus
    self.Ids = {}
end

-- A name registered again is announced with its new id, which replaces the old one here.
function EventHelper:AddEvent(name, id)
    self.Ids[name] = id
    -- The button log can subscribe only once its event is known in this environment.
    if name == "ButtonInput" and not self.bus:IsRegisteredAsEventHandler("ButtonLog") then
        self.bus:RegisterAsEventHandler("ButtonLog", self, EventHelper.LogButtonInput, { "ButtonInput" }, 1)
    end
end

-- The engine drops what print writes; the log goes to the standard output.
function EventHelper:LogButtonInput(name, arguments)
    io.write(name .. ": " .. tostring(arguments.Arguments) .. "\n")
end
