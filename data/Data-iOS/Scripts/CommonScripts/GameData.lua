-- The script side of the player data, which hands itself over in every script environment as it is
-- created. Scripts read and change the player's data through GameData.object.
GameData = {}

function GameData:SetGameData(object)
    self.object = object
end
