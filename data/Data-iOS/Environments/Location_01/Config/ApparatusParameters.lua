-- Location 1's galley apparatus: the levels on which each becomes unlockable and available.
ApparatusParameters = {
    UnlockOnLevel = { [2] = { "CoffeeMachine" }, [3] = { "PostcardStand", "PostcardSpawner" } },
    SetAvailableOnLevel = { [1] = { "CoffeeMachine" } },
}
