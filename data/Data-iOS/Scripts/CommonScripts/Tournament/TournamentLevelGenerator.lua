-- The table "TournamentLevelGenerator": makes the levels of tournaments from a seed. The sample keeps
-- the seed and the level it was told about.
TournamentLevelGenerator = { seed = 0, level = 0 }

function TournamentLevelGenerator:SetSeed(seed)
    self.seed = seed
end

function TournamentLevelGenerator:OnLevelStart(level)
    self.level = level
end
