// The game-services bridge's stand-in.
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Network/sh_AddGeneratedFuelListener.h"
#include "Src/Network/sh_KeyedRequestListeners.h"
#include "Src/Network/sh_Nimbrel_Helper_Services.h"
#include "Src/Utilities/sh_Decimal.h"

#include "Nimbrel/Context/Leaderboard.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/SessionData.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Plinth/JsonInput.h"
#include "Plinth/Log.h"
#include "Plinth/PxVFS/FopenUtils.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_NetworkConnectionManager.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace Skyhaul
{
namespace
{
using BridgeAnswers = NimbrelHelperState::Answers;

// The one way in this file to the process-wide answers. The static setters write through it, so
// they work before a bridge exists, and what they set outlives a bridge.
BridgeAnswers& CurrentBridgeAnswers()
{
    return NimbrelHelperState::GetAnswers();
}

// Far more than a sample player and game config need.
constexpr size_t kMaxAnswersFileBytes = 1024 * 1024;

bool IsTextMember(const nlohmann::json& entry, const char* key)
{
    // A missing key and a value of another type both give false, so the caller may read the text
    // without a further check.
    const auto member = entry.find(key);
    return member != entry.end() && member->is_string();
}

bool IsMillisecondsMember(const nlohmann::json& entry, const char* key)
{
    const auto member = entry.find(key);
    // JSON whole numbers from 0 up are held as unsigned, so 0 passes while -5 and 1.5 do not.
    return member != entry.end() && member->is_number_unsigned();
}

// "lboards" as the local peer's scenario holds it, {"lcid": text, "list": [entry, ...]}; absent or null
// for none. Each entry must make a leaderboard record.
bool ReadAnswerLeaderboards(const nlohmann::json& root, const std::string& name,
                            std::vector<nlohmann::json>& leaderboards, std::string& error)
{
    const auto boards = root.find("lboards");
    if (boards == root.end() || boards->is_null())
        return true;
    // A value that is no object gets its own end() here; the test below asks is_object first and
    // so never takes that for a list.
    const auto list = boards->is_object() ? boards->find("list") : boards->end();
    bool valid = boards->is_object() && list != boards->end() && list->is_array() &&
                 (!boards->contains("lcid") || boards->at("lcid").is_string());
    // An unknown key is refused, as at the top level: {"list": [], "lists": []} fails. The loop
    // runs only once the value is known to be an object.
    if (valid)
        for (const auto& [key, value] : boards->items())
            valid = valid && (key == "lcid" || key == "list");
    if (!valid) {
        error = name + ": \"lboards\" must be {\"lcid\": text, \"list\": [...]} or null";
        return false;
    }
    // Stops at the first bad entry. Good ones before it are already in the output by then, so a
    // caller must drop the vector on false, as FromAnswers does.
    for (const nlohmann::json& entry : *list) {
        if (!entry.is_object() || !IsTextMember(entry, "lid") || !IsTextMember(entry, "name") ||
            !IsTextMember(entry, "data") || !IsMillisecondsMember(entry, "start") ||
            !IsMillisecondsMember(entry, "end")) {
            error = name + ": each leaderboard of \"lboards\" must have the texts \"lid\", \"name\" and " +
                    "\"data\" and the milliseconds \"start\" and \"end\", not " + entry.dump();
            return false;
        }
        // Kept whole, members beyond the five checked ones included, since the leaderboard record
        // is later built from this same JSON.
        leaderboards.push_back(entry);
    }
    return true;
}

// A file from outside the game, whole; false with the reason in error.
bool ReadAnswersText(const std::string& path, std::string& text, std::string& error)
{
    CString reason;
    size_t size = 0;
    // The reader hands over a C allocation, so the pointer frees it with std::free on either way
    // out.
    std::unique_ptr<char, decltype(&std::free)> bytes(
        static_cast<char*>(
            Plinth::VirtualFileSystem::TryReadWholeFile(path.c_str(), kMaxAnswersFileBytes, &size, &reason)),
        &std::free);
    if (!bytes) {
        error = reason.CStr();
        return false;
    }
    // The size is passed along so that the copy neither needs a terminating zero nor stops at one
    // inside the file.
    text.assign(bytes.get(), size);
    return true;
}

// Only a file beside the answers: a path could reach anywhere on the device.
bool IsPlainAnswersFileName(const std::string& file)
{
    // "game.json" passes; "sub/game.json", "..\game.json" and an empty name do not. Both kinds of
    // slash are refused, whatever the platform's own separator is.
    return !file.empty() && file != "." && file != ".." && file.find_first_of("/\\") == std::string::npos;
}

// "gameConfig" inline, or the name of a JSON file in folder (empty for inline answers, which have none).
bool ReadAnswerGameConfig(const nlohmann::json& root, const std::string& name, const std::string& folder,
                          nlohmann::json& config, std::string& error)
{
    const auto member = root.find("gameConfig");
    // An inline object is taken at once, so answers without a folder can still carry their
    // configuration.
    if (member != root.end() && member->is_object()) {
        config = *member;
        return true;
    }
    if (member == root.end() || !member->is_string()) {
        error =
            name + ": \"gameConfig\" must be an object or the name of a JSON file beside the answers file";
        return false;
    }
    const std::string file = member->get<std::string>();
    if (!IsPlainAnswersFileName(file)) {
        error = name + ": \"gameConfig\" must be a plain file name in the answers file's folder, not " +
                member->dump();
        return false;
    }
    if (folder.empty()) {
        error =
            name + ": \"gameConfig\" names \"" + file + "\", but these answers have no folder to find it in";
        return false;
    }
    // Plain joining, so the folder must end with its slash: "data/" and "game.json" give
    // "data/game.json". FromAnswersFile passes it in that form.
    const std::string path = folder + file;
    std::string text;
    // The reader's reason is caught apart from error, so that the message can put the answers'
    // name in front of it.
    std::string reason;
    if (!ReadAnswersText(path, text, reason)) {
        error = name + ": the \"gameConfig\" file cannot be read: " + reason;
        return false;
    }
    config = Plinth::ParseJson(text, "the answers' game configuration");
    // Text that does not parse and valid JSON of another kind, such as an array, end in the same
    // error.
    if (config.is_discarded() || !config.is_object()) {
        error = name + ": the \"gameConfig\" file " + path + " is not a JSON object";
        return false;
    }
    return true;
}
}

// Starts in answers mode but without answers; until FromAnswers fills m_Answers, Start and Update
// change no game state. The keyed listeners receive this bridge while it is still being built, so
// their constructor must not call into it.
Nimbrel_Helper::Nimbrel_Helper()
    : m_Mode(Mode::Answers), m_KeyedListeners(std::make_unique<KeyedRequestListeners>(*this)),
      m_GeneratedFuel(std::make_unique<AddGeneratedFuelListener>())
{
    StandInLog::Record("Nimbrel_Helper::Nimbrel_Helper()");
}

Nimbrel_Helper::~Nimbrel_Helper()
{
    StandInLog::Record("Nimbrel_Helper::~Nimbrel_Helper()");
    // The script callbacks that point at this bridge go first, while the bridge and its services
    // are still whole.
    if (ScriptManager* scripts = ScriptManager::GetInstance())
        scripts->RemoveCallbacks(this);
    if (m_Services)
        DestroyServices();
    // Only the current instance clears the pointer; destroying another bridge must leave the one
    // in use registered.
    if (GetInstance() == this)
        SetInstance(nullptr);
}

std::unique_ptr<Nimbrel_Helper> Nimbrel_Helper::FromAnswersFile(const std::string& path, std::string& error)
{
    std::string text;
    if (!ReadAnswersText(path, text, error))
        return nullptr;
    // The folder keeps its slash: "cfg/answers.json" gives "cfg/". A bare "answers.json" gives
    // "./" and not an empty text, because an empty folder means inline answers and would refuse a
    // "gameConfig" given by file name.
    const size_t slash = path.find_last_of('/');
    return FromAnswers(text, path, error, slash == std::string::npos ? "./" : path.substr(0, slash + 1));
}

// Everything is checked before a bridge is made, so a failure returns null with the reason in
// error and leaves nothing half filled. The result is not made the current instance here; that is
// up to the caller.
std::unique_ptr<Nimbrel_Helper> Nimbrel_Helper::FromAnswers(const std::string& text, const std::string& name,
                                                            std::string& error, const std::string& folder)
{
    const nlohmann::json root = Plinth::ParseJson(text, "the answers file");
    if (root.is_discarded() || !root.is_object()) {
        error = name + ": not a JSON object";
        return nullptr;
    }
    const auto session = root.find("session");
    // The order of the tests matters: at() throws on a missing key and get<bool> on another type,
    // so each is reached only after its check.
    if (session == root.end() || !session->is_object() || !session->contains("open") ||
        !session->at("open").is_boolean() || !session->at("open").get<bool>()) {
        // Without a server a closed session has nothing to answer.
        error = name + ": \"session\" must be {\"open\": true}";
        return nullptr;
    }
    const auto player = root.find("playerData");
    if (player == root.end() || !player->is_object()) {
        error = name + ": \"playerData\" must be an object";
        return nullptr;
    }
    nlohmann::json gameConfig;
    if (!ReadAnswerGameConfig(root, name, folder, gameConfig, error))
        return nullptr;
    const auto terms = root.find("termsAccepted");
    // A missing key means not accepted. Unlike "clock" and "lboards", null is refused here.
    if (terms != root.end() && !terms->is_boolean()) {
        error = name + ": \"termsAccepted\" must be true or false, not " + terms->dump();
        return nullptr;
    }
    const auto clock = root.find("clock");
    // Null counts as absent, while 0 and negative values are refused. That leaves a value not
    // above 0 free to mean "no clock" when Start reads it.
    if (clock != root.end() && !clock->is_null() &&
        !(clock->is_number_integer() && clock->get<int64_t>() > 0)) {
        error = name + ": \"clock\" must be a positive whole number of milliseconds or null, not " +
                clock->dump();
        return nullptr;
    }
    std::vector<nlohmann::json> leaderboards;
    if (!ReadAnswerLeaderboards(root, name, leaderboards, error))
        return nullptr;
    // Runs after the known keys were read, so a fault in one of those is reported before a stray
    // key.
    for (const auto& [key, value] : root.items())
        if (key != "session" && key != "playerData" && key != "gameConfig" && key != "termsAccepted" &&
            key != "clock" && key != "lboards") {
            // A misspelt key would otherwise leave its answer out without a word.
            error = name + ": unknown key \"" + key + "\"";
            return nullptr;
        }
    auto bridge = std::make_unique<Nimbrel_Helper>();
    bridge->m_Answers = std::make_unique<Answers>();
    // Copied because root is const; the configuration and the leaderboards are locals of this call
    // and can be moved.
    bridge->m_Answers->playerData = *player;
    bridge->m_Answers->gameConfig = std::move(gameConfig);
    bridge->m_Answers->termsAccepted = terms != root.end() && terms->get<bool>();
    if (clock != root.end() && !clock->is_null())
        bridge->m_Answers->clockMs = clock->get<int64_t>();
    bridge->m_Answers->leaderboards = std::move(leaderboards);
    return bridge;
}

void Nimbrel_Helper::Init()
{
    // Registered in both modes; the client's own set-up follows only when there are services.
    RegisterScript();
    StandInLog::Record("Nimbrel_Helper::Init()");
    if (m_Services)
        InitServices();
}

void Nimbrel_Helper::Start()
{
    StandInLog::Record("Nimbrel_Helper::Start()");
    // With services the answers are not used: the client's start replaces everything below.
    if (m_Services) {
        StartServices();
        return;
    }
    if (!m_Answers)
        return;
    // These setters write process-wide state, not members of this bridge, so the values stay after
    // it is destroyed until they are set again or ResetAnswers runs.
    SetInternetConnected(true);
    SetServerAnswered(true);
    SetSessionOpened(true);
    SetSessionAlive(true);
    SetSessionReady(true);
    // Set once; nothing in Update moves it on, so the server time stands still at this value. A
    // "clock" of 1700000000000 makes GetServerTime answer 1700000000. Without one, the device's
    // time at this moment is taken.
    SetServerTimeMs(m_Answers->clockMs > 0 ? m_Answers->clockMs
                                           : std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::system_clock::now().time_since_epoch())
                                                 .count());
    // Without a client there is no content helper to download the configuration: the answers file's
    // is installed as a download would install it.
    nlohmann::json config = m_Answers->gameConfig;
    GameData::SetGameConfig(config);
    DLC_Helper::ApplyStartValues();
    // Only acceptance is written. A false or missing "termsAccepted" does not withdraw one that
    // the saves already hold.
    if (m_Answers->termsAccepted) {
        SavesHelper::SetTermsAccepted(1);
        Plinth::Log("Nimbrel_Helper: the answers file accepts the terms\n");
    }
}

