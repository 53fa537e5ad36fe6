-- Location 1's plane: the seat classes with their upgrade levels.
PlaneParameters = {
    Seats = {
        [3] = { [0] = {}, [1] = { RequestDurationIncrease = 2 } },
    },
}
