// Settings: stored values, identifier states, client options and the report.
#include "Nimbrel/Context/Settings.h"

#include "Nimbrel/Commands/OpenSession.h"
#include "Nimbrel/Context/Blob.h"
#include "Nimbrel/Context/Flag.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/SessionConnection.h"
#include "Nimbrel/Context/SessionState.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Platform/Platform.h"
#include "Nimbrel/Utils/Codec.h"
#include "Nimbrel/Utils/JsonText.h"
#include "Nimbrel/Utils/RequestChannels.h"
#include "Nimbrel/Utils/RequestSender.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/JsonInput.h"
#include "Plinth/Plinth.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>

namespace Nimbrel
{
namespace Context
{
namespace
{
constexpr const char* kSandboxKey = "Nimbrel::SANDBOX";
constexpr const char* kFacebookKey = "Nimbrel::ID::FB";
constexpr const char* kDeviceKey = "Nimbrel::ID::DID";
constexpr const char* kGameCenterKey = "Nimbrel::ID::GD";
constexpr const char* kAppleKey = "Nimbrel::ID::AP";
constexpr const char* kHarbrookTokenKey = "Nimbrel::ID::HBIDT";
constexpr const char* kNickKey = "Nimbrel::NICK";
constexpr const char* kOptionsKey = "Nimbrel::CO";
constexpr const char* kTokenKey = "Nimbrel::TOKEN";
constexpr const char* kNickPendingKey = "nickChangePending";
constexpr const char* kIdStatePrefix = "Nimbrel::IDSTATE::";
// Indexed by IdKind, so the order must follow that enum. Each name is also the tail of a stored
// key, for example "Nimbrel::IDSTATE::FBID" for FBID = 2, so renaming an entry orphans the states
// already stored under it.
const char* const kIdNames[] = {"PID", "DID", "FBID", "AID", "APID", "GID", "CID", "HID", "HBID"};

// The first option element as an unsigned 8-bit number; false when it is not a number.
bool FirstOption(const nlohmann::json& options, uint8_t& bits)
{
    if (!options.is_array() || options.empty())
        return false;
    const nlohmann::json& first = options.front();
    if (first.is_number_integer()) {
        // is_number_integer holds for signed and unsigned integers alike. The cast keeps the low
        // eight bits, so [5] gives 5, [261] also gives 5 and [-1] gives 255.
        bits = static_cast<uint8_t>(first.get<int64_t>());
        return true;
    }
    if (first.is_number_unsigned()) {
        bits = static_cast<uint8_t>(first.get<uint64_t>());
        return true;
    }
    if (first.is_number_float()) {
        const double value = first.get<double>();
        // Converting a double to an integer type that cannot hold it is undefined, so NaN,
        // infinities and huge values are refused first. 9.0e18 lies just under the int64_t limit
        // of about 9.22e18.
        if (!std::isfinite(value) || std::fabs(value) >= 9.0e18)
            return false;
        // Goes through int64_t so that a value beyond 255 wraps as the integer case does; the
        // fraction is dropped, so 5.9 reads as 5.
        bits = static_cast<uint8_t>(static_cast<int64_t>(value));
        return true;
    }
    return false;
}
}

// The options start as JSON null, which Load treats as unset and for which GetClientOption answers
// false. They sit behind a pointer because the header sees only the forward declaration of
// nlohmann::json.
Settings::Settings(const Object* owner) : Object(owner), m_ClientOptions(std::make_unique<nlohmann::json>())
{}

// Defined here because the unique_ptr members need the complete Server, Flag, Codec and JSON types
// to delete them, and the header only declares those.
Settings::~Settings() = default;

void Settings::Store(const char* key, const std::string& value)
{
    GetUtils()->SetStoredString(key, value);
}

std::string Settings::Stored(const char* key) const
{
    return GetUtils()->GetStoredString(key);
}

std::string Settings::GetKey() const
{
    std::lock_guard<std::mutex> lock(m_SharedMutex);
    return m_Key;
}

void Settings::SetKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_SharedMutex);
    m_Key = key;
}

