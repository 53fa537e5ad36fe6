-- Location 1's tutorials: none yet; the hooks only tell that the flight calls them.
Tutorials = {}

function Tutorials:LoadTutorials()
    io.write("Tutorials: LoadTutorials\n")
end

function Tutorials:Terminate()
    io.write("Tutorials: Terminate\n")
end
