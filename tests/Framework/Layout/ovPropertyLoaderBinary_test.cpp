// Binary value forms read by the property loaders from files made by the layout writer. The
// fixture reads a whole companion file the way the layout resource and the generic object loader
// frame it (header, name table, object table, fixed block, typed list, conditional sets), so both
// the writer's layout and every loader's binary form are checked against each other.
#include "Framework/Layout/ovPropertyLoader.h"

#include "Framework/Layout/PropertyText.h"
#include "Framework/Layout/ovLayoutLoadContext.h"
#include "Framework/Layout/ovPropertyConversion.h"
#include "Framework/Layout/ovPropertyLoaderCollection.h"
#include "Framework/ResourceTestKind.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "layoutwriter/LayoutWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Orvane;
using namespace Orvane::Layout;
namespace VFS = Plinth::VirtualFileSystem;
namespace LW = LayoutWriter;
using LayoutTest::PropertyText;

namespace
{
// The fixed block's properties in file order, with their type ids.
const std::pair<const char*, int32_t> kCommonProperties[] = {
    {"AnchorType", PROPERTY_ANCHOR_TYPE}, {"Anchor", PROPERTY_ANCHOR},     {"Offset", PROPERTY_VECTOR2},
    {"PivotOffset", PROPERTY_VECTOR2},    {"Size", PROPERTY_VECTOR2},      {"PixelSize", PROPERTY_VECTOR2},
    {"Scale", PROPERTY_VECTOR2},          {"Color", PROPERTY_RGBA},        {"Angle", PROPERTY_FLOAT},
    {"SameSizeOnRot", PROPERTY_BOOL},     {"UsePixelSize", PROPERTY_BOOL}, {"UpLink", PROPERTY_OBJECT_LINK},
    {"DownLink", PROPERTY_OBJECT_LINK},
};
// Size of the stack buffer that each name-table entry is read into before it is copied to a
// std::string.
constexpr int32_t kMaxName = 1024;
// From this version on, type ids are stored unshifted and each object ends with a list of
// conditional sets. It is compared with the context's version, so the -1 used for header versions
// of 10 and up falls on the older side.
constexpr int32_t kFirstUnshiftedVersion = 4;

// One object as read back, each property as "Name=value".
struct ReadObject
{
    unsigned type = 0;
    std::string name;
    std::vector<std::string> common;
    // Raw bytes. Their length comes from the caller of ReadLayoutFile, because the reader finds no
    // size for them in the file.
    std::string typeData;
    std::vector<std::string> typed;
    // "kind/value: Name=value, ..." per set.
    std::vector<std::string> sets;
};

// Owns the state that the read helpers share. A context only points at the data of m_Table, so
// building another one, through ContextOf or ReadLayoutFile, leaves earlier contexts stale.
class PropertyLoadersBinary : public testing::Test
{
protected:
    // With the volume mounted, a file that OpenBytes writes into m_Dir can be opened by its bare
    // name.
    void SetUp() override { VFS::Mount(&m_Volume, VFS::kMountFront); }
    void TearDown() override
    {
        // The files go first, while their volume is still mounted. Both steps have to happen here
        // because m_Volume and m_Dir are destroyed right after TearDown.
        for (VFS::CFile* file : m_Open)
            VFS::Close(file);
        VFS::Unmount(&m_Volume);
    }

    // Writes the bytes to a real file and opens it through the virtual file system. The fixture
    // keeps the handle and closes it in TearDown, so callers must not close it, and a test that
    // opens several files gives each its own name.
    VFS::CFile* OpenBytes(const std::string& name, const std::string& bytes)
    {
        m_Dir.WriteFile(name, bytes);
        VFS::CFile* file = VFS::OpenOrDie(name.c_str());
        m_Open.push_back(file);
        return file;
    }

    // One value read by the loader of the type, as text.
    std::string ReadValue(VFS::CFile* file, int32_t type, const SLayoutLoadContext& context)
    {
        IPropertyLoader* loader = m_Loaders.FindByType(type);
        // Throwing ends the test with the type id in the message instead of calling through a null
        // pointer.
        if (!loader)
            throw std::runtime_error("no loader for type " + std::to_string(type));
        // The property is new for each value and freed here; the loader stays with m_Loaders.
        std::unique_ptr<IProperty> property(loader->CreateProperty("Value"));
        loader->LoadValueBinary(*property, file, context);
        return PropertyText(*property);
    }

