-- The table "PassengerInstructions": what passengers are told to do, filled in with the passengers.
PassengerInstructions = {}
