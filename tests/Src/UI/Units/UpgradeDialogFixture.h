// The pieces of the upgrade dialogs' fixture layouts: every object the dialog base binds, on the game's
// button, stat row (through the test's own row factory), fuel bar and sparkle, and the resource list
// those layouts refer to.
#pragma once

#include <string>

namespace UpgradeDialogFixture
{
// The factory name the fixture's stat rows name; each fixture registers it with the stat row class.
inline constexpr const char* kRowFactory = "UpgradeInfoUnderTest";

// The base's objects, in drawing order.
inline const char* const kObjectIds[] = {"BackgroundFrame",
                                         "ApparatusFrame",
                                         "SunGlow",
                                         "NameText",
                                         "UpgradeInfo-0",
                                         "UpgradeInfoDummy",
                                         "BarAnimationBackground",
                                         "BarAnimation",
                                         "UpgradeButton",
                                         "ButtonName",
                                         "CoinsText",
                                         "GemsText",
                                         "CoinsGemText",
                                         "GemsCoinText",
                                         "CoinIcon",
                                         "GemIcon",
                                         "CoinGemIcon",
                                         "GemCoinIcon",
                                         "Tick",
                                         "RecommendedBadge",
                                         "UpgradeEffect",
                                         "UpgradeSound"};

// Builds one typed element, the piece the other helpers put their objects together from: name
// "Size", type "Vector2" and value "1;1" give a Size element of Type Vector2 holding 1;1. The
// value goes in unescaped, so callers pass text free of XML's special characters.
inline std::string Property(const char* name, const char* type, const std::string& value)
{
    // The first literal is wrapped in a string because two plain C strings cannot be joined with
    // +.
    return std::string("<") + name + " Type=\"" + type + "\">" + value + "</" + name + ">";
}

// The id is written twice, as the object's Name and as its UI_ObjectID, so the two cannot differ.
// The properties must already be XML made with Property; the body lands after the closed property
// block, still inside the object.
inline std::string Object(const char* type, const std::string& id, const std::string& properties,
                          const std::string& body = "")
{
    return "<Object Type=\"" + std::string(type) + "\" Name=\"" + id + "\"><Properties>" +
           Property("UI_ObjectID", "string", id) + properties + "</Properties>" + body + "</Object>";
}

// A button of the game's skin that runs the action when pressed.
inline std::string ButtonObject(const std::string& id, const std::string& action, const char* offset)
{
    // The asset name has to match the entry in FixtureLayout's resource list letter for letter.
    return Object(
        "Layout2D", id,
        Property("Asset", "Asset", "Layout2D:GUI.Skins.Button") + Property("Offset", "Vector2", offset) +
            Property("UI_Control", "string", "SmartButton") + Property("UI_Action", "string", action));
}

// Chooses the kind of object from the id alone. An id that no branch knows does not fail: it
// becomes a small dummy.
inline std::string FixtureObject(const std::string& id)
{
    // A one-character text source, used as the body of the text objects only.
    const std::string text =
        "<TextSource Type=\"Plain\"><Properties><Text Type=\"string\">-</Text></Properties>"
        "</TextSource>";
    if (id == "BackgroundFrame")
        return Object("Dummy", id, Property("Size", "Vector2", "1;1"));
    if (id == "UpgradeInfo-0")
        return Object("Layout2D", id,
                      Property("Asset", "Asset", "Layout2D:GUI.Skins.UpgradeInfo") +
                          Property("Offset", "Vector2", "0;0.4") +
                          Property("UI_Control", "string", kRowFactory));
    if (id == "UpgradeInfoDummy")
        return Object("Dummy", id, Property("Size", "Vector2", "0.8;0.1"));
    // Autoplay is off, here and on the effect below, so that neither starts by itself when the
    // layout loads.
    if (id == "BarAnimation")
        return Object("SpineAnim", id,
                      Property("Asset", "Asset", "SpineAnim:GUI.Spine.FuelBar") +
                          Property("AnimationName", "string", "Fill") +
                          Property("Autoplay", "bool", "False"));
    if (id == "UpgradeButton")
        return ButtonObject(id, "Submit", "0;-0.3");
    if (id == "UpgradeEffect")
        return Object("Effect", id,
                      Property("Asset", "Asset", "Effect:System.Effects.Sparkle") +
                          Property("EmitterName", "string", "Sparkle") +
                          Property("Autoplay", "bool", "False"));
    if (id == "UpgradeSound")
        return Object("Sound", id, Property("Asset", "Asset", "Sound:System.Sounds.Chime"));
    // The search catches NameText, CoinsText, GemsText, CoinsGemText and GemsCoinText; ButtonName
    // lacks the word and is tested by its full id.
    if (id.find("Text") != std::string::npos || id == "ButtonName")
        return Object("Text", id, Property("Asset", "Asset", "Font:System.Fonts.Main"), text);
    // Icons, frames, the tick and the badge end here. So does BarAnimationBackground, since the
    // BarAnimation test compares the whole id.
    return Object("Dummy", id, Property("Size", "Vector2", "0.1;0.1"));
}

// A dialog layout of the base's objects less the one named, then the further objects given.
inline std::string FixtureLayout(const std::string& without, const std::string& more = "")
{
    std::string objects;
    // An empty name, or one not in the list, leaves nothing out. The further objects follow the
    // base's own.
    for (const char* id : kObjectIds)
        if (id != without)
            objects += FixtureObject(id);
    // The resource list stays the same whichever object is left out. Each doubled backslash is a
    // single one in the XML.
    return "<Layout><Version>1.8</Version><Resources>"
           "<Directory Path=\"GUI\\Skins\\\" ExplicitDir=\"True\">"
           "<Layout2D Name=\"Layout2D:GUI.Skins.Button\" FileName=\"Button\"/>"
           "<Layout2D Name=\"Layout2D:GUI.Skins.UpgradeInfo\" FileName=\"UpgradeInfo\"/></Directory>"
           "<Directory Path=\"GUI\\Spine\\\" ExplicitDir=\"True\">"
           "<SpineAnim Name=\"SpineAnim:GUI.Spine.FuelBar\" FileName=\"FuelBar\"/></Directory>"
           "<Directory Path=\"System\\Effects\\\" ExplicitDir=\"True\">"
           "<Effect Name=\"Effect:System.Effects.Sparkle\" FileName=\"Sparkle\"/></Directory>"
           "</Resources><Objects>" +
           objects + more + "</Objects></Layout>";
}

// A picture layout: each picture is (name, apparatus, level), level -1 standing for every level.
struct Picture
{
    const char* name;
    const char* item;
    // Any negative value counts as -1 does; 0 is a real level and is written out.
    int level;
};
// Takes the array by reference so that N is deduced; a pointer or a vector does not fit.
template <size_t N> std::string PicturesLayout(const Picture (&pictures)[N])
{
    std::string objects;
    // A picture with item "Oven" and level 2 gets Apparatus Oven and UpgradeLevel 2; with level -1
    // the UpgradeLevel property is absent altogether. These objects bypass Object and so carry no
    // UI_ObjectID.
    for (const Picture& picture : pictures)
        objects +=
            "<Object Type=\"Dummy\" Name=\"" + std::string(picture.name) + "\"><Properties>" +
            Property("Apparatus", "string", picture.item) +
            (picture.level >= 0 ? Property("UpgradeLevel", "int", std::to_string(picture.level)) : "") +
            "</Properties></Object>";
    // Dummies name no asset, so this layout needs no resource list.
    return "<Layout><Version>1.8</Version><Objects>" + objects + "</Objects></Layout>";
}
}