    // A typed record: type id (one higher when stored below version 4), name index, unused u32, value.
    std::string ReadTyped(VFS::CFile* file, const SLayoutLoadContext& context)
    {
        int32_t type = ReadByte(file);
        // Older files store the ids after PROPERTY_BOOL one lower. Vector2 has id 6, so a version
        // 3 file holds 5, which is raised to 6 before the loader is looked up. Without this step
        // the value would be read by a neighbouring type's loader, often with the wrong length.
        if (context.version < kFirstUnshiftedVersion && type > PROPERTY_BOOL)
            ++type;
        // Read in a statement of its own: the operands of + have no fixed order of evaluation, and
        // both this read and ReadValue move the file position.
        const std::string name = context.GetName(ReadUInt(file));
        // Skipped whatever it holds, but it has to be consumed so that the value starts at the
        // right byte.
        ReadUInt(file);
        return name + "=" + ReadValue(file, type, context);
    }

    // Reads the file the way a layout resource frames it; typeDataSize is what each kind adds.
    std::vector<ReadObject> ReadLayoutFile(const std::string& bytes, size_t typeDataSize)
    {
        VFS::CFile* file = OpenBytes("layout.bil", bytes);
        char magic[4];
        VFS::Read(file, magic, 4, true);
        EXPECT_EQ(std::string(magic, 4), "BIL ");
        ReadByte(file);
        ReadByte(file);
        // The version is stored low byte first, so 12 is the bytes 0C 00. The low byte gets its
        // own statement because the two reads must happen in file order.
        const unsigned low = ReadByte(file);
        const unsigned headerVersion = low | unsigned(ReadByte(file)) << 8;
        const uint32_t nameOffset = ReadUInt(file);
        ReadUInt(file);
        const uint32_t objectOffset = ReadUInt(file);
        ReadUInt(file);

        // Sections are reached through the offsets in the header, so the reader does not depend on
        // the name table following it directly.
        VFS::SeekSet(file, static_cast<int32_t>(nameOffset));
        m_Names.assign(ReadUInt(file), std::string());
        for (std::string& name : m_Names) {
            char buffer[kMaxName];
            VFS::ReadString(file, buffer, kMaxName);
            name = buffer;
        }
        // Pointers are taken only after every name is in place, since assigning to a string or
        // resizing m_Names can move the characters that c_str() points to.
        m_Table.clear();
        for (const std::string& name : m_Names)
            m_Table.push_back(name.c_str());
        // Header versions below 10 are passed on as they are and higher ones become -1. Version 12
        // is therefore read like version 3: shifted type ids and no conditional sets.
        const SLayoutLoadContext context{&m_Manager, headerVersion < 10 ? int32_t(headerVersion) : -1,
                                         m_Table.data(), static_cast<uint32_t>(m_Table.size())};

        VFS::SeekSet(file, static_cast<int32_t>(objectOffset));
        std::vector<ReadObject> objects(ReadUInt(file));
        for (ReadObject& object : objects) {
            object.type = ReadByte(file);
            object.name = context.GetName(ReadUInt(file));
            // The fixed block has no names or type ids in the file, so kCommonProperties supplies
            // both and its order must match the writer's. The position is kept to measure how much
            // the loaders consume.
            const uint32_t blockStart = VFS::Tell(file);
            for (const auto& [name, type] : kCommonProperties)
                object.common.push_back(std::string(name) + "=" + ReadValue(file, type, context));
            // A loader that reads too many or too few bytes shows up here, before the shift
            // garbles everything after the block.
            EXPECT_EQ(VFS::Tell(file) - blockStart, LW::kCommonBlockSize);
            object.typeData.resize(typeDataSize);
            VFS::Read(file, object.typeData.data(), static_cast<int32_t>(typeDataSize), true);
            // The count is read once, in the loop's initialiser; zero leaves the list empty.
            for (uint32_t n = ReadUInt(file); n > 0; --n)
                object.typed.push_back(ReadTyped(file, context));
            // Older files have no set list. Reading a count here would swallow the start of the
            // next object.
            if (context.version < kFirstUnshiftedVersion)
                continue;
            for (uint32_t n = ReadUInt(file); n > 0; --n) {
                // Each set is its kind, its value, a count and that many typed records. Kind is
                // read ahead of the value because one expression could not guarantee the order. A
                // language set for value 3 comes out as "4/3: Title=Hallo Loop=0".
                const uint32_t kind = ReadUInt(file);
                std::string set = std::to_string(kind) + "/" + std::to_string(ReadUInt(file)) + ":";
                for (uint32_t entries = ReadUInt(file); entries > 0; --entries)
                    set += " " + ReadTyped(file, context);
                object.sets.push_back(set);
            }
        }
        // The object table is the last section, so a correct read ends exactly at the end of the
        // file.
        EXPECT_EQ(VFS::Tell(file), VFS::GetSize(file));
        return objects;
    }

