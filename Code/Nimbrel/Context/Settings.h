// The client's settings: configuration the game gives before start, the player's identifiers and
// their states, client options from the server, the server list and the CDN table. Load restores
// what earlier runs stored. The account token lives only in the protected store; neither it, the
// content-hash key nor the attestation token is ever logged or put in the report.
//
// Thread safety: the settings are changed on the main thread. The values that worker threads read
// (the time-outs, the retry count, the key, the client options and the CDN table) are guarded: the
// numbers are atomic, the key, the options and the CDN table sit under one mutex and are read as
// copies. Everything else is read and written on the main thread only.
#pragma once

#include "Nimbrel/Object.h"

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Nimbrel
{
namespace Utils
{
class Codec;
}
namespace Context
{
class Blob;
class Flag;
class Server;

class Settings : public Object
{
public:
    enum IdKind
    {
        PID = 0,
        DID = 1,
        FBID = 2,
        AID = 3,
        APID = 4,
        GID = 5,
        CID = 6,
        HID = 7,
        HBID = 8,
    };
    enum IdState
    {
        Yes = 0,
        No = 1,
        Unknown = 2,
    };
    enum PlatformKind
    {
        Android = 1,
        iOS = 2,
        MacOS = 3,
        WindowsStore = 4,
        WindowsPhone = 5,
        Amazon = 6,
        PC = 8,
    };
    struct CdnEntry
    {
        std::string address;
        int32_t count = kCdnCount;
    };
    static constexpr int32_t kCdnCount = 10;

    explicit Settings(const Object* owner);
    ~Settings() override;

    // Restores stored values, fills what the platform reports and makes the two codecs. The manager's
    // start listener.
    void Load();

    uint32_t GetRequestTimeout() const { return m_RequestTimeout; }
    void SetRequestTimeout(uint32_t ms) { m_RequestTimeout = ms; }
    int32_t GetDLCTimeout() const { return m_DownloadTimeout; }
    int32_t GetIdleTimeout() const { return m_IdleTimeout; }
    void SetIdleTimeout(int32_t ms) { m_IdleTimeout = ms; }
    int32_t GetGameBuild() const { return m_GameBuild; }
    int32_t GetMaxCommandsPerBatch() const { return m_MaxCommandsPerBatch; }
    void SetMaxCommandsPerBatch(int32_t count) { m_MaxCommandsPerBatch = count; }
    int32_t GetMaxSavedCommands() const { return m_MaxSavedCommands; }
    int32_t GetSendDelay() const { return m_SendDelay; }
    void SetSendDelay(int32_t ms) { m_SendDelay = ms; }
    // A reply that sends less than one byte a second for this long ends as a time-out; longer than
    // the request time-out, so only a transfer the sender cannot cancel meets it.
    uint32_t GetLowSpeedTimeout() const { return m_LowSpeedTimeout; }
    void SetLowSpeedTimeout(uint32_t ms) { m_LowSpeedTimeout = ms; }
    // Bounds of a reply's body and header text; a larger reply fails as malformed, undecoded.
    uint32_t GetMaxReplyBytes() const { return m_MaxReplyBytes; }
    void SetMaxReplyBytes(uint32_t bytes) { m_MaxReplyBytes = bytes; }
    uint32_t GetMaxReplyHeaderBytes() const { return m_MaxReplyHeaderBytes; }
    void SetMaxReplyHeaderBytes(uint32_t bytes) { m_MaxReplyHeaderBytes = bytes; }
    int32_t GetEventsVersion() const { return m_EventsVersion; }
    void SetEventsVersion(int32_t version) { m_EventsVersion = version; }
    int32_t GetCompressionBufferSize() const { return m_CompressionBufferSize; }
    int32_t GetRetryCount() const { return m_RetryCount; }
    void SetRetryCount(int32_t count) { m_RetryCount = count; }
    // The secret prefix of the content hash; given by configuration, never logged or reported.
    std::string GetKey() const;
    void SetKey(const std::string& key);

    const std::string& GetHarbrookId() const { return m_HarbrookId; }
    const std::string& GetHarbrookIdToken() const { return m_HarbrookIdToken; }
    const std::string& GetFacebookId() const { return m_FacebookId; }
    const std::string& GetGameCenterId() const { return m_GameCenterId; }
    const std::string& GetAppleId() const { return m_AppleId; }
    const std::string& GetDeviceId() const { return m_DeviceId; }
    const std::string& GetDeviceModel() const { return m_DeviceModel; }
    const std::string& GetOsVersion() const { return m_OsVersion; }
    const std::string& GetDeviceLanguage() const { return m_DeviceLanguage; }
    const std::string& GetDeviceRegion() const { return m_DeviceRegion; }
    const std::string& GetGameLanguage() const { return m_GameLanguage; }
    const std::string& GetGameVersion() const { return m_GameVersion; }
    const std::string& GetApiVersion() const { return m_ApiVersion; }
    const std::string& GetNotificationToken() const { return m_NotificationToken; }
    const std::string& GetNick() const { return m_Nick; }
    int32_t GetPlatform() const { return m_Platform; }
    void SetPlatform(int32_t platform) { m_Platform = platform; }
    const std::string& GetStore() const { return m_Store; }
    void SetStore(const std::string& store) { m_Store = store; }
    bool IsCheckInternetConnection() const { return m_CheckInternetConnection; }
    void SetCheckInternetConnection(bool on) { m_CheckInternetConnection = on; }
    bool IsErrorLogEnabled() const { return m_ErrorLog; }
    void SetErrorLogEnabled(bool on) { m_ErrorLog = on; }
    bool IsAppAttestationEnabled() const { return m_AppAttestation; }
    void SetAppAttestationEnabled(bool on) { m_AppAttestation = on; }
    const std::string& GetAppCheckToken() const { return m_AppCheckToken; }
    bool IsWebSocketEnabled() const { return m_WebSocket; }
    void SetWebSocketEnabled(bool on) { m_WebSocket = on; }
    // Schemes, besides http and https, that an interstitial page's "open" action may open; compared
    // without regard to case.
    const std::vector<std::string>& GetInterstitialOpenSchemes() const { return m_InterstitialOpenSchemes; }
    void SetInterstitialOpenSchemes(const std::vector<std::string>& schemes)
    {
        m_InterstitialOpenSchemes = schemes;
    }
    bool IsSandbox() const { return m_Sandbox; }
    bool IsLoaded() const { return m_Loaded; }
    int32_t GetDLCLocation() const { return m_DLCLocation; }

    // Upper-cases the language.
    void SetGameLanguage(const std::string& language);
    // Stores the token under "Nimbrel::TOKEN" in every case.
    void SetNotificationToken(const std::string& token);
    void SetAppCheckToken(const std::string& token);

    // Identifier setters: false at once when the value is unchanged; otherwise true when a session
    // reopen was started.
    bool SetHarbrookIdToken(const std::string& token, bool reopen);
    bool SetFacebookId(const std::string& id, bool notifyServer);
    bool SetGameCenterId(const std::string& id, bool notifyServer);
    bool SetAppleId(const std::string& id, bool notifyServer);
    bool SetDeviceId(const std::string& id, bool reopen);
    // Forgets who the player is: the player ids, the nick, the account token and the Facebook, Game
    // Center and Apple ids, stored and in the next open; the device id stays. With reopen, a started
    // session reopens as the next player; true when that reopen was started.
    bool ClearPlayerIds(bool reopen);

    void SetIdState(IdKind kind, bool known);
    IdState GetIdState(IdKind kind) const;

    // The open-session answer's nick, or its absence.
    void OnServerNick(const std::string& nick);
    void OnServerNickMissing();
    // Once set by an answer, the flag stays set unless forced.
    void SetSandbox(bool value, bool force);

    // Stores the compact JSON text under "Nimbrel::CO".
    void SetClientOptions(const nlohmann::json& options);
    // Bit k of the first element read as an unsigned 8-bit number; false unless the options are a
    // non-empty array whose first element is a number.
    bool GetClientOption(int k) const;
    bool IsCompressionEnabled() const { return GetClientOption(0); }
    // The decimal number whose bit i is option i.
    std::string GetClientOptionsString() const;
    // "msgpack" when option 2 is set, else "json".
    std::string GetCodecName() const;
    // The codec of that name, the JSON codec when none is registered under it; null before Load. The
    // codecs live as long as the settings. Any thread.
    Utils::Codec* GetCodec() const;

    // The settings own the servers.
    void AddServer(Server* server);
    // The first server of that type in list order; null when there is none.
    Server* GetServer(int type) const;

    // Creates the entry with count 10 when new.
    void SetCdn(const std::string& name, const std::string& address);
    // "" for an unknown name.
    std::string GetCdnAddress(const std::string& name) const;
    // 10 for an unknown name.
    int32_t GetCdnCount(const std::string& name) const;

    // Registers a blob under its name, replacing one of the same name; the settings do not own it.
    // A persisting blob gets its stored data text back, marked restored.
    void AddBlob(Blob* blob);
    // Whether this very blob is registered. Any thread.
    bool HasBlob(const Blob* blob) const;
    // Null for an unknown name.
    Blob* GetBlob(const std::string& name) const;
    // The registered blobs by name.
    std::map<std::string, Blob*> GetBlobs() const;

    // Registers a flag that command results' update data may set, with the JSON kinds it accepts
    // (Flag::Kind bits); the settings own it. A key registered before keeps its flag, which is
    // returned.
    Flag* AddFlag(const std::string& key, uint32_t kinds);
    // In registration order.
    const std::vector<std::unique_ptr<Flag>>& GetFlags() const { return m_Flags; }

    // The settings report: no secret, only whether the account and attestation tokens are set.
    nlohmann::json ToJson() const;

    // The account id of a token: the first of exactly two "."-separated parts, else "".
    static std::string DeriveHarbrookId(const std::string& token);

private:
    void Store(const char* key, const std::string& value);
    std::string Stored(const char* key) const;
    // Reopens a started session without clearing it; true when a reopen was started.
    bool ReopenSession();
    // Tells the server of a changed client value with the next request.
    void PushPlayerData(const char* key, const std::string& value);
    void SetExtraKey(const char* key, const std::string& value);

    std::atomic<uint32_t> m_RequestTimeout{60000};
    std::atomic<int32_t> m_DownloadTimeout{60000};
    std::atomic<int32_t> m_IdleTimeout{600000};
    int32_t m_GameBuild = 0;
    std::atomic<int32_t> m_MaxCommandsPerBatch{20};
    std::atomic<int32_t> m_MaxSavedCommands{20};
    std::atomic<int32_t> m_SendDelay{0};
    std::atomic<uint32_t> m_LowSpeedTimeout{90000};
    std::atomic<uint32_t> m_MaxReplyBytes{8u << 20};
    std::atomic<uint32_t> m_MaxReplyHeaderBytes{64u << 10};
    std::atomic<int32_t> m_EventsVersion{1};
    std::atomic<int32_t> m_CompressionBufferSize{1049741};
    std::atomic<int32_t> m_RetryCount{-1};
    std::string m_HarbrookId;
    std::string m_HarbrookIdToken;
    std::string m_FacebookId;
    std::string m_GameCenterId;
    std::string m_AppleId;
    std::string m_DeviceId;
    std::string m_DeviceModel;
    std::string m_OsVersion;
    std::string m_DeviceLanguage;
    std::string m_DeviceRegion;
    std::string m_GameLanguage;
    std::string m_GameVersion;
    std::string m_ApiVersion = "1.0";
    std::string m_NotificationToken;
    std::string m_Nick;
    int32_t m_Platform = iOS;
    std::string m_Store;
    bool m_CheckInternetConnection = false;
    bool m_ErrorLog = true;
    bool m_AppAttestation = false;
    std::string m_AppCheckToken;
    bool m_WebSocket = false;
    std::vector<std::string> m_InterstitialOpenSchemes;
    bool m_Sandbox = false;
    bool m_Loaded = false;
    std::vector<std::unique_ptr<Server>> m_Servers;
    std::unique_ptr<Utils::Codec> m_DefaultCodec;
    std::map<std::string, std::unique_ptr<Utils::Codec>> m_Codecs;
    int32_t m_DLCLocation = 0;
    // Asked from the sender's thread when the events blob changes.
    mutable std::mutex m_BlobsMutex;
    std::map<std::string, Blob*> m_Blobs;
    std::vector<std::unique_ptr<Flag>> m_Flags;

    // Read by worker threads.
    mutable std::mutex m_SharedMutex;
    std::string m_Key;
    std::unique_ptr<nlohmann::json> m_ClientOptions;
    std::map<std::string, CdnEntry> m_Cdns;
};
}
}
