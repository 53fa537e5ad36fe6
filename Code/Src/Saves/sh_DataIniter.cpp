// The save slot's initialiser, the record's upgrade path and the blob store.
#include "Src/Saves/sh_DataIniter.h"

#include "Plinth/JsonInput.h"
#include "Plinth/Language.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Src/Saves/sh_SavesHelper.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <map>

namespace Skyhaul
{
namespace
{
// The platform layer cannot tell the device's interface idiom, and a device it cannot tell counts as a
// phone.
constexpr bool kIsPhone = true;

// The order is the record's: GetBlurParameter1 reads the first entry, 0.001 in a new game, and
// GetBlurParameter6 the last, -0.3.
constexpr float kBlurDefaults[SaveData::kBlurParameters] = {0.001f, 0.1f, 15.0f, -0.03f, -0.03f, -0.3f};
constexpr float kCartSliderDefaults[SaveData::kCartSliders] = {
    kIsPhone ? 0.3f : 0.15f, kIsPhone ? 0.6f : 0.4f, 0.0f, 0.1f, 0.4f, 0.0f, 1.8f, 3.8f};

std::map<std::string, nlohmann::json>& Blobs()
{
    // Built on first use and shared by the static blob methods, so the documents belong to the
    // process and not to a DataIniter object.
    static std::map<std::string, nlohmann::json> blobs;
    return blobs;
}

// Zeroes the record's bytes at offsets from..to-1.
void ZeroBytes(SaveData& record, size_t from, size_t to)
{
    // The range goes by offsets, so it takes in reserved and padding bytes; from must not exceed
    // to, or the unsigned difference wraps to a huge length.
    std::memset(reinterpret_cast<uint8_t*>(&record) + from, 0, to - from);
}

// Of an unknown version: the former area, the counters and the switches after the version start over.
void ResetUnknownVersion(SaveData& record)
{
    // Offsets 88 to 9087, 9000 bytes, which takes both forced-tip texts with it.
    ZeroBytes(record, offsetof(SaveData, formerArea), offsetof(SaveData, version));
    record.version = 1;
    record.levelsSinceInterstitial = 0;
    record.reserved9096 = 0;
    record.reserved9100 = -1;
    // This clears musicVolume as well, and tipOccurrences stays untouched here: the steps to
    // versions 5 and 4 set them, so UpgradeSaveData must go on from version 1 after the reset.
    ZeroBytes(record, offsetof(SaveData, forcedTipLocation), offsetof(SaveData, cameraMovementEnabled));
    record.cameraMovementEnabled = 1;
    ZeroBytes(record, offsetof(SaveData, languageChosen), offsetof(SaveData, tipOccurrences));
}
}

void DataIniter::Bind(void* buffer, uint32_t size)
{
    PLINTH_ASSERT(buffer != nullptr && size == SaveData::kSize);
    m_Data = static_cast<SaveData*>(buffer);
}

void DataIniter::SetDefaults(uint32_t size)
{
    PLINTH_ASSERT(m_Data != nullptr && size == SaveData::kSize);
    Blobs().clear();
    SaveData& record = *m_Data;
    // Zero first, so that the fields not named below, such as languageChosen and the tip counters,
    // start at 0 and no old bytes stay in the record.
    std::memset(&record, 0, sizeof record);
    record.serverId = -1;
    record.language = Plinth::Language::GetCurrent();
    record.termsAccepted = 0;
    record.qualityProbeDone = 0;
    record.highQualityAllowed = 1;
    record.itemStatusPrinting = 1;
    std::copy(std::begin(kBlurDefaults), std::end(kBlurDefaults), record.blurParameters);
    std::copy(std::begin(kCartSliderDefaults), std::end(kCartSliderDefaults), record.cartSliders);
    record.soundVolume = 1.0f;
    record.version = SaveData::kVersion;
    record.reserved9100 = -1;
    record.musicVolume = 1.0f;
    record.cameraMovementEnabled = 1;
}

void DataIniter::OnSizeMismatch(void* slot, uint32_t slotSize, const void* stored, uint32_t storedLength)
{
    // The least of the three lengths keeps the copy inside both buffers: a stored record of 9268
    // bytes fills the slot up to tipOccurrences, and one longer than the slot loses its tail.
    const uint32_t length = std::min({storedLength, slotSize, SaveData::kSize});
    if (length > 0)
        std::memcpy(slot, stored, length);
    if (SavesHelper* settings = SavesHelper::GetInstance())
        settings->SetDirty(true);
}

bool DataIniter::UpgradeSaveData(SaveData& record)
{
    int32_t version = record.version;
    if (version == SaveData::kVersion)
        return false;
    // Version 0 or 6 ends up here and then goes through every step from 2 to 5.
    if (version < 1 || version > SaveData::kVersion) {
        ResetUnknownVersion(record);
        version = 1;
    }
    // Each step sets just the fields listed under its version, so a record of version 3 runs steps
    // 4 and 5 and keeps its languageChosen.
    for (int32_t step = version + 1; step <= SaveData::kVersion; ++step) {
        record.version = step;
        switch (step) {
        case 2:
            record.languageChosen = 0;
            break;
        case 3:
            record.reserved9096 = 0;
            record.reserved9100 = -1;
            break;
        case 4:
            std::memset(record.tipOccurrences, 0, sizeof record.tipOccurrences);
            break;
        case 5:
            record.musicVolume = 1.0f;
            break;
        }
    }
    return true;
}

bool DataIniter::ParseBlob(const std::string& name, const char* text, size_t length)
{
    nlohmann::json value;
    if (text)
        value = Plinth::ParseJson(text, text + length, "a blob", false, true);
    // A broken copy must not wipe the document it stands for (the events' session number among them).
    if (!value.is_object()) {
        Plinth::Log("Blobs: \"%s\" is not a JSON object; the local document is kept\n", name.c_str());
        return false;
    }
    // Replaces the whole document; keys of the former one are not merged in.
    Blobs()[name] = std::move(value);
    return true;
}

void DataIniter::RemoveBlob(const std::string& name)
{
    Blobs().erase(name);
}

nlohmann::json DataIniter::GetBlob(const std::string& name)
{
    return PeekBlob(name);
}

const nlohmann::json& DataIniter::PeekBlob(const std::string& name)
{
    // Static, because the caller gets a reference that must outlive this call.
    static const nlohmann::json kNoBlob = nlohmann::json::object();
    const auto found = Blobs().find(name);
    return found == Blobs().end() || found->second.is_null() ? kNoBlob : found->second;
}

void DataIniter::SetBlobValue(const std::string& key, const std::string& blobName,
                              const nlohmann::json& value)
{
    // For a new name operator[] adds a null entry, which the next test turns into an empty object.
    nlohmann::json& blob = Blobs()[blobName];
    if (!blob.is_object())
        blob = nlohmann::json::object();
    blob[key] = value;
}

const nlohmann::json* DataIniter::FindBlobValue(const std::string& key, const std::string& blobName)
{
    const auto found = Blobs().find(blobName);
    if (found == Blobs().end() || !found->second.is_object())
        return nullptr;
    const auto value = found->second.find(key);
    return value != found->second.end() ? &*value : nullptr;
}

uint32_t DataIniter::GetBlobUInt(const std::string& key, const std::string& blobName, uint32_t defaultValue)
{
    const nlohmann::json* value = FindBlobValue(key, blobName);
    if (!value)
        return defaultValue;
    constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();
    // Tested before the signed case because is_number_integer is true for unsigned numbers too,
    // and one above the signed 64-bit range would come out negative there. 4294967296 is one too
    // many and gives the default.
    if (value->is_number_unsigned()) {
        const uint64_t number = value->get<uint64_t>();
        return number <= kMax ? static_cast<uint32_t>(number) : defaultValue;
    }
    if (value->is_number_integer()) {
        const int64_t number = value->get<int64_t>();
        return number >= 0 && number <= static_cast<int64_t>(kMax) ? static_cast<uint32_t>(number)
                                                                   : defaultValue;
    }
    if (value->is_number_float()) {
        // 3.9 gives 3, and 4294967295.5 still passes, since the cast cuts it to 4294967295; -0.5
        // gives the default.
        const double number = value->get<double>();
        // Also false for NaN, whose cast would be undefined.
        if (number >= 0.0 && number < static_cast<double>(kMax) + 1.0)
            return static_cast<uint32_t>(number);
    }
    return defaultValue;
}
}
