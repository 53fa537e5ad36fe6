// PK2 archive volumes whose data files are read with pread, and the platform's archive volume that
// resolves its path and opens the index and the data files.
#pragma once

#include "Plinth/PxVFS/FopenUtils.h"
#include "Plinth/PxVFS/Volume_Pkf.h"

#include <atomic>

namespace Plinth::VirtualFileSystem::Volume
{
// Keeps every data file open for the volume's lifetime and reads it with pread, which takes no lock
// and moves no shared file position, so any number of threads may read files of the archive at
// once. Each open file buffers a little of what follows its position inside its own state, so that
// a loader's field-by-field reads cost no system call each; larger reads, and reads that take the
// rest of the file, go straight into the caller's buffer. Small reads that move forward through a
// data file (files stored one after another, read in that order, also when several threads share
// them out) read ahead into blocks the volume keeps for all threads, so that they share one system
// call; a thread never waits for another's read.
class CFopenPkf : public CPkf
{
public:
    ~CFopenPkf() override;

    bool Open(const char* path, FileState& state) override;
    // The index side's state and the empty read-ahead window.
    size_t GetOpenStateSize() const override;
    // Reads up to size bytes (fewer at the end of the file, without error). Fatal "PKF read fail"
    // when a data file yields fewer bytes than its piece needs.
    int32_t Read(FileState& state, void* buffer, int32_t size) override;

protected:
    CFopenPkf();

    // Opens the data files named after the index file (".PK2" becomes ".P00", ".P01", ...) and
    // passes their sizes to SetDataFileSizes. False with the reason in *error when one is missing
    // ("File not found %s") or is not a regular file ("File %s is not a regular file").
    bool OpenDataFiles(const char* indexPath, CString* error);

private:
    // Reads count bytes of the data space at position; false when a data file yields fewer.
    bool ReadSpace(uint64_t position, uint32_t count, uint8_t* out) const;
    bool ReadPiece(const Piece& piece, uint8_t* out) const;
    struct SharedBlock;
    // The read-ahead blocks, made on the first read that follows on from another.
    SharedBlock* MakeBlocks() const;
    // Copies size bytes at within of the block that starts at start from the block when it holds
    // them, or, with fill, after reading it in; false (nothing copied) when it does neither. With
    // yields, a block a little ahead is left to its readers and *behind set.
    bool CopyFromBlock(SharedBlock& block, unsigned dataFile, uint64_t start, uint32_t within, uint32_t size,
                       bool fill, bool yields, bool* behind, uint8_t* out) const;
    // Reads the block at start of the data file in; the caller holds its lock exclusively.
    bool FillBlock(SharedBlock& block, unsigned dataFile, uint64_t start) const;

    // Names the volume in what each thread keeps of its last read; never given to another volume.
    const uint64_t m_Id;
    int* m_Descriptors = nullptr;
    unsigned m_OpenDataFiles = 0;
    mutable std::atomic<SharedBlock*> m_Blocks{nullptr};
};
}

// The platform's archive volume "IOSPKF(<path>)" over "<path>.PK2" and its data files, the path
// resolved against the game data directory (a path beginning with '/' is taken as is).
class CVolumePkf_Ios : public Plinth::VirtualFileSystem::Volume::CFopenPkf
{
public:
    // For the game's own archives: a missing index is fatal "File %s not found", a missing data
    // file "File not found %s", an index or data file that is not a regular file (a FIFO, a device)
    // "File %s is not a regular file", a damaged index "Damaged archive index %s: %s".
    explicit CVolumePkf_Ios(const char* path);
    ~CVolumePkf_Ios() override;

    // For archives from outside the game (downloaded packages): null when the archive cannot be
    // mounted (missing or irregular index or data file, damaged index). The reason goes to stderr
    // once and, when error is given, into it.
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
