-- Location 2's tutorials: none; the hooks only tell that the flight calls them.
Tutorials = {}

-- Descriptions by tutorial id, registered by the tutorial manager's script.
Tutorials.Descriptions = {}

function Tutorials:LoadTutorials()
    io.write("Tutorials: LoadTutorials\n")
end

function Tutorials:Terminate()
    io.write("Tutorials: Terminate\n")
end
