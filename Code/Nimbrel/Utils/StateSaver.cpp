// The state saver: documents, chunks, the carry-over of restorable commands and the restore.
#include "Nimbrel/Utils/StateSaver.h"

#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/JsonText.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestBuildersHolder.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/RestorableRequestBuilder.h"
#include "Nimbrel/Utils/SavedRequest.h"
#include "Nimbrel/Utils/TextFunctions.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/JsonInput.h"
#include "Plinth/Log.h"

#include <nettle/base64.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace Nimbrel
{
namespace Utils
{
namespace
{
using nlohmann::json;

// Commands that the session sends of its own accord: a restored copy would repeat them.
const char* const kExcludedNames[] = {"refresh", "open-session", "close-session", "get-subscriptions"};

bool IsBase64Character(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

std::string Join(const std::vector<std::string>& names, size_t begin, size_t end)
{
    std::string text;
    for (size_t i = begin; i < end; ++i)
        text += (i == begin ? "" : ":") + names[i];
    return text;
}

// A stored document the saver can use: the member types it reads and one "ccd" element per name.
bool IsUsableDocument(const json& document)
{
    if (!document.is_object())
        return false;
    auto cmd = document.find("cmd");
    auto ccd = document.find("ccd");
    auto pid = document.find("pid");
    auto blobs = document.find("blobs");
    auto sess = document.find("sess");
    if (cmd == document.end() || !cmd->is_string() || ccd == document.end() || !ccd->is_array())
        return false;
    if (pid != document.end() && !pid->is_string())
        return false;
    if (blobs != document.end() && !blobs->is_object() && !blobs->is_null())
        return false;
    if (sess != document.end() && !sess->is_object() && !sess->is_null())
        return false;
    auto index = document.find("ri");
    if (index != document.end() && !index->is_number_unsigned())
        return false;
    return Split(cmd->get<std::string>(), ":").size() == ccd->size();
}
}

struct StateSaver::Collected
{
    json ccd = json::array();
    json blobs = json::object();
    std::string commands;

    // Blobs waiting with no command travel with a refresh.
    void Finish()
    {
        if (!blobs.empty() && commands.empty()) {
            commands = "refresh";
            ccd = json::array({json::object()});
        }
    }
};

std::string EncodeBase64(const void* bytes, size_t length)
{
    std::string text(BASE64_ENCODE_RAW_LENGTH(length), '\0');
    base64_encode_raw(text.data(), length, static_cast<const uint8_t*>(bytes));
    return text;
}

std::string EncodeBase64(const std::string& bytes)
{
    return EncodeBase64(bytes.data(), bytes.size());
}

bool DecodeBase64(const std::string& text, std::string& bytes)
{
    size_t length = 0;
    while (length < text.size() && IsBase64Character(text[length]))
        ++length;
    // A single character left over carries fewer than eight bits: no whole Base64.
    if (length % 4 == 1)
        return false;
    std::string padded = text.substr(0, length);
    padded.append((4 - length % 4) % 4, '=');
    bytes.assign(BASE64_DECODE_LENGTH(padded.size()), '\0');
    base64_decode_ctx context;
    base64_decode_init(&context);
    size_t written = bytes.size();
    if (!base64_decode_update(&context, &written, reinterpret_cast<uint8_t*>(bytes.data()), padded.size(),
                              padded.data()) ||
        !base64_decode_final(&context)) {
        bytes.clear();
        return false;
    }
    bytes.resize(written);
    return true;
}

StateSaver::StateSaver(const Object* owner, RequestBuildersHolder& holder, Host& host)
    : Object(owner), m_Holder(holder), m_Host(host), m_State(std::make_unique<json>(json::object()))
{
    if (GetManager() == nullptr)
        return;
    for (const Commands::BaseCommand* command : GetManager()->GetCommands()) {
        for (const char* name : kExcludedNames) {
            if (command->GetName() == name)
                m_Excluded.insert(command);
        }
    }
}

StateSaver::~StateSaver() = default;

std::string StateSaver::ChunkKey(int index)
{
    return std::string(kStateKey) + "::" + std::to_string(index);
}

void StateSaver::RequestSave(int mode)
{
    if (m_Host.IsRestoring())
        return;
    if (mode == 0) {
        Save();
    } else if (mode == 1) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_SavePending = true;
    }
}

void StateSaver::OnUpdate()
{
    bool pending = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        pending = m_SavePending;
    }
    if (pending)
        Save();
}

void StateSaver::Save()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Host::Snapshot snapshot = m_Host.TakeSnapshot();
    const Host::SessionFigures& figures = snapshot.figures;
    // The session has no player id while it reopens: the commands keep the one they were made for.
    std::string playerId = m_Host.GetPlayerId();
    // The first index after every one the session used: the requests that went out under its id.
    uint64_t next = figures.index;
    std::vector<json> documents;
    Collected all;
    std::vector<SavedRequest> waiting;
    for (SavedRequest& request : snapshot.requests) {
        if (playerId.empty())
            playerId = request.playerId;
        if (!request.sent) {
            waiting.push_back(std::move(request));
            continue;
        }
        const auto sid = request.sess.is_object() ? request.sess.find("sid") : request.sess.end();
        if (sid != request.sess.end() && sid->is_string() && *sid == figures.sid && request.index >= next)
            next = request.index + 1;
        Collected own;
        AppendCommands(own, request, false);
        AppendCommands(all, request, false);
        own.Finish();
        if (own.commands.empty())
            continue;
        json document = json::object();
        document["cmd"] = own.commands;
        document["pid"] = request.playerId;
        document["ccd"] = std::move(own.ccd);
        document["blobs"] = std::move(own.blobs);
        document["sess"] = request.sess;
        document["ri"] = request.index;
        documents.push_back(std::move(document));
    }
    for (json& document : documents) {
        if (document["pid"] == "")
            document["pid"] = playerId;
    }
    Collected merged;
    for (RequestBuilder* builder : m_Holder.GetBuilders(true)) {
        const SavedRequest request = SavedRequest::From(*builder, false);
        AppendCommands(merged, request, true);
        AppendCommands(all, request, true);
    }
    for (const SavedRequest& request : waiting) {
        AppendCommands(merged, request, false);
        AppendCommands(all, request, false);
    }
    merged.Finish();
    json sess = json::object();
    if (!figures.sid.empty()) {
        sess["sid"] = figures.sid;
        if (figures.playTimeMs != 0) {
            sess["t"] = static_cast<double>(figures.playTimeMs);
            sess["p"] = figures.pauses;
        }
    }
    if (!merged.commands.empty()) {
        json state = json::object();
        state["cmd"] = merged.commands;
        state["pid"] = playerId;
        state["ccd"] = std::move(merged.ccd);
        state["blobs"] = std::move(merged.blobs);
        if (!sess.empty())
            state["sess"] = sess;
        for (json& document : SplitState(state)) {
            if (figures.opening) {
                document["sess"] = nullptr;
                document["ri"] = 0;
            } else {
                document["ri"] = next++;
            }
            documents.push_back(std::move(document));
        }
    }
    all.Finish();
    json& state = *m_State;
    state = json::object();
    if (documents.empty() || playerId.empty() || !WriteDocuments(documents)) {
        EraseLocked();
    } else {
        // Everything kept, for Clear to carry the restorable commands over.
        state["cmd"] = all.commands;
        state["pid"] = playerId;
        state["ccd"] = std::move(all.ccd);
        state["blobs"] = std::move(all.blobs);
        if (!sess.empty())
            state["sess"] = std::move(sess);
    }
    m_SavePending = false;
}

