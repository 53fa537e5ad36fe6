-- Location 2's plane: the seat classes with their upgrade levels.
PlaneParameters = {
    Seats = {
        [3] = { [0] = {} },
    },
}
