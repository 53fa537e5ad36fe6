// The sprite, animated sprite, dummy and user object kinds as layout files give them: each loads from
// an XML record and from the binary companion into the same object, and the loader and renderer
// collections know them by name and type id.
#include "Framework/Layout/KindFiles.h"
#include "Framework/Layout/ovAnimSpriteRenderer.h"
#include "Framework/Layout/ovDummyRenderer.h"
#include "Framework/Layout/ovIObjectLoader.h"
#include "Framework/Layout/ovObjectLoaderCollection.h"
#include "Framework/Layout/ovObjectRendererCollection.h"
#include "Framework/Layout/ovSpriteRenderer.h"
#include "Framework/Layout/ovUserObjectRenderer.h"

#include <functional>
#include <memory>

using namespace LayoutTest;

namespace
{
struct SKindCase
{
    const char* name;
    uint8_t typeId;
    // What the Object element holds.
    std::string xml;
    // The kind's own binary part and the typed properties of a version 9 record.
    std::function<std::string(LW::NameTable&)> typeData;
    std::vector<LW::Property> (*properties)(LW::NameTable&);
    const char* expected;
};

std::vector<LW::Property> NoProperties(LW::NameTable&)
{
    return {};
}

const char* const kTriangleXml = "<Mesh><Indices Length=\"3\">0;1;2</Indices>"
                                 "<Vertices Length=\"6\">0;0;1;0;0;1</Vertices>"
                                 "<UV Length=\"6\">0;0;1;0;0;0.5</UV></Mesh>";
const std::string kTriangleBinary = BinaryMesh({0, 0, 1, 0, 0, 1}, {0, 0, 1, 0, 0, 0.5f}, {0, 1, 2});

const SKindCase kKinds[] = {
    {"Sprite2D", 1,
     "<Properties><UVWrapModeU Type=\"TextureWrap\">Repeat</UVWrapModeU></Properties>"
     "<ImageSource Type=\"FromAtlas\"><Properties><Asset Type=\"Asset\">TextureAtlas:Icons</Asset>"
     "<SpriteName Type=\"string\">Star</SpriteName></Properties></ImageSource>" +
         std::string(kTriangleXml),
     [](LW::NameTable& names) {
         return SpriteUVSettings() + U8(2) + LW::AssetValue(names, "TextureAtlas:Icons").bytes +
                LW::StringValue(names, "Star").bytes + U32(0) + U32(0) + kTriangleBinary;
     },
     NoProperties,
     "sprite source=1 asset=TextureAtlas:Icons name=Star wrapU=1 mesh=(0,0;0,0)(1,0;1,0)(0,1;0,0.5) "
     "indices=012"},
    {"TexAnim", 2, "<Properties><Asset Type=\"Asset\">TexAnim:Walk</Asset></Properties>",
     [](LW::NameTable& names) { return LW::AssetValue(names, "TexAnim:Walk").bytes; }, NoProperties,
     "anim asset=TexAnim:Walk"},
    {"Dummy", 0, kTriangleXml, [](LW::NameTable&) { return kTriangleBinary; }, NoProperties,
     "dummy mesh=(0,0;0,0;255)(1,0;1,0;255)(0,1;0,0.5;255)"},
    {"UserObject", 16, "", [](LW::NameTable&) { return std::string(); }, NoProperties, "user"},
};

class LayoutKinds : public KindFiles, public testing::WithParamInterface<SKindCase>
{
};

TEST_P(LayoutKinds, XmlAndBinaryRecordsGiveTheSameObject)
{
    const SKindCase& kind = GetParam();
    const IObject* fromXml = LoadXml("1.8", std::string("<Object Type=\"") + kind.name + "\" Name=\"It\">" +
                                                kind.xml + "</Object>");
    ASSERT_NE(fromXml, nullptr);
    EXPECT_EQ(fromXml->GetTypeID(), kind.typeId);
    EXPECT_EQ(KindText(fromXml), kind.expected);

    LW::LayoutFile file(9);
    LW::ObjectRecord record;
    record.typeData = kind.typeData(file.Names());
    record.properties = kind.properties(file.Names());
    file.AddObject(kind.typeId, "It", record);
    // A second record behind it shows the first one was read to its end.
    file.AddObject(15, "After", LW::ObjectRecord());
    CResourceLayout2D* binary = LoadBinary(file);
    const IObject* fromBinary = First(binary);
    ASSERT_NE(fromBinary, nullptr);
    EXPECT_EQ(fromBinary->GetTypeID(), kind.typeId);
    EXPECT_EQ(KindText(fromBinary), kind.expected);
    ASSERT_EQ(binary->GetLayout()->GetObjectCount(), 2u);
    EXPECT_STREQ(binary->GetLayout()->GetObject(1)->GetName(), "After");

    // Cloned with the layout, each object keeps its kind.
    std::unique_ptr<CLayout2D> copy(binary->GetLayout()->Clone());
    EXPECT_EQ(copy->GetObject(0)->GetTypeID(), kind.typeId);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LayoutKinds, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<SKindCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(LayoutKindRegistries, LoadersAndRenderersKnowTheKinds)
{
    CObjectLoaderCollection loaders;
    CObjectRendererCollection renderers;
    const struct
    {
        const char* name;
        int32_t type;
        bool (*isKind)(const IObject*);
        bool (*isRenderer)(const IObjectRenderer*);
    } kinds[] = {
        {"dummy", 0, [](const IObject* o) { return dynamic_cast<const CDummyObject*>(o) != nullptr; },
         [](const IObjectRenderer* r) { return dynamic_cast<const CDummyRenderer*>(r) != nullptr; }},
        {"SPRITE2D", 1, [](const IObject* o) { return dynamic_cast<const CSpriteObject*>(o) != nullptr; },
         [](const IObjectRenderer* r) { return dynamic_cast<const CSpriteRenderer*>(r) != nullptr; }},
        {"TexAnim", 2, [](const IObject* o) { return dynamic_cast<const CAnimSpriteObject*>(o) != nullptr; },
         [](const IObjectRenderer* r) { return dynamic_cast<const CAnimSpriteRenderer*>(r) != nullptr; }},
        {"UserObject", 16, [](const IObject* o) { return dynamic_cast<const CUserObject*>(o) != nullptr; },
         [](const IObjectRenderer* r) { return dynamic_cast<const CUserObjectRenderer*>(r) != nullptr; }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        IObjectLoader* loader = loaders.FindByName(kind.name);
        ASSERT_NE(loader, nullptr);
        EXPECT_EQ(loaders.FindByType(kind.type), loader);
        std::unique_ptr<IObject> made(loader->CreateObject(nullptr));
        EXPECT_TRUE(kind.isKind(made.get()));
        EXPECT_EQ(made->GetTypeID(), kind.type);
        EXPECT_TRUE(kind.isRenderer(renderers.Find(kind.type)));
    }
}
}
