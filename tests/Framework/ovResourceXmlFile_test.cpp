// XML file resources and the engine's XML document loading: plain and ".z" files, entity processing and
// preserved whitespace, parse failures kept but reported, missing or damaged files, and the exact "True"
// rule of boolean attributes.
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "ResourceFileFixture.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <string>

using namespace Orvane;
using namespace ResourceTest;

namespace
{
// Holds what a careless parse would lose: an entity in an attribute, and leading, doubled and
// trailing spaces in text, followed by a child element.
const char* const kSettings = "<Settings Name=\"a &amp; b\">  two  spaces  <Volume Level=\"7\"/></Settings>";

// Adds the XML loader to the file fixture's manager. Tests write files, make a resource straight
// from the loader and run Load and FinishLoad themselves.
class XmlResource : public ResourceFiles
{
protected:
    void SetUp() override
    {
        // Runs first so that the base fixture is ready before the loader is added to its manager.
        ResourceFiles::SetUp();
        loader = new CResourceXmlFile::CLoader();
        manager.AddLoader(loader);
    }

    std::unique_ptr<CResourceXmlFile> Make(const char* fileName, const char* entry = "<XmlFile/>")
    {
        // The directory counts as explicit, so the name "plain" becomes "Root\\plain.xml". The
        // caller owns the resource; the loader stays with the manager.
        return std::unique_ptr<CResourceXmlFile>(static_cast<CResourceXmlFile*>(
            loader->ParseParams("XmlFile:Test", fileName, Element(entry), true)));
    }

    CResourceXmlFile::CLoader* loader = nullptr;
};

struct SourceCase
{
    const char* label;
    const char* file;
    bool zipped;
    const char* entry;
};

TEST_F(XmlResource, PlainAndZippedFilesParseWithEntitiesAndWhitespaceKept)
{
    Write("plain.xml", kSettings);
    Write("packed.xml.z", ZFile(kSettings));
    const SourceCase cases[] = {
        {"plain", "plain", false, "<XmlFile/>"},
        {"zipped", "packed", true, R"(<XmlFile Zipped="True"/>)"},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.label);
        auto xml = Make(c.file, c.entry);
        // The path has no ".z" even for the zipped entry. The file on disk is "packed.xml.z", so
        // the suffix is added when the file is read.
        EXPECT_STREQ(xml->GetPath().CStr(), (std::string("Root\\") + c.file + ".xml").c_str());
        EXPECT_TRUE(xml->Load());
        // Load has parsed the text, but the document stays hidden until FinishLoad hands it over.
        EXPECT_FALSE(xml->IsLoaded());
        EXPECT_EQ(xml->GetDocument(), nullptr);
        xml->FinishLoad();
        ASSERT_TRUE(xml->IsLoaded());
        const tinyxml2::XMLElement* root = xml->GetDocument()->FirstChildElement("Settings");
        ASSERT_NE(root, nullptr);
        EXPECT_STREQ(root->Attribute("Name"), "a & b");
        // GetText returns the text before the first child element, here with its spaces untouched.
        EXPECT_STREQ(root->GetText(), "  two  spaces  ");
        EXPECT_EQ(root->FirstChildElement("Volume")->IntAttribute("Level"), 7);
        EXPECT_EQ(xml->GetMemorySize(), 0u);
    }
}

TEST_F(XmlResource, TextThatDoesNotParseIsReportedAndKeptAsAFailedDocument)
{
    // Volume is still open when Settings closes, which is a mismatched element to the parser.
    Write("broken.xml", "<Settings><Volume></Settings>");
    auto xml = Make("broken");
    CaptureLog();
    // Load reports failure, yet the finish still hands over the document. IsLoaded alone therefore
    // does not mean usable content; Error() on the document tells the two apart.
    EXPECT_FALSE(xml->Load());
    xml->FinishLoad();
    const std::string log = TakeLog();
    EXPECT_NE(log.find("XML: cannot parse \"Root\\broken.xml\""), std::string::npos) << log;
    EXPECT_NE(log.find("kept as a document that failed to parse"), std::string::npos) << log;
    ASSERT_TRUE(xml->IsLoaded());
    EXPECT_TRUE(xml->GetDocument()->Error());
    EXPECT_EQ(xml->GetDocument()->FirstChildElement(), nullptr);
}

