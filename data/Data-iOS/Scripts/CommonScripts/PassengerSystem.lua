-- The table "PassengerSystem", through which the plane announces the passengers it seats and clears.
PassengerSystem = { passengers = {} }

function PassengerSystem:AddPassenger(passenger)
    self.passengers[#self.passengers + 1] = passenger
end

function PassengerSystem:RemovePassengers()
    self.passengers = {}
end
