// Save records for the settings tests, written byte by byte at their offsets.
#include "support/SaveRecordWriter.h"

#include <cstring>
#include <stdexcept>

namespace TestSupport
{
namespace
{
// Stores the least significant byte first whatever the host's byte order: 0x01020304 becomes 04 03
// 02 01.
void PutLittle(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetLittle(const uint8_t* at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(at[i]) << (8 * i);
    return value;
}

// Copies the float's representation instead of converting its value: 1.0f gives 0x3F800000, which
// PutLittle lays out as 00 00 80 3F.
uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
}

// Starts all zero, which lets Defaults write only the listed fields.
SaveRecordWriter::SaveRecordWriter(size_t size) : m_Bytes(size, 0) {}

std::vector<SaveField> SaveRecordWriter::DefaultFields(int32_t language)
{
    using namespace SaveOffsets;
    const auto i32 = [](const char* name, size_t offset, int32_t value) {
        return SaveField{name, offset, SaveField::I32, value, 0.0f};
    };
    const auto u8 = [](const char* name, size_t offset, uint8_t value) {
        return SaveField{name, offset, SaveField::U8, value, 0.0f};
    };
    const auto f32 = [](const char* name, size_t offset, float value) {
        return SaveField{name, offset, SaveField::F32, 0, value};
    };
    // The last two entries are the ends of the counter table: 9268 for (0, 0) and 9268 + 1999 * 4
    // = 17264 for (19, 99), the four bytes just before kPadding.
    return {
        i32("server id", kServerId, -1),
        i32("language", kLanguage, language),
        i32("terms accepted", kTermsAccepted, 0),
        u8("quality probe done", kQualityProbeDone, 0),
        u8("high quality allowed", kHighQualityAllowed, 1),
        u8("item-status printing", kItemStatusPrinting, 1),
        f32("blur 1", kBlurParameters + 0, 0.001f),
        f32("blur 2", kBlurParameters + 4, 0.1f),
        f32("blur 3", kBlurParameters + 8, 15.0f),
        f32("blur 4", kBlurParameters + 12, -0.03f),
        f32("blur 5", kBlurParameters + 16, -0.03f),
        f32("blur 6", kBlurParameters + 20, -0.3f),
        f32("cart slider 1", kCartSliders + 0, 0.3f),
        f32("cart slider 2", kCartSliders + 4, 0.6f),
        f32("cart slider 3", kCartSliders + 8, 0.0f),
        f32("cart slider 4", kCartSliders + 12, 0.1f),
        f32("cart slider 5", kCartSliders + 16, 0.4f),
        f32("cart slider 6", kCartSliders + 20, 0.0f),
        f32("cart slider 7", kCartSliders + 24, 1.8f),
        f32("cart slider 8", kCartSliders + 28, 3.8f),
        f32("sound volume", kSoundVolume, 1.0f),
        u8("forced tip id", kForcedTipId, 0),
        u8("forced add-on tip id", kForcedAddonTipId, 0),
        i32("version", kVersion, 5),
        i32("levels since interstitial", kLevelsSinceInterstitial, 0),
        i32("reserved 9096", kReserved9096, 0),
        i32("reserved 9100", kReserved9100, -1),
        i32("forced tip location", kForcedTipLocation, 0),
        f32("music volume", kMusicVolume, 1.0f),
        u8("camera movement", kCameraMovement, 1),
        u8("language chosen", kLanguageChosen, 0),
        i32("first tip counter", TipCounter(0, 0), 0),
        i32("last tip counter", TipCounter(19, 99), 0),
    };
}

SaveRecordWriter SaveRecordWriter::Defaults(int32_t language)
{
    SaveRecordWriter writer;
    for (const SaveField& field : DefaultFields(language)) {
        // The kind selects both the width written and the member read, since DefaultFields leaves
        // the other member zero. The server id's -1 narrows back to int32_t unchanged and is
        // stored as FF FF FF FF.
        switch (field.kind) {
        case SaveField::I32:
            writer.I32(field.offset, static_cast<int32_t>(field.integer));
            break;
        case SaveField::F32:
            writer.F32(field.offset, field.number);
            break;
        case SaveField::U8:
            writer.U8(field.offset, static_cast<uint8_t>(field.integer));
            break;
        }
    }
    return writer;
}

// Bytes run from 1 to 251 and start over, so index 250 holds 251 and index 251 holds 1. The
// version goes in last, over the pattern, and its own bytes may be zero: 5 is stored as 05 00 00
// 00.
SaveRecordWriter SaveRecordWriter::Pattern(int32_t version, size_t size)
{
    SaveRecordWriter writer(size);
    // 251 is prime, so no run of the pattern repeats at a distance of 4.
    for (size_t i = 0; i < size; ++i)
        writer.m_Bytes[i] = static_cast<uint8_t>(1 + i % 251);
    // A record shorter than 9092 bytes cannot hold the whole version; it keeps the plain pattern,
    // where I32 would throw.
    if (size >= SaveOffsets::kVersion + 4)
        writer.Version(version);
    return writer;
}

// The range check comes before the write, so a value that doesn't fit throws and leaves the record
// unchanged. Returning the writer lets calls chain; where ranges overlap, the later call wins.
SaveRecordWriter& SaveRecordWriter::I32(size_t offset, int32_t value)
{
    Check(offset, 4);
    PutLittle(&m_Bytes[offset], static_cast<uint32_t>(value));
    return *this;
}

SaveRecordWriter& SaveRecordWriter::F32(size_t offset, float value)
{
    Check(offset, 4);
    PutLittle(&m_Bytes[offset], FloatBits(value));
    return *this;
}

SaveRecordWriter& SaveRecordWriter::U8(size_t offset, uint8_t value)
{
    Check(offset, 1);
    m_Bytes[offset] = value;
    return *this;
}

SaveRecordWriter& SaveRecordWriter::Fill(size_t offset, size_t count, uint8_t value)
{
    Check(offset, count);
    std::memset(m_Bytes.data() + offset, value, count);
    return *this;
}

SaveRecordWriter& SaveRecordWriter::Chars(size_t offset, const std::string& bytes)
{
    Check(offset, bytes.size());
    std::memcpy(m_Bytes.data() + offset, bytes.data(), bytes.size());
    return *this;
}

void SaveRecordWriter::Check(size_t offset, size_t count) const
{
    // Compares with the room left instead of adding offset and count, which could wrap around; the
    // first test keeps the subtraction from going below zero. In 100 bytes, four at offset 96 fit,
    // four at 98 throw, and zero at 100 pass.
    if (offset > m_Bytes.size() || count > m_Bytes.size() - offset)
        throw std::out_of_range("a save record fixture writes past its end");
}

// No length is known here, so the caller's record must hold at least offset + 4 bytes. Reading
// byte by byte also allows an unaligned offset.
int32_t ReadSaveI32(const void* record, size_t offset)
{
    return static_cast<int32_t>(GetLittle(static_cast<const uint8_t*>(record) + offset));
}

float ReadSaveF32(const void* record, size_t offset)
{
    const uint32_t bits = GetLittle(static_cast<const uint8_t*>(record) + offset);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint8_t ReadSaveU8(const void* record, size_t offset)
{
    return static_cast<const uint8_t*>(record)[offset];
}

// Compares bytes, so floats of equal value can still differ, as 0.0f and -0.0f do. Bytes are
// reported in decimal, the actual one first: "offset 4: 2 instead of 1".
std::string FirstSaveDifference(const void* actual, const void* expected, size_t size)
{
    const auto* a = static_cast<const uint8_t*>(actual);
    const auto* e = static_cast<const uint8_t*>(expected);
    for (size_t i = 0; i < size; ++i)
        if (a[i] != e[i])
            return "offset " + std::to_string(i) + ": " + std::to_string(a[i]) + " instead of " +
                   std::to_string(e[i]);
    return "";
}
}