void Nimbrel_Helper::Update(float dt)
{
    StandInLog::Record(StandInCall("Nimbrel_Helper::Update", dt));
    if (m_Services) {
        UpdateServices(dt);
        return;
    }
    // After start-up, which resets the player data, as the player data of a real session arrives.
    if (!m_Answers || m_Answers->playerDataApplied)
        return;
    GameData* data = GameData::GetInstance();
    // The flag is still false here, so while the game data does not exist each later Update tries
    // again.
    if (!data)
        return;
    // Set before the data is applied, so that an Update reached from inside that work does not
    // apply it a second time.
    m_Answers->playerDataApplied = true;
    ApplyPlayerData(*data, m_Answers->playerData);
    // Announced only after the data is in place, so code that waits for the flag finds the
    // player's values already there.
    SetPlayerDataReady(true);
    Plinth::Log("Nimbrel_Helper: the player data of the answers file is applied\n");
    HandOverLeaderboards();
}

// Challenges are set up against the player data, so they follow it.
void Nimbrel_Helper::HandOverLeaderboards()
{
    if (m_Answers->leaderboards.empty())
        return;
    // Update gets here once, so without a manager at this moment the leaderboards are logged as
    // not taken and are not offered again.
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    if (!challenges) {
        Plinth::Log("Nimbrel_Helper: no challenge manager takes the leaderboards of the answers file\n");
        return;
    }
    for (const nlohmann::json& entry : m_Answers->leaderboards) {
        // The manager gets ownership of the record, and a null return means it was rejected. One
        // rejection does not stop the others.
        const bool kept = challenges->AddChallenge(
                              std::make_unique<Nimbrel::Context::Leaderboard>(nullptr, entry, 0)) != nullptr;
        // ReadAnswerLeaderboards let in only entries with a text "lid", so neither at() nor get
        // can throw here.
        Plinth::Log("Nimbrel_Helper: the challenge manager %s leaderboard \"%s\" of the answers file\n",
                    kept ? "keeps" : "rejects", entry.at("lid").get<std::string>().c_str());
    }
}

