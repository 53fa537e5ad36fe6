-- The script side of the layout helper, which hands itself over in every script environment. The
-- engine's own layout helper stays reachable as system.LayoutHelper.
LayoutHelper = {}

function LayoutHelper:SetCpp(cpp)
    self.cpp = cpp
end
