-- Location 2's level controller, the table "Gameplay", made by the level rules the locations share
-- (CommonScripts/LevelRules.lua) from the location's values here: one short level of coffees, each
-- worth more than in location 1.
LocationLevelRules = {
    Location = 2,
    LevelSeconds = { [1] = 40 },
    DefaultLevelSeconds = 40,
    ItemCoins = { Coffee = 100, Meal = 120, Postcard = 80 },
    QuickServeShare = 0.5,
    SmilesPerQuickServe = 2,
    LowPatienceShare = 0.3,
    CartCapacity = 3,
    MaxLevel = 1,
}

if ScriptManager and ScriptManager.cpp then
    ScriptManager.cpp:ExecuteFlightScript("Script:CommonScripts.LevelRules", "LocationLevelRules")
end
