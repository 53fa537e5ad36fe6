-- The management state's sample of render objects. The state runs this file on every entry and calls
-- Update on the table it returns every frame with the container of the sample layout's render objects,
-- which is new on every entry too: the chime sounds once, the caption sways on its shear, the sparks
-- play and circle their place, and the skeleton waves while its tint pulses. A render object's colour
-- reaches its shader through its alpha, so the pulse is a fade.
local kSwaySpeed = 1.5
local kSwayAngle = 0.3
local kOrbitSpeed = 0.8
local kOrbitRadius = 0.08
local kPulseSpeed = 2.0
local kFaintestAlpha = 0.35

local sample = { time = 0 }

local function Find(objects, path)
    local object = objects:FindObject(path)
    assert(object, "the render sample has no " .. path)
    return object
end

function sample:Update(objects, dt)
    if not self.caption then
        self.caption = Find(objects, "root/Caption")
        self.sparks = Find(objects, "root/Sparks")
        self.pilot = Find(objects, "root/Pilot")
        self.centreX, self.centreY = self.sparks:GetOffsetX(), self.sparks:GetOffsetY()
        -- The sparks and the skeleton play copies of the layout's emitter and animation, which
        -- nothing else starts.
        local helper = system.RenderObjectHelper
        local effect = helper.CastToEffect(self.sparks)
        effect:EmitterSetLoop(true)
        effect:EmitterStart()
        helper.CastToSpineAnimation(self.pilot):AnimationPlay(true)
        helper.CastToSound(Find(objects, "root/Chime")):Play()
    end
    self.time = self.time + dt
    local t = self.time
    self.caption:SetAngle(kSwayAngle * math.sin(t * kSwaySpeed), true)
    self.sparks:SetOffsetXY(self.centreX + kOrbitRadius * math.cos(t * kOrbitSpeed),
        self.centreY + kOrbitRadius * math.sin(t * kOrbitSpeed), true)
    local glow = 0.5 + 0.5 * math.sin(t * kPulseSpeed)
    self.pilot:SetAlphaF(kFaintestAlpha + (1 - kFaintestAlpha) * glow, true)
end

return sample
