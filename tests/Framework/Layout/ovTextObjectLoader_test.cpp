// Text records in both encodings: the properties a text object is made with, plain and phrase
// sources from XML of old and new versions and from binary records, and unknown source kinds.
#include "Framework/Layout/KindFiles.h"
#include "Framework/Layout/ovPhraseText.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Dictionary/ovResourceDictionary.h"
#include "Framework/Resources/Font/ovResourceFont.h"

#include <functional>
#include <string>

using namespace LayoutTest;

namespace
{
// The source as text: "none", "plain:<text>" or "phrase:<dictionary>/<id>".
std::string SourceText(const IObject* object)
{
    // The cast of a null object is null too, so a record that failed to load reads "(not a text)"
    // and the test fails with a plain message instead of crashing.
    const auto* text = dynamic_cast<const CTextObject*>(object);
    if (!text)
        return "(not a text)";
    const ITextSource* source = text->GetTextSource();
    if (!source)
        return "none";
    // A source whose text was never set gives "plain:(null)", which keeps it apart from an empty
    // text, "plain:".
    if (const auto* plain = dynamic_cast<const CPlainText*>(source))
        return std::string("plain:") + (plain->GetText() ? plain->GetText() : "(null)");
    const auto* phrase = dynamic_cast<const CPhraseText*>(source);
    if (!phrase)
        return "other";
    std::string out = "phrase:";
    // The dictionary's name carries its own prefix, so a complete phrase reads
    // "phrase:Dictionary:Menu/PLAY". Either half can be missing on its own.
    out += phrase->GetDictionary() ? phrase->GetDictionary()->GetName() : "(null)";
    out += "/";
    out += phrase->GetPhraseID() ? phrase->GetPhraseID() : "(null)";
    return out;
}

// A null object and an unknown name both give "missing", so a check on them fails rather than
// dereferencing null.
std::string Value(const IObject* object, const char* name)
{
    const IProperty* property = object ? object->FindProperty(name) : nullptr;
    return property ? PropertyText(*property) : "missing";
}

class TextRecords : public KindFiles
{
protected:
    // Registers one font and one dictionary under the names the records refer to. The base class
    // goes first because the resources are added to the manager afterwards.
    void SetUp() override
    {
        KindFiles::SetUp();
        m_Fonts = std::make_unique<CResourceFont::Loader>(0);
        m_Dictionaries = std::make_unique<CResourceDictionary::Loader>(nullptr, nullptr);
        m_Entry.Parse("<Font Format=\"Freetype\"/>");
        manager.AddResource("Font:Main",
                            m_Fonts->ParseParams("Font:Main", "Main", m_Entry.FirstChildElement(), false));
        // Parsing again discards the font's element, so the font has to be made before the
        // document is reused.
        m_Entry.Parse("<Dictionary/>");
        manager.AddResource(
            "Dictionary:Menu",
            m_Dictionaries->ParseParams("Dictionary:Menu", "Menu", m_Entry.FirstChildElement(), false));
    }

    const IObject* Text(const std::string& version, const std::string& body)
    {
        // The body goes straight inside the object element, so an empty one gives a text with
        // nothing but defaults.
        return LoadXml(version, "<Object Type=\"Text\" Name=\"T\">" + body + "</Object>");
    }
    // The one text of a binary file whose own part is typeData, read when the record after it is.
    const IObject* BinaryText(const std::function<std::string(LW::NameTable&)>& typeData)
    {
        // Writes two records and reads them back. The second is a probe: if the reader took too
        // many or too few bytes of the text's own part, the record after it would come out wrong
        // or not at all.
        LW::LayoutFile file(8);
        LW::ObjectRecord record;
        // The callback gets this file's name table because strings are stored as indices into it;
        // an index from another table would name something else.
        record.typeData = typeData(file.Names());
        record.properties.push_back(LW::Property{"Attributes", LW::StringValue(file.Names(), "{b:x}")});
        file.AddObject(4, "T", record);
        file.AddObject(15, "After", LW::ObjectRecord());
        CResourceLayout2D* resource = LoadBinary(file);
        const CLayout2D* layout = resource->GetLayout();
        // Checks the count before the name, so the second object is only looked at when it exists.
        // Null tells the test that the reader lost its place.
        if (!layout || layout->GetObjectCount() != 2 ||
            std::string(layout->GetObject(1)->GetName()) != "After")
            return nullptr;
        return layout->GetObject(0);
    }
    // The eight values of a binary text record.
    static std::string BinaryValues(LW::NameTable& names)
    {
        // The order is fixed and is not the order of the object's property list: font, the two
        // flags WrapWords and Justify, FontSize 32, LineSpacingExtra 4, HAlign 0, VAlign 2 and
        // last Aspect 0.5. The numbers differ from one another and from the defaults, so values
        // that are swapped or skipped show up in the checks.
        return LW::AssetValue(names, "Font:Main").bytes + LW::BoolValue(true).bytes +
               LW::BoolValue(true).bytes + LW::FloatValue(32).bytes + LW::FloatValue(4).bytes +
               LW::EnumValue(LW::kFontAlignment, 0).bytes + LW::EnumValue(LW::kFontAlignment, 2).bytes +
               LW::FloatValue(0.5f).bytes;
    }

