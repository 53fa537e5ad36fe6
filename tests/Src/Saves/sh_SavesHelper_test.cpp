// The settings object: taking and upgrading the slot's record at Init, the record accessors and their
// dirty rules, the script methods over the record, and the string cache over a game-services client on
// the in-memory platform.
#include "Src/Saves/sh_SavesHelper.h"

#include "Framework/LuaScriptFixture.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/Language.h"
#include "SaveSlotFixture.h"
#include "Src/Saves/sh_DataIniter.h"
#include "support/MemoryPlatform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Skyhaul::DataIniter;
using Skyhaul::SavesHelper;
using TestSupport::SaveRecordWriter;
namespace Off = TestSupport::SaveOffsets;

// The settings objects are the tests' own.
using SettingsSlot = TestSupport::SaveSlotFixture;

// A record of an older version is brought to version 5 by Init, in place in the slot. The changed
// bytes exist only in memory at that point, so the object reports itself dirty.
TEST_F(SettingsSlot, InitUpgradesAnOldRecordAndMarksItForSaving)
{
    // Stored before Init, because Init is the moment the object takes and upgrades the slot's
    // record.
    Store(SaveRecordWriter::Pattern(1));
    SavesHelper settings;
    settings.Init();
    EXPECT_EQ(TestSupport::ReadSaveI32(Slot(), Off::kVersion), 5);
    EXPECT_EQ(TestSupport::ReadSaveF32(Slot(), Off::kMusicVolume), 1.0f);
    EXPECT_TRUE(settings.IsDirty());
}

TEST_F(SettingsSlot, InitLeavesACurrentRecordAloneAndClean)
{
    // Nothing is stored here, so Init meets the record the fixture put in the slot. DifferenceFrom
    // returns text, and an empty string means no byte differs.
    SavesHelper settings;
    settings.Init();
    EXPECT_EQ(DifferenceFrom(Defaults()), "");
    EXPECT_FALSE(settings.IsDirty());
}

// Init keeps the record it took; the destructor lets go of it, so the next object takes it again.
TEST_F(SettingsSlot, TheRecordIsTakenAndUpgradedOncePerSettingsObject)
{
    {
        SavesHelper settings;
        settings.Init();
        // Bait for the second Init: had it taken the record again, version 2 would have become 5
        // and the object dirty. Both checks below show that it left the slot as it was.
        Store(SaveRecordWriter::Defaults(0).Version(2));
        settings.Init();
        EXPECT_EQ(TestSupport::ReadSaveI32(Slot(), Off::kVersion), 2);
        EXPECT_FALSE(settings.IsDirty());
    }
    // The inner scope has ended, so the first object's destructor has run. The slot still holds
    // the version 2 record, which this object's Init now raises to 5.
    SavesHelper next;
    next.Init();
    EXPECT_EQ(TestSupport::ReadSaveI32(Slot(), Off::kVersion), 5);
    EXPECT_TRUE(next.IsDirty());
}

TEST_F(SettingsSlot, WithoutARecordGettersReadZeroAndSettersChangeNothing)
{
    // Init is not called on purpose: the object exists but has taken no record, the state in which
    // each accessor must do without one.
    SavesHelper settings;
    const std::vector<uint8_t> before = Snapshot();
    SavesHelper::SetLanguage(3);
    SavesHelper::SetLanguageChosen(true);
    SavesHelper::SetServerId(7);
    SavesHelper::SetTermsAccepted(1);
    SavesHelper::SetSoundVolume(0.5f);
    SavesHelper::SetMusicVolume(0.5f);
    SavesHelper::SetCameraMovementEnabled(false);
    SavesHelper::SetQualityProbeDone(true);
    SavesHelper::SetHighQualityAllowed(false);
    SavesHelper::SetLevelsSinceInterstitial(4);
    settings.SetTipOccurrenceCount(1, 1, 1);
    settings.SetForcedTip(1, "tip", "addon");
    // Comparing the whole slot catches a stray write at any offset, not just in the fields the
    // setters are meant for.
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(settings.IsDirty());

    EXPECT_FALSE(SavesHelper::IsHighQualityAllowed());
    EXPECT_FALSE(SavesHelper::IsCameraMovementEnabled());
    EXPECT_FALSE(SavesHelper::IsItemStatusPrinting());
    EXPECT_EQ(SavesHelper::GetLanguage(), 0);
    EXPECT_EQ(SavesHelper::GetMusicVolume(), 0.0f);
    EXPECT_EQ(SavesHelper::GetBlurParameter1(), 0.0f);
    EXPECT_EQ(settings.GetForcedTipID(), "");
    EXPECT_EQ(settings.GetTipOccurrenceCount(0, 0), 0);
}

