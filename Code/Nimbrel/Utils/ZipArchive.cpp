// The extraction queue and the archive walk. The walk reads the archive's blocks in order from the
// start, each introduced by a four-byte signature; all numbers are little-endian:
//   local file header "PK\3\4": method u16 at 8, flags u16 at 6, compressed size u32 at 18,
//     uncompressed size u32 at 22, name length u16 at 26, extra length u16 at 28, the name at 30,
//     then the extra field, then the entry's data;
//   central directory header "PK\1\2": 46 bytes, then name, extra field and comment (u16 lengths at
//     28, 30 and 32);
//   data descriptor "PK\7\10": 16 bytes;
//   end of central directory "PK\5\6": ends the walk.
#include "Nimbrel/Utils/ZipArchive.h"

#include "Nimbrel/Object.h"
#include "Nimbrel/Utils/TextFunctions.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/ByteReader.h"
#include "Plinth/Plinth.h"
#include "Plinth/Thread.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

namespace Nimbrel
{
namespace Utils
{
namespace
{
constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kEndOfCentralDirectory = 0x06054b50;
constexpr uint32_t kDataDescriptor = 0x08074b50;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr uint64_t kDataDescriptorSize = 16;
constexpr size_t kBlockSize = 1024;
constexpr size_t kChunkSize = 16384;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
// The sizes of the local header are zero then, and follow the data in a descriptor.
constexpr uint16_t kFlagDataDescriptor = 1u << 3;

using Plinth::LoadU16;
using Plinth::LoadU32;

// folder + "/" + name, normalised.
std::string JoinPath(const std::string& folder, const std::string& name)
{
    std::string path = folder + "/" + name;
    NormalizePath(path);
    return path;
}

struct File
{
    explicit File(FILE* opened) : file(opened) {}
    ~File() { Close(); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    // False when the buffered bytes could not be written.
    bool Close()
    {
        const bool closed = file == nullptr || std::fclose(file) == 0;
        file = nullptr;
        return closed;
    }
    FILE* file;
};

bool SeekTo(FILE* file, uint64_t offset)
{
    return offset <= static_cast<uint64_t>(std::numeric_limits<off_t>::max()) &&
           fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

// One walk over one archive.
class Walk
{
public:
    Walk(FILE* archive, uint64_t size, std::string folder, uint64_t room, uint64_t limit)
        : m_Archive(archive), m_Size(size), m_Folder(std::move(folder)), m_Room(room), m_Limit(limit),
          m_In(kChunkSize), m_Out(kChunkSize)
    {}

    // After a failed walk: a partial package must not pass for a download.
    void RemoveWritten()
    {
        for (const std::string& path : m_Written)
            std::remove(path.c_str());
        m_Written.clear();
    }

    ZipArchive::Result Run(uint64_t& extracted)
    {
        unsigned char block[kBlockSize];
        uint64_t offset = 0;
        while (offset < m_Size) {
            if (!SeekTo(m_Archive, offset))
                return ZipArchive::ReadFailed;
            const size_t read = std::fread(block, 1, sizeof block, m_Archive);
            // A signature or a header cut off by the end of the file is as good as none read.
            if (read < 4)
                return ZipArchive::ReadFailed;
            const uint32_t signature = LoadU32(block);
            if (signature == kEndOfCentralDirectory)
                break;
            if (signature == kCentralHeader) {
                if (read < kCentralHeaderSize)
                    return ZipArchive::ReadFailed;
                offset += kCentralHeaderSize + uint64_t(LoadU16(block + 28)) + LoadU16(block + 30) +
                          LoadU16(block + 32);
            } else if (signature == kDataDescriptor) {
                offset += kDataDescriptorSize;
            } else if (signature == kLocalHeader) {
                if (read < kLocalHeaderSize)
                    return ZipArchive::ReadFailed;
                const ZipArchive::Result result = ExtractEntry(block, offset);
                if (result != ZipArchive::Extracted)
                    return result;
                ++extracted;
            } else {
                return ZipArchive::NothingExtracted;
            }
        }
        return ZipArchive::Extracted;
    }

private:
    ZipArchive::Result ExtractEntry(const unsigned char* header, uint64_t& offset)
    {
        const uint16_t flags = LoadU16(header + 6);
        const uint16_t method = LoadU16(header + 8);
        const uint32_t compressedSize = LoadU32(header + 18);
        const uint32_t uncompressedSize = LoadU32(header + 22);
        const uint16_t nameLength = LoadU16(header + 26);
        const uint16_t extraLength = LoadU16(header + 28);
        const uint64_t dataStart = offset + kLocalHeaderSize + nameLength + extraLength;
        if (dataStart > m_Size)
            return ZipArchive::ReadFailed;
        std::string name(nameLength, '\0');
        if (!SeekTo(m_Archive, offset + kLocalHeaderSize) ||
            std::fread(name.data(), 1, name.size(), m_Archive) != name.size())
            return ZipArchive::ReadFailed;
        if (!IsContainedPath(name))
            return ZipArchive::CannotCreate;
        // Checked before the output is made, so that such an entry leaves nothing behind.
        if (method != kMethodStored && method != kMethodDeflated)
            return ZipArchive::CopyFailed;
        if (method == kMethodStored && compressedSize > m_Size - dataStart)
            return ZipArchive::CopyFailed;
        // Only a header with a data descriptor leaves the size open.
        const bool sized = method == kMethodStored || (flags & kFlagDataDescriptor) == 0;
        const uint64_t size = method == kMethodStored ? compressedSize : uncompressedSize;
        if (sized && size > m_Limit)
            return ZipArchive::CopyFailed;
        // An entry that says it needs more than the room left would only fill the disk first.
        if (sized && size > m_Room)
            return ZipArchive::WriteFailed;
        const std::string path = JoinPath(m_Folder, name);
        File output(std::fopen(path.c_str(), "wb"));
        if (output.file == nullptr)
            return ZipArchive::CannotCreate;
        m_Written.push_back(path);
        if (!SeekTo(m_Archive, dataStart))
            return ZipArchive::CopyFailed;
        if (method == kMethodStored) {
            const ZipArchive::Result result = Copy(output.file, compressedSize);
            if (result != ZipArchive::Extracted)
                return result;
            offset = dataStart + compressedSize;
        } else {
            uint64_t consumed = 0;
            const ZipArchive::Result result =
                Inflate(output.file, sized ? size : std::numeric_limits<uint64_t>::max(), consumed);
            if (result != ZipArchive::Extracted)
                return result;
            offset = dataStart + consumed;
        }
        // A full disk may show only when the buffered bytes are flushed.
        return output.Close() ? ZipArchive::Extracted : ZipArchive::WriteFailed;
    }

    // Output that could not be written in full is a lack of room whatever the method: the caller
    // tells the game at once instead of fetching the same bytes again.
    ZipArchive::Result Copy(FILE* output, uint64_t size)
    {
        while (size > 0) {
            const size_t piece = static_cast<size_t>(std::min<uint64_t>(size, kChunkSize));
            const size_t read = std::fread(m_In.data(), 1, piece, m_Archive);
            if (read == 0)
                return ZipArchive::CopyFailed;
            if (std::fwrite(m_In.data(), 1, read, output) != read)
                return ZipArchive::WriteFailed;
            m_Room -= std::min<uint64_t>(m_Room, read);
            m_Limit -= std::min<uint64_t>(m_Limit, read);
            size -= read;
        }
        return ZipArchive::Extracted;
    }

    // sizeBound: the entry's size from its header, past which the stream is not what it claims.
    ZipArchive::Result Inflate(FILE* output, uint64_t sizeBound, uint64_t& consumed)
    {
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return ZipArchive::CopyFailed;
        ZipArchive::Result result = ZipArchive::Extracted;
        uint64_t produced = 0;
        int status = Z_OK;
        while (status != Z_STREAM_END && result == ZipArchive::Extracted) {
            if (stream.avail_in == 0) {
                const size_t read = std::fread(m_In.data(), 1, m_In.size(), m_Archive);
                if (read == 0) {
                    result = ZipArchive::CopyFailed;
                    break;
                }
                stream.next_in = m_In.data();
                stream.avail_in = static_cast<uInt>(read);
            }
            do {
                stream.next_out = m_Out.data();
                stream.avail_out = static_cast<uInt>(m_Out.size());
                status = inflate(&stream, Z_NO_FLUSH);
                if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
                    result = ZipArchive::CopyFailed;
                    break;
                }
                const size_t have = m_Out.size() - stream.avail_out;
                // A stream that inflates past its entry's size, the archive's allowed size or the
                // room left is cut off here, before its surplus reaches the disk.
                if (have > sizeBound - produced || have > m_Limit - produced) {
                    result = ZipArchive::CopyFailed;
                    break;
                }
                if (have > m_Room - produced) {
                    result = ZipArchive::WriteFailed;
                    break;
                }
                if (std::fwrite(m_Out.data(), 1, have, output) != have) {
                    result = ZipArchive::WriteFailed;
                    break;
                }
                produced += have;
            } while (stream.avail_out == 0 && status != Z_STREAM_END);
        }
        consumed = stream.total_in;
        inflateEnd(&stream);
        m_Room -= std::min(m_Room, produced);
        m_Limit -= std::min(m_Limit, produced);
        return result;
    }

    FILE* m_Archive;
    uint64_t m_Size;
    std::string m_Folder;
    uint64_t m_Room;
    uint64_t m_Limit;
    std::vector<std::string> m_Written;
    std::vector<unsigned char> m_In;
    std::vector<unsigned char> m_Out;
};
}

ZipArchive::ZipArchive() : m_Alive(std::make_shared<bool>(true)) {}

ZipArchive::~ZipArchive()
{
    m_Alive.reset();
    for (ZipArchiverRequest* request : m_Requests) {
        if (request->thread && request->thread->joinable())
            request->thread->join();
        delete request;
    }
    m_Requests.clear();
}

size_t ZipArchive::GetStartedCount() const
{
    return static_cast<size_t>(
        std::count_if(m_Requests.begin(), m_Requests.end(),
                      [](const ZipArchiverRequest* request) { return request->started; }));
}

ZipArchive::Result ZipArchive::Extract(const Object* owner, const std::string& archivePath,
                                       const std::string& destination, bool deleteAfter, uint64_t limit)
{
    PLINTH_ASSERT(owner != nullptr && owner->GetUtils() != nullptr);
    const std::string storage = owner->GetUtils()->GetStoragePath();
    return Extract(storage, archivePath, destination, deleteAfter,
                   Utils::GetFreeDiskSpace(JoinPath(storage, destination)), limit);
}

ZipArchive::Result ZipArchive::Extract(const std::string& storagePath, const std::string& archivePath,
                                       const std::string& destination, bool deleteAfter, uint64_t room,
                                       uint64_t limit)
{
    const std::string path = JoinPath(storagePath, archivePath);
    File archive(std::fopen(path.c_str(), "rb"));
    if (archive.file == nullptr || fseeko(archive.file, 0, SEEK_END) != 0)
        return CannotOpen;
    const off_t size = ftello(archive.file);
    if (size < 0)
        return CannotOpen;
    uint64_t extracted = 0;
    Walk walk(archive.file, static_cast<uint64_t>(size), storagePath + "/" + destination, room, limit);
    const Result result = walk.Run(extracted);
    if (result != Extracted) {
        walk.RemoveWritten();
        return result;
    }
    if (deleteAfter) {
        archive.Close();
        if (std::remove(path.c_str()) != 0)
            return CannotRemove;
    }
    return extracted > 0 ? Extracted : NothingExtracted;
}

void ZipArchiverRequest::Execute()
{
    started = true;
    // The settings and the queue belong to the update thread: the folder and the queue's life are
    // taken here, not on the worker.
    const std::string storagePath = owner->GetUtils()->GetStoragePath();
    const std::weak_ptr<bool> alive = queue->m_Alive;
    thread = std::make_unique<std::thread>([this, storagePath, alive] { Run(storagePath, alive); });
}

void ZipArchiverRequest::Run(const std::string& storagePath, const std::weak_ptr<bool>& alive)
{
    ZipArchive::Result result = ZipArchive::CopyFailed;
    try {
        const std::string folder = JoinPath(storagePath, destination);
        result = ZipArchive::Extract(storagePath, archivePath, destination, deleteAfter,
                                     Utils::GetFreeDiskSpace(folder), unpackedLimit);
    } catch (...) {
        // Nothing may end the process from a worker; an allocation that failed is a failed walk.
    }
    // Once dispatched, the update thread may delete this job at any moment.
    owner->Dispatch([this, result, alive](Object*) {
        if (alive.expired())
            return;
        thread->join();
        thread.reset();
        // Taken out of the job: a completion that destroys the queue deletes the job under it.
        const std::function<void(ZipArchive::Result)> done = std::move(completion);
        if (done)
            done(result);
        if (!alive.expired())
            FinishZipArchiverRequest(*queue, this);
    });
    // Whoever waits for the result may pump the update now. The job itself may be gone already.
    Plinth::WakeWaiters();
}

void AddZipArchiverRequest(ZipArchive& queue, Object* owner, const std::string& archivePath,
                           const std::string& destination, bool deleteAfter,
                           std::function<void(ZipArchive::Result)> completion, uint64_t unpackedLimit)
{
    PLINTH_ASSERT(owner != nullptr && owner->GetUtils() != nullptr);
    auto* request = new ZipArchiverRequest;
    request->archivePath = archivePath;
    request->destination = destination;
    request->deleteAfter = deleteAfter;
    request->unpackedLimit = unpackedLimit;
    request->owner = owner;
    request->completion = std::move(completion);
    request->queue = &queue;
    queue.m_Requests.push_back(request);
    if (queue.m_Requests.size() <= ZipArchive::kMaxStarted)
        request->Execute();
}

void FinishZipArchiverRequest(ZipArchive& queue, ZipArchiverRequest* request)
{
    const auto entry = std::find(queue.m_Requests.begin(), queue.m_Requests.end(), request);
    if (entry == queue.m_Requests.end())
        return;
    queue.m_Requests.erase(entry);
    if (request->thread && request->thread->joinable())
        request->thread->join();
    delete request;
    size_t started = queue.GetStartedCount();
    for (ZipArchiverRequest* waiting : queue.m_Requests) {
        if (started >= ZipArchive::kMaxStarted)
            break;
        if (!waiting->started) {
            waiting->Execute();
            ++started;
        }
    }
}
}
}
