-- The script side of the game's script manager: the hooks it calls in the global environment (0) and in
-- each flight's (1), and the helpers it calls by name.
ScriptManager = {}

local environmentNames = { [0] = "global", [1] = "flight" }

function ScriptManager:Init(cppObject)
    self.cpp = cppObject
end

function ScriptManager:OnCreate(id)
    io.write("ScriptManager: common scripts running in the " .. (environmentNames[id] or tostring(id)) ..
        " environment\n")
end

function ScriptManager:Update(dt)
end

function ScriptManager:OnPause(id)
end

function ScriptManager:OnResume(id)
end

function ScriptManager:OnDestroy(id)
end

-- The globals the game added go with the environment they were added for.
function ScriptManager:RemoveLuaGlobalObject(name)
    _G[name] = nil
end

function getGlobalTableLength(t)
    local count = 0
    for _ in pairs(t) do
        count = count + 1
    end
    return count
end

-- The states that draw a flight or the map keep the collector from pausing them.
function collectgarbageStop(globals)
    collectgarbage("stop")
end
