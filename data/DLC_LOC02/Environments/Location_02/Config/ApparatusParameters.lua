-- Location 2's galley apparatus: the coffee machine serves from the first level on.
ApparatusParameters = {
    UnlockOnLevel = {},
    SetAvailableOnLevel = { [1] = { "CoffeeMachine" } },
}
