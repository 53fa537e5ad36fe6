// The loaders of the layout kinds that bind one resource (graph, effect, sound, mask and Spine
// objects): each kind read from an XML record and from the binary record with its fixed values,
// both giving the same object, and binary records that end where the next one starts.
#include "Framework/Layout/LayoutTestSupport.h"
#include "Framework/Layout/PropertyText.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovFixedValueLoader.h"
#include "Framework/Layout/ovGraphObject.h"
#include "Framework/Layout/ovIObjectLoader.h"
#include "Framework/Layout/ovLayoutLoadContext.h"
#include "Framework/Layout/ovMaskObject.h"
#include "Framework/Layout/ovObjectLoaderCollection.h"
#include "Framework/Layout/ovPropertyLoaderCollection.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/ResourceTestKind.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "layoutwriter/LayoutWriter.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace LayoutTest;
namespace VFS = Plinth::VirtualFileSystem;
namespace LW = LayoutWriter;

namespace
{
// The writer encodes the records for this version and the load context names the same one, so both
// sides agree on what a record holds.
constexpr int kVersion = 8;

// One row per kind, giving the same object three times: as XML, as binary values and as the text
// it must print. The two binary functions take the name table because asset and string values are
// built through it, and the loader later gets that same table in its context.
struct SKind
{
    // The XML path finds its loader by loaderName and the binary path by this number, so a row
    // must give both for the same kind.
    int32_t type;
    const char* loaderName;
    std::function<bool(const IObject*)> isKind;
    // The record's "Properties" elements.
    std::string xml;
    // The fixed values of the binary record, then its typed properties.
    std::function<std::string(LW::NameTable&)> fixedValues;
    // These come after the fixed values and carry their own names, so a kind lists here only what
    // its fixed values don't hold.
    std::function<std::vector<LW::Property>(LW::NameTable&)> typed;
    // Name=value of these properties, in this order.
    std::vector<const char*> shown;
    // A property listed in "shown" but given in neither record is expected with its default, such
    // as Autoplay=0 for the effect.
    std::string expected;
};

// The check is a dynamic_cast, so a null object or one of another class gives false instead of
// failing the program.
template <class T> bool Is(const IObject* object)
{
    return dynamic_cast<const T*>(object) != nullptr;
}

// The values are joined with no count, name or separator between them. Their order alone tells the
// loader which is which, so a row must list them in the order the loader reads them.
std::string Bytes(std::initializer_list<LW::Value> values)
{
    std::string bytes;
    for (const LW::Value& value : values)
        bytes += value.bytes;
    return bytes;
}

// Every asset name used here must also be registered in SetUp. A new kind needs a row here and its
// resource there.
std::vector<SKind> Kinds()
{
    return {
        {IObject::TypeGraph,
         "Graph",
         &Is<CGraphObject>,
         "<Asset Type=\"Asset\">Graph:Nav</Asset>",
         [](LW::NameTable& n) { return Bytes({LW::AssetValue(n, "Graph:Nav")}); },
         [](LW::NameTable&) { return std::vector<LW::Property>{}; },
         {"Asset"},
         "Asset=Graph:Nav"},
        {IObject::TypeMask,
         "Mask",
         &Is<CMaskObject>,
         "<Asset Type=\"Asset\">Mask:Door</Asset>",
         [](LW::NameTable& n) { return Bytes({LW::AssetValue(n, "Mask:Door")}); },
         [](LW::NameTable&) { return std::vector<LW::Property>{}; },
         {"Asset"},
         "Asset=Mask:Door"},
        {IObject::TypeEffect,
         "Effect",
         &Is<CEffectObject>,
         "<Asset Type=\"Asset\">Effect:Fx</Asset><UniformScale Type=\"bool\">False</UniformScale>"
         "<EmitterName Type=\"string\">Sparks</EmitterName><Loop Type=\"bool\">True</Loop>",
         [](LW::NameTable& n) {
             // The effect has three fixed values. Loop follows as a named property and Autoplay is
             // left out of both records, so the expected text shows it as 0.
             return Bytes(
                 {LW::AssetValue(n, "Effect:Fx"), LW::BoolValue(false), LW::StringValue(n, "Sparks")});
         },
         [](LW::NameTable&) {
             return std::vector<LW::Property>{{"Loop", LW::BoolValue(true)}};
         },
         {"Asset", "UniformScale", "EmitterName", "Loop", "Autoplay"},
         "Asset=Effect:Fx UniformScale=0 EmitterName=Sparks Loop=1 Autoplay=0"},
        {IObject::TypeSound,
         "Sound",
         &Is<CSoundObject>,
         "<Asset Type=\"Asset\">Sound:Click</Asset><SoundVolume Type=\"float\">0.5</SoundVolume>"
         "<ChannelBalance Type=\"float\">-0.25</ChannelBalance><SpeedScale Type=\"float\">1.5</SpeedScale>"
         "<SoundGroupId Type=\"int\">3</SoundGroupId><AutoplayDelay Type=\"float\">2</AutoplayDelay>",
         [](LW::NameTable& n) {
             // The three floats differ from one another, so a loader that mixed up volume, balance
             // and speed would print them in the wrong places.
             return Bytes({LW::AssetValue(n, "Sound:Click"), LW::FloatValue(0.5f), LW::FloatValue(-0.25f),
                           LW::FloatValue(1.5f)});
         },
         [](LW::NameTable&) {
             // One int and one float check that named properties are read by their own type.
             // Autoplay is absent and must stay 0 although AutoplayDelay is set.
             return std::vector<LW::Property>{{"SoundGroupId", LW::IntValue(3)},
                                              {"AutoplayDelay", LW::FloatValue(2.0f)}};
         },
         {"Asset", "SoundVolume", "ChannelBalance", "SpeedScale", "SoundGroupId", "Autoplay",
          "AutoplayDelay"},
         "Asset=Sound:Click SoundVolume=0.5 ChannelBalance=-0.25 SpeedScale=1.5 SoundGroupId=3 Autoplay=0 "
         "AutoplayDelay=2"},
        {IObject::TypeSpineAnim,
         "SpineAnim",
         &Is<CSpineAnimObject>,
         "<Asset Type=\"Asset\">SpineAnim:Hero</Asset><UniformScale Type=\"bool\">True</UniformScale>"
         "<SkinName Type=\"string\">blue</SkinName><AnimationName Type=\"string\">walk</AnimationName>"
         "<Autoplay Type=\"bool\">True</Autoplay><AutoplayDelay Type=\"float\">0.5</AutoplayDelay>",
         [](LW::NameTable& n) {
             // Two strings stand side by side here, and their different texts show whether skin
             // and animation are read in the right order. Loop is in neither record and is
             // expected as 0.
             return Bytes({LW::AssetValue(n, "SpineAnim:Hero"), LW::BoolValue(true),
                           LW::StringValue(n, "blue"), LW::StringValue(n, "walk")});
         },
         [](LW::NameTable&) {
             return std::vector<LW::Property>{{"Autoplay", LW::BoolValue(true)},
                                              {"AutoplayDelay", LW::FloatValue(0.5f)}};
         },
         {"Asset", "UniformScale", "SkinName", "AnimationName", "Loop", "Autoplay", "AutoplayDelay"},
         "Asset=SpineAnim:Hero UniformScale=1 SkinName=blue AnimationName=walk Loop=0 Autoplay=1 "
         "AutoplayDelay=0.5"},
    };
}

class AssetKindLoaders : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        VFS::Mount(&m_Volume, VFS::kMountFront);
        // The object loaders are given the address of m_Properties, which is declared before
        // m_Objects and is therefore destroyed after it.
        m_Objects.SetPropertyLoaders(&m_Properties);
        const ResourceTest::TestParams params;
        // The same simple test resource stands in for all five kinds, since these tests look only
        // at the name an Asset property is bound to.
        for (const char* name : {"Graph:Nav", "Mask:Door", "Effect:Fx", "Sound:Click", "SpineAnim:Hero"})
            m_Manager.AddResource(name, new ResourceTest::TestResource("t.tst", params, &m_Manager));
    }
    void TearDown() override
    {
        // LoadBinary closes its file and clears the pointer, but a test that opens one itself
        // leaves it to be closed here, before the volume it came from is unmounted.
        if (m_File)
            VFS::Close(m_File);
        VFS::Unmount(&m_Volume);
        ScreenFixture::TearDown();
    }

    // Builds one line such as "Asset=Graph:Nav" or "Loop=1 Autoplay=0". A property the object
    // lacks prints "(none)", so it fails the comparison with a readable text instead of a null
    // access.
    static std::string Show(const IObject& object, const std::vector<const char*>& names)
    {
        std::string text;
        for (const char* name : names) {
            const IProperty* property = object.FindProperty(name);
            text += (text.empty() ? "" : " ") + std::string(name) + "=" +
                    (property ? PropertyText(*property) : "(none)");
        }
        return text;
    }

    // Wraps the row's properties in an Object element whose Type is the loader's name. The loader
    // found by that name is used without a null check, so the caller must have asserted that it
    // exists.
    std::unique_ptr<IObject> LoadXml(const SKind& kind)
    {
        const std::string xml = "<Object Type=\"" + std::string(kind.loaderName) + "\"><Properties>" +
                                kind.xml + "</Properties></Object>";
        m_Document.Parse(xml.c_str());
        IObjectLoader* loader = m_Objects.FindByName(kind.loaderName);
        std::unique_ptr<IObject> object(loader->CreateObject(m_Context.get()));
        // XML carries its names as text, so the context has no name table: a null pointer with
        // count 0.
        loader->Load(object.get(), m_Document.FirstChildElement("Object"),
                     SLayoutLoadContext{&m_Manager, kVersion, nullptr, 0});
        return object;
    }

    // Two records of the kind in one file, read in turn; the file must end after the second.
    std::vector<std::unique_ptr<IObject>> LoadBinary(const SKind& kind)
    {
        // Both records share this table. The row's functions run first and may add names to it, so
        // it is copied out for the context only after both records are encoded.
        LW::NameTable names;
        LW::ObjectRecord record;
        record.typeData = kind.fixedValues(names);
        record.properties = kind.typed(names);
        // Writing the record twice catches a loader that reads too much or too little. The first
        // object could still look right, but the second would start at the wrong byte.
        const std::string bytes =
            LW::EncodeObject(names, record, kVersion) + LW::EncodeObject(names, record, kVersion);
        m_Dir.WriteFile("records.bin", bytes);
        m_File = VFS::OpenOrDie("records.bin");
        // m_Table holds plain pointers into these strings, so m_Names must be filled first and
        // stay unchanged while the context is in use. The function runs once per kind, which is
        // why the old pointers are cleared before the new ones are added.
        m_Names = names.Names();
        m_Table.clear();
        for (const std::string& name : m_Names)
            m_Table.push_back(name.c_str());
        const SLayoutLoadContext context{&m_Manager, kVersion, m_Table.data(),
                                         static_cast<uint32_t>(m_Table.size())};
        IObjectLoader* loader = m_Objects.FindByType(kind.type);
        std::vector<std::unique_ptr<IObject>> objects;
        // Nothing seeks between the two reads: the second begins wherever the first one stopped.
        for (int i = 0; i < 2; ++i) {
            objects.emplace_back(loader->CreateObject(m_Context.get()));
            loader->LoadBinary(objects.back().get(), m_File, context);
        }
        // The file holds just the two records, so a position short of its end means bytes left
        // unread by the loaders.
        EXPECT_EQ(VFS::Tell(m_File), VFS::GetSize(m_File)) << "the records hold exactly their fixed values";
        VFS::Close(m_File);
        // Without this, TearDown would close the same file again.
        m_File = nullptr;
        return objects;
    }

    TestSupport::TempDir m_Dir;
    // The volume is built from the directory's path, so m_Dir has to be declared before it.
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    CResourceManager m_Manager;
    CPropertyLoaderCollection m_Properties;
    CObjectLoaderCollection m_Objects;
    tinyxml2::XMLDocument m_Document;
    VFS::CFile* m_File = nullptr;
    std::vector<std::string> m_Names;
    std::vector<const char*> m_Table;
};

