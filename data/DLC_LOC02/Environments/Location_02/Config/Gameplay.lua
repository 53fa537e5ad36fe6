-- Location 2's level controller, the table "Gameplay", made by the level rules the locations share
-- (CommonScripts/LevelRules.lua) from the location's values here: one short level of coffees, each
-- worth more than in location 1.
LocationLevelRules = {
    Name = "location 2",
    LevelSeconds = { [1] = 40 },
    DefaultLevelSeconds = 40,
    ItemCoins = { Coffee = 100, Meal = 120, Postcard = 80 },
    QuickServeShare = 0.5,
    SmilesPerQuickServe = 2,
    LowPatienceShare = 0.3,
    CartCapacity = 3,
    MaxLevel = 1,
    LevelFile = "XmlFile:Environments.Location_02.Levels.Level_%03d",
    TaskPhrases = "XmlFile:Environments.Location_02.Config.Tasks",
    ItemRegistry = "Script:Environments.Location_02.Config.ItemRegistry",
    Oven = "Script:Environments.Location_02.Config.Oven",
}
-- The location's upgrade rules, run in the flight's environment before the upgrade manager binds them.
local kUpgradeScripts = {
    { "Script:Environments.Location_02.Config.LocationUpgrades", "" },
    { "Script:Environments.Location_02.Config.ItemManager", "ItemManager" },
    { "Script:Environments.Location_02.Config.SouvenirManager", "SouvenirManager" },
    { "Script:Environments.Location_02.Config.ApparatusParameters", "ApparatusParameters" },
}

if ScriptManager and ScriptManager.cpp then
    for _, script in ipairs(kUpgradeScripts) do
        ScriptManager.cpp:ExecuteFlightScript(script[1], script[2])
    end
    ScriptManager.cpp:ExecuteFlightScript("Script:CommonScripts.LevelRules", "LocationLevelRules")
end