void Nimbrel_Helper::OnPause()
{
    StandInLog::Record("Nimbrel_Helper::OnPause()");
    // In answers mode there is no connection to hold, so a pause and a resume leave just their log
    // record.
    if (m_Services)
        PauseServices();
}

void Nimbrel_Helper::OnResume()
{
    StandInLog::Record("Nimbrel_Helper::OnResume()");
    if (m_Services)
        ResumeServices();
}

bool Nimbrel_Helper::AnswersApply()
{
    const Nimbrel_Helper* bridge = GetInstance();
    // No bridge counts as answers mode, so the static queries work before one exists. A false
    // result also proves that GetInstance() is not null, which GetServerTimeMs and
    // GetSessionPlayTimeMs rely on when they use it unchecked.
    return !bridge || bridge->m_Mode == Mode::Answers;
}

// One clock answers both forms.
uint32_t Nimbrel_Helper::GetServerTime() const
{
    StandInLog::Record("Nimbrel_Helper::GetServerTime()");
    // The division drops the rest: 1999 ms is 1 second. In the other mode the client's helper is
    // asked, and 0 means there is none yet.
    if (m_Mode == Mode::Answers)
        return static_cast<uint32_t>(CurrentBridgeAnswers().ServerTimeMs / 1000);
    return m_UtilsHelper ? static_cast<uint32_t>(m_UtilsHelper->GetServerTimestamp() / 1000) : 0;
}