// Most fields are filled only while empty, so a value set before Load wins over the stored one,
// and the stored one wins over what the platform reports.
void Settings::Load()
{
    PLINTH_ASSERT(GetUtils() != nullptr);
    if (!m_DefaultCodec) {
        // Made before another thread can ask for a codec, and never replaced.
        auto messagePack = std::make_unique<Utils::MessagePackCodec>(this);
        // The name is read before the move, which leaves messagePack null. GetCodec looks up
        // "msgpack", so the codec is found only if its own name is exactly that.
        const std::string name = messagePack->GetName();
        m_Codecs[name] = std::move(messagePack);
        m_DefaultCodec = std::make_unique<Utils::JsonCodec>(this);
    }
    // From here on SetGameLanguage and SetNotificationToken push changes to the server; earlier
    // calls only set the value.
    m_Loaded = true;
    // Read without regard to the current member; a key that was never stored reads as false.
    m_Sandbox = Stored(kSandboxKey) == "T";
    if (m_FacebookId.empty()) {
        m_FacebookId = Stored(kFacebookKey);
        // The state is marked only when an id was found. Finding none leaves the stored state
        // alone, so Unknown does not turn into No here.
        if (!m_FacebookId.empty())
            SetIdState(FBID, true);
    }
    if (m_DeviceId.empty()) {
        m_DeviceId = Stored(kDeviceKey);
        if (!m_DeviceId.empty())
            SetIdState(DID, true);
    }
    if (m_GameCenterId.empty()) {
        std::string stored = Stored(kGameCenterKey);
        if (!stored.empty()) {
            m_GameCenterId = stored;
            SetIdState(AID, true);
        }
    }
    if (m_AppleId.empty()) {
        std::string stored = Stored(kAppleKey);
        if (!stored.empty()) {
            m_AppleId = stored;
            SetIdState(APID, true);
        }
    }
    Utils::Utils& utils = *GetUtils();
    // An earlier run kept the token in the plain store; it belongs in the protected one only.
    std::string plainToken = utils.GetStoredString(kHarbrookTokenKey);
    if (!plainToken.empty()) {
        // Written to the protected store before the plain copy is removed, so the token is not
        // dropped between the two steps. It replaces a protected token already there, and the read
        // below then picks it up.
        utils.SetProtectedString(kHarbrookTokenKey, plainToken);
        utils.RemoveStoredString(kHarbrookTokenKey);
    }
    if (m_HarbrookIdToken.empty()) {
        std::string token = utils.GetProtectedString(kHarbrookTokenKey);
        if (!token.empty()) {
            m_HarbrookIdToken = token;
            m_HarbrookId = DeriveHarbrookId(token);
            SetIdState(HBID, true);
        }
    }
    if (m_Nick.empty())
        m_Nick = Stored(kNickKey);
    {
        // Held over the check, the parse and the assignment, because worker threads read the
        // options. GetClientOption takes the same non-recursive mutex and must not be called
        // inside this block.
        std::lock_guard<std::mutex> lock(m_SharedMutex);
        const nlohmann::json& options = *m_ClientOptions;
        // Null, [] and {} all count as unset; options that hold anything are kept and the stored
        // text is ignored.
        if (options.is_null() || (options.is_array() && options.empty()) ||
            (options.is_object() && options.empty())) {
            std::string text = Stored(kOptionsKey);
            if (!text.empty()) {
                nlohmann::json parsed = Plinth::ParseJson(text, "the stored options");
                if (!parsed.is_discarded())
                    *m_ClientOptions = std::move(parsed);
            }
        }
    }
    if (m_NotificationToken.empty())
        m_NotificationToken = Stored(kTokenKey);
    // The platform is asked only when neither the game nor the store supplied an id. The Store
    // call below then saves the answer, so the next run reads it back instead of asking again.
    if (m_DeviceId.empty()) {
        m_DeviceId = utils.GetDeviceId();
        if (!m_DeviceId.empty())
            SetIdState(DID, true);
    }
    if (m_GameVersion.empty())
        m_GameVersion = utils.GetBundleShortVersion();
    if (m_GameBuild == 0)
        m_GameBuild = utils.GetBundleVersion();
    if (m_DeviceModel.empty())
        m_DeviceModel = utils.GetDeviceModel();
    if (m_OsVersion.empty())
        m_OsVersion = utils.GetOSVersion();
    if (m_DeviceRegion.empty())
        m_DeviceRegion = utils.GetCountryCode();
    if (m_DeviceLanguage.empty())
        m_DeviceLanguage = utils.GetLanguage();
    Store(kFacebookKey, m_FacebookId);
    Store(kDeviceKey, m_DeviceId);
    Store(kGameCenterKey, m_GameCenterId);
    Store(kNickKey, m_Nick);
}

