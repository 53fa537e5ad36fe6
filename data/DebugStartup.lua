-- Start-up script of runs from the source tree (./run passes it when no other script is given):
-- the start state applies the project settings of the data volumes, then hands over to the debug
-- menu.
local s = system
s.AppStart:SetFlags(s.StartStateFlag.ApplyProjectSettings)
s.AppStart:SetStartupState(s.DebugMenu, "DebugMenu", -1)