void Nimbrel_Helper::SetServerTime(uint32_t seconds)
{
    // Widened before the multiplication, since 1700000000 * 1000 does not fit in 32 bits. The
    // milliseconds below the second are lost, so a time set here reads back as a whole number of
    // seconds.
    CurrentBridgeAnswers().ServerTimeMs = static_cast<int64_t>(seconds) * 1000;
}

void Nimbrel_Helper::AddGeneratedFuel(GeneratedFuelCallback callback)
{
    StandInLog::Record(StandInCall("Nimbrel_Helper::AddGeneratedFuel", "add-generated-fuel"));
    // Stored before the command is sent, so that an answer finds it in place.
    m_GeneratedFuel->SetCallback(std::move(callback));
    // The command is looked up only when there is a client manager. Without one nothing is sent,
    // and the callback stays stored for OnGeneratedFuelAnswer.
    if (BaseCommand* command = GetManager() ? GetCommand("add-generated-fuel") : nullptr)
        command->Send(true);
}

GetUnlimitedFuelActivateListener& Nimbrel_Helper::GetUnlimitedFuelListener()
{
    return *m_UnlimitedFuel;
}

bool Nimbrel_Helper::OnGeneratedFuelAnswer(const nlohmann::json& data)
{
    return m_GeneratedFuel->OnResult(data);
}