    // The name table as a context for reading bare values.
    SLayoutLoadContext ContextOf(const LW::NameTable& names, int32_t version = 5)
    {
        // The table keeps bare pointers to the names, so the NameTable has to outlive the use of
        // the context.
        m_Table.clear();
        for (const std::string& name : names.Names())
            m_Table.push_back(name.c_str());
        return SLayoutLoadContext{&m_Manager, version, m_Table.data(), static_cast<uint32_t>(m_Table.size())};
    }

    // Declared before m_Volume, whose initialiser uses its path. Members are destroyed in reverse,
    // so the directory also outlasts the volume.
    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    CResourceManager m_Manager;
    CPropertyLoaderCollection m_Loaders;
    std::vector<VFS::CFile*> m_Open;
    std::vector<std::string> m_Names;
    // Points into m_Names after ReadLayoutFile, or into a test's own NameTable after ContextOf.
    std::vector<const char*> m_Table;
};

class PropertyLoadersBinaryVersions : public PropertyLoadersBinary,
                                      public testing::WithParamInterface<uint16_t>
{
};
}

// Every property type through a typed list, the fixed block and the conditional sets, for header
// versions that shift the type ids (3, and 12, which loaders see as -1) and ones that do not.
TEST_P(PropertyLoadersBinaryVersions, EveryTypeReadsBackFromAWrittenFile)
{
    const ResourceTest::TestParams params;
    m_Manager.AddResource("Texture:Sprites.Logo",
                          new ResourceTest::TestResource("a.tst", params, &m_Manager));
    // The same asset name without its kind. If the binary form dropped the "Texture:" part, as the
    // text form does in version 4, the lookup would find this resource and the expected text for
    // Image would not match.
    m_Manager.AddResource("Sprites.Logo", new ResourceTest::TestResource("b.tst", params, &m_Manager));

    LW::LayoutFile file(GetParam());
    // False for 3 and also for 12, whose loader version is -1. It decides whether the byte
    // property and the conditional sets are written and expected.
    const bool current = file.GetLoaderVersion() >= LW::kConditionsVersion;
    LW::NameTable& names = file.Names();
    struct Typed
    {
        LW::Property property;
        const char* expected;
    };
    // Expected texts are in PropertyText's form: enumerations and booleans as numbers, and a
    // Vector3 with a fourth component of 0. Speed carries a nonzero extra word, which must not
    // affect what is read.
    std::vector<Typed> typed = {
        {{"Count", LW::IntValue(-5)}, "Count=-5"},
        {{"Mask", LW::UIntValue(0xFFFFFFF0u)}, "Mask=4294967280"},
        {{"Speed", LW::FloatValue(0.25f), 0xDEADBEEF}, "Speed=0.25"},
        {{"Loop", LW::BoolValue(true)}, "Loop=1"},
        {{"Title", LW::StringValue(names, "Hello")}, "Title=Hello"},
        {{"Pos", LW::Vector2Value(1.5f, -2.0f)}, "Pos=1.5;-2"},
        {{"Dir", LW::Vector3Value(1, 2, 3)}, "Dir=1;2;3;0"},
        {{"Box", LW::Vector4Value(1, 2, 3, 4)}, "Box=1;2;3;4"},
        {{"Turn", LW::QuatValue(0, 0, 0.5f, 1)}, "Turn=0;0;0.5;1"},
        {{"Tint", LW::RGBAValue(255, 128, 0, 64)}, "Tint=255;128;0;64"},
        {{"Edge", LW::EnumValue(LW::kAnchorType, 1)}, "Edge=1"},
        {{"Corner", LW::EnumValue(LW::kAnchor, 10)}, "Corner=10"},
        {{"Target", LW::ObjectLinkValue(names, "Menu/Play")}, "Target=Menu/Play"},
        {{"Image", LW::AssetValue(names, "Texture:Sprites.Logo", 0xAB)}, "Image=Texture:Sprites.Logo"},
        {{"Mode", LW::EnumValue(LW::kUVCalcMode, 1)}, "Mode=1"},
        {{"Wrap", LW::EnumValue(LW::kTextureWrap, 2)}, "Wrap=2"},
        {{"Align", LW::EnumValue(LW::kFontAlignment, 1)}, "Align=1"},
        {{"Case", LW::EnumValue(LW::kTextRenderCase, 2)}, "Case=2"},
        {{"Policy", LW::EnumValue(LW::kScalePolicy, 4)}, "Policy=4"},
    };
    // The writer throws for a byte property below version 4, so older files go without one.
    if (current)
        typed.push_back({{"Level", LW::ByteValue(200)}, "Level=200"});

    // Every field set here differs from its default, so a skipped or swapped field cannot pass
    // unnoticed. The up link stays unset, which puts an empty and a filled link in the same block.
    LW::ObjectRecord probe;
    probe.common.anchorType = 1;
    probe.common.anchor = 10;
    probe.common.offset = {0.5f, -0.25f};
    probe.common.pivotOffset = {1, 2};
    probe.common.size = {3, 4};
    probe.common.pixelSize = {64, 32};
    probe.common.scale = {-2, 1};
    probe.common.color[0] = 1;
    probe.common.color[1] = 2;
    probe.common.color[2] = 3;
    probe.common.color[3] = 4;
    probe.common.angle = 1.5f;
    probe.common.sameSizeOnRot = false;
    probe.common.usePixelSize = true;
    probe.common.downLink = "Menu/Next";
    probe.typeData = "KIND";
    for (const Typed& t : typed)
        probe.properties.push_back(t.property);
    if (current) {
        // The sets reuse names found elsewhere in the object, with other values, so a record that
        // ended up in the wrong list would show.
        probe.conditions.push_back({LW::kOrientationSet, 1, {{"Offset", LW::Vector2Value(9, 8)}}});
        probe.conditions.push_back(
            {LW::kLanguageSet,
             3,
             {{"Title", LW::StringValue(names, "Hallo")}, {"Loop", LW::BoolValue(false)}}});
    }
    file.AddObject(1, "Folder/Probe", probe);
    // Left at the writer's defaults and placed second: it reads back correctly only if the first
    // object was consumed to its last byte. Its type data has to be four bytes long like "KIND",
    // because one size serves the whole file.
    LW::ObjectRecord plain;
    plain.typeData = "next";
    file.AddObject(15, "Second", plain);

    const std::vector<ReadObject> objects = ReadLayoutFile(file.Build(), 4);
    // Stops the test here, since the checks below index both objects.
    ASSERT_EQ(objects.size(), 2u);

    EXPECT_EQ(objects[0].type, 1u);
    EXPECT_EQ(objects[0].name, "Folder/Probe");
    const std::vector<std::string> probeCommon = {
        "AnchorType=1",    "Anchor=10",  "Offset=0.5;-0.25",   "PivotOffset=1;2", "Size=3;4",
        "PixelSize=64;32", "Scale=-2;1", "Color=1;2;3;4",      "Angle=1.5",       "SameSizeOnRot=0",
        "UsePixelSize=1",  "UpLink=",    "DownLink=Menu/Next",
    };
    EXPECT_EQ(objects[0].common, probeCommon);
    EXPECT_EQ(objects[0].typeData, "KIND");
    std::vector<std::string> expectedTyped;
    for (const Typed& t : typed)
        expectedTyped.push_back(t.expected);
    EXPECT_EQ(objects[0].typed, expectedTyped);
    const std::vector<std::string> expectedSets = {"5/1: Offset=9;8", "4/3: Title=Hallo Loop=0"};
    EXPECT_EQ(objects[0].sets, current ? expectedSets : std::vector<std::string>());

    EXPECT_EQ(objects[1].type, 15u);
    EXPECT_EQ(objects[1].name, "Second");
    const std::vector<std::string> defaults = {
        "AnchorType=0", "Anchor=0",          "Offset=0;0",     "PivotOffset=0;0",
        "Size=1;1",     "PixelSize=100;100", "Scale=1;1",      "Color=255;255;255;255",
        "Angle=0",      "SameSizeOnRot=1",   "UsePixelSize=0", "UpLink=",
        "DownLink=",
    };
    EXPECT_EQ(objects[1].common, defaults);
    EXPECT_EQ(objects[1].typeData, "next");
    EXPECT_TRUE(objects[1].typed.empty());
    EXPECT_TRUE(objects[1].sets.empty());
}

