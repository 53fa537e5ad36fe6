-- Location 2's upgrades: each upgrade's number and its levels from 0.
Upgrades = {
    CoffeeMachine = {
        ID = 1,
        [0] = { CostCoins = 0 },
        [1] = { CostCoins = 200 },
    },
}
