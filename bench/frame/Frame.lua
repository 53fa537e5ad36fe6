-- Turns the whole-frame scene's sprites: each at a speed of its own, as the reference scene does.
local kSprites = 2000

local scene = {}

function scene:Find(layout)
    self.sprites = {}
    self.speeds = {}
    self.angles = {}
    for i = 1, kSprites do
        local object = layout:FindObject("root/Sprite" .. i)
        assert(object, "the scene has no root/Sprite" .. i)
        assert(system.LayoutHelper:CastToSprite(object), "root/Sprite" .. i .. " is no sprite")
        self.sprites[i] = object
        self.angles[i] = i * 0.01
        self.speeds[i] = 0.5 + (i % 7) * 0.25
    end
end

function scene:Update(layout, dt)
    if not self.sprites then
        self:Find(layout)
    end
    local sprites, angles, speeds = self.sprites, self.angles, self.speeds
    for i = 1, kSprites do
        local angle = angles[i] + speeds[i] * dt
        angles[i] = angle
        sprites[i]:SetAngle(angle)
    end
end

return scene