// 3 is the last version with shifted ids, 4 the first without, 5 a later one, and 12 lies in the
// range that is mapped to -1.
INSTANTIATE_TEST_SUITE_P(HeaderVersions, PropertyLoadersBinaryVersions, testing::Values(3, 4, 5, 12));

// A negative index is valid only for an object link, where it means no link. An asset name that is
// in the table but not registered with the manager gives null and is not an error.
TEST_F(PropertyLoadersBinary, NameIndexesPickTheirEntriesAndNegativeLinksAreEmpty)
{
    const ResourceTest::TestParams params;
    m_Manager.AddResource("Font:Main", new ResourceTest::TestResource("f.tst", params, &m_Manager));
    // Interning in this order gives the indexes the cases use, from 0 for "Zero" to 4 for
    // "Font:Missing".
    LW::NameTable names;
    for (const char* name : {"Zero", "One", "Two", "Font:Main", "Font:Missing"})
        names.Intern(name);
    struct Case
    {
        LW::Value value;
        const char* expected;
    };
    const Case cases[] = {
        {LW::ObjectLinkValue(-1), ""},    {LW::ObjectLinkValue(2), "Two"},
        {LW::ObjectLinkValue(-7), ""},    {LW::ObjectLinkValue(0), "Zero"},
        {LW::StringValue(1), "One"},      {LW::StringValue(4), "Font:Missing"},
        {LW::AssetValue(3), "Font:Main"}, {LW::AssetValue(4), "null"},
    };
    // The values lie back to back with no separators, so each read must consume exactly its own
    // bytes for the next one to be right.
    std::string bytes;
    for (const Case& c : cases)
        bytes += c.value.bytes;
    VFS::CFile* file = OpenBytes("values.bin", bytes);
    const SLayoutLoadContext context = ContextOf(names);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("type ") + std::to_string(c.value.type) + " -> " + c.expected);
        EXPECT_EQ(ReadValue(file, c.value.type, context), c.expected);
    }
    EXPECT_EQ(VFS::Tell(file), VFS::GetSize(file));
}

