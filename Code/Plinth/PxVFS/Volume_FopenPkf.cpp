// PK2 data files read with pread, and the platform's archive volume. The index layout is described in
// Volume_Pkf.cpp; the data files hold the bytes of the data space, ".P00" first.
//
// State of an open file: the index side's PkfState, then a read-ahead window of the data space
// (start, length) and its bytes, all inside the file state. Each thread also keeps where its last
// read of a data file ended; the volume keeps a few read-ahead blocks that all threads share.
#include "Plinth/PxVFS/Volume_FopenPkf.h"

#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/StrUtils.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <shared_mutex>

namespace Plinth::VirtualFileSystem::Volume
{
namespace
{
struct Window
{
    uint64_t m_Start;
    uint32_t m_Length;
};

constexpr size_t kWindowAt = 24;
constexpr size_t kWindowBytesAt = kWindowAt + sizeof(Window);
// What is left of the file state holds the read-ahead bytes.
constexpr uint32_t kWindowSize = static_cast<uint32_t>(FileState::kSize - kWindowBytesAt);

Window GetWindow(const FileState& state)
{
    Window window;
    std::memcpy(&window, state.Data() + kWindowAt, sizeof(window));
    return window;
}

void SetWindow(FileState& state, const Window& window)
{
    std::memcpy(state.Data() + kWindowAt, &window, sizeof(window));
}

// Read-ahead blocks of the volume, shared by every thread: kReadAheadSize bytes of a data file at a
// multiple of kReadAheadSize, filled when a small read starts a little after the reading thread's
// previous read of that data file. Threads that share out files stored one after another thus read
// each block once between them, as a single reader would. Pieces of kDirectPieceSize and more are
// read straight into the caller's buffer.
constexpr uint32_t kReadAheadSize = 32 * 1024;
constexpr uint32_t kDirectPieceSize = kReadAheadSize / 4;
constexpr unsigned kSharedBlocks = 8;
// A reader up to kLagBlocks blocks behind the block a slot holds is taken for one that fell behind
// the readers at the front: it reads on its own rather than take the slot from them, for at most
// kLagReads reads in a row (after those it is taken for a reader that starts over from the front).
constexpr unsigned kLagBlocks = 64;
constexpr unsigned kLagReads = 64;

// What one thread last read. Only its own thread touches it; a volume's id is never reused, so
// nothing of a destroyed volume is taken for another's.
struct ThreadReads
{
    uint64_t m_Volume = 0;
    unsigned m_DataFile = 0;
    uint64_t m_LastEnd = 0;
    // The start of the block this thread last read ahead, while its reads follow on.
    uint64_t m_ReadAhead = UINT64_MAX;
    // Reads in a row it left to pread because a slot held a block a little ahead.
    unsigned m_Behind = 0;
};

thread_local ThreadReads t_Reads;
std::atomic<uint64_t> g_NextVolumeId{1};
}

struct alignas(64) CFopenPkf::SharedBlock
{
    bool Holds(unsigned dataFile, uint64_t start, uint32_t end) const
    {
        return m_Length >= end && m_Start == start && m_DataFile == dataFile;
    }
    // Whether the block lies a little after the one at start of the same data file.
    bool IsAheadOf(unsigned dataFile, uint64_t start) const
    {
        return m_Length > 0 && m_DataFile == dataFile && m_Start > start &&
               m_Start - start <= kLagBlocks * uint64_t(kReadAheadSize);
    }

