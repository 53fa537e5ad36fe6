-- The table "ApparatusManager": the galley's apparatus as the scripts see them, filled in with the
-- apparatus.
ApparatusManager = {}