// Layout files come from outside: an index past the name table must stop the load, not read past it.
TEST_F(PropertyLoadersBinary, ANameIndexOutsideTheTableIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LW::NameTable names;
    for (const char* name : {"Zero", "One", "Two"})
        names.Intern(name);
    struct Case
    {
        LW::Value value;
        const char* message;
    };
    // Index 3 is the first one past a table of three names. The message shows a string's index as
    // signed and an asset's as unsigned. Object links are tried only past the end, because their
    // negative indexes mean an empty link.
    const Case cases[] = {
        {LW::StringValue(3), "Name index 3 is outside the layout's name table of 3 names"},
        {LW::StringValue(-1), "Name index -1 is outside the layout's name table of 3 names"},
        {LW::ObjectLinkValue(3), "Name index 3 is outside the layout's name table of 3 names"},
        {LW::AssetValue(0xFFFFFFFFu), "Name index 4294967295 is outside the layout's name table of 3 names"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The counter gives each case its own file, as the earlier ones stay open until TearDown.
        VFS::CFile* file = OpenBytes("bad" + std::to_string(n++) + ".bin", c.value.bytes);
        const SLayoutLoadContext context = ContextOf(names);
        EXPECT_DEATH(ReadValue(file, c.value.type, context), c.message);
    }
    // With no names at all, even index 0 is out of range.
    LW::NameTable empty;
    VFS::CFile* file = OpenBytes("empty.bin", LW::StringValue(0).bytes);
    const SLayoutLoadContext context = ContextOf(empty);
    EXPECT_DEATH(ReadValue(file, PROPERTY_STRING, context),
                 "Name index 0 is outside the layout's name table of 0 names");
}

TEST_F(PropertyLoadersBinary, AValueCutShortByTheEndOfTheFileIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two floats take eight bytes; six leave the first one whole and cut the second in half.
    VFS::CFile* file = OpenBytes("short.bin", LW::Vector2Value(1, 2).bytes.substr(0, 6));
    // The temporary NameTable may go at once: it is empty, so the context holds no pointers into
    // it.
    const SLayoutLoadContext context = ContextOf(LW::NameTable());
    EXPECT_DEATH(ReadValue(file, PROPERTY_VECTOR2, context), "End of file on");
}

TEST(LayoutWriter, RefusesWhatTheFormatCannotHold)
{
    LW::NameTable names;
    std::string out;
    // Byte properties and conditional sets need version 4. Versions 3 and -1 are refused, and 4
    // itself is the accepted boundary.
    EXPECT_THROW(LW::PutProperty(out, names, {"Level", LW::ByteValue(1)}, 3), std::invalid_argument);
    EXPECT_THROW(LW::PutProperty(out, names, {"Level", LW::ByteValue(1)}, -1), std::invalid_argument);
    EXPECT_NO_THROW(LW::PutProperty(out, names, {"Level", LW::ByteValue(1)}, 4));
    EXPECT_THROW(LW::PutConditions(out, names, {{LW::kOrientationSet, 1, {}}}, 3), std::invalid_argument);
    EXPECT_THROW(LW::EnumValue(LW::kFloat, 1), std::invalid_argument);
    // The explicit length keeps the zero byte in the string; built from the literal alone it would
    // be just "a".
    EXPECT_THROW(names.Intern(std::string("a\0b", 3)), std::invalid_argument);
}