    std::shared_mutex m_Mutex;
    // Guarded by m_Mutex; m_Length is 0 while the block holds nothing.
    unsigned m_DataFile = 0;
    uint64_t m_Start = 0;
    uint32_t m_Length = 0;
    uint8_t m_Bytes[kReadAheadSize];
};

namespace
{
// pread until the piece is complete; false at the end of the file or on an error.
bool PreadAll(int descriptor, uint8_t* out, size_t size, uint64_t offset)
{
    while (size > 0) {
        const ssize_t n = pread(descriptor, out, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}
}

CFopenPkf::CFopenPkf() : m_Id(g_NextVolumeId.fetch_add(1, std::memory_order_relaxed)) {}

CFopenPkf::~CFopenPkf()
{
    for (unsigned i = 0; i < m_OpenDataFiles; ++i)
        close(m_Descriptors[i]);
    delete[] m_Descriptors;
    delete[] m_Blocks.load(std::memory_order_relaxed);
}

bool CFopenPkf::OpenDataFiles(const char* indexPath, CString* error)
{
    const unsigned count = GetDataFileCount();
    m_Descriptors = new int[count];
    uint64_t sizes[kMaxDataFiles];
    char name[512];
    std::snprintf(name, sizeof(name), "%s", indexPath);
    const size_t length = std::strlen(name);
    for (unsigned i = 0; i < count; ++i) {
        // The index name ends in "K2": the data files put their number there.
        name[length - 2] = static_cast<char>('0' + i / 10);
        name[length - 1] = static_cast<char>('0' + i % 10);
        int descriptor = -1;
        const OpenResult opened = OpenRegularFile(name, &descriptor, &sizes[i]);
        if (opened != OpenResult::Ok) {
            if (error && opened == OpenResult::NotRegular)
                *error = CString::Format("File %s is not a regular file", name);
            else if (error)
                *error = CString::Format("File not found %s", name);
            return false;
        }
        m_Descriptors[m_OpenDataFiles++] = descriptor;
    }
    SetDataFileSizes(sizes);
    return true;
}

bool CFopenPkf::Open(const char* path, FileState& state)
{
    static_assert(sizeof(PkfState) <= kWindowAt, "the read-ahead window overlaps the index side's state");
    if (!CPkf::Open(path, state))
        return false;
    SetWindow(state, Window{0, 0});
    return true;
}

size_t CFopenPkf::GetOpenStateSize() const
{
    return kWindowBytesAt;
}

int32_t CFopenPkf::Read(FileState& state, void* buffer, int32_t size)
{
    PkfState s = state.Get<PkfState>();
    if (size <= 0 || s.m_Position >= s.m_End)
        return 0;
    const uint64_t left = s.m_End - s.m_Position;
    const uint32_t count = left < uint64_t(size) ? static_cast<uint32_t>(left) : static_cast<uint32_t>(size);
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint8_t* windowBytes = state.Data() + kWindowBytesAt;
    Window window = GetWindow(state);

    uint32_t done = 0;
    if (s.m_Position >= window.m_Start && s.m_Position - window.m_Start < window.m_Length) {
        const uint32_t within = static_cast<uint32_t>(s.m_Position - window.m_Start);
        done = window.m_Length - within < count ? window.m_Length - within : count;
        std::memcpy(out, windowBytes + within, done);
    }
    const uint64_t at = s.m_Position + done;
    const uint32_t rest = count - done;
    if (rest > 0) {
        // Buffering pays only for a small read that leaves some of the file for the next one.
        if (rest >= kWindowSize || at + rest == s.m_End) {
            if (!ReadSpace(at, rest, out + done))
                PLINTH_FATAL("PKF read fail");
        } else {
            const uint64_t fill = s.m_End - at < kWindowSize ? s.m_End - at : kWindowSize;
            window = Window{at, static_cast<uint32_t>(fill)};
            if (!ReadSpace(at, window.m_Length, windowBytes))
                PLINTH_FATAL("PKF read fail");
            SetWindow(state, window);
            std::memcpy(out + done, windowBytes, rest);
        }
    }
    s.m_Position += count;
    state.Set(s);
    return static_cast<int32_t>(count);
}

bool CFopenPkf::ReadSpace(uint64_t position, uint32_t count, uint8_t* out) const
{
    Piece pieces[kMaxChunks];
    const int n = SplitRange(position, count, pieces);
    if (n < 0)
        PLINTH_FATAL("Increase maxChunks");
    for (int i = 0; i < n; ++i) {
        if (pieces[i].m_DataFile >= m_OpenDataFiles || !ReadPiece(pieces[i], out))
            return false;
        out += pieces[i].m_Size;
    }
    return true;
}

bool CFopenPkf::ReadPiece(const Piece& piece, uint8_t* out) const
{
    const int descriptor = m_Descriptors[piece.m_DataFile];
    ThreadReads& reads = t_Reads;
    const bool follows = reads.m_Volume == m_Id && reads.m_DataFile == piece.m_DataFile &&
                         piece.m_Offset >= reads.m_LastEnd &&
                         piece.m_Offset - reads.m_LastEnd < kReadAheadSize;
    if (!follows)
        reads.m_ReadAhead = UINT64_MAX;
    reads.m_Volume = m_Id;
    reads.m_DataFile = piece.m_DataFile;
    reads.m_LastEnd = piece.m_Offset + piece.m_Size;
    if (piece.m_Size >= kDirectPieceSize)
        return PreadAll(descriptor, out, piece.m_Size, piece.m_Offset);
    SharedBlock* blocks = m_Blocks.load(std::memory_order_acquire);
    if (!blocks) {
        if (!follows)
            return PreadAll(descriptor, out, piece.m_Size, piece.m_Offset);
        blocks = MakeBlocks();
    }
    // A piece may run on into the next block.
    uint64_t at = piece.m_Offset;
    uint32_t left = piece.m_Size;
    while (left > 0) {
        const uint64_t start = at - at % kReadAheadSize;
        const uint32_t within = static_cast<uint32_t>(at - start);
        const uint32_t part = kReadAheadSize - within < left ? kReadAheadSize - within : left;
        SharedBlock& block = blocks[(start / kReadAheadSize + piece.m_DataFile) % kSharedBlocks];
        const bool yields = reads.m_Behind < kLagReads;
        bool behind = false;
        if (!CopyFromBlock(block, piece.m_DataFile, start, within, part, follows, yields, &behind, out) &&
            !PreadAll(descriptor, out, part, at))
            return false;
        reads.m_Behind = behind ? reads.m_Behind + 1 : 0;
        // Past the middle of a block, the next one is read in while the threads that read along
        // are still busy with this one, so that they do not all arrive at an empty block.
        const uint64_t next = start + kReadAheadSize;
        if (follows && within + part > kReadAheadSize / 2 && reads.m_ReadAhead != next &&
            next < GetDataFileSize(piece.m_DataFile)) {
            reads.m_ReadAhead = next;
            SharedBlock& ahead = blocks[(next / kReadAheadSize + piece.m_DataFile) % kSharedBlocks];
            std::unique_lock<std::shared_mutex> lock(ahead.m_Mutex, std::try_to_lock);
            if (lock.owns_lock() && !ahead.Holds(piece.m_DataFile, next, 1) &&
                !(yields && ahead.IsAheadOf(piece.m_DataFile, next)))
                FillBlock(ahead, piece.m_DataFile, next);
        }
        at += part;
        left -= part;
        out += part;
    }
    return true;
}

CFopenPkf::SharedBlock* CFopenPkf::MakeBlocks() const
{
    SharedBlock* made = new SharedBlock[kSharedBlocks];
    SharedBlock* expected = nullptr;
    if (m_Blocks.compare_exchange_strong(expected, made, std::memory_order_acq_rel))
        return made;
    delete[] made;
    return expected;
}

bool CFopenPkf::CopyFromBlock(SharedBlock& block, unsigned dataFile, uint64_t start, uint32_t within,
                              uint32_t size, bool fill, bool yields, bool* behind, uint8_t* out) const
{
    // No thread waits for another here: a block another thread is filling or reading from just
    // leaves the piece to its own pread.
    {
        std::shared_lock<std::shared_mutex> lock(block.m_Mutex, std::try_to_lock);
        if (!lock.owns_lock())
            return false;
        if (block.Holds(dataFile, start, within + size)) {
            std::memcpy(out, block.m_Bytes + within, size);
            return true;
        }
        if (yields && block.IsAheadOf(dataFile, start)) {
            *behind = true;
            return false;
        }
    }
    if (!fill)
        return false;
    std::unique_lock<std::shared_mutex> lock(block.m_Mutex, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    if (yields && block.IsAheadOf(dataFile, start)) {
        *behind = true;
        return false;
    }
    if (!block.Holds(dataFile, start, within + size) &&
        (!FillBlock(block, dataFile, start) || block.m_Length < within + size))
        return false;
    std::memcpy(out, block.m_Bytes + within, size);
    return true;
}

bool CFopenPkf::FillBlock(SharedBlock& block, unsigned dataFile, uint64_t start) const
{
    // Never past the data file's end, which pread would take for a short read.
    const uint64_t left = GetDataFileSize(dataFile) - start;
    block.m_DataFile = dataFile;
    block.m_Start = start;
    block.m_Length = left < kReadAheadSize ? static_cast<uint32_t>(left) : kReadAheadSize;
    if (!PreadAll(m_Descriptors[dataFile], block.m_Bytes, block.m_Length, start)) {
        block.m_Length = 0;
        return false;
    }
    return true;
}
}

namespace VFS = Plinth::VirtualFileSystem;

CVolumePkf_Ios::CVolumePkf_Ios(Deferred, const char* path)
{
    char name[256];
    std::snprintf(name, sizeof(name), "IOSPKF(%s)", path);
    m_Name = Plinth::StrUtils::StrDup(name);
    VFS::ResolveDataPath(path, m_Path);
}

CVolumePkf_Ios::CVolumePkf_Ios(const char* path) : CVolumePkf_Ios(Deferred{}, path)
{
    CString error;
    if (!OpenArchive(&error))
        PLINTH_FATAL("%s", error.CStr());
}

CVolumePkf_Ios::~CVolumePkf_Ios()
{
    std::free(m_Name);
}

CVolumePkf_Ios* CVolumePkf_Ios::TryCreate(const char* path, CString* error)
{
    CVolumePkf_Ios* volume = new CVolumePkf_Ios(Deferred{}, path);
    CString reason;
    if (volume->OpenArchive(&reason))
        return volume;
    Plinth::Log("%s: not mounted: %s\n", volume->GetName(), reason.CStr());
    delete volume;
    if (error)
        *error = reason;
    return nullptr;
}

bool CVolumePkf_Ios::OpenArchive(CString* error)
{
    char indexPath[512];
    std::snprintf(indexPath, sizeof(indexPath), "%s.PK2", m_Path);
    size_t size = 0;
    void* bytes = VFS::TryReadWholeFile(indexPath, kMaxIndexSize, &size, error);
    if (!bytes)
        return false;
    CString reason;
    if (!LoadIndex(bytes, size, &reason)) {
        *error = CString::Format("Damaged archive index %s: %s", indexPath, reason.CStr());
        return false;
    }
    if (!ValidateIndex(&reason)) {
        *error = CString::Format("Damaged archive index %s: %s", indexPath, reason.CStr());
        return false;
    }
    return OpenDataFiles(indexPath, error);
}
