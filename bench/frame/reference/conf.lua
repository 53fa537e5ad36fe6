-- The reference scene runs without sound, at the benchmark's screen size, without waiting for vsync.
function love.conf(t)
    t.identity = "frame-reference"
    t.window.width = 1280
    t.window.height = 720
    t.window.vsync = 0
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
end
