// PK2 data files read with pread, and the platform's archive volume. The index layout is described in
// Volume_Pkf.cpp; the data files hold the bytes of the data space, ".P00" first.
//
// State of an open file: the index side's PkfState, then a read-ahead window of the data space
// (start, length) and its bytes, all inside the file state. Each thread also keeps where its last
// read of a data file ended and, once it has read on from there, a block of that data file.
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
#include <memory>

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

// A thread's read-ahead block: kReadAheadSize bytes of one data file, filled when a small read
// starts where the thread's previous read of that data file ended. Pieces of kDirectPieceSize and
// more are read straight into the caller's buffer.
constexpr uint32_t kReadAheadSize = 32 * 1024;
constexpr uint32_t kDirectPieceSize = kReadAheadSize / 4;

struct ReadAheadBlock
{
    uint64_t m_Start = 0;
    uint32_t m_Length = 0;
    uint8_t m_Bytes[kReadAheadSize];
};

// What one thread last read. Only its own thread touches it, so no read takes a lock; a volume's
// id is never reused, so nothing of a destroyed volume is taken for another's.
struct ThreadReads
{
    uint64_t m_Volume = 0;
    unsigned m_DataFile = 0;
    uint64_t m_LastEnd = 0;
    // Made on the thread's first read that follows on from its last; its length is 0 while it holds
    // nothing of m_Volume's data file m_DataFile.
    std::unique_ptr<ReadAheadBlock> m_Block;
};

thread_local ThreadReads t_Reads;
std::atomic<uint64_t> g_NextVolumeId{1};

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
    ThreadReads& reads = t_Reads;
    const uint64_t end = piece.m_Offset + piece.m_Size;
    const bool same = reads.m_Volume == m_Id && reads.m_DataFile == piece.m_DataFile;
    const bool follows = same && reads.m_LastEnd == piece.m_Offset;
    if (!same) {
        reads.m_Volume = m_Id;
        reads.m_DataFile = piece.m_DataFile;
        if (reads.m_Block)
            reads.m_Block->m_Length = 0;
    }
    reads.m_LastEnd = end;
    if (piece.m_Size >= kDirectPieceSize)
        return PreadAll(m_Descriptors[piece.m_DataFile], out, piece.m_Size, piece.m_Offset);
    ReadAheadBlock* block = reads.m_Block.get();
    if (block && piece.m_Offset >= block->m_Start && end <= block->m_Start + block->m_Length) {
        std::memcpy(out, block->m_Bytes + (piece.m_Offset - block->m_Start), piece.m_Size);
        return true;
    }
    if (!follows)
        return PreadAll(m_Descriptors[piece.m_DataFile], out, piece.m_Size, piece.m_Offset);
    if (!block) {
        reads.m_Block.reset(new ReadAheadBlock);
        block = reads.m_Block.get();
    }
    // Never past the data file's end, which pread would take for a short read.
    const uint64_t left = GetDataFileSize(piece.m_DataFile) - piece.m_Offset;
    block->m_Start = piece.m_Offset;
    block->m_Length = left < kReadAheadSize ? static_cast<uint32_t>(left) : kReadAheadSize;
    if (block->m_Length < piece.m_Size ||
        !PreadAll(m_Descriptors[piece.m_DataFile], block->m_Bytes, block->m_Length, piece.m_Offset)) {
        block->m_Length = 0;
        return false;
    }
    std::memcpy(out, block->m_Bytes, piece.m_Size);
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
