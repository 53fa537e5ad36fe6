-- The script side of the music loader: it picks the track of each screen. The loader hands itself
-- over in every script environment. The map and the flight have their tracks here; the management
-- screen asks for its own with PlayScreenTrack, whose first track of the session fades in from
-- silence. Every later track cross-fades from the one before it.
MusicLoader = {}

local kHandler = "MusicLoader"
local kTracks = {
    EnterMapState = "Map",
    EnterFlightState = "Flight",
}
local kEvents = { "EnterMapState", "EnterFlightState" }

function MusicLoader:SetCpp(cpp)
    self.cpp = cpp
end

function MusicLoader:Init(cpp)
    local bus = EventHelper and EventHelper.bus
    if bus and not bus:IsRegisteredAsEventHandler(kHandler) then
        bus:RegisterAsEventHandler(kHandler, self, MusicLoader.HandleEvent, kEvents, #kEvents)
    end
end

function MusicLoader:PlayScreenTrack(track)
    if not self.cpp then
        return
    end
    if not self.played then
        self.played = true
        self.cpp:SetVolume(0)
    end
    self.cpp:Start(track)
end

function MusicLoader:HandleEvent(name)
    local track = kTracks[name]
    if track then
        self.cpp:Start(track)
    end
end

function MusicLoader:UnregisterAsEventHandler()
    local bus = EventHelper and EventHelper.bus
    if bus and bus:IsRegisteredAsEventHandler(kHandler) then
        bus:UnregisterAsEventHandler(kHandler)
    end
end

function MusicLoader:Terminate()
    self:UnregisterAsEventHandler()
    self.cpp = nil
end
