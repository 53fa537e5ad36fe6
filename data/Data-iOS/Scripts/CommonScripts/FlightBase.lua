-- The table "FlightBase" of the common flight scripts: the flight's shared settings.
FlightBase = {
    -- Seconds between a level's end and the win screen.
    ShowWinScreenDelay = 1.5,
}
