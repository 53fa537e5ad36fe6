-- Location 1's table "SouvenirManager": how many of each souvenir a first unlock of its spawner puts
-- on the shelf, what a refill of the shelf costs, and the counts on the shelf during the flight.
SouvenirManager = { startingCounts = { PostcardSpawner = 3 }, refillCoins = { PostcardSpawner = 40 },
    refillGems = { PostcardSpawner = 0 }, refillCounts = { PostcardSpawner = 3 }, counts = {} }

-- The spawners whose souvenirs the pause screen and the item dialog refill.
function SouvenirManager:GetApparatus()
    return { "PostcardSpawner" }
end

-- A spawner without souvenirs has no refill: it costs -1 and brings none.
function SouvenirManager:GetRefillCostCoins(spawner)
    return self.refillCoins[spawner] or -1
end

function SouvenirManager:GetRefillCostGems(spawner)
    return self.refillGems[spawner] or -1
end

function SouvenirManager:GetRefillCount(spawner)
    return self.refillCounts[spawner] or 0
end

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