void StateSaver::AppendCommands(Collected& collected, const SavedRequest& request, bool restorableOnly) const
{
    for (size_t i = 0; i < request.commands.size(); ++i) {
        const Commands::BaseCommand* command = request.commands[i];
        if (restorableOnly && command->IsRestorable() == 0)
            continue;
        if (m_Excluded.count(command) != 0)
            continue;
        collected.ccd.push_back(i < request.payloads.size() ? request.payloads[i] : json::object());
        if (!collected.commands.empty())
            collected.commands += ":";
        if (command->IsRestorable() != 0)
            collected.commands += kRestorablePrefix;
        collected.commands += command->GetName();
    }
    for (const auto& [name, text] : request.blobs)
        collected.blobs[name] = text;
}

int32_t StateSaver::ChunkSize() const
{
    const Context::Settings* settings = GetSettings();
    return settings != nullptr ? settings->GetMaxSavedCommands() : 0;
}

std::vector<json> StateSaver::SplitState(const json& state) const
{
    const size_t size = static_cast<size_t>(std::max(ChunkSize(), 1));
    const std::vector<std::string> names = Split(state["cmd"].get<std::string>(), ":");
    if (names.size() <= size)
        return {state};
    const json& ccd = state["ccd"];
    const json sess = state.contains("sess") ? state["sess"] : json();
    std::vector<json> chunks;
    for (size_t begin = 0; begin < names.size(); begin += size) {
        const size_t end = std::min(names.size(), begin + size);
        json chunk = json::object();
        chunk["cmd"] = Join(names, begin, end);
        chunk["pid"] = state["pid"];
        chunk["ccd"] = json::array();
        for (size_t i = begin; i < end && i < ccd.size(); ++i)
            chunk["ccd"].push_back(ccd[i]);
        chunk["sess"] = sess;
        if (begin == 0)
            chunk["blobs"] = state["blobs"];
        chunks.push_back(std::move(chunk));
    }
    return chunks;
}

