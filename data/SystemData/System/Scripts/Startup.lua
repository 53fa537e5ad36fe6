-- Runs once at start-up, named by the project settings.
io.write("Project start-up script ran\n")
system.AppStart:ExecuteScript("System/Configs/Logos.lua")
