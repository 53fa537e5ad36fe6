// PK2 data files through stdio streams (large pieces read with pread on the streams' descriptors),
// and the platform's archive volume. The index layout is described in Volume_Pkf.cpp; the data files
// hold the bytes of the data space, ".P00" first.
#include "Plinth/PxVFS/Volume_FopenPkf.h"

#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/StrUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Plinth::VirtualFileSystem::Volume
{
namespace
{
// The stream buffer's size, set explicitly so that it is also the point from which a piece is
// better read straight into the caller's buffer.
constexpr size_t kStreamBufferSize = 4096;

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

CFopenPkf::~CFopenPkf()
{
    for (unsigned i = 0; i < m_OpenDataFiles; ++i)
        std::fclose(m_DataFiles[i].m_Stream);
    delete[] m_DataFiles;
}

bool CFopenPkf::OpenDataFiles(const char* indexPath, uint64_t* sizes, CString* error)
{
    const unsigned count = GetDataFileCount();
    m_DataFiles = new DataFile[count];
    char name[512];
    std::snprintf(name, sizeof(name), "%s", indexPath);
    const size_t length = std::strlen(name);
    for (unsigned i = 0; i < count; ++i) {
        // The index name ends in "K2": the data files put their number there.
        name[length - 2] = static_cast<char>('0' + i / 10);
        name[length - 1] = static_cast<char>('0' + i % 10);
        FILE* stream = std::fopen(name, "rb");
        struct stat info;
        if (!stream || fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode)) {
            if (stream)
                std::fclose(stream);
            if (error)
                *error = CString::Format("File not found %s", name);
            return false;
        }
        std::setvbuf(stream, nullptr, _IOFBF, kStreamBufferSize);
        m_DataFiles[m_OpenDataFiles++].m_Stream = stream;
        sizes[i] = static_cast<uint64_t>(info.st_size);
    }
    return true;
}

int32_t CFopenPkf::Read(FileState& state, void* buffer, int32_t size)
{
    PkfState s = state.Get<PkfState>();
    if (size <= 0 || s.m_Position >= s.m_End)
        return 0;
    const uint64_t left = s.m_End - s.m_Position;
    const uint32_t count = left < uint64_t(size) ? static_cast<uint32_t>(left) : static_cast<uint32_t>(size);
    Piece pieces[kMaxChunks];
    const int n = SplitRange(s.m_Position, count, pieces);
    if (n < 0)
        PLINTH_FATAL("Increase maxChunks");
    s.m_Position += count;
    state.Set(s);

    uint8_t* out = static_cast<uint8_t*>(buffer);
    for (int i = 0; i < n; ++i) {
        const Piece& piece = pieces[i];
        bool ok = piece.m_DataFile < m_OpenDataFiles;
        if (ok) {
            CMutexLock lock(m_Mutex);
            ok = ReadPiece(piece, out);
        }
        if (!ok)
            PLINTH_FATAL("PKF read fail");
        out += piece.m_Size;
    }
    return static_cast<int32_t>(count);
}

bool CFopenPkf::ReadPiece(const Piece& piece, uint8_t* out)
{
    DataFile& dataFile = m_DataFiles[piece.m_DataFile];
    // pread leaves the stream's position and buffer as they were, so the two paths mix freely.
    if (piece.m_Size >= kStreamBufferSize)
        return PreadAll(fileno(dataFile.m_Stream), out, piece.m_Size, piece.m_Offset);
    // fseeko costs a system call even when the stream is already there.
    if (dataFile.m_StreamPosition != piece.m_Offset) {
        dataFile.m_StreamPosition = kUnknownPosition;
        if (fseeko(dataFile.m_Stream, static_cast<off_t>(piece.m_Offset), SEEK_SET) != 0)
            return false;
    }
    if (std::fread(out, 1, piece.m_Size, dataFile.m_Stream) != piece.m_Size) {
        dataFile.m_StreamPosition = kUnknownPosition;
        return false;
    }
    dataFile.m_StreamPosition = piece.m_Offset + piece.m_Size;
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
    uint64_t sizes[kMaxDataFiles];
    if (!OpenDataFiles(indexPath, sizes, error))
        return false;
    if (!ValidateIndex(sizes, &reason)) {
        *error = CString::Format("Damaged archive index %s: %s", indexPath, reason.CStr());
        return false;
    }
    return true;
}
