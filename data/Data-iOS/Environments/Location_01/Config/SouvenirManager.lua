-- Location 1's table "SouvenirManager": how many of each souvenir a first unlock of its spawner puts
-- on the shelf, what a refill of the shelf costs, and the counts on the shelf during the flight.
SouvenirManager = { startingCounts = { PostcardSpawner = 3 }, refillCoins = { PostcardSpawner = 40 }, counts = {} }

function SouvenirManager:GetStartingCount(spawner)
    return self.startingCounts[spawner] or 0
end

function SouvenirManager:AddSouvenirCount(spawner, id, count)
    self.counts[spawner] = (self.counts[spawner] or 0) + count
end

-- A full shelf again costs the spawner's refill price in coins.
function SouvenirManager:EnoughResourcesToRefill(spawner, coins, gems)
    local price = self.refillCoins[spawner]
    return price ~= nil and coins >= price
end
