-- The logos the start state shows before the game: the studio's emblem (made at build time by
-- jptenc) on a night-blue background. A touch skips it.
local logo = system.AppStart:AddLogo_Texture("System/Logos/Studio.jpt")
logo:SetBackgroundColorN(16, 24, 48, 255)
logo.ShowTime = 1.6
logo:SetFadeTime(0.3)
