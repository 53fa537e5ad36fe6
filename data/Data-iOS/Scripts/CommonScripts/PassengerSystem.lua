-- The table "PassengerSystem", through which the plane announces the passengers it seats and clears.
PassengerSystem = { passengers = {} }

-- The plane hands over the seat, whether the passenger makes requests, its skin, its Spine object and
-- animation, and the passenger as an event handler and as itself.
function PassengerSystem:AddPassenger(row, side, seat, requestsEnabled, skin, spineObject, animation, handler,
                                      passenger)
    self.passengers[#self.passengers + 1] = {
        row = row,
        side = side,
        seat = seat,
        requestsEnabled = requestsEnabled,
        skin = skin,
        spineObject = spineObject,
        animation = animation,
        handler = handler,
        passenger = passenger,
    }
end

function PassengerSystem:RemovePassengers()
    self.passengers = {}
end
