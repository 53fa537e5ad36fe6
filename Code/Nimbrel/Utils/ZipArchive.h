// Unpacking of downloaded content packages: a queue of extraction jobs, at most four of them running at
// once, each on a worker thread of its own, and the walk over an archive's local headers that writes
// its stored and deflated entries below a destination folder. A job's result reaches its completion
// on the client's update thread.
//
// Archives are outside input. An entry name that could leave the destination folder ends the walk
// before anything is written for it, a header that runs past the end of the file gives ReadFailed,
// and an entry's output is bounded by the size its header gives and by the unpacked size the caller
// allows for the whole archive (CopyFailed past either), and by the room on the disk (WriteFailed, as
// a full disk gives). A walk that fails removes every file it wrote.
//
// Threads: the queue, its jobs and the completions belong to the update thread; only the walk runs on
// the workers, and it touches nothing but its own files.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <thread>

namespace Nimbrel
{
class Object;
namespace Utils
{
struct ZipArchiverRequest;

// The queue of extraction jobs; it owns the jobs it lists.
class ZipArchive
{
public:
    enum Result : int32_t
    {
        // At least one entry was extracted and nothing failed.
        Extracted = 0,
        // The archive could not be opened or its size not learnt.
        CannotOpen = 1,
        // The walk ended but the archive could not be removed.
        CannotRemove = 2,
        // A stored entry ran past the end, inflating failed other than by a write, an entry went past
        // the size its header gives or the archive past its allowed unpacked size, or the entry's
        // method is neither stored nor deflated.
        CopyFailed = 3,
        // No entry was extracted, or a block without a known signature was met.
        NothingExtracted = 4,
        // A header (or an entry name) runs past the end of the archive.
        ReadFailed = 5,
        // An output file could not be created, or an entry name could leave the destination.
        CannotCreate = 6,
        // An entry's output was not written in full: a write or the final flush failed, or the entry
        // needs more than the room left on the disk. Either method.
        WriteFailed = 7,
    };

    static constexpr size_t kMaxStarted = 4;
    static constexpr uint64_t kNoLimit = std::numeric_limits<uint64_t>::max();

    ZipArchive();
    // Waits for the threads of the running jobs, then deletes every job; a completion still pending
    // for one of them never runs. On the update thread.
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The jobs in queue order: those started first, then those that wait.
    const std::list<ZipArchiverRequest*>& GetRequests() const { return m_Requests; }
    size_t GetStartedCount() const;

    // The walk itself. The archive and the destination are relative to the owner's storage path
    // (Utils::GetStoragePath); the owner needs its platform-services object. Any thread, while the
    // settings' storage location does not change.
    // limit: the bytes all entries together may unpack to.
    static Result Extract(const Object* owner, const std::string& archivePath, const std::string& destination,
                          bool deleteAfter, uint64_t limit = kNoLimit);
    // The same below a storage folder given as it is, with the bytes all inflated entries together may
    // write (the free space of the destination's file system, for Extract). Any thread.
    static Result Extract(const std::string& storagePath, const std::string& archivePath,
                          const std::string& destination, bool deleteAfter, uint64_t room,
                          uint64_t limit = kNoLimit);

private:
    friend struct ZipArchiverRequest;
    friend void AddZipArchiverRequest(ZipArchive&, Object*, const std::string&, const std::string&, bool,
                                      std::function<void(ZipArchive::Result)>, uint64_t);
    friend void FinishZipArchiverRequest(ZipArchive&, ZipArchiverRequest*);

    std::list<ZipArchiverRequest*> m_Requests;
    // Dropped first by the destructor: a completion dispatched by a worker finds it gone and does
    // nothing.
    std::shared_ptr<bool> m_Alive;
};

// One extraction job.
struct ZipArchiverRequest
{
    std::string archivePath;
    std::string destination;
    bool deleteAfter = false;
    // The bytes the archive's entries together may unpack to.
    uint64_t unpackedLimit = ZipArchive::kNoLimit;
    // Not owned: its platform services give the storage folder, its Dispatch the update thread.
    Object* owner = nullptr;
    std::function<void(ZipArchive::Result)> completion;
    // Not owned: the queue that lists this job.
    ZipArchive* queue = nullptr;
    // Null until the job starts.
    std::unique_ptr<std::thread> thread;
    bool started = false;

    // Sets started and starts the worker thread, which extracts and then hands the result to the
    // owner's next update. On the update thread.
    void Execute();

private:
    void Run(const std::string& storagePath, const std::weak_ptr<bool>& alive);
};

// Appends a job to the queue and starts it at once when the queue then holds at most four jobs. The
// paths are relative to the owner's storage path; the archive is removed after a walk that ended
// normally when deleteAfter is set; its entries together may unpack to unpackedLimit bytes. The
// completion runs at a later update. On the update thread.
void AddZipArchiverRequest(ZipArchive& queue, Object* owner, const std::string& archivePath,
                           const std::string& destination, bool deleteAfter,
                           std::function<void(ZipArchive::Result)> completion,
                           uint64_t unpackedLimit = ZipArchive::kNoLimit);
// Removes the job from the queue and deletes it, then starts waiting jobs in queue order until four
// have started. On the update thread.
void FinishZipArchiverRequest(ZipArchive& queue, ZipArchiverRequest* request);
}
}
