// The settings object over the save record, its script table and the string cache.
#include "Src/Saves/sh_SavesHelper.h"

#include "Framework/Core/Saves/ovSaveModule.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/Plinth.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/Script/sh_ScriptManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <system_error>

namespace Skyhaul
{
namespace
{
// Keeps two process-wide pointers, to the settings object and to the record, and puts typed access
// on top of them. Init takes the record from the save module's slot buffer without a copy and
// upgrades it, so setters write straight into the slot, and accessors called before the first Init
// see no record. A second path, apart from the record, turns numbers into text for the string
// cache and parses them back. Scripts get the object through BindScript, which hands it to their
// table in each new environment.
SavesHelper* s_Instance = nullptr;
SaveData* s_Data = nullptr;

// The static setters have no object at hand, so the flag goes through the instance; without one
// the record still changes but nothing marks it.
void MarkDirty()
{
    if (s_Instance)
        s_Instance->SetDirty(true);
}

bool IsTipInRange(int32_t location, int32_t tip)
{
    return location >= 0 && location < SaveData::kTipLocations && tip >= 0 &&
           tip < SaveData::kTipsPerLocation;
}

// Leaves room for the NUL.
void StoreTipId(char (&field)[SaveData::kTipIdSize], const std::string& id)
{
    // An id of 120 characters gives 99 and one zero byte; one of 5 gives 95 zero bytes, so nothing
    // of a longer former id stays in the record.
    const size_t length = std::min(id.size(), SaveData::kTipIdSize - 1);
    std::memcpy(field, id.data(), length);
    std::memset(field + length, 0, SaveData::kTipIdSize - length);
}

std::string ReadTipId(const char (&field)[SaveData::kTipIdSize])
{
    return std::string(field, strnlen(field, SaveData::kTipIdSize));
}

Nimbrel::Utils::Utils* Cache()
{
    return Nimbrel::Utils::Utils::GetCurrent();
}

// The number at the start of a cached text: leading white space and one sign are taken here, since
// the conversions do not take a plus sign.
struct Leading
{
    bool negative = false;
    // Both pointers look into the text given to SplitSign, which must outlive them.
    const char* begin = nullptr;
    const char* end = nullptr;
};

Leading SplitSign(const std::string& text)
{
    Leading leading;
    leading.begin = text.c_str();
    leading.end = text.c_str() + text.size();
    // isspace is undefined for negative char values, hence the cast. The text " -42" leaves
    // negative set and begin at the 4.
    while (leading.begin != leading.end && std::isspace(static_cast<unsigned char>(*leading.begin)))
        ++leading.begin;
    if (leading.begin != leading.end && (*leading.begin == '+' || *leading.begin == '-')) {
        leading.negative = *leading.begin == '-';
        ++leading.begin;
    }
    return leading;
}

// False when no digit leads or the magnitude exceeds 64 bits.
bool ParseMagnitude(const Leading& leading, uint64_t& magnitude)
{
    // Digits up to the first other character count, so "12abc" gives 12; a second sign, as in
    // "--5", is an error because the unsigned conversion takes none.
    return std::from_chars(leading.begin, leading.end, magnitude).ec == std::errc();
}

int32_t ParseInt32(const std::string& text)
{
    const Leading leading = SplitSign(text);
    uint64_t magnitude = 0;
    if (!ParseMagnitude(leading, magnitude))
        return 0;
    // The negative side reaches one further: "-2147483648" is read, "2147483648" gives 0.
    const uint64_t limit = leading.negative ? 2147483648u : 2147483647u;
    if (magnitude > limit)
        return 0;
    // Negated in 64 bits, since the magnitude 2147483648 does not fit int32_t before the sign is
    // applied.
    const int64_t value = static_cast<int64_t>(magnitude);
    return static_cast<int32_t>(leading.negative ? -value : value);
}

// As the unsigned conversion reads it: a minus sign negates modulo 2^64.
int64_t ParseWrappingInt64(const std::string& text)
{
    const Leading leading = SplitSign(text);
    uint64_t magnitude = 0;
    if (!ParseMagnitude(leading, magnitude))
        return 0;
    // For "-9223372036854775808" the magnitude is 2^63; negating it unsigned avoids signed
    // overflow and lands on the lowest int64_t. "18446744073709551615" reads as -1.
    return static_cast<int64_t>(leading.negative ? 0u - magnitude : magnitude);
}

float ParseFloat(const std::string& text)
{
    const Leading leading = SplitSign(text);
    float value = 0.0f;
    // The conversion takes a minus sign of its own; a second sign is no number.
    if (leading.begin == leading.end || *leading.begin == '-' ||
        std::from_chars(leading.begin, leading.end, value).ec != std::errc())
        return 0.0f;
    return leading.negative ? -value : value;
}
}

SavesHelper::SavesHelper()
{
    s_Instance = this;
}

SavesHelper::~SavesHelper()
{
    // An object that a newer one has replaced must not take that one's registration away.
    if (s_Instance == this)
        s_Instance = nullptr;
    s_Data = nullptr;
}

SavesHelper* SavesHelper::GetInstance()
{
    return s_Instance;
}

void SavesHelper::Init()
{
    if (ScriptManager* scripts = ScriptManager::GetInstance()) {
        // The script has to run before BindScript, which looks up the table it makes.
        scripts->ExecuteGlobalScript(kScriptName, kScriptTable);
        scripts->AddOnCreateCallback(Orvane::FunctionMember<void, SavesHelper, int32_t>(
            this, &SavesHelper::OnScriptEnvironmentCreated));
        // The callback serves environments created later; the present one is bound here.
        BindScript();
    }
    if (s_Data)
        return;
    // The game alone, without the engine's save module (tests, tools), keeps no record.
    Orvane::CSaveModule* saves = Orvane::CSaveModule::GetInstance();
    if (!saves)
        return;
    void* buffer = saves->GetSlotBuffer(DataIniter::kSlotName);
    if (!buffer)
        PLINTH_FATAL("The game's save slot is not registered");
    s_Data = static_cast<SaveData*>(buffer);
    if (DataIniter::UpgradeSaveData(*s_Data))
        SetDirty(true);
}

// The table of the current environment, which the script made when it ran there.
void SavesHelper::BindScript()
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state || !state->GetGlobals())
        return;
    m_Script = state->GetGlobals()->GetField(kScriptTable);
    if (!m_Script.IsValid())
        return;
    const Orvane::LuaObject bind = m_Script.GetField(kBindFunction);
    // The table goes first as the function's self, as in SaveHelper:SetSaveHelper(object).
    if (bind.IsValid())
        bind.Call(m_Script, this);
}

