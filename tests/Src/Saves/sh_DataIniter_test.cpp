// The game's save slot: the record a new game starts with, the upgrade of saved records of every
// version, the fitting of saved records of another length, and the blob store.
#include "Src/Saves/sh_DataIniter.h"

#include "Plinth/Language.h"
#include "SaveSlotFixture.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Skyhaul::DataIniter;
using Skyhaul::SaveData;
using TestSupport::SaveRecordWriter;
namespace Off = TestSupport::SaveOffsets;

// Every test here starts from a slot the fixture has just registered, so the buffer already holds
// the German defaults before the test body runs.
class SaveSlot : public TestSupport::SaveSlotFixture
{
protected:
    // Views the slot's raw bytes as the game's struct without copying, so what an upgrade writes
    // through this reference shows in the byte comparisons made on the same buffer.
    SaveData& Record() { return *reinterpret_cast<SaveData*>(Slot()); }
};

TEST_F(SaveSlot, ANewGameHoldsEveryDefaultAndZeroElsewhere)
{
    // Checking field by field puts the name and offset of a wrong default in the failure message,
    // which the comparison of the whole record cannot do as clearly.
    for (const TestSupport::SaveField& field : SaveRecordWriter::DefaultFields(kLanguage)) {
        SCOPED_TRACE(std::string(field.name) + " at " + std::to_string(field.offset));
        switch (field.kind) {
        case TestSupport::SaveField::I32:
            EXPECT_EQ(TestSupport::ReadSaveI32(Slot(), field.offset), field.integer);
            break;
        case TestSupport::SaveField::F32:
            // The float is compared exactly, with no tolerance, because a default is stored and
            // never computed.
            EXPECT_EQ(TestSupport::ReadSaveF32(Slot(), field.offset), field.number);
            break;
        case TestSupport::SaveField::U8:
            EXPECT_EQ(TestSupport::ReadSaveU8(Slot(), field.offset), field.integer);
            break;
        }
    }
    // Catches what the loop cannot: a byte belonging to no listed default that is not zero.
    EXPECT_EQ(DifferenceFrom(Defaults()), "");
}

TEST_F(SaveSlot, DefaultsAgainOverwriteEverythingAndTakeTheLanguageCurrentThen)
{
    // The slot is filled with a pattern first, so a byte that registration fails to write keeps
    // the pattern and shows as a difference.
    const SaveRecordWriter garbage = SaveRecordWriter::Pattern(3);
    Store(garbage);
    // Korean differs from the German of the first registration, so a language remembered from then
    // would fail. TearDown puts back the language that was current before the test.
    Plinth::Language::SetCurrent(Plinth::Language::LANG_KO);
    m_Saves.RegisterSlot(DataIniter::kSlotName, Off::kRecordSize, new DataIniter);
    EXPECT_EQ(DifferenceFrom(SaveRecordWriter::Defaults(Plinth::Language::LANG_KO)), "");
}