int64_t Nimbrel_Helper::GetServerTimeMs()
{
    StandInLog::Record("Nimbrel_Helper::GetServerTimeMs()");
    if (AnswersApply())
        return CurrentBridgeAnswers().ServerTimeMs;
    // The instance is not null at this point because AnswersApply returned false. The helper may
    // still be missing, and the time is then 0.
    const Nimbrel::Utils::UtilsHelper* clock = GetInstance()->m_UtilsHelper;
    return clock ? static_cast<int64_t>(clock->GetServerTimestamp()) : 0;
}

void Nimbrel_Helper::SetServerTimeMs(int64_t ms)
{
    CurrentBridgeAnswers().ServerTimeMs = ms;
}

int64_t Nimbrel_Helper::GetSessionPlayTimeMs()
{
    if (AnswersApply())
        return CurrentBridgeAnswers().SessionPlayTimeMs;
    // Outside answers mode the services must exist, since they are used without a test. The
    // session and its data may be missing, which reads as 0 ms.
    Nimbrel::Context::Session* session = GetInstance()->m_Services->manager->GetSession();
    Nimbrel::Context::SessionData* data = session ? session->GetSessionData() : nullptr;
    return data ? static_cast<int64_t>(data->GetActiveTime(true)) : 0;
}

void Nimbrel_Helper::SetSessionPlayTimeMs(int64_t ms)
{
    CurrentBridgeAnswers().SessionPlayTimeMs = ms;
}

void Nimbrel_Helper::SetServerAnswered(bool answered)
{
    // Kept in the shared bridge state and not among the answers, so GetAnswers does not show it;
    // ResetAnswers clears both.
    NimbrelHelperState::Get().sessionEstablished = answered;
}

void Nimbrel_Helper::SetSessionOpened(bool opened)
{
    NimbrelHelperState::Get().sessionOpen = opened;
}

void Nimbrel_Helper::SetDeviceClockWrong(bool wrong)
{
    CurrentBridgeAnswers().DeviceClockWrong = wrong;
}

void Nimbrel_Helper::SetSessionError(int32_t code, const std::string& domain)
{
    std::vector<ErrorRecord>& errors = NimbrelHelperState::Get().currentErrors;
    // The list is emptied first, so it holds one error at most after this call. Code 0 means no
    // error and leaves it empty, whatever the domain says.
    errors.clear();
    if (code != 0)
        errors.push_back({code, domain, std::string(), std::string()});
}

void Nimbrel_Helper::SetConnectionStalled(bool stalled)
{
    // Goes a full 1.0 past the limit, so the time counts as too long whether it is compared with >
    // or >=. False puts the time back to the start of a connection.
    NimbrelHelperState::Get().connectingTime = stalled ? NimbrelHelperState::kConnectingTooLong + 1.0f : 0.0f;
}

