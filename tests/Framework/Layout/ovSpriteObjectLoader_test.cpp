// Sprite records in both encodings: the texture named on the object in old layouts, image source
// elements with and without a Type and with their own conditional sets, the image parts of binary
// versions 5 to 9, and meshes that are taken, ignored or refused.
#include "Framework/Layout/KindFiles.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "support/LogCapture.h"

#include <string>

using namespace LayoutTest;

namespace
{
// Both helpers load a file with a sprite record and let the tests compare one line of text for it:
// source kind, asset, name, wrap setting and mesh. The XML helper returns the sprite so that a
// test can also clone it.
class SpriteRecords : public KindFiles
{
protected:
    // Returns null when the object did not come out as a sprite. The tests never delete the result
    // and clone it when they need to change something.
    const CSpriteObject* Sprite(const std::string& version, const std::string& body)
    {
        return dynamic_cast<const CSpriteObject*>(
            LoadXml(version, "<Object Type=\"Sprite2D\" Name=\"S\">" + body + "</Object>"));
    }
    // The one sprite of a binary file of that version whose own part is typeData.
    std::string BinaryKind(uint16_t version, const std::function<std::string(LW::NameTable&)>& typeData)
    {
        LW::LayoutFile file(version);
        LW::ObjectRecord record;
        // The names used by the sprite's own part have to be interned in the table of the same
        // file, because the part refers to them by number.
        record.typeData = typeData(file.Names());
        // Marker and the second object stand after the sprite's own part. If the reader takes a
        // byte too many or too few from that part, they come out wrong, so every call also checks
        // how much was read.
        record.properties.push_back(LW::Property{"Marker", LW::IntValue(7)});
        file.AddObject(1, "S", record);
        file.AddObject(15, "After", LW::ObjectRecord());
        CResourceLayout2D* resource = LoadBinary(file);
        const CLayout2D* layout = resource->GetLayout();
        // The returned text matches no expected string, so a misread record fails the caller's
        // comparison with a clear message.
        if (!layout || layout->GetObjectCount() != 2 ||
            layout->GetObject(0)->GetIntPropertyValue("Marker") != 7)
            return "(record misread)";
        return KindText(layout->GetObject(0));
    }
};

// The mesh a sprite has when none was read, as (x,y;u,v) for each vertex. The indices are printed
// without separators: 012230 is the triangles 0 1 2 and 2 3 0.
const char* const kQuad = "mesh=(-0.5,0.5;0,1)(-0.5,-0.5;0,0)(0.5,-0.5;1,0)(0.5,0.5;1,1) indices=012230";

TEST_F(SpriteRecords, OldLayoutsNameTheTextureOnTheObject)
{
    const std::string asset = "<Properties><Asset Type=\"Asset\">Texture:Stone</Asset></Properties>";
    EXPECT_EQ(KindText(Sprite("1.5", asset)),
              std::string("sprite source=0 asset=Texture:Stone wrapU=none ") + kQuad);
    // From 1.6 on, a texture named on the object is not taken as an image source, so the same
    // record yields none.
    EXPECT_EQ(KindText(Sprite("1.6", asset)), std::string("sprite source=none wrapU=none ") + kQuad);
    // An ImageSource without Type ends the step: the old texture stays, the mesh is not read.
    CaptureLog();
    // The mesh given here is well formed, so finding the quad shows that it was skipped and not
    // refused.
    EXPECT_EQ(KindText(Sprite("1.5", asset + "<ImageSource/><Mesh><Indices Length=\"3\">0;1;2</Indices>"
                                             "<Vertices Length=\"6\">0;0;1;0;0;1</Vertices>"
                                             "<UV Length=\"6\">0;0;1;0;0;1</UV></Mesh>")),
              std::string("sprite source=0 asset=Texture:Stone wrapU=none ") + kQuad);
    EXPECT_NE(TakeLog().find("has no Type"), std::string::npos);
    // An unknown Type keeps the old texture; a known one replaces it.
    EXPECT_EQ(KindText(Sprite("1.5", asset + "<ImageSource Type=\"FromDisk\"/>")),
              std::string("sprite source=0 asset=Texture:Stone wrapU=none ") + kQuad);
    // The Type is matched without regard to case. The new source starts empty: the texture is not
    // carried over to it as an asset.
    EXPECT_EQ(KindText(Sprite("1.5", asset + "<ImageSource Type=\"fromatlas\"/>")),
              std::string("sprite source=1 asset=null name= wrapU=none ") + kQuad);
}

TEST_F(SpriteRecords, TheImageSourceKeepsItsOwnConditionalSets)
{
    const CSpriteObject* sprite = Sprite(
        "1.8", "<ImageSource Type=\"FromAtlas\"><Properties><Asset Type=\"Asset\">TextureAtlas:Icons</Asset>"
               "<SpriteName Type=\"string\">Flag_en</SpriteName></Properties>"
               "<PropertyReplacement><Condition Language=\"de\"/><Properties>"
               "<SpriteName Type=\"string\">Flag_de</SpriteName></Properties></PropertyReplacement>"
               "</ImageSource>");
    ASSERT_NE(sprite, nullptr);
    // The set belongs to the image source and must not be mixed into the sprite's own sets.
    ASSERT_EQ(sprite->GetImageSource()->GetProperties()->GetConditions().size(), 1u);
    EXPECT_TRUE(sprite->GetProperties()->GetConditions().empty());

    Plinth::Language::SetCurrent(Plinth::Language::LANG_DE);
    // The loaded sprite is const, so the conditions are tried out on a clone. The language is set
    // first, because ApplyConditions picks the set by the language in force.
    std::unique_ptr<IObject> german(sprite->Clone());
    german->ApplyConditions();
    EXPECT_NE(KindText(german.get()).find("asset=TextureAtlas:Icons name=Flag_de "), std::string::npos);
    Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
    // No set fits this language, so the event has to bring back the base value Flag_en. The space
    // after the name in the search text makes sure that the whole name matches.
    german->OnEvent(PropertyReplacement::kLanguageKind);
    EXPECT_NE(KindText(german.get()).find("asset=TextureAtlas:Icons name=Flag_en "), std::string::npos);
}

TEST_F(SpriteRecords, BinaryImagePartsOfEachVersion)
{
    const std::string quadless = std::string(" ") + kQuad;
    // Version 5 has the asset first and the UV settings after it, with no byte for the image kind.
    EXPECT_EQ(BinaryKind(5,
                         [](LW::NameTable& names) {
                             return LW::AssetValue(names, "Texture:Stone").bytes + SpriteUVSettings();
                         }),
              "sprite source=0 asset=Texture:Stone wrapU=1" + quadless);
    // Version 6 puts the UV settings first and then a kind byte. The byte is one more than the
    // source number in the text: 2 here gives source=1, and 1 below gives source=0. The region
    // name is a bare number in the name table.
    EXPECT_EQ(BinaryKind(6,
                         [](LW::NameTable& names) {
                             return SpriteUVSettings() + U8(2) +
                                    LW::AssetValue(names, "TextureAtlas:Icons").bytes +
                                    U32(names.Intern("Star"));
                         }),
              "sprite source=1 asset=TextureAtlas:Icons name=Star wrapU=1" + quadless);
    EXPECT_EQ(BinaryKind(6,
                         [](LW::NameTable& names) {
                             return SpriteUVSettings() + U8(1) + LW::AssetValue(names, "Texture:Stone").bytes;
                         }),
              "sprite source=0 asset=Texture:Stone wrapU=1" + quadless);
    // Version 7: the source's own typed properties and sets follow its values.
    EXPECT_EQ(BinaryKind(7,
                         [](LW::NameTable& names) {
                             std::string out =
                                 SpriteUVSettings() + U8(1) + LW::AssetValue(names, "Texture:Stone").bytes;
                             // Neither the property nor the set shows up in the text. That both
                             // were consumed is proved by Marker and the second object, which
                             // follow them.
                             LW::PutPropertyList(out, names, {LW::Property{"Tint", LW::FloatValue(0.5f)}}, 7);
                             LW::PutConditions(
                                 out, names,
                                 {LW::ConditionalSet{
                                     LW::kOrientationSet, 1, {LW::Property{"Tint", LW::FloatValue(1)}}}},
                                 7);
                             return out;
                         }),
              "sprite source=0 asset=Texture:Stone wrapU=1" + quadless);
    // Another image kind reads nothing more; version 8 has no mesh counts, version 9 always has them.
    EXPECT_EQ(BinaryKind(8, [](LW::NameTable&) { return SpriteUVSettings() + U8(9); }),
              "sprite source=none wrapU=1" + quadless);
    // The three zeros are the counts of vertices, UVs and indices, which have to be read even when
    // there is no mesh.
    EXPECT_EQ(
        BinaryKind(9, [](LW::NameTable&) { return SpriteUVSettings() + U8(0) + U32(0) + U32(0) + U32(0); }),
        "sprite source=none wrapU=1" + quadless);
    EXPECT_EQ(BinaryKind(9,
                         [](LW::NameTable&) {
                             return SpriteUVSettings() + U8(0) +
                                    BinaryMesh({0, 0, 1, 0, 1, 1, 0, 1}, {0, 0, 1, 0, 1, 1, 0, 1},
                                               {0, 1, 2, 2, 3, 0});
                         }),
              "sprite source=none wrapU=1 mesh=(0,0;0,0)(1,0;1,0)(1,1;1,1)(0,1;0,1) indices=012230");
    // Counts that break the rules are all that is read.
    EXPECT_EQ(
        BinaryKind(9, [](LW::NameTable&) { return SpriteUVSettings() + U8(0) + U32(3) + U32(2) + U32(3); }),
        "sprite source=none wrapU=1" + quadless);
}

TEST_F(SpriteRecords, BinaryImageSourceSetsApplyWithTheSprite)
{
    LW::LayoutFile file(7);
    LW::ObjectRecord record;
    std::string data = SpriteUVSettings() + U8(2) + LW::AssetValue(file.Names(), "TextureAtlas:Icons").bytes +
                       LW::StringValue(file.Names(), "Wide").bytes;
    // An empty list still has to be written, since the reader expects the properties before the
    // conditional sets.
    LW::PutPropertyList(data, file.Names(), {}, 7);
    LW::PutConditions(
        data, file.Names(),
        {LW::ConditionalSet{
            LW::kOrientationSet, 1, {LW::Property{"SpriteName", LW::StringValue(file.Names(), "Tall")}}}},
        7);
    record.typeData = data;
    file.AddObject(1, "S", record);
    const IObject* sprite = First(LoadBinary(file));
    ASSERT_NE(sprite, nullptr);
    // The orientation is switched before the conditions are applied, so the clone takes Tall from
    // its set. Back in landscape the event restores the base name Wide.
    Portrait(true);
    std::unique_ptr<IObject> copy(sprite->Clone());
    copy->ApplyConditions();
    EXPECT_NE(KindText(copy.get()).find("name=Tall"), std::string::npos) << KindText(copy.get());
    Portrait(false);
    copy->OnEvent(PropertyReplacement::kOrientationKind);
    EXPECT_NE(KindText(copy.get()).find("name=Wide"), std::string::npos) << KindText(copy.get());
}

// The name becomes part of the gtest name, so it must be unique and made of letters, digits or
// underscores. A null logged means that nothing at all may be logged.
struct SMeshCase
{
    const char* name;
    const char* mesh;
    const char* expected;
    const char* logged;
};

// Length counts single numbers, so 8 means four vertices. In the first case five indices are given
// for a length of 6, and the missing one becomes 0, giving 012230. In the second, empty items
// between separators are skipped and numbers past the length are ignored. The other cases all keep
// the quad and log why: a count of indices not divisible by three, differing counts, an index
// outside the vertices, or an unusable length.
const SMeshCase kMeshes[] = {
    {"MissingValuesAreZero",
     "<Indices Length=\"6\">0;1;2;2;3</Indices><Vertices Length=\"8\">0;0;1;0;1;1;0;1</Vertices>"
     "<UV Length=\"8\">0;0;1;0;1;1;0;1</UV>",
     "mesh=(0,0;0,0)(1,0;1,0)(1,1;1,1)(0,1;0,1) indices=012230", nullptr},
    {"ValuesBeyondLengthAreDropped",
     "<Indices Length=\"3\">0;1;2;3</Indices><Vertices Length=\"6\">0;0;1;0;1;1;7</Vertices>"
     "<UV Length=\"6\">;0;0;;1;0;1;1</UV>",
     "mesh=(0,0;0,0)(1,0;1,0)(1,1;1,1) indices=012", nullptr},
    {"FiveIndicesAreIgnored",
     "<Indices Length=\"5\">0;1;2;2;3</Indices><Vertices Length=\"8\">0;0;1;0;1;1;0;1</Vertices>"
     "<UV Length=\"8\">0;0;1;0;1;1;0;1</UV>",
     kQuad, "no triangle list"},
    {"DifferentVertexAndUVCountsAreIgnored",
     "<Indices Length=\"3\">0;1;2</Indices><Vertices Length=\"6\">0;0;1;0;1;1</Vertices>"
     "<UV Length=\"4\">0;0;1;0</UV>",
     kQuad, "no triangle list"},
    {"NoUVElementIsIgnored",
     "<Indices Length=\"3\">0;1;2</Indices><Vertices Length=\"6\">0;0;1;0;1;1</Vertices>", kQuad,
     "no triangle list"},
    {"AnIndexPastTheVerticesIsRefused",
     "<Indices Length=\"3\">0;1;3</Indices><Vertices Length=\"6\">0;0;1;0;1;1</Vertices>"
     "<UV Length=\"6\">0;0;1;0;1;1</UV>",
     kQuad, "mesh index 2 names vertex 3 of 3"},
    {"ANegativeIndexIsRefused",
     "<Indices Length=\"3\">0;-1;2</Indices><Vertices Length=\"6\">0;0;1;0;1;1</Vertices>"
     "<UV Length=\"6\">0;0;1;0;1;1</UV>",
     kQuad, "names vertex -1"},
    {"AHugeLengthIsRefused",
     "<Indices Length=\"3\">0;1;2</Indices><Vertices Length=\"4000000000\">0;0;1;0;1;1</Vertices>"
     "<UV Length=\"6\">0;0;1;0;1;1</UV>",
     kQuad, "gives the length \"4000000000\""},
    {"ALengthThatIsNoNumberIsRefused",
     "<Indices Length=\"three\">0;1;2</Indices><Vertices Length=\"6\">0;0;1;0;1;1</Vertices>"
     "<UV Length=\"6\">0;0;1;0;1;1</UV>",
     kQuad, "gives the length \"three\""},
};

// Adds the parameter to the record fixture, as TEST_P needs it, so the mesh cases load through the
// same Sprite helper.
class SpriteMeshes : public SpriteRecords, public testing::WithParamInterface<SMeshCase>
{
};

TEST_P(SpriteMeshes, XmlMeshIsTakenOrTheQuadStays)
{
    CaptureLog();
    const CSpriteObject* sprite = Sprite("1.8", std::string("<Mesh>") + GetParam().mesh + "</Mesh>");
    // The log is taken before the first ASSERT, so it is complete whichever check fails.
    const std::string log = TakeLog();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(KindText(sprite), std::string("sprite source=none wrapU=none ") + GetParam().expected);
    if (GetParam().logged)
        EXPECT_NE(log.find(GetParam().logged), std::string::npos) << log;
    else
        EXPECT_EQ(log, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteMeshes, testing::ValuesIn(kMeshes),
                         [](const testing::TestParamInfo<SMeshCase>& info) {
                             return std::string(info.param.name);
                         });

// Index 2 of the list is 70000, which does not fit the 16-bit indices of a sprite mesh. The
// message names the full value, so the check has to come before any narrowing. Getting the quad
// and not the misread text shows that the rest of the file was still read correctly.
TEST_F(SpriteRecords, ABinaryMeshWithAnIndexPastItsVerticesIsRefusedAndTheFileReadOn)
{
    CaptureLog();
    EXPECT_EQ(BinaryKind(9,
                         [](LW::NameTable&) {
                             return SpriteUVSettings() + U8(0) +
                                    BinaryMesh({0, 0, 1, 0, 1, 1}, {0, 0, 1, 0, 1, 1}, {0, 1, 70000});
                         }),
              std::string("sprite source=none wrapU=1 ") + kQuad);
    EXPECT_NE(TakeLog().find("mesh index 2 names vertex 70000 of 3"), std::string::npos);
}

using SpriteRecordsDeathTest = SpriteRecords;

TEST_F(SpriteRecordsDeathTest, ABinaryMeshLongerThanTheFileIsFatal)
{
    // The size is 268435456 vertices and as many UVs at 8 bytes each, plus 3 indices at 4 bytes:
    // 2^32 + 12. In 32 bits this would wrap to 12 and seem to fit, so the sum has to be made in 64
    // bits. EXPECT_DEATH runs the load in a child process, so the abort does not end the test run.
    EXPECT_DEATH(BinaryKind(9,
                            [](LW::NameTable&) {
                                return SpriteUVSettings() + U8(0) + U32(0x10000000) + U32(0x10000000) +
                                       U32(3);
                            }),
                 "a mesh of 4294967308 bytes cannot fit");
}
}
