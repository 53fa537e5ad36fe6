-- The table "ApparatusManager": the galley's apparatus as the scripts see them. "touchable" lists the
-- apparatus controllers that answer IsTouched, which the item holder asks at each press.
ApparatusManager = { touchable = {} }