    // The loaders are members so that they last through the test body and don't end with SetUp.
    std::unique_ptr<CResourceFont::Loader> m_Fonts;
    std::unique_ptr<CResourceDictionary::Loader> m_Dictionaries;
    tinyxml2::XMLDocument m_Entry;
};

TEST_F(TextRecords, ANewTextHasItsPropertiesInOrderWithTheirDefaults)
{
    const IObject* text = Text("1.8", "");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetTypeID(), IObject::TypeText);
    std::string own;
    bool after = false;
    for (const IProperty* property : text->GetProperties()->GetProperties()) {
        // Properties listed before Asset are left out. The flag is raised before it is tested, so
        // Asset itself is the first one collected, and everything after it counts.
        after = after || std::string(property->GetName().CStr()) == "Asset";
        if (after)
            own += std::string(property->GetName().CStr()) + "=" + PropertyText(*property) + " ";
    }
    // One string pins names, order and defaults together, so adding or moving a property has to be
    // reflected here. Every entry ends in a space, the last one included, and an empty value
    // leaves nothing after its equals sign.
    EXPECT_EQ(own, "Asset=null FontSize=20 LineSpacingExtra=0 Aspect=1 WrapWords=0 Justify=0 "
                   "UseBaseline=0 HAlign=1 VAlign=1 TextRenderCase=0 Attributes= Ellipsize=NONE ");
    EXPECT_EQ(SourceText(text), "none");
}

TEST_F(TextRecords, XmlSourcesOfOldAndNewVersions)
{
    const struct
    {
        const char* version;
        const char* body;
        // What SourceText must give. The rows also mix "plain", "PHRASE", "text" and "phraseid"
        // with the usual spelling, so neither source types nor property names depend on upper or
        // lower case. A source with no Type or an unknown one leaves the text without a source,
        // while a known one with nothing usable inside is still created, with null contents.
        const char* source;
    } cases[] = {
        {"1.8",
         "<TextSource Type=\"Phrase\"><Properties><Asset Type=\"Asset\">Dictionary:Menu</Asset>"
         "<PhraseID Type=\"string\">PLAY</PhraseID></Properties></TextSource>",
         "phrase:Dictionary:Menu/PLAY"},
        {"1.8",
         "<TextSource Type=\"plain\"><Properties><text "
         "Type=\"string\">Hello</text></Properties></TextSource>",
         "plain:Hello"},
        // Before version 4 the values are the source's own children, and an Asset of unknown Type is
        // still an asset.
        {"1.3",
         "<TextSource Type=\"PHRASE\"><Asset Type=\"Dictionary\">Dictionary:Menu</Asset>"
         "<phraseid Type=\"string\">QUIT</phraseid></TextSource>",
         "phrase:Dictionary:Menu/QUIT"},
        {"1.3",
         "<TextSource Type=\"Plain\"><Properties><Text "
         "Type=\"string\">Nested</Text></Properties></TextSource>",
         "plain:(null)"},
        // Names the source does not take, and values of another kind, are passed over.
        {"1.8",
         "<TextSource Type=\"Plain\"><Properties><Colour Type=\"string\">red</Colour>"
         "<Text Type=\"int\">5</Text></Properties></TextSource>",
         "plain:(null)"},
        {"1.8", "<TextSource Type=\"Phrase\"/>", "phrase:(null)/(null)"},
        {"1.8", "<TextSource><Properties><Text Type=\"string\">Hello</Text></Properties></TextSource>",
         "none"},
        {"1.8",
         "<TextSource Type=\"Rich\"><Properties><Text Type=\"string\">Hello</Text></Properties></TextSource>",
         "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.body);
        // Some rows may log complaints. These are captured and dropped, since only the resulting
        // source is compared here.
        CaptureLog();
        EXPECT_EQ(SourceText(Text(c.version, c.body)), c.source);
        TakeLog();
    }
}

TEST_F(TextRecords, BinaryValuesAndSources)
{
    // After the eight values comes one byte for the kind of source, 1 for plain, and then the
    // index of its text in the name table.
    const IObject* plain = BinaryText(
        [](LW::NameTable& names) { return BinaryValues(names) + U8(1) + U32(names.Intern("Hello")); });
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(SourceText(plain), "plain:Hello");
    EXPECT_EQ(Value(plain, "Asset"), "Font:Main");
    // Both flags are true, joined to "11".
    EXPECT_EQ(Value(plain, "WrapWords") + Value(plain, "Justify"), "11");
    EXPECT_EQ(Value(plain, "FontSize") + " " + Value(plain, "LineSpacingExtra") + " " +
                  Value(plain, "Aspect"),
              "32 4 0.5");
    EXPECT_EQ(Value(plain, "HAlign") + Value(plain, "VAlign"), "02");
    EXPECT_EQ(Value(plain, "Attributes"), "{b:x}") << "the property list follows the source";
    // Compares pointers: the text must hold the very font the manager has under that name.
    EXPECT_EQ(static_cast<const CTextObject*>(plain)->GetFont(), manager.GetResource("Font:Main"));

    const IObject* phrase = BinaryText([](LW::NameTable& names) {
        // Kind 2 is a phrase. A zero byte stands before the dictionary's name, and the phrase's id
        // follows.
        return BinaryValues(names) + U8(2) + U8(0) + U32(names.Intern("Dictionary:Menu")) +
               U32(names.Intern("PLAY"));
    });
    EXPECT_EQ(SourceText(phrase), "phrase:Dictionary:Menu/PLAY");

    CaptureLog();
    // An unknown kind with nothing after it. The answer "none" instead of "(not a text)" also
    // shows that the record behind it was still read correctly.
    const IObject* unknown = BinaryText([](LW::NameTable& names) { return BinaryValues(names) + U8(7); });
    EXPECT_EQ(SourceText(unknown), "none");
    // The kind's number must appear in the log, as the loaded object itself gives no hint of it.
    EXPECT_NE(TakeLog().find("text source kind 7"), std::string::npos);
}

}
