-- Run by the map screen's "Flight" button: location 1, whose context asks for its flight.
io.write("LoadLocation: location 1\n")
GameContext.context:LoadLocation(1)
