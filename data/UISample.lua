-- Start-up script of the UI sample (./run data/UISample.lua): the start state applies the project
-- settings of the data volumes, then hands over to the sample unit of Config/UI_Config.xml in place of
-- the game's first state.
local s = system
s.AppStart:SetFlags(s.StartStateFlag.ApplyProjectSettings)
s.AppStart:SetStartupState(s.UISample, "UISample", -1)
