-- Location 1's upgrades: each upgrade's number and its levels from 0. The player starts with the
-- starting count of level 0 on the first visit.
Upgrades = {
    CoffeeMachine = {
        ID = 1,
        [0] = { CostCoins = 0 },
        [1] = { CostCoins = 150 },
    },
    PostcardStand = {
        ID = 7,
        [0] = { StartingCount = 3, CostCoins = 0 },
        [1] = { CostCoins = 300 },
    },
}
