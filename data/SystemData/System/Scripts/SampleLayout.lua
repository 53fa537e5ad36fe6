-- Moves the debug menu's sample layout: its line of text sways from side to side and tilts with
-- the sway. The menu runs this file once and calls Update on the table it returns every frame.
local kPeriod = 4.0 -- seconds of one sway
local kSway = 0.15 -- layout units to either side
local kTilt = 0.06 -- radians at the turning points

local animation = {time = 0}

-- The text object and its place in the layout file, found on the first frame; it shows the
-- dictionary's sample phrase.
function animation:Find(layout)
    local text = layout:FindObject("root/Text")
    assert(text, "the sample layout has no root/Text")
    assert(text:GetTypeID() == system.LayoutObjectType.Text)
    local source = system.LayoutHelper:CastToText(text):GetTextSource()
    assert(source and source:GetTypeID() == system.TextSourceType.Phrase)
    self.text = text
    self.x = text:GetOffsetX()
    self.y = text:GetOffsetY()
    assert(source:GetThis():GetPhraseID() == "SAMPLE_TEXT")
end

function animation:Update(layout, dt)
    if not self.text then
        self:Find(layout)
    end
    self.time = (self.time + dt) % kPeriod
    local swing = math.sin(self.time / kPeriod * 2 * math.pi)
    self.text:SetOffsetXY(self.x + kSway * swing, self.y)
    self.text:SetAngle(-kTilt * swing)
end

return animation
