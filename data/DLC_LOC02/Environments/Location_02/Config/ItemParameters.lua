-- Location 2's items, by name, with their kind and what they earn.
ItemParameters = {
    Coffee = { Type = ItemType.Drink, [0] = { IncomeCoins = 6 } },
}