// Base for tests that need a settings object already past Init. The setters and getters are mostly
// static, so a test may use them without touching m_Settings, but they work only while it holds
// its record.
class Settings : public SettingsSlot
{
protected:
    void SetUp() override
    {
        // The base goes first, since the slot must be ready before Init takes its record.
        SettingsSlot::SetUp();
        m_Settings = std::make_unique<SavesHelper>();
        m_Settings->Init();
    }
    void TearDown() override { m_Settings.reset(); }

    std::unique_ptr<SavesHelper> m_Settings;
};

// Each setter writes its field and nothing else; the getter reads it back; some mark the slot dirty.
TEST_F(Settings, EachSetterWritesItsFieldAndTheMarkedOnesMakeTheSlotDirty)
{
    // Selects which writer call builds the expected record, so that the field is compared with its
    // own width: four bytes for I32 and F32, one for U8.
    enum Kind
    {
        I32,
        F32,
        U8
    };
    const struct
    {
        const char* name;
        size_t offset;
        Kind kind;
        // One double column serves integers, flags and floats. The values used, such as 1234 and
        // 0.25, are exact in both float and double, which allows plain equality below.
        double value;
        std::function<void()> set;
        // May be empty: the server id row passes nullptr, and the read-back is then skipped.
        std::function<double()> get;
        bool dirty;
    } cases[] = {
        {"language", Off::kLanguage, I32, 9, [] { SavesHelper::SetLanguage(9); },
         [] { return SavesHelper::GetLanguage(); }, true},
        {"language chosen", Off::kLanguageChosen, U8, 1, [] { SavesHelper::SetLanguageChosen(true); },
         [] { return SavesHelper::IsLanguageChosen(); }, true},
        {"server id", Off::kServerId, I32, 1234, [] { SavesHelper::SetServerId(1234); }, nullptr, true},
        {"terms accepted", Off::kTermsAccepted, I32, 1, [] { SavesHelper::SetTermsAccepted(1); },
         [] { return SavesHelper::IsTermsAccepted(); }, true},
        {"levels since interstitial", Off::kLevelsSinceInterstitial, I32, 3,
         [] { SavesHelper::SetLevelsSinceInterstitial(3); },
         [] { return SavesHelper::GetLevelsSinceInterstitial(); }, true},
        {"sound volume", Off::kSoundVolume, F32, 0.0, [] { SavesHelper::SetSoundVolume(0.0f); },
         [] { return SavesHelper::GetSoundVolume(); }, false},
        {"music volume", Off::kMusicVolume, F32, 0.25, [] { SavesHelper::SetMusicVolume(0.25f); },
         [] { return SavesHelper::GetMusicVolume(); }, false},
        {"camera movement", Off::kCameraMovement, U8, 0, [] { SavesHelper::SetCameraMovementEnabled(false); },
         [] { return SavesHelper::IsCameraMovementEnabled(); }, false},
        {"quality probe done", Off::kQualityProbeDone, U8, 1, [] { SavesHelper::SetQualityProbeDone(true); },
         [] { return SavesHelper::IsQualityProbeDone(); }, false},
        {"high quality allowed", Off::kHighQualityAllowed, U8, 0,
         [] { SavesHelper::SetHighQualityAllowed(false); },
         [] { return SavesHelper::IsHighQualityAllowed(); }, false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Each row starts from the default record; otherwise the field written by the row before
        // would show up as a difference.
        Store(Defaults());
        // The flag stays set once a setter raises it. Without this reset the language row would
        // leave it true and the sound volume row, which expects false, would fail.
        m_Settings->SetDirty(false);
        entry.set();

        // The expected record is the defaults with one field replaced. One comparison therefore
        // proves both that the field was written and that no other byte was.
        SaveRecordWriter expected = Defaults();
        if (entry.kind == I32)
            expected.I32(entry.offset, static_cast<int32_t>(entry.value));
        else if (entry.kind == F32)
            expected.F32(entry.offset, static_cast<float>(entry.value));
        else
            expected.U8(entry.offset, static_cast<uint8_t>(entry.value));
        EXPECT_EQ(DifferenceFrom(expected), "");
        if (entry.get)
            EXPECT_EQ(entry.get(), entry.value);
        // The static setters reach the flag of the object that is past Init. Language, server id,
        // terms and the interstitial count raise it; volumes, camera and quality settings do not.
        EXPECT_EQ(m_Settings->IsDirty(), entry.dirty);
    }
}

// Bytes as a saved record may hold them.
TEST_F(Settings, GettersReadTheSavedBytes)
{
    // Rows worth knowing: the terms field counts as accepted only when the whole integer equals 1,
    // so 2 reads false, and so does 257 (0x101), whose low byte alone would look like 1. Flag
    // bytes are true for any nonzero value, including 0x80, whose lowest bit is clear. The blur
    // parameters are consecutive four-byte floats, so number 4 lies at 3 * 4 = 12 and number 6 at
    // 5 * 4 = 20.
    const struct
    {
        const char* name;
        std::function<void(SaveRecordWriter&)> write;
        // A bool getter comes back through double as 0 or 1, which is why the byte 7 is expected
        // to read 1.
        std::function<double()> get;
        double expected;
    } cases[] = {
        {"blur 1", [](SaveRecordWriter& r) { r.F32(Off::kBlurParameters, 0.25f); },
         [] { return SavesHelper::GetBlurParameter1(); }, 0.25},
        {"blur 4", [](SaveRecordWriter& r) { r.F32(Off::kBlurParameters + 12, 2.5f); },
         [] { return SavesHelper::GetBlurParameter4(); }, 2.5},
        {"blur 5", [](SaveRecordWriter& r) { r.F32(Off::kBlurParameters + 16, -4.0f); },
         [] { return SavesHelper::GetBlurParameter5(); }, -4.0},
        {"blur 6", [](SaveRecordWriter& r) { r.F32(Off::kBlurParameters + 20, 8.0f); },
         [] { return SavesHelper::GetBlurParameter6(); }, 8.0},
        {"item-status printing off", [](SaveRecordWriter& r) { r.U8(Off::kItemStatusPrinting, 0); },
         [] { return SavesHelper::IsItemStatusPrinting(); }, 0},
        {"terms field 2", [](SaveRecordWriter& r) { r.I32(Off::kTermsAccepted, 2); },
         [] { return SavesHelper::IsTermsAccepted(); }, 0},
        {"terms field 257", [](SaveRecordWriter& r) { r.I32(Off::kTermsAccepted, 257); },
         [] { return SavesHelper::IsTermsAccepted(); }, 0},
        {"camera byte 0x80", [](SaveRecordWriter& r) { r.U8(Off::kCameraMovement, 0x80); },
         [] { return SavesHelper::IsCameraMovementEnabled(); }, 1},
        {"language chosen byte 7", [](SaveRecordWriter& r) { r.U8(Off::kLanguageChosen, 7); },
         [] { return SavesHelper::IsLanguageChosen(); }, 1},
        {"language 22", [](SaveRecordWriter& r) { r.I32(Off::kLanguage, 22); },
         [] { return SavesHelper::GetLanguage(); }, 22},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        SaveRecordWriter record = Defaults();
        entry.write(record);
        // Init ran in SetUp, before this store. The getters must therefore read the slot's present
        // bytes and not a copy made at Init.
        Store(record);
        EXPECT_EQ(entry.get(), entry.expected);
    }
}

// Joins the save slot with a Lua state, so that scripts can call the settings object's methods
// through the global "helper".
class SettingsScript : public LuaScriptsOn<SettingsSlot>
{
public:
    SettingsScript() : LuaScriptsOn("settings") {}

protected:
    void SetUp() override
    {
        LuaScriptsOn::SetUp();
        m_Settings = std::make_unique<SavesHelper>();
        m_Settings->Init();
        // Scripts get the bare pointer; m_Settings stays the owner. Init comes before this so that
        // the first script already finds a record.
        SetGlobal("helper", m_Settings.get());
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp, while what the base set up still exists.
        m_Settings.reset();
        LuaScriptsOn::TearDown();
    }

    std::unique_ptr<SavesHelper> m_Settings;
};

// The counters form a table of 20 locations by 100 tips, and (0, 0) and (19, 99) are its first and
// last cells. Reading (5, 3) after writing (3, 5) shows that the two indices are not mixed up.
TEST_F(SettingsScript, TipCountersAreStoredPerLocationAndTipAndMakeTheSlotDirty)
{
    Run(R"(
        helper:SetTipOccurrenceCount(3, 5, 2)
        helper:SetTipOccurrenceCount(0, 0, 11)
        helper:SetTipOccurrenceCount(19, 99, -7)
        assert(helper:GetTipOccurrenceCount(3, 5) == 2)
        assert(helper:GetTipOccurrenceCount(5, 3) == 0)
        assert(helper:GetTipOccurrenceCount(19, 99) == -7)
    )");
    EXPECT_EQ(TestSupport::ReadSaveI32(Slot(), Off::TipCounter(3, 5)), 2);
    EXPECT_EQ(TestSupport::ReadSaveI32(Slot(), Off::TipCounter(0, 0)), 11);
    EXPECT_EQ(TestSupport::ReadSaveI32(Slot(), Off::TipCounter(19, 99)), -7);
    EXPECT_TRUE(m_Settings->IsDirty());
}

// A counter just outside its row or the table must not reach a neighbouring counter or the padding.
TEST_F(SettingsScript, TipCountersOutsideTheTableReadZeroAndIgnoreWrites)
{
    // The seeds sit where an unchecked index, location * 100 + tip, would land: (0, 100) gives
    // 100, the cell of (1, 0); (1, -1) gives 99, the cell of (0, 99); (20, -1) gives 1999, the
    // cell of (19, 99). Checking only the combined index would let these through, so each index
    // needs its own range check.
    Store(Defaults()
              .I32(Off::TipCounter(1, 0), 5)
              .I32(Off::TipCounter(0, 99), 6)
              .I32(Off::TipCounter(19, 99), 8));
    const std::vector<uint8_t> before = Snapshot();
    // Location 2147483647 times 100 does not fit in 32 bits and would wrap to -100. The range has
    // to be checked before any offset is computed.
    Run(R"(
        local outside = {{-1, 0}, {20, 0}, {0, -1}, {0, 100}, {-1, 100}, {1, -1}, {20, -1}, {2147483647, 0}}
        for _, at in ipairs(outside) do
            helper:SetTipOccurrenceCount(at[1], at[2], 9)
            assert(helper:GetTipOccurrenceCount(at[1], at[2]) == 0, at[1] .. "," .. at[2])
        end
    )");
    EXPECT_EQ(Snapshot(), before);
    // A write that was ignored must not cause a save either.
    EXPECT_FALSE(m_Settings->IsDirty());
}

// Each text field has 100 bytes, so the setter keeps at most 99 characters and a closing NUL. The
// 150 letters are cut; the 99 just fit.
TEST_F(SettingsScript, ForcedTipIdsAreCutTo99CharactersAndEndInANul)
{
    Run(R"(
        helper:SetForcedTip(4, string.rep("t", 150), string.rep("a", 99))
        assert(helper:GetForcedTipLocNr() == 4)
        assert(helper:GetForcedTipID() == string.rep("t", 99))
        assert(helper:GetForcedAddonTipID() == string.rep("a", 99))
    )");
    // Offset 99 is the last byte of the field, where the NUL must stand for a text of full length.
    EXPECT_EQ(TestSupport::ReadSaveU8(Slot(), Off::kForcedTipId + 99), 0);
    EXPECT_EQ(TestSupport::ReadSaveU8(Slot(), Off::kForcedAddonTipId + 99), 0);
    EXPECT_EQ(TestSupport::ReadSaveI32(Slot(), Off::kForcedTipLocation), 4);
    EXPECT_TRUE(m_Settings->IsDirty());

    // A shorter text replaces a longer one: "x" must end at its own NUL, with none of the earlier
    // letters read after it, and an empty text must clear the second field.
    Run(R"(
        helper:SetForcedTip(0, "x", "")
        assert(helper:GetForcedTipID() == "x")
        assert(helper:GetForcedAddonTipID() == "")
    )");
}

// Texts from disk that fill their field without a NUL end at the field's end.
TEST_F(SettingsScript, ForcedTipIdsFromDiskAreReadWithinTheirFields)
{
    // These texts are one character longer than the setter would ever store. The 32 letters c lie
    // right behind the second field, so a read that ran past its end would return them too.
    Store(Defaults()
              .Chars(Off::kForcedTipId, std::string(100, 'a'))
              .Chars(Off::kForcedAddonTipId, std::string(100, 'b'))
              .Chars(Off::kForcedAddonTipId + 100, std::string(32, 'c')));
    Run(R"(
        assert(helper:GetForcedTipID() == string.rep("a", 100))
        assert(helper:GetForcedAddonTipID() == string.rep("b", 100))
    )");
}

// The id is looked up in the blob at each call: it reads 0 before the blob is parsed and again
// once it is removed.
TEST_F(SettingsScript, SessionIdComesFromTheEventsBlob)
{
    Run("assert(helper:GetSessionID() == 0)");
    // 4000000000 is above 2147483647, so passing it through a signed 32-bit integer would give
    // scripts -294967296.
    const std::string blob = R"({"session_id": 4000000000})";
    DataIniter::ParseBlob("Events", blob.data(), blob.size());
    Run("assert(helper:GetSessionID() == 4000000000)");
    // Parsed blobs are shared static state; removing this one also keeps it from later tests.
    DataIniter::RemoveBlob("Events");
    Run("assert(helper:GetSessionID() == 0)");
}

// The cache over a game-services client on the in-memory platform.
class SettingsCache : public SettingsScript
{
protected:
    void SetUp() override
    {
        SettingsScript::SetUp();
        // Nothing hands the client to the settings object. Its static cache functions find the
        // current client themselves, so constructing one is enough.
        m_Client = std::make_unique<Nimbrel::Utils::Utils>(nullptr, m_Platform);
    }
    void TearDown() override
    {
        m_Client.reset();
        SettingsScript::TearDown();
    }

    // Declared before m_Client, which works over it, so that it is destroyed later.
    TestSupport::MemoryPlatform m_Platform;
    std::unique_ptr<Nimbrel::Utils::Utils> m_Client;
};

// Each saver turns its value into text. 4611686018427387905 is 2^62 + 1, which a double cannot
// hold: a detour through one would give ...904. The call with a dot instead of a colon shows that
// the cache functions work without the object.
TEST_F(SettingsCache, ValuesAreStoredAsTextAndReadBack)
{
    Run(R"(
        helper:SaveCacheInt64("wide", -5)
        helper:SaveCacheInt64("huge", 4611686018427387905)
        helper:SaveCacheFloat("ratio", 1.5)
        helper:SaveCacheInt("count", 42)
        helper:SaveCacheString("name", "pilot\0two")
        assert(helper:GetCacheInt64("wide") == -5)
        assert(math.type(helper:GetCacheInt64("huge")) == "integer")
        assert(helper:GetCacheInt64("huge") == 4611686018427387905)
        assert(helper:GetCacheFloat("ratio") == 1.5)
        assert(helper:GetCacheInt("count") == 42)
        assert(helper:GetCacheString("name") == "pilot\0two")
        assert(helper:CheckCache("name"))
        assert(helper.GetCacheInt("count") == 42)
    )");
    EXPECT_EQ(m_Platform.stored["wide"], "-5");
    EXPECT_EQ(m_Platform.stored["huge"], "4611686018427387905");
    EXPECT_EQ(m_Platform.stored["ratio"], "1.500000");
    EXPECT_EQ(m_Platform.stored["count"], "42");
    // The length is given because the text contains a NUL; without it the string would end after
    // "pilot". The nine bytes are 5 + 1 + 3.
    EXPECT_EQ(m_Platform.stored["name"], std::string("pilot\0two", 9));
    // Cache values live in the platform's store and not in the slot's record, so there is nothing
    // in the slot to save.
    EXPECT_FALSE(m_Settings->IsDirty());
}

TEST_F(SettingsCache, KeysNeverWrittenOrRemovedReadEmpty)
{
    // Placed directly in the store, so the key surely exists before RemoveCache is called.
    m_Platform.stored["gone"] = "12";
    SavesHelper::RemoveCache("gone");
    EXPECT_EQ(m_Platform.stored.count("gone"), 0u);
    Run(R"(
        for _, key in ipairs({"never", "gone"}) do
            assert(helper:GetCacheInt(key) == 0)
            assert(helper:GetCacheInt64(key) == 0)
            assert(helper:GetCacheFloat(key) == 0)
            assert(helper:GetCacheString(key) == "")
            assert(not helper:CheckCache(key))
        end
    )");
}

TEST_F(SettingsCache, NumericGettersReadTheLeadingNumberOfTheText)
{
    // Parsing skips leading blanks, takes one sign and stops at the first character that does not
    // fit, so "12abc" is 12 and "--5" is 0. Integers stop at a point or exponent: "1e3" is 1,
    // though 1000 as a float.
    const struct
    {
        const char* text;
        // A number outside the 32-bit range reads 0 and is neither clamped nor cut: "3000000000"
        // gives 0 here but its full value as a 64-bit integer.
        int32_t asInt;
        // The digits may fill 64 unsigned bits and then wrap: 18446744073709551611 is 2^64 - 5 and
        // reads -5, and -18446744073709551615 reads 1. A longer number, such as twenty nines,
        // reads 0.
        int64_t asInt64;
        // A value too large for a float reads 0 and not infinity, as "1e999" shows.
        float asFloat;
    } cases[] = {
        {"abc", 0, 0, 0.0f},
        {"", 0, 0, 0.0f},
        {" ", 0, 0, 0.0f},
        {"-", 0, 0, 0.0f},
        {"42", 42, 42, 42.0f},
        {"-5", -5, -5, -5.0f},
        {" +7", 7, 7, 7.0f},
        {"12abc", 12, 12, 12.0f},
        {"1.5", 1, 1, 1.5f},
        {"-0.25", 0, 0, -0.25f},
        {"1e3", 1, 1, 1000.0f},
        {"--5", 0, 0, 0.0f},
        {"+-5", 0, 0, 0.0f},
        {"2147483647", 2147483647, 2147483647, 2147483647.0f},
        {"-2147483648", INT32_MIN, -2147483648LL, -2147483648.0f},
        {"3000000000", 0, 3000000000LL, 3000000000.0f},
        {"18446744073709551611", 0, -5, 18446744073709551611.0f},
        {"-18446744073709551615", 0, 1, -18446744073709551615.0f},
        {"99999999999999999999", 0, 0, 99999999999999999999.0f},
        {"1e999", 1, 1, 0.0f},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string("text \"") + entry.text + "\"");
        // Written past the savers, which would not produce most of these texts.
        m_Platform.stored["key"] = entry.text;
        EXPECT_EQ(SavesHelper::GetCacheInt("key"), entry.asInt);
        EXPECT_EQ(SavesHelper::GetCacheInt64("key"), entry.asInt64);
        EXPECT_EQ(SavesHelper::GetCacheFloat("key"), entry.asFloat);
        // Only an empty text counts as missing. " " and "abc" are present although their numbers
        // read 0, so a zero alone does not tell a caller that the key is absent.
        EXPECT_EQ(SavesHelper::CheckCache("key"), *entry.text != '\0');
    }
}

// Built on SettingsScript and not on SettingsCache, because that fixture would create a client.
TEST_F(SettingsScript, WithoutAClientTheCacheIsEmptyAndWritesGoNowhere)
{
    // Stops the test if a client is still current, since the checks below would then say nothing
    // about the case without one.
    ASSERT_EQ(Nimbrel::Utils::Utils::GetCurrent(), nullptr);
    SavesHelper::SaveCacheString("key", "value");
    SavesHelper::SaveCacheInt64("key", -5);
    SavesHelper::RemoveCache("key");
    Run(R"(
        helper:SaveCacheString("key", "value")
        helper:SaveCacheInt("key", 1)
        helper:SaveCacheInt64("key", -5)
        helper:SaveCacheFloat("key", 1.5)
        assert(not helper:CheckCache("key"))
        assert(helper:GetCacheString("key") == "")
        assert(helper:GetCacheInt("key") == 0)
        assert(helper:GetCacheInt64("key") == 0)
        assert(helper:GetCacheFloat("key") == 0)
    )");
}
}
