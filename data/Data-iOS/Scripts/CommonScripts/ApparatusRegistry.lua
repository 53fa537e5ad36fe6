-- The table "ApparatusRegistry": the scripted controllers of the galley's apparatus by name. Register
-- keeps a controller's table; CreateController makes a new controller object from it.
ApparatusRegistry = { controllers = {} }

function ApparatusRegistry:Register(name, controller)
    self.controllers[name] = controller
end

function ApparatusRegistry:CreateController(name)
    local controller = self.controllers[name]
    if not controller then
        return nil
    end
    return setmetatable({}, { __index = controller })
end
