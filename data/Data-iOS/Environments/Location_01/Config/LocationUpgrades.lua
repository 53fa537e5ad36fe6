-- Location 1's upgrades for the table "UpgradeHelper": its galley apparatus and items with their ids
-- and the coins and gems of each level from 0 (a level marked "video" may also be had for a watched
-- video; the bar's two additional items are bought once each), and its three cabin classes (3 the
-- plainest, which every player owns at level 0) with their prices and what each level adds to a
-- passenger's patience and to the extra orders of business and first class. The game configuration's
-- "upgrades" prices, where it has them, replace these.
UpgradeHelper:DefineLocation(1, {
    CoffeeMachine = { ID = 1, [0] = { coins = 0 }, [1] = { coins = 150 }, [2] = { coins = 400, gems = 2 } },
    Oven = { ID = 2, [0] = { coins = 0 }, [1] = { coins = 200 } },
    AutoOven = { ID = 8, [0] = { coins = 500 } },
    BarSpawner = { ID = 3, [0] = { coins = 50 }, [1] = { coins = 250 } },
    JuicerSpawner = { ID = 4, [0] = { coins = 120, video = true } },
    IceBucketSpawner = { ID = 5, [0] = { coins = 80, gems = 1 } },
    PostcardSpawner = { ID = 7, [0] = { coins = 0 }, [1] = { coins = 300 } },
}, {
    [3] = { ID = 1, [0] = {}, [1] = { coins = 100, RequestDurationIncrease = 2 } },
    [2] = { ID = 1, [0] = { coins = 300, RequestDurationIncrease = 3, IncreaseTimeBetweenOrders = 1,
            BusinessClassExtraOrders = 1 },
        [1] = { coins = 500, gems = 5, RequestDurationIncrease = 2, BusinessClassExtraOrders = 2 } },
    [1] = { ID = 1, [0] = { coins = 800, gems = 10, RequestDurationIncrease = 5, IncreaseTimeBetweenOrders = 2,
            FirstClassExtraOrders = 1 } },
})