TEST_F(XmlResource, FilesThatCannotBeReadLoadNothing)
{
    // Only the plain file exists under this name, so the zipped entry has to fail rather than fall
    // back to "packed.xml".
    Write("packed.xml", kSettings);
    Write("garbage.xml.z", GarbageZFile());
    const struct
    {
        const char* file;
        const char* entry;
        const char* message;
    } cases[] = {
        {"missing", "<XmlFile/>", "No such file: Root\\missing.xml"},
        {"packed", R"(<XmlFile Zipped="True"/>)", "No such file: Root\\packed.xml.z"},
        {"garbage", R"(<XmlFile Zipped="True"/>)",
         "\"Root\\garbage.xml.z\" is not a readable compressed file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto xml = Make(c.file, c.entry);
        CaptureLog();
        EXPECT_FALSE(xml->Load());
        xml->FinishLoad();
        const std::string log = TakeLog();
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        // Unlike text that fails to parse, a file that cannot be read leaves no document at all.
        EXPECT_FALSE(xml->IsLoaded());
        EXPECT_EQ(xml->GetDocument(), nullptr);
    }
}

TEST_F(XmlResource, ReloadMakesANewDocumentFromTheFileAsItIsNow)
{
    Write("s.xml", "<First/>");
    auto xml = Make("s");
    xml->Load();
    xml->FinishLoad();
    EXPECT_NE(xml->GetDocument()->FirstChildElement("First"), nullptr);
    xml->Unload();
    EXPECT_FALSE(xml->IsLoaded());
    Write("s.xml", "<Second/>");
    xml->Load();
    // A second Load while the first document is still pending: the finish has to hand over a
    // usable document all the same.
    xml->Load();
    xml->FinishLoad();
    EXPECT_NE(xml->GetDocument()->FirstChildElement("Second"), nullptr);
}

// One call to a document loading function. A null root stands for an expected failure, which also
// switches the log check from empty to naming the path.
struct DocumentCase
{
    const char* label;
    const char* path;
    bool zipped;
    tinyxml2::XMLError result;
    const char* root;
};

TEST_F(XmlResource, DocumentLoadingReportsWhatWentWrong)
{
    // "good" exists in both forms and "only" just as a ".z" file, so the cases can tell whether
    // the function adds a suffix. It does not: "Root\\only.xml" is not found, whereas the resource
    // adds ".z" itself.
    Write("good.xml", kSettings);
    Write("good.xml.z", ZFile(kSettings));
    Write("only.xml.z", ZFile(kSettings));
    Write("bad.xml", "<a><b></a>");
    Write("bad.xml.z", ZFile("<a><b></a>"));
    Write("garbage.z", GarbageZFile());
    Write("lying.z", LyingZFile(kSettings));
    const DocumentCase cases[] = {
        {"plain", "Root\\good.xml", false, tinyxml2::XML_SUCCESS, "Settings"},
        {"zipped, suffix named by the caller", "Root\\good.xml.z", true, tinyxml2::XML_SUCCESS, "Settings"},
        {"zipped adds no suffix", "Root\\only.xml", true, tinyxml2::XML_ERROR_FILE_NOT_FOUND, nullptr},
        {"plain text read as a .z file", "Root\\good.xml", true, tinyxml2::XML_ERROR_FILE_READ_ERROR,
         nullptr},
        {"missing", "Root\\none.xml", false, tinyxml2::XML_ERROR_FILE_NOT_FOUND, nullptr},
        {"missing zipped", "Root\\none.xml.z", true, tinyxml2::XML_ERROR_FILE_NOT_FOUND, nullptr},
        {"does not parse", "Root\\bad.xml", false, tinyxml2::XML_ERROR_MISMATCHED_ELEMENT, nullptr},
        {"zipped, does not parse", "Root\\bad.xml.z", true, tinyxml2::XML_ERROR_MISMATCHED_ELEMENT, nullptr},
        {"garbage stream", "Root\\garbage.z", true, tinyxml2::XML_ERROR_FILE_READ_ERROR, nullptr},
        {"lying size", "Root\\lying.z", true, tinyxml2::XML_ERROR_FILE_READ_ERROR, nullptr},
    };
    for (const DocumentCase& c : cases) {
        SCOPED_TRACE(c.label);
        tinyxml2::XMLDocument document;
        // Capturing anew in each round keeps one case's message from satisfying the next.
        CaptureLog();
        const tinyxml2::XMLError result =
            c.zipped ? LoadZippedXmlFile(c.path, document) : LoadXmlDocument(c.path, document);
        const std::string log = TakeLog();
        EXPECT_EQ(result, c.result);
        if (c.root != nullptr) {
            ASSERT_NE(document.FirstChildElement(c.root), nullptr);
            EXPECT_TRUE(log.empty()) << log;
        } else {
            EXPECT_EQ(document.FirstChildElement(), nullptr);
            EXPECT_NE(log.find(c.path), std::string::npos) << log;
        }
    }
}

TEST_F(XmlResource, ParseXmlTextReadsExactlyTheGivenLength)
{
    const std::string text = "<A/><B/>";
    tinyxml2::XMLDocument document;
    // Four characters cover "<A/>" and stop before "<B/>", although the string goes on. The length
    // decides where the text ends, not the terminator.
    EXPECT_EQ(ParseXmlText(text.c_str(), 4, document, "memory"), tinyxml2::XML_SUCCESS);
    EXPECT_NE(document.FirstChildElement("A"), nullptr);
    EXPECT_EQ(document.FirstChildElement("B"), nullptr);
    tinyxml2::XMLDocument empty;
    CaptureLog();
    // A null pointer with length 0 has to give an error and not a read. The next call does the
    // same with a valid pointer, and both names must reach the log.
    EXPECT_NE(ParseXmlText(nullptr, 0, empty, "nothing"), tinyxml2::XML_SUCCESS);
    EXPECT_NE(ParseXmlText(text.c_str(), 0, empty, "empty"), tinyxml2::XML_SUCCESS);
    const std::string log = TakeLog();
    EXPECT_NE(log.find("nothing"), std::string::npos) << log;
    EXPECT_NE(log.find("empty"), std::string::npos) << log;
}

TEST_F(XmlResource, BooleanAttributesAreTrueOnlyForTheExactTextTrue)
{
    // Other letter case, "1", an empty value, a trailing space and a missing attribute all count
    // as false.
    const struct
    {
        const char* entry;
        bool value;
    } cases[] = {
        {R"(<E Flag="True"/>)", true},   {R"(<E Flag="true"/>)", false}, {R"(<E Flag="TRUE"/>)", false},
        {R"(<E Flag="1"/>)", false},     {R"(<E Flag=""/>)", false},     {R"(<E Flag="True "/>)", false},
        {R"(<E Other="True"/>)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(IsXmlAttributeTrue(Element(c.entry), "Flag"), c.value);
    }
    // A null element is accepted and reads as false, so callers can pass on the result of a failed
    // lookup.
    EXPECT_FALSE(IsXmlAttributeTrue(nullptr, "Flag"));
}
}
