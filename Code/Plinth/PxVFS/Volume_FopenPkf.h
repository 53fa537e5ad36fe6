// PK2 archive volumes whose data files are read through stdio, and the platform's archive volume
// that resolves its path and opens the index and the data files.
#pragma once

#include "Plinth/PxVFS/FopenUtils.h"
#include "Plinth/PxVFS/Volume_Pkf.h"
#include "Plinth/Thread.h"

#include <cstdio>

namespace Plinth::VirtualFileSystem::Volume
{
// Keeps every data file open for the volume's lifetime; one mutex makes each seek-and-read on the
// shared streams atomic, so several threads may read files of the archive at once. Pieces smaller
// than a stream buffer go through the buffered stream, which is not seeked when it is already at
// the piece (a loader's field-by-field reads then cost no system call each); larger pieces are read
// with one pread straight into the caller's buffer.
class CFopenPkf : public CPkf
{
public:
    ~CFopenPkf() override;

    // Reads up to size bytes (fewer at the end of the file, without error). Fatal "PKF read fail"
    // when a data file yields fewer bytes than its piece needs.
    int32_t Read(FileState& state, void* buffer, int32_t size) override;

protected:
    CFopenPkf() = default;

    // Opens the data files named after the index file (".PK2" becomes ".P00", ".P01", ...) and
    // stores their sizes. False with the reason in *error ("File not found %s") when one is missing.
    bool OpenDataFiles(const char* indexPath, uint64_t* sizes, CString* error);

private:
    static constexpr uint64_t kUnknownPosition = UINT64_MAX;
    struct DataFile
    {
        FILE* m_Stream = nullptr;
        // Where the stream's next fread starts; kUnknownPosition forces a seek. Under m_Mutex.
        uint64_t m_StreamPosition = kUnknownPosition;
    };

    // Caller holds m_Mutex. False when the data file yields fewer bytes than the piece needs.
    bool ReadPiece(const Piece& piece, uint8_t* out);

    DataFile* m_DataFiles = nullptr;
    unsigned m_OpenDataFiles = 0;
    CMutex m_Mutex;
};
}

// The platform's archive volume "IOSPKF(<path>)" over "<path>.PK2" and its data files, the path
// resolved against the game data directory (a path beginning with '/' is taken as is).
class CVolumePkf_Ios : public Plinth::VirtualFileSystem::Volume::CFopenPkf
{
public:
    // For the game's own archives: a missing index is fatal "File %s not found", a missing data
    // file "File not found %s", a damaged index "Damaged archive index %s: %s".
    explicit CVolumePkf_Ios(const char* path);
    ~CVolumePkf_Ios() override;

    // For archives from outside the game (downloaded packages): null when the archive cannot be
    // mounted (missing index or data file, damaged index). The reason goes to stderr once and, when
    // error is given, into it.
    static CVolumePkf_Ios* TryCreate(const char* path, CString* error = nullptr);

    const char* GetName() const override { return m_Name; }

private:
    struct Deferred
    {
    };
    CVolumePkf_Ios(Deferred, const char* path);
    bool OpenArchive(CString* error);

    char* m_Name = nullptr;
    char m_Path[Plinth::VirtualFileSystem::kResolvedPathSize] = {};
};
