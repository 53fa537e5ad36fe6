-- The whole-frame benchmark's scene drawn by another 2D engine: 2000 rotating 32 x 32 sprites and 20
-- lines of text at 1280 x 720, 300 frames with a fixed step. Prints the mean CPU time per frame (all
-- threads of the process, the software rasteriser's among them) and the peak resident memory.
local kSprites, kLines, kFrames, kStep = 2000, 20, 300, 1 / 60

local function ProcessCpuSeconds()
    return os.clock()
end

local function PeakResidentKiB()
    local status = io.open("/proc/self/status", "r")
    if not status then return -1 end
    local text = status:read("*a")
    status:close()
    return tonumber(text:match("VmHWM:%s*(%d+)")) or -1
end

function love.run()
    local pixels = love.image.newImageData(32, 32)
    pixels:mapPixel(function(x, y) return x / 31, y / 31, 0.5, 1 end)
    local image = love.graphics.newImage(pixels)
    local font = love.graphics.newFont(16)
    local width, height = love.graphics.getDimensions()

    local sprites = {}
    for i = 1, kSprites do
        sprites[i] = {x = (i * 37) % width, y = (i * 53) % height, angle = i * 0.01, speed = 0.5 + (i % 7) * 0.25}
    end
    local lines = {}
    for i = 1, kLines do
        lines[i] = string.format("Line %02d: the quick brown fox jumps over the lazy dog", i)
    end

    love.graphics.setFont(font)
    local start = ProcessCpuSeconds()
    for _ = 1, kFrames do
        for i = 1, kSprites do
            local s = sprites[i]
            s.angle = s.angle + s.speed * kStep
        end
        love.graphics.clear(0.1, 0.1, 0.2, 1)
        for i = 1, kSprites do
            local s = sprites[i]
            love.graphics.draw(image, s.x, s.y, s.angle, 1, 1, 16, 16)
        end
        for i = 1, kLines do
            love.graphics.print(lines[i], 20, 20 + (i - 1) * 32)
        end
        love.graphics.present()
    end
    local elapsed = ProcessCpuSeconds() - start
    print(string.format("reference: %d frames, mean CPU time per frame %.3f ms, peak resident memory %d KiB",
                        kFrames, elapsed * 1000 / kFrames, PeakResidentKiB()))
    return function() return 0 end
end