std::string Nimbrel_Helper::GetPlayerId() const
{
    StandInLog::Record("Nimbrel_Helper::GetPlayerId()");
    if (m_Mode == Mode::Answers)
        return CurrentBridgeAnswers().PlayerId;
    // Without a session there is no player yet, and the id is an empty text.
    const Nimbrel::Context::Session* session = m_Services->manager->GetSession();
    return session ? session->GetPlayerId(false) : std::string();
}

std::string Nimbrel_Helper::GetDeviceId() const
{
    StandInLog::Record("Nimbrel_Helper::GetDeviceId()");
    if (m_Mode == Mode::Answers)
        return CurrentBridgeAnswers().DeviceId;
    return m_Services->manager->GetSettings()->GetDeviceId();
}

void Nimbrel_Helper::SetPlayerId(const std::string& id)
{
    CurrentBridgeAnswers().PlayerId = id;
}

void Nimbrel_Helper::SetDeviceId(const std::string& id)
{
    CurrentBridgeAnswers().DeviceId = id;
}

void Nimbrel_Helper::SetInternetConnected(bool connected)
{
    CurrentBridgeAnswers().InternetConnected = connected;
}

void Nimbrel_Helper::SetSessionAlive(bool alive)
{
    // Stored the other way round: alive true writes sessionEnded false.
    NimbrelHelperState::Get().sessionEnded = !alive;
}

void Nimbrel_Helper::SetSessionReady(bool ready)
{
    CurrentBridgeAnswers().SessionReady = ready;
}

void Nimbrel_Helper::SetPlayerDataReady(bool ready)
{
    NimbrelHelperState::Get().playerDataReady = ready;
}

void Nimbrel_Helper::ResetAnswers()
{
    // Whole default objects are assigned, so a field added later is reset without a change here.
    // The objects themselves stay, and references from Get and GetAnswers remain valid. A bridge's
    // own m_Answers is not touched.
    CurrentBridgeAnswers() = BridgeAnswers();
    NimbrelHelperState::Get() = NimbrelHelperState::State();
    SetManager(nullptr);
}

namespace NimbrelHelperState
{
State& Get()
{
    // Built on the first call, so use from another file's static initialisation does not depend on
    // the order in which files are initialised.
    static State state;
    return state;
}

Answers& GetAnswers()
{
    static Answers answers;
    return answers;
}
}

bool Nimbrel_Helper::HasPendingDeepLink() const
{
    // An empty text is the only sign of "no link", so setting an empty link is the same as
    // clearing it.
    return !NimbrelHelperState::Get().pendingDeepLink.empty();
}

std::string Nimbrel_Helper::GetPendingDeepLink() const
{
    // Returned as a copy, which the caller can go on using after ClearPendingDeepLink. Reading
    // does not clear it.
    return NimbrelHelperState::Get().pendingDeepLink;
}

void Nimbrel_Helper::ClearPendingDeepLink()
{
    StandInLog::Record("Nimbrel_Helper::ClearPendingDeepLink()");
    NimbrelHelperState::Get().pendingDeepLink.clear();
}

void Nimbrel_Helper::SetPendingDeepLink(const std::string& link)
{
    // There is room for one link; a new one replaces a link that still waits.
    NimbrelHelperState::Get().pendingDeepLink = link;
}

