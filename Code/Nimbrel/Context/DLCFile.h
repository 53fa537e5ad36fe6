// One entry of the content list: the file's name, its folder on the content servers, the MD5 of its
// unpacked content, its sizes, where it is served from, and the state of its download as the content
// context records it. Entries from the list and entries the game builds for a server of its own are
// both replaceable: a new list drops them.
//
// Threads: main thread only.
#pragma once

#include "Nimbrel/Utils/DownloadListener.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace Nimbrel
{
namespace Context
{
class DLC;
class Server;

class DLCFile
{
public:
    // The status of an entry no download has reported on yet (DLC::Result None).
    static constexpr int32_t kNoStatus = 6;

    // One entry of a list's "files": keys of the wrong kind take their defaults, and a value that is
    // not an object gives an entry of defaults.
    DLCFile(DLC* owner, const std::string& name, const nlohmann::json& entry);
    // A file on a server of the game's own (SetServer): no hash, sizes 0, content servers off.
    DLCFile(DLC* owner, const std::string& name, const std::string& path);
    DLCFile(DLC* owner, const std::string& name, const char* path) : DLCFile(owner, name, std::string(path))
    {}
    // Everything but the status, which starts again at kNoStatus, and the failure reason.
    DLCFile(const DLCFile& other);
    DLCFile& operator=(const DLCFile&) = delete;

    const std::string& GetName() const { return m_Name; }
    const std::string& GetPath() const { return m_Path; }
    const std::string& GetHash() const { return m_Hash; }
    // For entries the game adds: the MD5 their download is checked against.
    void SetHash(const std::string& hash) { m_Hash = hash; }
    // Empty: the content folder "DLC/" below the storage path.
    const std::string& GetLocalFolder() const { return m_LocalFolder; }
    int64_t GetSize() const { return m_Size; }
    int64_t GetUnpackedSize() const { return m_UnpackedSize; }
    bool UsesContentServers() const { return m_UseContentServers; }
    bool IsReplaceable() const { return m_Replaceable; }
    // Not owned; null for list entries.
    Server* GetServer() const { return m_Server; }
    void SetServer(Server* server) { m_Server = server; }
    DLC* GetOwner() const { return m_Owner; }

    bool IsDownloading() const { return m_Downloading != 0; }
    void SetDownloading(bool downloading) { m_Downloading = downloading ? 1 : 0; }
    int32_t GetStatus() const { return m_Status; }
    void SetStatus(int32_t status) { m_Status = status; }
    // Why the content context refused the last download, for the listener's OnFail; empty when the
    // transfer itself failed.
    const std::string& GetFailureReason() const { return m_FailureReason; }
    void SetFailureReason(const std::string& reason) { m_FailureReason = reason; }

    // Bytes the file needs on the storage volume: the unpacked size, or the size when that is 0.
    int64_t GetNeededSpace() const { return m_UnpackedSize != 0 ? m_UnpackedSize : m_Size; }
    // Whether the storage volume's free space is at least GetNeededSpace.
    bool HasEnoughSpace() const;
    // The owner's Download of this entry's name; its DLC::Result.
    int32_t Download(Utils::DownloadListener* listener, bool ignoreSpace);

private:
    std::string m_Name;
    std::string m_Path;
    std::string m_Hash;
    std::string m_LocalFolder;
    int64_t m_Size = 0;
    int64_t m_UnpackedSize = 0;
    bool m_UseContentServers = true;
    bool m_Replaceable = true;
    Server* m_Server = nullptr;
    int32_t m_Downloading = 0;
    int32_t m_Status = kNoStatus;
    std::string m_FailureReason;
    DLC* m_Owner = nullptr;
};
}
}
