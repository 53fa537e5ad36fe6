-- Run by the map buttons before the game switches to the map state.
io.write("EnterMap: leaving for the map\n")
