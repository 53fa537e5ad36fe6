-- The table "UpgradeHelper": the upgrade rules that the upgrade manager, the flight and the level tasks
-- call, always with the table as self. It holds only SetCpp and DefineLocation until a location's
-- configuration declares its apparatus, items and cabin classes with DefineLocation, which adds the
-- rules below: a location without upgrades has none to call. The levels of apparatus and items are
-- kept in the player data (GameData.object), where there is one, else in the table. The game
-- configuration's prices arrive between ClearUpdateUpgradePrices and ApplyUpgradesPricesFromConfig and
-- replace the location's own; a level without a price costs -1.
UpgradeHelper = {}

local Rules = {}

function UpgradeHelper:SetCpp(manager)
    self.cpp = manager
end

-- apparatus: name -> { ID = number, [level] = { coins = n, gems = n, video = true or nil }, ... } from level 0;
-- classes: class number -> { ID = class id, [level] = { coins, gems, RequestDurationIncrease,
-- IncreaseTimeBetweenOrders }, ... } from level 0.
function UpgradeHelper:DefineLocation(location, apparatus, classes)
    self.location = location
    self.apparatus = apparatus or {}
    self.classes = classes or {}
    self.prices, self.seatPrices, self.pending, self.levels, self.recommended = {}, {}, nil, {}, {}
    for name, rule in pairs(Rules) do
        self[name] = rule
    end
end

local function PlayerData()
    return GameData and GameData.object
end

local function HighestLevel(entry)
    local highest = -1
    while entry[highest + 1] do
        highest = highest + 1
    end
    return highest
end

-- Also called with the "ItemManager" table as self, for the spawners of additional items.
function Rules.GetApparatusId(_, name)
    local entry = UpgradeHelper.apparatus[name]
    return entry and entry.ID or -1
end

function Rules:GetApparatusUpgradeLevel(name)
    local entry = self.apparatus[name]
    if not entry then
        return -1
    end
    local data = PlayerData()
    local level = data and data:GetApparatusLevel(self.location, entry.ID) or self.levels[name] or -1
    return level < 0 and -1 or level
end

function Rules:GetApparatusUpgradeLevelMax(name)
    local entry = self.apparatus[name]
    return entry and HighestLevel(entry) or -1
end

local function Price(self, name, level, currency)
    local entry = self.apparatus[name]
    if not entry or not entry[level] then
        return -1
    end
    local fromConfig = self.prices[entry.ID] and self.prices[entry.ID][level]
    return (fromConfig or entry[level])[currency] or 0
end

function Rules:GetApparatusUpgradeCostCoins(name, level)
    return Price(self, name, level, "coins")
end

function Rules:GetApparatusUpgradeCostGems(name, level)
    return Price(self, name, level, "gems")
end

local function StoreLevel(self, name, level)
    local entry = self.apparatus[name]
    if not entry then
        return
    end
    local data = PlayerData()
    if data then
        data:SetApparatusLevel(self.location, entry.ID, level)
    end
    self.levels[name] = level
end

-- Whether that level may also be had for a watched video: the level's entry marks it "video".
function Rules:GetApparatusUpgradeWithAd(name, level)
    local entry = self.apparatus[name]
    return entry ~= nil and entry[level] ~= nil and entry[level].video == true
end

function Rules:Unlock(name, notify, byVideo, offerId)
    StoreLevel(self, name, 0)
end

function Rules:Upgrade(name, level, notify, byVideo)
    StoreLevel(self, name, level)
end

-- The share of every level there is that is owned, apparatus and cabin classes together.
function Rules:GetLocationUpgradeProgress()
    local owned, total = 0, 0
    for name, entry in pairs(self.apparatus) do
        owned = owned + self:GetApparatusUpgradeLevel(name) + 1
        total = total + HighestLevel(entry) + 1
    end
    local data = PlayerData()
    for number, entry in pairs(self.classes) do
        local level = data and data:GetSeatClassLevel(self.location, number) or (number == 3 and 0 or -1)
        owned = owned + level + 1
        total = total + HighestLevel(entry) + 1
    end
    return total > 0 and owned / total or 0
