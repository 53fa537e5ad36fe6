// JSON file resources: plain and ".z" files parsed into documents, the text length kept as the size,
// parse failures kept but reported, deep nesting, and files that are missing or damaged.
#include "Framework/Resources/Json/ovResourceJsonFile.h"
#include "ResourceFileFixture.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>

using namespace Orvane;
using namespace ResourceTest;

namespace
{
// The parsing test reads name, legs and nested.ok from this text and takes the expected size from
// its length, so changed values must be changed there too, while a changed length needs no edit.
const char* const kTable = R"({"name": "route", "legs": [1, 2, 3], "nested": {"ok": true}})";

// Makes resources straight through the loader, without declaring them to the manager, so each test
// owns what Make returns and drives Load and FinishLoad itself.
class JsonResource : public ResourceFiles
{
protected:
    void SetUp() override
    {
        ResourceFiles::SetUp();
        // The pointer is kept after the manager gets it because Make calls ParseParams on it
        // directly.
        loader = new ResourceJsonFile::Loader();
        manager.AddLoader(loader);
    }

    // The default entry has no Zipped attribute and so asks for the plain ".json" file. The cast
    // relies on this loader producing ResourceJsonFile objects.
    std::unique_ptr<ResourceJsonFile> Make(const char* fileName, const char* entry = "<JsonFile/>")
    {
        return std::unique_ptr<ResourceJsonFile>(static_cast<ResourceJsonFile*>(
            loader->ParseParams("JsonFile:Test", fileName, Element(entry), true)));
    }

    ResourceJsonFile::Loader* loader = nullptr;
};

TEST_F(JsonResource, PlainAndZippedFilesParseAndKeepTheTextLength)
{
    Write("plain.json", kTable);
    Write("packed.json.z", ZFile(kTable));
    // A decoy beside the zipped file: a loader that ignored Zipped would parse this one, and the
    // check of "name" would fail.
    Write("packed.json", "{\"wrong\": \"file\"}");
    const struct
    {
        const char* file;
        const char* entry;
    } cases[] = {{"plain", "<JsonFile/>"}, {"packed", R"(<JsonFile Zipped="True"/>)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto json = Make(c.file, c.entry);
        EXPECT_STREQ(json->GetPath().CStr(), (std::string("Root\\") + c.file + ".json").c_str());
        // Load alone publishes nothing; the document can be had only after FinishLoad, so both
        // steps are checked apart.
        EXPECT_TRUE(json->Load());
        EXPECT_FALSE(json->IsLoaded());
        EXPECT_EQ(json->GetDocument(), nullptr);
        json->FinishLoad();
        ASSERT_TRUE(json->IsLoaded());
        const rapidjson::Document& document = *json->GetDocument();
        ASSERT_TRUE(document.IsObject());
        EXPECT_STREQ(document["name"].GetString(), "route");
        EXPECT_EQ(document["legs"].Size(), 3u);
        EXPECT_TRUE(document["nested"]["ok"].GetBool());
        // For the packed file this is the length after unpacking, not the bytes on disk.
        EXPECT_EQ(json->GetSize(), std::string(kTable).size());
        EXPECT_EQ(json->GetMemorySize(), std::string(kTable).size());
    }
}

TEST_F(JsonResource, TextThatDoesNotParseIsReportedAndKeptAsAFailedDocument)
{
    const struct
    {
        const char* label;
        std::string text;
    } cases[] = {
        {"unterminated object", R"({"a": 1)"},
        {"trailing garbage", R"({"a": 1} x)"},
        {"empty file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Write("broken.json", c.text);
        auto json = Make("broken");
        CaptureLog();
        EXPECT_FALSE(json->Load());
        json->FinishLoad();
        const std::string log = TakeLog();
        EXPECT_NE(log.find("JsonFile: cannot parse \"Root\\broken.json\""), std::string::npos) << log;
        // A parse failure differs from an unreadable file: Load returns false, yet FinishLoad
        // still hands out a document, so callers must check HasParseError as well as IsLoaded. The
        // empty file takes this path too, with size 0.
        ASSERT_TRUE(json->IsLoaded());
        EXPECT_TRUE(json->GetDocument()->HasParseError());
        EXPECT_EQ(json->GetSize(), c.text.size());
    }
}

TEST_F(JsonResource, DeeplyNestedArraysParseWithoutExhaustingTheStack)
{
    // The file is 400000 bytes, 200000 opening and as many closing brackets. A parser that called
    // itself once per level would need 200000 nested calls.
    const size_t depth = 200000;
    Write("deep.json", std::string(depth, '[') + std::string(depth, ']'));
    auto json = Make("deep");
    EXPECT_TRUE(json->Load());
    json->FinishLoad();
    ASSERT_TRUE(json->IsLoaded());
    EXPECT_FALSE(json->GetDocument()->HasParseError());
    EXPECT_TRUE(json->GetDocument()->IsArray());
}

TEST_F(JsonResource, FilesThatCannotBeReadLoadNothing)
{
    Write("only-plain.json", kTable);
    // Leading spaces are legal in JSON, so the text itself would parse; the failure comes from the
    // cut in the compressed data.
    Write("truncated.json.z", TruncatedZFile(std::string(400, ' ') + kTable));
    // The second case shows that a zipped entry looks for ".json.z" and does not fall back to the
    // plain file that is there.
    const struct
    {
        const char* file;
        const char* entry;
        const char* message;
    } cases[] = {
        {"missing", "<JsonFile/>", "JsonFile: No such file: Root\\missing.json"},
        {"only-plain", R"(<JsonFile Zipped="True"/>)", "JsonFile: No such file: Root\\only-plain.json.z"},
        {"truncated", R"(<JsonFile Zipped="True"/>)",
         "\"Root\\truncated.json.z\" is not a readable compressed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto json = Make(c.file, c.entry);
        CaptureLog();
        EXPECT_FALSE(json->Load());
        // FinishLoad is called even after a failed Load and must leave the resource empty.
        json->FinishLoad();
        const std::string log = TakeLog();
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_FALSE(json->IsLoaded());
        EXPECT_EQ(json->GetDocument(), nullptr);
        EXPECT_EQ(json->GetMemorySize(), 0u);
    }
}

TEST_F(JsonResource, ReloadMakesANewDocumentAndUnloadForgetsTheSize)
{
    Write("t.json", R"({"v": 1})");
    auto json = Make("t");
    json->Load();
    json->FinishLoad();
    EXPECT_EQ((*json->GetDocument())["v"].GetInt(), 1);
    json->Unload();
    EXPECT_FALSE(json->IsLoaded());
    EXPECT_EQ(json->GetSize(), 0u);
    EXPECT_EQ(json->GetMemorySize(), 0u);
    Write("t.json", R"({"v": 22})");
    json->Load();
    // A second Load before FinishLoad must be harmless: the one FinishLoad still publishes the new
    // text. Its size is 9, the characters of {"v": 22}, against 8 for the first text.
    json->Load();
    json->FinishLoad();
    EXPECT_EQ((*json->GetDocument())["v"].GetInt(), 22);
    EXPECT_EQ(json->GetSize(), 9u);
}
}
