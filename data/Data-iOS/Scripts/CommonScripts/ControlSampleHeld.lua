-- Run by the control sample's hold-mode button once its ring is full.
io.write("ControlSample: the hold-mode button was held\n")
