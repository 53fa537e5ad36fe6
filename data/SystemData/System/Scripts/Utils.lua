-- Helpers every script environment starts with.

-- print with string.format.
function printf(format, ...)
    print(string.format(format, ...))
end
