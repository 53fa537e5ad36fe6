-- The argument names of the built-in game events, for scripts that fill or read their argument
-- tables: a misspelt ParameterNames field reads nil and fails where it is used, not in a handler.
ParameterNames = {}

for _, name in ipairs({
    "Amount", "Arguments", "Auto", "Bonus", "BonusType", "Categories", "Coins", "Count", "Currency",
    "FBIdentifier", "Forward", "Fuel", "Fulfilled", "Gems", "ID", "isDaily", "IsPopup",
    "IsTrackingAnalytics", "isVisible", "ItemID", "Level", "LevelCoins", "Loc", "loc",
    "LocationNumber", "MusicVolume", "Name", "Name1", "Name2", "OfferID", "offerid", "PlanePart",
    "PutOnSleep", "ReferralLink", "Replayable", "Restarting", "RestartingLevel", "RootItem",
    "RowIndex", "RowNr", "score", "Seat", "Side", "SmileEarned", "Souvenir", "SouvenirType",
    "Stars", "SubLevel", "SwitchOn", "Text", "TimeElapsed", "timeleft", "Type", "Win", "win",
}) do
    ParameterNames[name] = name
end