void Settings::SetGameLanguage(const std::string& language)
{
    std::string upper = language;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Compared in upper case and before the member changes, so "en" after "EN" pushes nothing.
    if (m_Loaded && upper != m_GameLanguage)
        PushPlayerData("glng", upper);
    m_GameLanguage = upper;
}

void Settings::SetNotificationToken(const std::string& token)
{
    // The comparison needs the old member, so it comes before the assignment. An unchanged token
    // is not pushed, though it is still stored below.
    if (m_Loaded && token != m_NotificationToken)
        PushPlayerData("nt", token);
    m_NotificationToken = token;
    Store(kTokenKey, token);
}

void Settings::SetAppCheckToken(const std::string& token)
{
    // Unlike the notification token, this one is pushed whether or not Load has run, and it is
    // kept in memory only.
    if (token == m_AppCheckToken)
        return;
    m_AppCheckToken = token;
    PushPlayerData("fact", token);
}

void Settings::PushPlayerData(const char* key, const std::string& value)
{
    // Before the session started there is no sender; the open-session payload carries the values.
    Utils::RequestSender* sender = GetSession() != nullptr ? GetSession()->GetRequestSender() : nullptr;
    if (sender != nullptr)
        sender->GetChannels().AddPlayerData(key, value);
}

bool Settings::ReopenSession()
{
    // This check must come first, since the next line dereferences GetSession() and None stands
    // for having no session.
    if (GetSessionState(*this) == SessionState::None)
        return false;
    return GetSession()->Reopen(false);
}

void Settings::SetExtraKey(const char* key, const std::string& value)
{
    // Without a manager or an open-session command the value is silently dropped. An empty value
    // is passed on like any other, which ClearPlayerIds relies on to blank the ids.
    if (GetManager() == nullptr)
        return;
    if (auto* openSession = GetManager()->GetCommand<Commands::OpenSession>())
        openSession->SetExtraKey(key, value);
}

// The member, the state, the extra key and the store are all updated before the reopen, so the
// reopened session starts from the new id. notifyServer gates only the extra key and the reopen;
// the local change happens either way. An empty id is valid and sets the state to No.
bool Settings::SetFacebookId(const std::string& id, bool notifyServer)
{
    if (id == m_FacebookId)
        return false;
    m_FacebookId = id;
    SetIdState(FBID, !id.empty());
    if (notifyServer)
        SetExtraKey("fbid", id);
    Store(kFacebookKey, id);
    return notifyServer && ReopenSession();
}

bool Settings::SetGameCenterId(const std::string& id, bool notifyServer)
{
    if (id == m_GameCenterId)
        return false;
    m_GameCenterId = id;
    SetIdState(AID, !id.empty());
    if (notifyServer)
        SetExtraKey("aid", id);
    Store(kGameCenterKey, id);
    // Facebook and Apple ids take precedence: while either is known, a new Game Center id is
    // stored and put in the next open, but no reopen starts and the result is false.
    return notifyServer && GetIdState(FBID) != Yes && GetIdState(APID) != Yes && ReopenSession();
}

bool Settings::SetAppleId(const std::string& id, bool notifyServer)
{
    if (id == m_AppleId)
        return false;
    m_AppleId = id;
    SetIdState(APID, !id.empty());
    if (notifyServer)
        SetExtraKey("apid", id);
    Store(kAppleKey, id);
    // Only a known Facebook id holds back the reopen here; a Game Center id does not.
    return notifyServer && GetIdState(FBID) != Yes && ReopenSession();
}

// No extra key is set for the device id, so a change reaches the store and the id state only, plus
// a reopen if asked for.
bool Settings::SetDeviceId(const std::string& id, bool reopen)
{
    if (id == m_DeviceId)
        return false;
    m_DeviceId = id;
    SetIdState(DID, !id.empty());
    Store(kDeviceKey, id);
    return reopen && ReopenSession();
}

