-- The table "GameplayBase": what the locations' "Gameplay" controllers share.
GameplayBase = {}
