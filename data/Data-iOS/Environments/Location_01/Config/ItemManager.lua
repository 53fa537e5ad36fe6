-- Location 1's table "ItemManager": which galley items are additional items of another apparatus (the
-- juicer stands on the bar) and which are souvenirs. The upgrade manager asks by an item's base name,
-- its spawner's name without "Spawner".
ItemManager = { parents = { Juicer = "Bar" }, souvenirs = { Postcard = true } }

function ItemManager:IsAdditionalItem(name)
    return self.parents[name] ~= nil
end

function ItemManager:GetParentName(name)
    return self.parents[name] or ""
end

function ItemManager:IsSouvenir(name)
    return self.souvenirs[name] == true
end