// What a saved record of each version becomes: a known version takes the steps after it; an unknown one
// is reset first, keeping bytes 0-87 and the padding at the end.
TEST_F(SaveSlot, UpgradeBringsEveryVersionToFive)
{
    // Builds the expected record independently of the code under test. The record comes in by
    // value, so the caller's copy stays as saved. The steps accumulate: from version 3 only the
    // tip occurrences are cleared, while from version 1 the language flag and both reserved fields
    // change as well. The music volume is set for every version passed in.
    const auto knownSteps = [](int32_t from, SaveRecordWriter record) {
        if (from < 2)
            record.U8(Off::kLanguageChosen, 0);
        if (from < 3)
            record.I32(Off::kReserved9096, 0).I32(Off::kReserved9100, -1);
        if (from < 4)
            record.Fill(Off::kTipOccurrences, 8000, 0);
        record.F32(Off::kMusicVolume, 1.0f);
        return record.Version(5);
    };
    // The expected reset ends at version 1, so its result must still go through all the known
    // steps. It stops short of the tip occurrences because the step for versions below 4 clears
    // those.
    const auto reset = [](SaveRecordWriter record) {
        record.Fill(Off::kFormerArea, Off::kVersion - Off::kFormerArea, 0)
            .I32(Off::kLevelsSinceInterstitial, 0)
            .I32(Off::kReserved9096, 0)
            .I32(Off::kReserved9100, -1)
            .Fill(Off::kForcedTipLocation, Off::kCameraMovement - Off::kForcedTipLocation, 0)
            .U8(Off::kCameraMovement, 1)
            .Fill(Off::kLanguageChosen, Off::kTipOccurrences - Off::kLanguageChosen, 0);
        return record.Version(1);
    };
    // Version 5 is left out because its upgrade returns false. 0 and 6 sit just outside the known
    // range, and the two integer limits would expose arithmetic on the version that overflows.
    for (const int32_t version : {1, 2, 3, 4, 6, 7, 0, -1, -3, INT_MIN, INT_MAX}) {
        SCOPED_TRACE("version " + std::to_string(version));
        const SaveRecordWriter saved = SaveRecordWriter::Pattern(version);
        const bool known = version >= 1 && version <= 5;
        const SaveRecordWriter expected = known ? knownSteps(version, saved) : knownSteps(1, reset(saved));
        Store(saved);

        EXPECT_TRUE(DataIniter::UpgradeSaveData(Record()));
        EXPECT_EQ(DifferenceFrom(expected), "");
        // A second upgrade must report no change and leave the bytes alone, so running it on an
        // already upgraded record is harmless.
        EXPECT_FALSE(DataIniter::UpgradeSaveData(Record()));
        EXPECT_EQ(DifferenceFrom(expected), "");
    }
}

// The patterned music volume must survive too, which shows that setting it to 1 belongs to the
// upgrade and is not done on every call.
TEST_F(SaveSlot, UpgradeLeavesAVersionFiveRecordAlone)
{
    const SaveRecordWriter saved = SaveRecordWriter::Pattern(5);
    Store(saved);
    EXPECT_FALSE(DataIniter::UpgradeSaveData(Record()));
    EXPECT_EQ(DifferenceFrom(saved), "");
}

// The handler as the save module holds it, over a slot with guard bytes behind it.
TEST_F(SaveSlot, ARecordOfAnotherLengthFillsTheStartOfTheSlotAndMarksItForSaving)
{
    constexpr size_t kGuard = 64;
    constexpr uint8_t kGuardByte = 0xEE;
    const Orvane::FunctionFunction<void, void*, uint32_t, const void*, uint32_t> handler(
        &DataIniter::OnSizeMismatch);
    const Orvane::CSaveModule::DataConverter& converter = handler;
    const SaveRecordWriter defaults = Defaults();

    // A length above the record size is cut to it. With length 4, four stored bytes are followed
    // by defaults; with length 0 nothing is copied and the whole slot keeps its defaults.
    for (const size_t length : {size_t(17000), size_t(18000), size_t(4), size_t(0)}) {
        SCOPED_TRACE("stored length " + std::to_string(length));
        const SaveRecordWriter stored = SaveRecordWriter::Pattern(4, length);
        std::vector<uint8_t> slot(defaults.Bytes());
        slot.resize(Off::kRecordSize + kGuard, kGuardByte);
        // Must exist before the call, since the handler is not given it and yet has to mark it
        // dirty. A new one for each length keeps an earlier dirty mark from passing the check.
        Skyhaul::SavesHelper settings;

        // Calls through a clone, so the copy must carry the function pointer too. The temporary
        // owner deletes the clone only after the call has finished.
        std::unique_ptr<Orvane::CSaveModule::DataConverter>(converter.Clone())
            ->Call(slot.data(), Off::kRecordSize, stored.Bytes().data(), static_cast<uint32_t>(length));

        const size_t copied = std::min<size_t>(length, Off::kRecordSize);
        EXPECT_EQ(TestSupport::FirstSaveDifference(slot.data(), stored.Bytes().data(), copied), "");
        EXPECT_EQ(TestSupport::FirstSaveDifference(slot.data() + copied, defaults.Bytes().data() + copied,
                                                   Off::kRecordSize - copied),
                  "");
        // Any write past the record would change a guard byte.
        EXPECT_EQ(std::vector<uint8_t>(slot.begin() + Off::kRecordSize, slot.end()),
                  std::vector<uint8_t>(kGuard, kGuardByte));
        EXPECT_TRUE(settings.IsDirty());
    }
}

