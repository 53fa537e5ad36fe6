-- The table "PlaneRenderManager": the plane render manager's own script. The manager's set-up calls its
-- Init with the manager's handle, the flight scripts' way to the manager.
PlaneRenderManager = {}

function PlaneRenderManager:Init(manager)
    self.manager = manager
end