bool StateSaver::WriteDocuments(const std::vector<json>& documents)
{
    if (ChunkSize() < 1)
        return false;
    Utils& utils = *GetUtils();
    std::map<std::string, std::string> values;
    // One document that fits a chunk goes under the state key; several go one per chunk key.
    const bool single = documents.size() == 1 &&
                        Split(documents[0]["cmd"].get<std::string>(), ":").size() <= static_cast<size_t>(ChunkSize());
    values[kStateKey] = single ? EncodeBase64(CompactText(documents[0])) : std::string();
    const size_t chunks = single ? 0 : documents.size();
    for (size_t chunk = 0; chunk < chunks; ++chunk)
        values[ChunkKey(static_cast<int>(chunk))] = EncodeBase64(CompactText(documents[chunk]));
    for (int chunk = static_cast<int>(chunks);; ++chunk) {
        const std::string key = ChunkKey(chunk);
        if (utils.GetStoredString(key).empty())
            break;
        values[key] = std::string();
    }
    utils.SetStoredStrings(values);
    return true;
}

void StateSaver::Clear()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ClearLocked();
}

void StateSaver::ClearLocked()
{
    json& state = *m_State;
    if (!m_DropRestorable && IsUsableDocument(state)) {
        const std::vector<std::string> names = Split(state["cmd"].get<std::string>(), ":");
        const json& ccd = state["ccd"];
        json kept = json::object();
        kept["ccd"] = json::array();
        std::string commands;
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i].rfind(kRestorablePrefix, 0) != 0)
                continue;
            commands += (commands.empty() ? "" : ":") + names[i];
            kept["ccd"].push_back(ccd[i]);
        }
        if (!commands.empty()) {
            kept["cmd"] = commands;
            kept["pid"] = state.contains("pid") ? state["pid"] : json("");
            if (state.contains("sess") && state["sess"].is_object())
                kept["sess"] = state["sess"];
            kept["blobs"] = json::object();
            state = std::move(kept);
            if (WriteDocuments(SplitState(state))) {
                state = json::object();
                return;
            }
        }
    }
    EraseLocked();
    state = json::object();
}

void StateSaver::EraseStoredState()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    EraseLocked();
}

void StateSaver::EraseLocked()
{
    Utils& utils = *GetUtils();
    std::map<std::string, std::string> values{{kStateKey, std::string()}};
    for (int chunk = 0;; ++chunk) {
        const std::string key = ChunkKey(chunk);
        if (utils.GetStoredString(key).empty())
            break;
        values[key] = std::string();
    }
    utils.SetStoredStrings(values);
}

bool StateSaver::LoadState(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return LoadLocked(key);
}

bool StateSaver::LoadLocked(const std::string& key)
{
    const std::string text = GetUtils()->GetStoredString(key);
    if (text.empty())
        return false;
    std::string decoded;
    if (!DecodeBase64(text, decoded))
        return false;
    json document = Plinth::ParseJson(decoded, key.c_str());
    if (document.is_discarded())
        return false;
    if (!IsUsableDocument(document)) {
        Plinth::Log("StateSaver: %s holds a state of the wrong shape; it is not restored", key.c_str());
        return false;
    }
    *m_State = document;
    // The state keeps the marks, so that a Clear before the restored request is confirmed still
    // carries its restorable commands over; the request goes out without them.
    std::string commands = document["cmd"].get<std::string>();
    ReplaceAll(commands, kRestorablePrefix, "");
    document["cmd"] = commands;
    m_Host.Enqueue(new RestorableRequestBuilder(this, document));
    return true;
}

void StateSaver::Restore(std::function<void()> done)
{
    int next = 0;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (LoadLocked(kStateKey)) {
            next = 0;
        } else if (LoadLocked(ChunkKey(0))) {
            next = 1;
        } else {
            next = -1;
        }
        if (next >= 0) {
            // Shared, so that every copy the sender takes moves the same chunk number on.
            auto chunk = std::make_shared<int>(next);
            m_RestoreContinuation = [this, chunk, done] {
                bool loaded = false;
                {
                    std::lock_guard<std::mutex> lock(m_Mutex);
                    loaded = LoadLocked(ChunkKey(*chunk));
                    ++*chunk;
                }
                if (!loaded && done)
                    done();
            };
        }
    }
    if (next < 0 && done)
        done();
}

void StateSaver::SetDropRestorable(bool drop)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_DropRestorable = drop;
}

std::function<void()> StateSaver::GetRestoreContinuation()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_RestoreContinuation;
}

StateSaver::RestoreFailureHandler StateSaver::GetRestoreFailureHandler()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_RestoreFailureHandler;
}

void StateSaver::SetRestoreFailureHandler(RestoreFailureHandler handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_RestoreFailureHandler = std::move(handler);
}
}
}
