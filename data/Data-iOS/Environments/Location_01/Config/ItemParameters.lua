-- Location 1's items, by name, with their kind and what they earn.
ItemParameters = {
    Coffee = { Type = ItemType.Drink, [0] = { IncomeCoins = 4 } },
    Postcard = { Type = ItemType.Souvenir, [0] = { IncomeCoins = 10 } },
}
