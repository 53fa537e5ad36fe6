-- Start-up script of the sample bench (./run data/SampleBench.lua): the game's first state shows the
-- engine's samples of render objects, controls, lists and units (the debug menu lists it too, as
-- "SampleBench") and makes no start decision.
local s = system
s.AppStart:SetStartupState(s.ManagementState, "SampleBench", -1)
