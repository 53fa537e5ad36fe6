-- Location 1's level controller, the table "Gameplay", made by the level rules the locations share
-- (CommonScripts/LevelRules.lua) from the location's values here.
LocationLevelRules = {
    Location = 1,
    -- Each level's length in seconds.
    LevelSeconds = { [1] = 60, [2] = 55, [3] = 50 },
    DefaultLevelSeconds = 50,
    -- The location's items and the coins each earns when served.
    ItemCoins = { Coffee = 40, Meal = 60, Postcard = 60 },
    -- Each item's id and category (1 drinks, 2 meals, 3 souvenirs), which daily quests count by.
    ItemIds = { Coffee = 1, Meal = 2, Postcard = 3 },
    ItemCategories = { Coffee = 1, Meal = 2, Postcard = 3 },
    -- A request served with at least this share of its patience left is a quick serve.
    QuickServeShare = 0.5,
    SmilesPerQuickServe = 1,
    -- Below this share of its patience a request shows in the HUD's time-low blink.
    LowPatienceShare = 0.25,
    CartCapacity = 3,
    MaxLevel = 3,
}

if ScriptManager and ScriptManager.cpp then
    ScriptManager.cpp:ExecuteFlightScript("Script:CommonScripts.LevelRules", "LocationLevelRules")
end
