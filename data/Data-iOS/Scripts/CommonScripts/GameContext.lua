-- The script side of the game context, which hands itself over in every script environment.
GameContext = {}

function GameContext:Init(context)
    self.context = context
    io.write("GameContext: bound to the game context\n")
end
