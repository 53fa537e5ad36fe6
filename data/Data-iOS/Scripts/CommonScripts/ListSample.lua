-- The list sample's score, which its score board counts towards through GetScore and its "+250"
-- button raises. Kept across showings of the sample.
ListSample = ListSample or { score = 120 }

function ListSample:GetScore()
    return self.score
end

function ListSample:Raise(by)
    self.score = self.score + by
    io.write("ListSample: the score is " .. self.score .. "\n")
end