bool Settings::SetHarbrookIdToken(const std::string& token, bool reopen)
{
    std::string id = DeriveHarbrookId(token);
    // A non-empty token without a derivable id is refused before anything changes: "abc.def" is
    // accepted with id "abc", while "abc", "a.b.c" and ".def" are refused. An empty token passes
    // and signs the account out locally.
    if ((!token.empty() && id.empty()) || token == m_HarbrookIdToken)
        return false;
    m_HarbrookIdToken = token;
    m_HarbrookId = id;
    SetIdState(HBID, !id.empty());
    // An empty token deletes the protected entry instead of storing an empty string.
    if (token.empty())
        GetUtils()->RemoveProtectedString(kHarbrookTokenKey);
    else
        GetUtils()->SetProtectedString(kHarbrookTokenKey, token);
    return reopen && ReopenSession();
}

bool Settings::ClearPlayerIds(bool reopen)
{
    // PID and DID are absent from this list, so their stored states survive.
    for (IdKind kind : {FBID, AID, APID, GID, CID, HID, HBID})
        SetIdState(kind, false);
    m_Nick.clear();
    m_FacebookId.clear();
    m_HarbrookId.clear();
    m_HarbrookIdToken.clear();
    Store(kFacebookKey, m_FacebookId);
    // The blank value replaces an id set earlier by SetFacebookId, which the next open would
    // otherwise still carry.
    SetExtraKey("fbid", std::string());
    m_AppleId.clear();
    m_GameCenterId.clear();
    Store(kAppleKey, m_AppleId);
    Store(kGameCenterKey, m_GameCenterId);
    SetExtraKey("apid", std::string());
    SetExtraKey("aid", std::string());
    Store(kNickKey, m_Nick);
    GetUtils()->RemoveProtectedString(kHarbrookTokenKey);
    if (SessionConnection* connection =
            GetSession() != nullptr ? GetSession()->GetSessionConnection() : nullptr)
        connection->ClearPlayerIds();
    // Comes last, so that the reopen finds the old ids gone from the members, the stores, the
    // extra keys and the connection.
    return reopen && ReopenSession();
}

void Settings::SetIdState(IdKind kind, bool known)
{
    Store((kIdStatePrefix + std::string(kIdNames[kind])).c_str(), known ? "YES" : "NO");
}

Settings::IdState Settings::GetIdState(IdKind kind) const
{
    // Unknown means that neither answer was ever stored, which differs from No, written when an id
    // was cleared.
    const std::string stored = Stored((kIdStatePrefix + std::string(kIdNames[kind])).c_str());
    if (stored == "YES")
        return Yes;
    if (stored == "NO")
        return No;
    return Unknown;
}

void Settings::OnServerNick(const std::string& nick)
{
    // While a nick change is pending, the server's nick is ignored once and the local one kept.
    // The mark is removed in both cases, so the next answer's nick is taken.
    if (Stored(kNickPendingKey) != "true") {
        m_Nick = nick;
        Store(kNickKey, nick);
    }
    GetUtils()->RemoveStoredString(kNickPendingKey);
}

void Settings::OnServerNickMissing()
{
    // With a change pending, the local nick is sent again and the mark stays until an answer does
    // bring a nick. Without one, the server's lack of a nick clears the local one too.
    if (Stored(kNickPendingKey) == "true") {
        PushPlayerData("nick", m_Nick);
        return;
    }
    m_Nick.clear();
    Store(kNickKey, m_Nick);
    GetUtils()->RemoveStoredString(kNickPendingKey);
}

void Settings::SetSandbox(bool value, bool force)
{
    if (!value && !force)
        return;
    m_Sandbox = value;
    Store(kSandboxKey, value ? "T" : "F");
}

void Settings::SetClientOptions(const nlohmann::json& options)
{
    // The text is made before the lock is taken and stored after it is released, so worker threads
    // wait only for the assignment.
    const std::string text = Utils::CompactText(options);
    {
        std::lock_guard<std::mutex> lock(m_SharedMutex);
        *m_ClientOptions = options;
    }
    Store(kOptionsKey, text);
}

bool Settings::GetClientOption(int k) const
{
    // The range matches the eight bits that FirstOption delivers and keeps the shift below valid.
    if (k < 0 || k > 7)
        return false;
    std::lock_guard<std::mutex> lock(m_SharedMutex);
    uint8_t bits = 0;
    return FirstOption(*m_ClientOptions, bits) && ((bits >> k) & 1u) != 0;
}