void SavesHelper::OnScriptEnvironmentCreated(int32_t)
{
    // The number is not used: BindScript works on the current environment, so this counts on the
    // new one being current when the callback runs.
    BindScript();
}

int32_t SavesHelper::GetLanguage()
{
    return s_Data ? s_Data->language : 0;
}

void SavesHelper::SetLanguage(int32_t language)
{
    if (!s_Data)
        return;
    s_Data->language = language;
    MarkDirty();
}

bool SavesHelper::IsLanguageChosen()
{
    return s_Data && s_Data->languageChosen != 0;
}

void SavesHelper::SetLanguageChosen(bool chosen)
{
    if (!s_Data)
        return;
    s_Data->languageChosen = chosen ? 1 : 0;
    MarkDirty();
}

void SavesHelper::SetServerId(int32_t serverId)
{
    if (!s_Data)
        return;
    s_Data->serverId = serverId;
    MarkDirty();
}

bool SavesHelper::IsTermsAccepted()
{
    return s_Data && s_Data->termsAccepted == 1;
}

void SavesHelper::SetTermsAccepted(int32_t accepted)
{
    if (!s_Data)
        return;
    // Stored as given, but IsTermsAccepted takes just 1 for a yes, so 2 reads back as false.
    s_Data->termsAccepted = accepted;
    MarkDirty();
}

float SavesHelper::GetSoundVolume()
{
    return s_Data ? s_Data->soundVolume : 0.0f;
}

void SavesHelper::SetSoundVolume(float volume)
{
    if (s_Data)
        s_Data->soundVolume = volume;
}

float SavesHelper::GetMusicVolume()
{
    return s_Data ? s_Data->musicVolume : 0.0f;
}

void SavesHelper::SetMusicVolume(float volume)
{
    if (s_Data)
        s_Data->musicVolume = volume;
}

bool SavesHelper::IsCameraMovementEnabled()
{
    return s_Data && s_Data->cameraMovementEnabled != 0;
}

void SavesHelper::SetCameraMovementEnabled(bool enabled)
{
    if (s_Data)
        s_Data->cameraMovementEnabled = enabled ? 1 : 0;
}

// The names count from 1 and the array from 0, so parameter 1 is index 0 and parameter 4 is index
// 3.
float SavesHelper::GetBlurParameter1()
{
    return s_Data ? s_Data->blurParameters[0] : 0.0f;
}

float SavesHelper::GetBlurParameter4()
{
    return s_Data ? s_Data->blurParameters[3] : 0.0f;
}

float SavesHelper::GetBlurParameter5()
{
    return s_Data ? s_Data->blurParameters[4] : 0.0f;
}

float SavesHelper::GetBlurParameter6()
{
    return s_Data ? s_Data->blurParameters[5] : 0.0f;
}

bool SavesHelper::IsQualityProbeDone()
{
    return s_Data && s_Data->qualityProbeDone != 0;
}

