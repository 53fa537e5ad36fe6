-- Location 1's item registry, the table "ItemRegistry": the galley's apparatus register the items they
-- make here, by name.
ItemRegistry = { items = {} }

function ItemRegistry:RegisterItem(name, item)
    self.items[name] = item
end
