-- Location 1's table "ItemManager": which galley items are additional items of another item (the
-- juicer and the ice bucket stand on the bar), which are souvenirs, and, for the item upgrade dialog,
-- the items' name phrases, the stats of their levels and their additional items. The upgrade manager
-- and the dialog ask by an item's base name, its spawner's name without "Spawner".
ItemManager = {
    parents = { Juicer = "Bar", IceBucket = "Bar" },
    souvenirs = { Postcard = true },
    nameIds = { Bar = "ITEM_BAR", Juicer = "ITEM_JUICER", IceBucket = "ITEM_ICE_BUCKET", Postcard = "ITEM_POSTCARD" },
    -- The stats of each level from 0; an additional item's level 0 gives the coins it adds to its
    -- item's income once bought.
    levels = {
        Bar = { [0] = { IncomeCoins = 6 }, [1] = { IncomeCoins = 9 } },
        Juicer = { [0] = { IncomeCoins = 5 } },
        IceBucket = { [0] = { IncomeCoins = 3 } },
        Postcard = { [0] = { IncomeCoins = 10 }, [1] = { IncomeCoins = 10 } },
    },
}

-- The item upgrade dialog's stat order, by display position.
ItemUpgradesParameterList = { [0] = "IncomeCoins" }

function ItemManager:IsAdditionalItem(name)
    return self.parents[name] ~= nil
end

function ItemManager:GetParentName(name)
    return self.parents[name] or ""
end

function ItemManager:IsSouvenir(name)
    return self.souvenirs[name] == true
end

function ItemManager:GetItemNameId(name)
    return self.nameIds[name] or ""
end

-- Nil for a level there is not.
function ItemManager:GetUpgradeTable(name, level)
    local levels = self.levels[name]
    return levels and levels[level]
end

-- In no particular order: the dialog sorts them by name.
function ItemManager:GetAdditionalItems(name)
    local items = {}
    for item, parent in pairs(self.parents) do
        if parent == name then
            items[#items + 1] = item
        end
    end
    return items
end

function ItemManager:GetAdditionalItemsSize(name)
    return #self:GetAdditionalItems(name)
end

-- Nil for an item that is no additional item of that one.
function ItemManager:GetAdditionalItem(name, item)
    if self.parents[item] ~= name then
        return nil
    end
    return self.levels[item]
end
