-- Run by the control sample's hold button after a second's hold.
io.write("ControlSample: the hold button was held\n")
