// Writer of the game's save records (slot "", 17,272 bytes, little-endian) as a device would hold
// them: any length, any version, any bytes. It writes and reads at the offsets saved records have,
// named here once for the tests and written byte by byte, so it shares nothing with the game's own
// record type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport
{
namespace SaveOffsets
{
constexpr size_t kServerId = 0;
constexpr size_t kLanguage = 4;
constexpr size_t kTermsAccepted = 8;
constexpr size_t kQualityProbeDone = 24;
constexpr size_t kHighQualityAllowed = 25;
constexpr size_t kItemStatusPrinting = 26;
// Six floats, four bytes apart.
constexpr size_t kBlurParameters = 28;
// Eight floats, four bytes apart.
constexpr size_t kCartSliders = 52;
constexpr size_t kSoundVolume = 84;
constexpr size_t kFormerArea = 88;
constexpr size_t kForcedTipId = 4088;
constexpr size_t kForcedAddonTipId = 4188;
constexpr size_t kTipIdSize = 100;
constexpr size_t kVersion = 9088;
constexpr size_t kLevelsSinceInterstitial = 9092;
constexpr size_t kReserved9096 = 9096;
constexpr size_t kReserved9100 = 9100;
constexpr size_t kForcedTipLocation = 9104;
constexpr size_t kMusicVolume = 9168;
constexpr size_t kCameraMovement = 9249;
constexpr size_t kLanguageChosen = 9250;
// i32[20][100], row = location.
constexpr size_t kTipOccurrences = 9268;
constexpr size_t kPadding = 17268;
constexpr size_t kRecordSize = 17272;

constexpr size_t TipCounter(size_t location, size_t tip)
{
    return kTipOccurrences + (location * 100 + tip) * 4;
}
}

// One field of the record that a new game sets; every other byte of a new record is zero.
struct SaveField
{
    enum Kind
    {
        I32,
        F32,
        U8
    };
    const char* name;
    size_t offset;
    Kind kind;
    // The value of I32 and U8 fields; F32 fields hold the float's value.
    int64_t integer;
    float number;
};

class SaveRecordWriter
{
public:
    explicit SaveRecordWriter(size_t size = SaveOffsets::kRecordSize);

    // The record of a new game, version 5, on a phone, with the saved language given.
    static SaveRecordWriter Defaults(int32_t language);
    // Every byte non-zero and none equal to its neighbours four bytes on, so that a copy, zeroing or
    // write at a wrong offset shows; the version is given.
    static SaveRecordWriter Pattern(int32_t version, size_t size = SaveOffsets::kRecordSize);
    // The fields a new game sets, with the saved language given.
    static std::vector<SaveField> DefaultFields(int32_t language);

    SaveRecordWriter& I32(size_t offset, int32_t value);
    SaveRecordWriter& F32(size_t offset, float value);
    SaveRecordWriter& U8(size_t offset, uint8_t value);
    SaveRecordWriter& Fill(size_t offset, size_t count, uint8_t value);
    // The bytes as they are, no NUL added.
    SaveRecordWriter& Chars(size_t offset, const std::string& bytes);
    SaveRecordWriter& Version(int32_t version) { return I32(SaveOffsets::kVersion, version); }

    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    void Check(size_t offset, size_t count) const;

    std::vector<uint8_t> m_Bytes;
};

int32_t ReadSaveI32(const void* record, size_t offset);
float ReadSaveF32(const void* record, size_t offset);
uint8_t ReadSaveU8(const void* record, size_t offset);
// "" when the first size bytes are equal; otherwise the first offset that differs with both bytes, for
// a failure message.
std::string FirstSaveDifference(const void* actual, const void* expected, size_t size);
}
