-- The script side of the head-up display. The program sets "Cpp" to its HUD helper in every script
-- environment; scripts switch the movement slider's burning icon through it:
-- HudHelper:SetBurningIconVisible(true).
HudHelper = HudHelper or {}

function HudHelper:SetBurningIconVisible(visible)
    if self.Cpp then
        self.Cpp:SetBurningIconVisible(visible)
    end
end
