-- The script side of the game's resource manager, which hands itself over in every script environment.
-- Scripts call ResourceManager.cpp:LoadSync() to load at once everything requested so far.
ResourceManager = {}

function ResourceManager:SetCpp(cpp)
    self.cpp = cpp
end
