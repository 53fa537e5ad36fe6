// The game's settings object: typed access to the save record of slot "" (sh_SaveData.h), the dirty
// flag that makes the game context save the slot, and for the scripts ("SaveHelper" table, method table
// "LuaExposed.Skyhaul::SavesHelper") the tip counters, the forced tip, the session id and a string cache
// in the game services' persistent key-value store. Main thread only.
//
// The record accessors are static and go through the process-wide record pointer, which Init takes
// from the save module and the destructor clears again; without a record getters read 0 or false and
// setters do nothing. The cache goes through the current game-services client; without one, reads give
// "", 0 or false and writes do nothing.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Src/Saves/sh_SaveData.h"

#include <cstdint>
#include <string>

namespace Skyhaul
{
class SavesHelper : public Orvane::LuaExposed<SavesHelper>
{
public:
    static constexpr const char* kScriptName = "Script:CommonScripts.SaveHelper";
    static constexpr const char* kScriptTable = "SaveHelper";
    static constexpr const char* kBindFunction = "SetSaveHelper";
    static constexpr const char* kSessionBlob = "Events";
    static constexpr const char* kSessionKey = "session_id";

    static const Orvane::LuaClassDef& GetLuaClassDef();

    // Publishes the instance.
    SavesHelper();
    // Clears the instance and the record pointer, so that the next Init takes the slot's buffer again.
    ~SavesHelper();
    SavesHelper(const SavesHelper&) = delete;
    SavesHelper& operator=(const SavesHelper&) = delete;

    static SavesHelper* GetInstance();

    // Runs the save-helper script and binds the object in it and in every new script environment (when
    // the script manager exists); then, unless a record is held, takes the buffer of slot "" from the
    // save module, whose missing slot is fatal, upgrades it and sets the dirty flag when that changed it.
    void Init();

    void SetDirty(bool dirty) { m_Dirty = dirty; }
    bool IsDirty() const { return m_Dirty; }

    // Setters marked "dirty" set the instance's dirty flag; for the others the callers do it where they
    // want the change saved.
    static int32_t GetLanguage();
    static void SetLanguage(int32_t language); // dirty
    static bool IsLanguageChosen();
    static void SetLanguageChosen(bool chosen); // dirty
    static void SetServerId(int32_t serverId);  // dirty
    // True when the field is exactly 1.
    static bool IsTermsAccepted();
    static void SetTermsAccepted(int32_t accepted); // dirty
    static float GetSoundVolume();
    static void SetSoundVolume(float volume);
    static float GetMusicVolume();
    static void SetMusicVolume(float volume);
    static bool IsCameraMovementEnabled();
    static void SetCameraMovementEnabled(bool enabled);
    static float GetBlurParameter1();
    static float GetBlurParameter4();
    static float GetBlurParameter5();
    static float GetBlurParameter6();
    static bool IsQualityProbeDone();
    static void SetQualityProbeDone(bool done);
    static bool IsHighQualityAllowed();
    static void SetHighQualityAllowed(bool allowed);
    static bool IsItemStatusPrinting();
    static int32_t GetLevelsSinceInterstitial();
    static void SetLevelsSinceInterstitial(int32_t levels); // dirty

    // Locations 0-19, tips 0-99: reads outside give 0, writes outside are ignored. The setter is dirty.
    int32_t GetTipOccurrenceCount(int32_t location, int32_t tip) const;
    void SetTipOccurrenceCount(int32_t location, int32_t tip, int32_t count);
    // Ids longer than 99 characters are cut to 99. Dirty.
    void SetForcedTip(int32_t location, const std::string& tipId, const std::string& addonTipId);
    int32_t GetForcedTipLocNr() const;
    std::string GetForcedTipID() const;
    std::string GetForcedAddonTipID() const;
    // Key "session_id" of blob "Events"; 0 when absent.
    static uint32_t GetSessionID();

    // True when the stored string is not empty.
    static bool CheckCache(const std::string& key);
    static void SaveCacheString(const std::string& key, const std::string& value);
    static void SaveCacheInt(const std::string& key, int32_t value);
    static void SaveCacheInt64(const std::string& key, int64_t value);
    // Fixed notation with six decimals ("1.500000").
    static void SaveCacheFloat(const std::string& key, float value);
    static void RemoveCache(const std::string& key);
    static std::string GetCacheString(const std::string& key);
    // The numeric getters read the leading decimal number of the text; a text without one, an empty one
    // or one out of range reads 0. The 64-bit getter reads the digits as unsigned and a minus sign
    // negates them modulo 2^64, so every value SaveCacheInt64 stored reads back.
    static int32_t GetCacheInt(const std::string& key);
    static int64_t GetCacheInt64(const std::string& key);
    static float GetCacheFloat(const std::string& key);

private:
    void BindScript();
    void OnScriptEnvironmentCreated(int32_t environment);

    bool m_Dirty = false;
    Orvane::LuaObject m_Script;
};
}
