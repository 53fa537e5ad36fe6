-- Location 1's table "Flight": the flight manager calls each function at its point of the flight. The
-- sample writes every call to the log (Update only its first, as it comes every frame) and is ready
-- with its plane renderers on the third poll.
local kRenderersReadyOnPoll = 3

Flight = { rendererPolls = 0, updating = false }

local function Say(text)
    io.write("Flight: " .. text .. "\n")
end

function Flight:Init(flightManager)
    self.flightManager = flightManager
    Say("Init")
end

function Flight:InitCameras()
    Say("InitCameras")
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
    return ready
end

function Flight:Update(dt)
    if not self.updating then
        self.updating = true
        Say("Update")
    end
end

function Flight:Reset()
    Say("Reset")
end

function Flight:Terminate()
    self.flightManager = nil
    Say("Terminate")
end