std::string Settings::GetClientOptionsString() const
{
    unsigned value = 0;
    // GetClientOption locks m_SharedMutex on each call, so the caller must not hold it. Options
    // [5] have bits 0 and 2 set, giving 1 + 4 and the text "5"; unset options give "0".
    for (int k = 0; k < 8; ++k)
        value |= GetClientOption(k) ? 1u << k : 0u;
    return std::to_string(value);
}

std::string Settings::GetCodecName() const
{
    return GetClientOption(2) ? "msgpack" : "json";
}

Utils::Codec* Settings::GetCodec() const
{
    // The map is filled in Load and not changed afterwards, so the lookup needs no lock. Load
    // registers only the MessagePack codec here; "json" is meant to miss and fall through to the
    // default.
    auto it = m_Codecs.find(GetCodecName());
    return it != m_Codecs.end() ? it->second.get() : m_DefaultCodec.get();
}

void Settings::AddServer(Server* server)
{
    // The raw pointer goes straight into a unique_ptr, so it must come from new and the caller
    // must not delete it.
    m_Servers.emplace_back(server);
}

Server* Settings::GetServer(int type) const
{
    for (const auto& server : m_Servers) {
        if (server->GetType() == type)
            return server.get();
    }
    return nullptr;
}

void Settings::SetCdn(const std::string& name, const std::string& address)
{
    std::lock_guard<std::mutex> lock(m_SharedMutex);
    // operator[] creates a missing entry with the default count; an existing entry keeps its count
    // and gets only the new address.
    m_Cdns[name].address = address;
}

std::string Settings::GetCdnAddress(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_SharedMutex);
    auto it = m_Cdns.find(name);
    return it != m_Cdns.end() ? it->second.address : std::string();
}

int32_t Settings::GetCdnCount(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_SharedMutex);
    auto it = m_Cdns.find(name);
    return it != m_Cdns.end() ? it->second.count : kCdnCount;
}

void Settings::AddBlob(Blob* blob)
{
    PLINTH_ASSERT(blob != nullptr);
    {
        // Released before the blob is restored, so a call from Uncompress back into the blob
        // lookups would not lock the mutex twice.
        std::lock_guard<std::mutex> lock(m_BlobsMutex);
        m_Blobs[blob->GetName()] = blob;
    }
    if (!blob->IsPersistent() || GetUtils() == nullptr)
        return;
    // The stored text is wrapped as a JSON string, not parsed here; decoding it is left to the
    // blob. Empty text means nothing was saved, and the blob keeps its data.
    const std::string stored = GetUtils()->GetStoredString(blob->GetStoreKey());
    if (!stored.empty())
        blob->Uncompress(nlohmann::json(stored), true);
}

bool Settings::HasBlob(const Blob* blob) const
{
    std::lock_guard<std::mutex> lock(m_BlobsMutex);
    auto it = blob != nullptr ? m_Blobs.find(blob->GetName()) : m_Blobs.end();
    // Compares the pointer, not just the name, so a blob that was replaced by another of the same
    // name is no longer registered. Null gives false.
    return it != m_Blobs.end() && it->second == blob;
}

Blob* Settings::GetBlob(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_BlobsMutex);
    auto it = m_Blobs.find(name);
    return it != m_Blobs.end() ? it->second : nullptr;
}

Flag* Settings::AddFlag(const std::string& key, uint32_t kinds)
{
    // For a key already present the kinds argument is ignored; the flag keeps those it was made
    // with.
    for (const auto& flag : m_Flags) {
        if (flag->GetKey() == key)
            return flag.get();
    }
    m_Flags.push_back(std::make_unique<Flag>(key, kinds));
    // The vector holds pointers to the flags, so this one stays valid when later flags make the
    // vector grow.
    return m_Flags.back().get();
}

std::map<std::string, Blob*> Settings::GetBlobs() const
{
    // The copy lets callers walk the blobs without the lock. It copies pointers only, so the blobs
    // themselves must outlive its use.
    std::lock_guard<std::mutex> lock(m_BlobsMutex);
    return m_Blobs;
}