void SavesHelper::SetQualityProbeDone(bool done)
{
    if (s_Data)
        s_Data->qualityProbeDone = done ? 1 : 0;
}

bool SavesHelper::IsHighQualityAllowed()
{
    return s_Data && s_Data->highQualityAllowed != 0;
}

void SavesHelper::SetHighQualityAllowed(bool allowed)
{
    if (s_Data)
        s_Data->highQualityAllowed = allowed ? 1 : 0;
}

bool SavesHelper::IsItemStatusPrinting()
{
    return s_Data && s_Data->itemStatusPrinting != 0;
}

int32_t SavesHelper::GetLevelsSinceInterstitial()
{
    return s_Data ? s_Data->levelsSinceInterstitial : 0;
}

void SavesHelper::SetLevelsSinceInterstitial(int32_t levels)
{
    if (!s_Data)
        return;
    s_Data->levelsSinceInterstitial = levels;
    MarkDirty();
}

int32_t SavesHelper::GetTipOccurrenceCount(int32_t location, int32_t tip) const
{
    return s_Data && IsTipInRange(location, tip) ? s_Data->tipOccurrences[location][tip] : 0;
}

void SavesHelper::SetTipOccurrenceCount(int32_t location, int32_t tip, int32_t count)
{
    // The tip bound matters even inside the array: location 0, tip 100 would land on the counter
    // of location 1, tip 0.
    if (!s_Data || !IsTipInRange(location, tip))
        return;
    s_Data->tipOccurrences[location][tip] = count;
    SetDirty(true);
}

void SavesHelper::SetForcedTip(int32_t location, const std::string& tipId, const std::string& addonTipId)
{
    if (!s_Data)
        return;
    s_Data->forcedTipLocation = location;
    StoreTipId(s_Data->forcedTipId, tipId);
    StoreTipId(s_Data->forcedAddonTipId, addonTipId);
    SetDirty(true);
}

int32_t SavesHelper::GetForcedTipLocNr() const
{
    // 0 is also a valid location and the start value, so it does not tell whether a tip is forced.
    return s_Data ? s_Data->forcedTipLocation : 0;
}

std::string SavesHelper::GetForcedTipID() const
{
    return s_Data ? ReadTipId(s_Data->forcedTipId) : std::string();
}

std::string SavesHelper::GetForcedAddonTipID() const
{
    return s_Data ? ReadTipId(s_Data->forcedAddonTipId) : std::string();
}

uint32_t SavesHelper::GetSessionID()
{
    // Read from the blob store and not from the record, so it goes back to 0 when SetDefaults
    // empties that store.
    return DataIniter::GetBlobUInt(kSessionKey, kSessionBlob, 0);
}

bool SavesHelper::CheckCache(const std::string& key)
{
    return !GetCacheString(key).empty();
}

void SavesHelper::SaveCacheString(const std::string& key, const std::string& value)
{
    if (Nimbrel::Utils::Utils* cache = Cache())
        cache->SetStoredString(key, value);
}

void SavesHelper::SaveCacheInt(const std::string& key, int32_t value)
{
    // Numbers are kept as plain decimal text, so 42 is stored as "42" and the other numeric
    // getters can read it too.
    SaveCacheString(key, std::to_string(value));
}

void SavesHelper::SaveCacheInt64(const std::string& key, int64_t value)
{
    SaveCacheString(key, std::to_string(value));
}

void SavesHelper::SaveCacheFloat(const std::string& key, float value)
{
    // Room for the 39 integer digits of the largest float, the point and six decimals.
    char text[64];
    // to_chars ignores the locale, so the decimal point is a dot, as ParseFloat needs it.
    // 0.0000001 becomes "0.000000" and reads back as 0.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    PLINTH_ASSERT(result.ec == std::errc());
    // to_chars writes no NUL; result.ptr marks the end.
    SaveCacheString(key, std::string(text, result.ptr));
}

void SavesHelper::RemoveCache(const std::string& key)
{
    if (Nimbrel::Utils::Utils* cache = Cache())
        cache->RemoveStoredString(key);
}

std::string SavesHelper::GetCacheString(const std::string& key)
{
    Nimbrel::Utils::Utils* cache = Cache();
    return cache ? cache->GetStoredString(key) : std::string();
}

int32_t SavesHelper::GetCacheInt(const std::string& key)
{
    // "3000000000" is beyond int32_t and reads 0 here, while GetCacheInt64 gives the number.
    return ParseInt32(GetCacheString(key));
}

int64_t SavesHelper::GetCacheInt64(const std::string& key)
{
    return ParseWrappingInt64(GetCacheString(key));
}

float SavesHelper::GetCacheFloat(const std::string& key)
{
    return ParseFloat(GetCacheString(key));
}
}
