-- Location 1's table "SouvenirManager": how many of each souvenir a first unlock of its spawner puts
-- on the shelf, and the counts on the shelf during the flight.
SouvenirManager = { startingCounts = { PostcardSpawner = 3 }, counts = {} }

function SouvenirManager:GetStartingCount(spawner)
    return self.startingCounts[spawner] or 0
end

function SouvenirManager:AddSouvenirCount(spawner, id, count)
    self.counts[spawner] = (self.counts[spawner] or 0) + count
end