end

-- The next level is recommended when the player can pay for it in coins alone.
function Rules:ChechApparatusRecommendation(name)
    return self.recommended[name] == true
end

function Rules:RefreshRecommendedUpgradeList()
    local data = PlayerData()
    local coins = data and data:GetCoins() or 0
    self.recommended = {}
    for name in pairs(self.apparatus) do
        local price = self:GetApparatusUpgradeCostCoins(name, self:GetApparatusUpgradeLevel(name) + 1)
        local gems = self:GetApparatusUpgradeCostGems(name, self:GetApparatusUpgradeLevel(name) + 1)
        self.recommended[name] = price >= 0 and gems == 0 and price <= coins
    end
end

function Rules:ClearUpdateUpgradePrices()
    self.pending = { apparatus = {}, seats = {} }
end

local function AddPending(list, key, level, coins, gems)
    list[key] = list[key] or {}
    list[key][level] = { coins = coins, gems = gems }
end

function Rules:AddUpgradePricesFromConfig(id, level, coins, gems)
    AddPending(self.pending.apparatus, id, level, coins, gems)
end

function Rules:AddSeatUpgradePricesFromConfig(class, level, coins, gems)
    AddPending(self.pending.seats, class, level, coins, gems)
end

function Rules:ApplyUpgradesPricesFromConfig()
    if self.pending then
        self.prices, self.seatPrices, self.pending = self.pending.apparatus, self.pending.seats, nil
    end
end

local function ClassPrice(self, class, level, currency)
    local entry = self.classes[class]
    if not entry or not entry[level] then
        return -1
    end
    local fromConfig = self.seatPrices[class] and self.seatPrices[class][level]
    return (fromConfig or entry[level])[currency] or 0
end

function Rules:GetClassUpgradeCoinCost(class, level)
    return ClassPrice(self, class, level, "coins")
end

function Rules:GetClassUpgradeGemCost(class, level)
    return ClassPrice(self, class, level, "gems")
end

function Rules:GetClassUpgradeLevelMax(class)
    local entry = self.classes[class]
    return entry and HighestLevel(entry) or -1
end

function Rules:GetClassId(class)
    local entry = self.classes[class]
    return entry and entry.ID or 0
end

function Rules:GetSeatUpgradeRewardFloat(class, level, kind)
    local entry = self.classes[class]
    local rewards = entry and entry[level]
    return rewards and rewards[kind] or 0
end

-- The stats of that level of the class, its prices left out; nil for a level there is not.
function Rules:GetClassUpgradeParameterTable(class, level)
    local entry = self.classes[class]
    local rewards = entry and entry[level]
    if not rewards then
        return nil
    end
    local stats = {}
    for key, value in pairs(rewards) do
        if key ~= "coins" and key ~= "gems" then
            stats[key] = value
        end
    end
    return stats
end

-- The galley overlay's questions: whether the name is an upgrade of this table, whether it has no
-- level left to buy, and whether the player can pay for its next one.
function Rules:IsInUpgrades(name)
    return self.apparatus[name] ~= nil
end

function Rules:CheckIfFullyUpgraded(name)
    local highest = self:GetApparatusUpgradeLevelMax(name)
    return highest >= 0 and self:GetApparatusUpgradeLevel(name) >= highest
end

function Rules:EnoughResourcesToUpgrade(name, coins, gems)
    local level = self:GetApparatusUpgradeLevel(name) + 1
    local priceCoins = self:GetApparatusUpgradeCostCoins(name, level)
    local priceGems = self:GetApparatusUpgradeCostGems(name, level)
    return priceCoins >= 0 and priceGems >= 0 and priceCoins <= coins and priceGems <= gems
end
