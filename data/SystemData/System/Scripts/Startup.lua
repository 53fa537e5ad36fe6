-- Runs once at start-up, named by the project settings.
io.write("Project start-up script ran\n")
