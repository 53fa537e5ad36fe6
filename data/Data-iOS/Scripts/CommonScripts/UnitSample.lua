-- Run by the sample unit's "Action" button.
io.write("UnitSample: action ran\n")