TEST_F(SaveSlot, ARecordOfAnotherLengthIsCopiedWithoutASettingsObject)
{
    // Stops the test if a settings object is still alive, because the case without one would then
    // go untested.
    ASSERT_EQ(Skyhaul::SavesHelper::GetInstance(), nullptr);
    const SaveRecordWriter stored = SaveRecordWriter::Pattern(5, 17000);
    DataIniter::OnSizeMismatch(Slot(), Off::kRecordSize, stored.Bytes().data(), 17000);
    EXPECT_EQ(TestSupport::FirstSaveDifference(Slot(), stored.Bytes().data(), 17000), "");
}

// The blob functions are static and take no slot, so their contents are not held by the fixture.
// Registering the slot in SetUp empties them, which keeps tests apart.
class BlobStore : public SaveSlot
{
protected:
    static void Parse(const std::string& name, const std::string& text)
    {
        DataIniter::ParseBlob(name, text.data(), text.size());
    }
};

TEST_F(BlobStore, StoresObjectsAndRefusesEverythingElseKeepingTheStoredDocument)
{
    // Whole texts unless a length is given; expected null: refused.
    constexpr size_t kWhole = SIZE_MAX;
    const struct
    {
        const char* name;
        const char* text;
        // Given explicitly where strlen would not do: 8 ends just after the closing brace of the
        // first object, 7 drops that brace, and 9 reaches past an embedded NUL where strlen would
        // stop at 4.
        size_t length;
        const char* expected;
    } cases[] = {
        {"object", R"({"a": 1, "b": [2]})", kWhole, R"({"a": 1, "b": [2]})"},
        {"commented", "{\"a\": 1 // the count\n, /* more */ \"b\": 2}", kWhole, R"({"a": 1, "b": 2})"},
        {"cut to its length", R"({"a": 1}, "trailing")", 8, R"({"a": 1})"},
        {"empty object", "{}", kWhole, "{}"},
        {"array", "[1, 2, 3]", kWhole, nullptr},
        {"number", "42", kWhole, nullptr},
        {"string", R"("text")", kWhole, nullptr},
        {"json null", "null", kWhole, nullptr},
        {"garbage", "{not json", kWhole, nullptr},
        {"unclosed", R"({"a": )", kWhole, nullptr},
        {"object cut short", R"({"a": 1})", 7, nullptr},
        {"empty", "", kWhole, nullptr},
        {"no text", nullptr, 0, nullptr},
        {"text with a NUL", "{\"a\"\0: 1}", 9, nullptr},
    };
    const nlohmann::json local = {{"session", 7}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        for (const bool stored : {true, false}) {
            SCOPED_TRACE(stored ? "over a stored document" : "with none stored");
            // The key comes first and the blob's name second. Case names are unique, so the
            // document holds this one key, and an accepted text must replace it rather than merge
            // with it.
            if (stored)
                DataIniter::SetBlobValue("session", entry.name, 7);
            else
                DataIniter::RemoveBlob(entry.name);
            TestSupport::LogCapture log;
            // The null text has length 0, not kWhole, so strlen is never called on it.
            const bool taken = DataIniter::ParseBlob(
                entry.name, entry.text, entry.length == kWhole ? std::strlen(entry.text) : entry.length);
            EXPECT_EQ(taken, entry.expected != nullptr);
            const nlohmann::json before = stored ? local : nlohmann::json::object();
            EXPECT_EQ(DataIniter::GetBlob(entry.name),
                      entry.expected ? nlohmann::json::parse(entry.expected) : before);
            EXPECT_EQ(log.Text(), entry.expected
                                      ? ""
                                      : "Blobs: \"" + std::string(entry.name) +
                                            "\" is not a JSON object; the local document is kept\n");
        }
    }
}

