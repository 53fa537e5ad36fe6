-- Run by the list sample's "+250" button.
ListSample:Raise(250)
