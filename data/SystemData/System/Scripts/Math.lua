-- Number helpers every script environment starts with.

function math.clamp(value, low, high)
    if value < low then
        return low
    end
    if value > high then
        return high
    end
    return value
end

function math.lerp(from, to, t)
    return from + (to - from) * t
end