TEST_F(BlobStore, AnUnknownOrRemovedBlobReadsAsAnEmptyObject)
{
    EXPECT_EQ(DataIniter::GetBlob("unknown"), nlohmann::json::object());
    EXPECT_EQ(DataIniter::FindBlobValue("a", "unknown"), nullptr);

    Parse("Events", R"({"a": 1})");
    // An assertion rather than an expectation, since the next line dereferences the pointer.
    ASSERT_NE(DataIniter::FindBlobValue("a", "Events"), nullptr);
    EXPECT_EQ(*DataIniter::FindBlobValue("a", "Events"), 1);
    EXPECT_EQ(DataIniter::FindBlobValue("b", "Events"), nullptr);

    DataIniter::RemoveBlob("Events");
    EXPECT_EQ(DataIniter::GetBlob("Events"), nlohmann::json::object());
    EXPECT_EQ(DataIniter::FindBlobValue("a", "Events"), nullptr);
    // Removing a name that was never stored must simply do nothing.
    DataIniter::RemoveBlob("never stored");
}

TEST_F(BlobStore, SetBlobValueMakesTheBlobAndReplacesTheKey)
{
    DataIniter::SetBlobValue("session_id", "Events", 5);
    DataIniter::SetBlobValue("session_id", "Events", 6);
    DataIniter::SetBlobValue("other", "Events", "text");
    EXPECT_EQ(DataIniter::GetBlob("Events"), nlohmann::json::parse(R"({"session_id": 6, "other": "text"})"));

    Parse("Parsed", R"({"kept": true})");
    // A null value is stored as JSON null under its key; it does not remove the key or leave it
    // out.
    DataIniter::SetBlobValue("added", "Parsed", nullptr);
    EXPECT_EQ(DataIniter::GetBlob("Parsed"), nlohmann::json::parse(R"({"kept": true, "added": null})"));
}

TEST_F(BlobStore, GetBlobUIntTakesOnlyNumbersOfTheUnsignedRange)
{
    const struct
    {
        const char* value;
        uint32_t expected;
    } cases[] = {
        {"42", 42},
        {"0", 0},
        {"4294967295", 4294967295u},
        {"4294967296", 7},
        {"-1", 7},
        {"3.9", 3},
        {"-0.5", 7},
        {"1e10", 7},
        {"\"42\"", 7},
        {"true", 7},
        {"null", 7},
        {"[1]", 7},
        {"{\"a\": 1}", 7},
        {"18446744073709551615", 7},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.value);
        // Each parse replaces the whole document, so no value carries over from the case before.
        Parse("Events", std::string(R"({"session_id": )") + entry.value + "}");
        EXPECT_EQ(DataIniter::GetBlobUInt("session_id", "Events", 7), entry.expected);
    }
    EXPECT_EQ(DataIniter::GetBlobUInt("missing", "Events", 7), 7u);
    // A different fallback shows that the caller's argument is what comes back.
    EXPECT_EQ(DataIniter::GetBlobUInt("session_id", "unknown", 9), 9u);
}

TEST_F(BlobStore, ANewGameEmptiesIt)
{
    // One blob comes from parsed text and the other from a single set value, so both ways of
    // filling the store are covered.
    Parse("Events", R"({"session_id": 3})");
    DataIniter::SetBlobValue("a", "Other", 1);
    m_Saves.RegisterSlot(DataIniter::kSlotName, Off::kRecordSize, new DataIniter);
    EXPECT_EQ(DataIniter::FindBlobValue("session_id", "Events"), nullptr);
    EXPECT_EQ(DataIniter::GetBlob("Other"), nlohmann::json::object());
}
}
