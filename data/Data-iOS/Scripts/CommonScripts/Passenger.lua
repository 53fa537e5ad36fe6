-- The table "Passenger": the passengers' shared script behaviour, filled in with the passengers.
Passenger = {}