TEST_F(AssetKindLoaders, EachKindReadsTheSameObjectFromItsXmlAndItsBinaryRecord)
{
    Context();
    for (const SKind& kind : Kinds()) {
        SCOPED_TRACE(kind.loaderName);
        IObjectLoader* loader = m_Objects.FindByName(kind.loaderName);
        // LoadXml dereferences this loader, so the test must stop here if it is missing.
        ASSERT_NE(loader, nullptr);
        // The name in XML and the number used for binary records must lead to one and the same
        // loader.
        EXPECT_EQ(m_Objects.FindByType(kind.type), loader);

        const std::unique_ptr<IObject> fromXml = LoadXml(kind);
        EXPECT_TRUE(kind.isKind(fromXml.get()));
        EXPECT_EQ(fromXml->GetTypeID(), kind.type);
        EXPECT_EQ(Show(*fromXml, kind.shown), kind.expected);

        const std::vector<std::unique_ptr<IObject>> fromBinary = LoadBinary(kind);
        // Both binary objects are compared with the text the XML object had to match, so all three
        // agree on the shown properties.
        for (const auto& object : fromBinary) {
            EXPECT_TRUE(kind.isKind(object.get()));
            EXPECT_EQ(Show(*object, kind.shown), kind.expected);
        }
    }
}