std::string Settings::DeriveHarbrookId(const std::string& token)
{
    size_t dot = token.find('.');
    // Exactly one dot is required. "abc.def" gives "abc", "abc." also gives "abc", and "a.b.c" or
    // a text with no dot gives "".
    if (dot == std::string::npos || token.find('.', dot + 1) != std::string::npos)
        return std::string();
    return token.substr(0, dot);
}

nlohmann::json Settings::ToJson() const
{
    using json = nlohmann::json;
    json report = json::object();
    report["nt"] = m_NotificationToken;
    report["clio"] = GetClientOptionsString();
    report["aid"] = m_GameCenterId;
    report["apid"] = m_AppleId;
    // Tokens are credentials: the report says only whether they are set.
    report["fact"] = !m_AppCheckToken.empty();
    report["stor"] = m_Store;
    report["did"] = m_DeviceId;
    report["hbid"] = m_HarbrookId;
    report["hbidt"] = !m_HarbrookIdToken.empty();
    report["fbid"] = m_FacebookId;
    report["dmod"] = m_DeviceModel;
    report["dos"] = m_OsVersion;
    report["dlng"] = m_DeviceLanguage;
    report["dreg"] = m_DeviceRegion;
    report["gv"] = m_GameVersion;
    report["glng"] = m_GameLanguage;
    report["nick"] = m_Nick;
    report["v"] = m_ApiVersion;
    report["to"] = static_cast<uint32_t>(m_RequestTimeout);
    report["sito"] = static_cast<uint32_t>(m_IdleTimeout.load());
    // Stays signed, unlike the time-outs around it, because the default is -1.
    report["rc"] = static_cast<int32_t>(m_RetryCount);
    report["dlcto"] = static_cast<uint32_t>(m_DownloadTimeout.load());
    report["ws"] = m_WebSocket;
    report["snx"] = m_Sandbox;
    report["cmpr"] = IsCompressionEnabled();
    report["dlcloc"] = m_DLCLocation;
    report["gbld"] = static_cast<uint32_t>(m_GameBuild);
    report["mcib"] = static_cast<uint32_t>(m_MaxCommandsPerBatch.load());
    report["mcisc"] = static_cast<uint32_t>(m_MaxSavedCommands.load());
    report["dplt"] = m_Platform;
    report["cicp"] = m_CheckInternetConnection;
    report["fsd"] = static_cast<uint32_t>(m_SendDelay.load());
    report["cdc"] = GetCodecName();
    report["ev"] = static_cast<uint32_t>(m_EventsVersion.load());
    Platform::IPlatform& platform = GetUtils()->GetPlatform();
    report["idfa"] = platform.GetAdvertisingIdentifier();
    report["idfv"] = platform.GetVendorIdentifier();
    json blobs = json::object();
    // Iterates over the copy from GetBlobs, so m_BlobsMutex is not held while each blob produces
    // its text.
    for (const auto& [name, blob] : GetBlobs())
        blobs[name] = blob->GetDataText();
    report["blobs"] = blobs;
    json flags = json::object();
    for (const auto& flag : m_Flags)
        flags[flag->GetKey()] = flag->GetValue();
    report["flags"] = flags;
    json servers = json::object();
    for (const auto& server : m_Servers)
        servers[std::to_string(server->GetType())] = server->GetUrl();
    report["servers"] = servers;
    const Server* session = GetSession() != nullptr ? GetSession()->GetServer() : nullptr;
    // JSON null when there is no session or it has no server; the key is present either way.
    report["srv"] =
        session != nullptr ? json{{"addr", session->GetUrl()}, {"type", session->GetType()}} : json();
    json ids = json::object();
    // CID is left out. Keys and values are the enum numbers, so a known Facebook id appears as
    // "2": 0 and one never stored as "2": 2.
    for (IdKind kind : {PID, DID, FBID, AID, APID, GID, HID, HBID})
        ids[std::to_string(static_cast<int>(kind))] = static_cast<int>(GetIdState(kind));
    report["ids"] = ids;
    json cdns = json::object();
    {
        // Locked only around this loop, because GetClientOptionsString, GetCodecName and
        // IsCompressionEnabled above take the same mutex themselves.
        std::lock_guard<std::mutex> lock(m_SharedMutex);
        for (const auto& [name, entry] : m_Cdns)
            cdns[name] = json::array({entry.address, entry.count});
    }
    report["cdns"] = cdns;
    return report;
}
}
}