// Purchases and the shop's products.
namespace
{
bool IsInt32(const nlohmann::json& value)
{
    // Unsigned comes first because such a value also passes is_number_integer, and a huge one
    // would wrap in the signed read below: 18446744073709551615 would come out as -1 and be
    // accepted.
    if (value.is_number_unsigned())
        return value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    // Fractions stop here, and so does 5.0, which JSON holds as a floating-point number.
    if (!value.is_number_integer())
        return false;
    const int64_t number = value.get<int64_t>();
    return number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max();
}

// Marks the products that the array names; false when the member is present but unreadable.
bool MarkProducts(const nlohmann::json& result, const char* key, bool ShopProduct::*flag)
{
    const auto ids = result.find(key);
    // A missing list is normal and not an error. The caller's log depends on this: false is
    // returned only when the key is there.
    if (ids == result.end())
        return true;
    if (!ids->is_array())
        return false;
    bool readable = true;
    for (const nlohmann::json& id : *ids) {
        // One bad id does not lose the rest: [5, "x", 7] marks 5 and 7 and still returns false.
        if (!IsInt32(id)) {
            readable = false;
            continue;
        }
        ServerManager* manager = ServerManager::GetInstance();
        // An id without a known product is passed over and does not make the list unreadable. The
        // flag is only ever set here, so a product missing from a newer list keeps its earlier
        // mark.
        if (ShopProduct* product = manager ? manager->FindProductByPurchaseId(id.get<int32_t>()) : nullptr)
            product->*flag = true;
    }
    return readable;
}
}

std::string Nimbrel_Helper::GetPlatformName() const
{
    const Nimbrel::Manager* services = GetManager();
    const Nimbrel::Context::Settings* settings = services ? services->GetSettings() : nullptr;
    // The text "null" means that there are no settings to ask, as opposed to "UNKNOWN" for a
    // platform without a name of its own.
    if (!settings)
        return "null";
    static constexpr const char* kNames[] = {"ANDROID", "IOS",    "MAC",     "WINSTORE",
                                             "UNKNOWN", "AMAZON", "UNKNOWN", "PC"};
    const int32_t kind = settings->GetPlatform();
    // The platform numbers start at 1, so 1 gives "ANDROID" and 8 gives "PC", while 0 and 9 fall
    // outside the table. Its "UNKNOWN" entries hold the places of 5 and 7; removing them would
    // shift the names after them.
    return kind >= 1 && kind <= 8 ? kNames[kind - 1] : "UNKNOWN";
}

void Nimbrel_Helper::SetPurchaseSent(bool sent)
{
    CurrentBridgeAnswers().PurchaseSent = sent;
}

void Nimbrel_Helper::UpdatePlayerTags(bool now)
{
    StandInLog::Record(StandInCall("Nimbrel_Helper::UpdatePlayerTags", now));
    // Without a client manager the call is recorded and nothing is sent.
    if (BaseCommand* command = GetManager() ? GetCommand("update-player-tags") : nullptr)
        command->Send(now);
}

void Nimbrel_Helper::OnInappsUpdate(const nlohmann::json& result)
{
    if (!result.is_object()) {
        Plinth::Log("Nimbrel_Helper: an inapps-update result that is not an object: %s\n",
                    result.dump().c_str());
        return;
    }
    // Each key is paired with the product member it sets, so a further list needs just another
    // pair. If one list is unreadable, the other is still handled.
    for (const auto& [key, flag] :
         {std::pair{"inapps-update-mostpopular", &ShopProduct::mostPopular},
          std::pair{"inapps-update-showNoVideoAdsSticker", &ShopProduct::noVideoAdsSticker}})
        if (!MarkProducts(result, key, flag))
            Plinth::Log("Nimbrel_Helper: \"%s\" of inapps-update is not an array of purchase ids: %s\n", key,
                        result.at(key).dump().c_str());
    EventHelper* events = EventHelper::GetInstance();
    // Sent after the marks, so that a handler sees the new flags. It goes out even if a list was
    // unreadable, since the readable ids have been marked.
    if (events && events->IsInitialized())
        EventHelper::SendEvent("INNAPP_DATA_UPDATED");
}

void Nimbrel_Helper::SetLoggedIn(int32_t provider, bool loggedIn)
{
    // Login, name and link are kept apart under the provider's number; setting one does not change
    // the other two.
    CurrentBridgeAnswers().LoggedIn[provider] = loggedIn;
}

void Nimbrel_Helper::SetProviderName(int32_t provider, const std::string& name)
{
    CurrentBridgeAnswers().ProviderNames[provider] = name;
}

void Nimbrel_Helper::SetAccountLinked(int32_t provider, bool linked)
{
    CurrentBridgeAnswers().AccountLinked[provider] = linked;
}

}
