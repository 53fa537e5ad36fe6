// The game's save record: the settings and counters kept in the save module's slot "", 17,272 bytes,
// little-endian, saved and loaded as raw bytes and read in place. Saved records on players' devices
// depend on every offset, so the static_asserts below pin each field's. The former area (88-9087) is
// zero apart from the two forced-tip texts inside it.
//
// Bytes come from disk as they were saved: booleans are bytes (any value but 0 is true) and the two
// texts may lack their NUL, so readers bound them by the field's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Skyhaul
{
struct SaveData
{
    static constexpr uint32_t kSize = 17272;
    static constexpr int32_t kVersion = 5;
    static constexpr int32_t kTipLocations = 20;
    static constexpr int32_t kTipsPerLocation = 100;
    static constexpr size_t kTipIdSize = 100;
    static constexpr size_t kBlurParameters = 6;
    static constexpr size_t kCartSliders = 8;

    int32_t serverId;
    int32_t language;
    int32_t termsAccepted;
    uint8_t padding12[4];
    uint8_t reserved16[8];
    uint8_t qualityProbeDone;
    uint8_t highQualityAllowed;
    uint8_t itemStatusPrinting;
    uint8_t padding27;
    float blurParameters[kBlurParameters];
    float cartSliders[kCartSliders];
    float soundVolume;
    uint8_t formerArea[4000];
    char forcedTipId[kTipIdSize];
    char forcedAddonTipId[kTipIdSize];
    uint8_t formerAreaTail[4800];
    int32_t version;
    int32_t levelsSinceInterstitial;
    int32_t reserved9096;
    int32_t reserved9100;
    int32_t forcedTipLocation;
    uint8_t reserved9108[60];
    float musicVolume;
    uint8_t reserved9172[77];
    uint8_t cameraMovementEnabled;
    uint8_t languageChosen;
    uint8_t reserved9251[17];
    int32_t tipOccurrences[kTipLocations][kTipsPerLocation];
    uint8_t padding17268[4];
};

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the record is read in place as little-endian");
static_assert(std::is_trivially_copyable_v<SaveData> && std::is_standard_layout_v<SaveData>);
static_assert(sizeof(float) == 4, "the volumes and tunings are IEEE singles");
static_assert(sizeof(SaveData) == SaveData::kSize);
static_assert(offsetof(SaveData, serverId) == 0);
static_assert(offsetof(SaveData, language) == 4);
static_assert(offsetof(SaveData, termsAccepted) == 8);
static_assert(offsetof(SaveData, padding12) == 12);
static_assert(offsetof(SaveData, reserved16) == 16);
static_assert(offsetof(SaveData, qualityProbeDone) == 24);
static_assert(offsetof(SaveData, highQualityAllowed) == 25);
static_assert(offsetof(SaveData, itemStatusPrinting) == 26);
static_assert(offsetof(SaveData, padding27) == 27);
static_assert(offsetof(SaveData, blurParameters) == 28);
static_assert(offsetof(SaveData, cartSliders) == 52);
static_assert(offsetof(SaveData, soundVolume) == 84);
static_assert(offsetof(SaveData, formerArea) == 88);
static_assert(offsetof(SaveData, forcedTipId) == 4088);
static_assert(offsetof(SaveData, forcedAddonTipId) == 4188);
static_assert(offsetof(SaveData, formerAreaTail) == 4288);
static_assert(offsetof(SaveData, version) == 9088);
static_assert(offsetof(SaveData, levelsSinceInterstitial) == 9092);
static_assert(offsetof(SaveData, reserved9096) == 9096);
static_assert(offsetof(SaveData, reserved9100) == 9100);
static_assert(offsetof(SaveData, forcedTipLocation) == 9104);
static_assert(offsetof(SaveData, reserved9108) == 9108);
static_assert(offsetof(SaveData, musicVolume) == 9168);
static_assert(offsetof(SaveData, reserved9172) == 9172);
static_assert(offsetof(SaveData, cameraMovementEnabled) == 9249);
static_assert(offsetof(SaveData, languageChosen) == 9250);
static_assert(offsetof(SaveData, reserved9251) == 9251);
static_assert(offsetof(SaveData, tipOccurrences) == 9268);
static_assert(offsetof(SaveData, padding17268) == 17268);
}