TEST_F(AssetKindLoaders, AFixedValueTheObjectStoresAsAnotherTypeIsReadPastAndDropped)
{
    TestObject object(IObject::TypeSound, nullptr);
    // The object holds an int under a name that the list below gives as a float. The value 7
    // differs from both floats in the file, so any overwrite would be seen.
    object.GetProperties()->Add(new CGenericProperty<int>("SoundVolume", 7));
    // Two floats of 4 bytes each. If the unwanted 0.5 were not read past, SpeedScale would receive
    // it instead of 1.5.
    m_Dir.WriteFile("values.bin", Bytes({LW::FloatValue(0.5f), LW::FloatValue(1.5f)}));
    m_File = VFS::OpenOrDie("values.bin");
    const SFixedValue values[] = {{"SoundVolume", PROPERTY_FLOAT}, {"SpeedScale", PROPERTY_FLOAT}};
    // The capture has to exist before the load, because the message checked at the end is logged
    // during it.
    TestSupport::LogCapture capture;
    LoadFixedValues(*m_Objects.FindByType(IObject::TypeSound), &object, m_File,
                    SLayoutLoadContext{&m_Manager, kVersion, nullptr, 0}, values);
    // Both floats are consumed, 2 times 4 bytes, although only the second one is stored.
    EXPECT_EQ(VFS::Tell(m_File), 8u);
    EXPECT_EQ(Show(object, {"SoundVolume", "SpeedScale"}), "SoundVolume=7 SpeedScale=1.5");
    EXPECT_TRUE(
        capture.Contains("\"SoundVolume\" is given as type 2, but the object stores it as another type"))
        << capture.Text();
}
}
