-- The script side of the sound curator, which hands itself over in every script environment as it is
-- created and takes itself back as the environment goes. Scripts play and stop the location's ambient
-- sounds by name: SoundCurator:Play("Kitchen").
SoundCurator = {}

function SoundCurator:SetCpp(object)
    self.object = object
end

function SoundCurator:Init(object)
end

function SoundCurator:Terminate(object)
    if self.object == object then
        self.object = nil
    end
end

function SoundCurator:Play(name)
    if self.object then
        self.object:Play(name)
    end
end

function SoundCurator:Stop(name)
    if self.object then
        self.object:Stop(name)
    end
end

-- The number of named sounds, and their names by their place in the location's scene.
function SoundCurator:GetCount()
    return self.object and self.object:GetCount() or 0
end

function SoundCurator:GetNames()
    return self.object and self.object:GetNames() or {}
end
