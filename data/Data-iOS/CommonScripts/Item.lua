-- The item kinds that the locations' item parameters and the galley scripts share.
ItemType = {
    Food = 1,
    Drink = 2,
    Dessert = 3,
    Snack = 4,
    Trash = 5,
    Tool = 6,
    Souvenir = 7,
}
