// The save service: named blocks of bytes, one per save slot, kept in two checked copies in the
// platform's save directory and written and read on worker threads. A load takes an intact copy and
// rewrites a damaged or missing one from it. Results go to one listener.
//
// Copy file "<save dir><slot name><copy>.save" (copy 0 or 1), little-endian:
//     0   4   payload length n (at most kMaxPayloadSize)
//     4   4   check value 2: Hash of bytes 8 .. 12 + n - 1
//     8   4   check value 1: Hash of the plain payload
//     12  n   payload, each byte i XORed with byte (i & 3) of check value 1 and byte (i % 11) of
//             the scramble key
// Each copy is written to "<file>.tmp", flushed to disk and renamed over the file, copy 0 before
// copy 1, so a process killed during a save leaves every copy either old or new, never cut; the next
// load removes the temporary file it left. Each copy is written even when the other fails; of two
// intact copies a load takes the one written last. Every repair of a copy is logged.
//
// One save worker and one load worker are started on first use and wait for work until the
// process ends. Every step they take (a report handed to the listener, a job or load finished, a
// worker gone) is announced through a change count that callers wait on (WaitForChange).
//
// An optional cloud mirror keeps a third image per slot in the platform's cloud store; it is off
// unless Plinth::Platform::CloudSaveEnabled is set before the service is first used.
#pragma once

#include <cstddef>
#include <cstdint>

class CPlinthSave
{
public:
    static constexpr uint32_t kHeaderSize = 12;
    static constexpr int kScrambleKeySize = 11;
    // Changing the key makes every save file written before unreadable.
    static constexpr uint8_t kSaveScrambleKey[kScrambleKeySize] = {0x5A, 0xC3, 0x17, 0x8E, 0x41, 0xF2,
                                                                   0x6B, 0x09, 0xD4, 0x3C, 0xA7};
    // Longest path of a copy file, its terminating NUL included.
    static constexpr size_t kMaxPathSize = 1024;
    // Largest payload a copy holds. A larger copy file is refused without being read, so a huge file
    // beside a good copy costs nothing when the slot loads.
    static constexpr uint32_t kMaxPayloadSize = 16u << 20;
    // For Load and ReadSlot: a copy of any length fits.
    static constexpr uint32_t kAnyLength = UINT32_MAX;

    enum ESaveStatus
    {
        SAVE_STARTED = 0,
        SAVE_WRITTEN = 1,
        // A newer save of the same slot replaced this one before it was written.
        SAVE_DROPPED = 2,
        SAVE_CREATE_FAILED = 3,
        SAVE_WRITE_FAILED = 4,
        // The slot's last load found copies that exist but could not be read; writing would replace
        // them. Refused until a load reads the slot again.
        SAVE_REFUSED = 5,
    };
    enum ELoadStatus
    {
        LOAD_STARTED = 0,
        LOAD_OK = 1,
        // No intact copy: corrupt, empty or larger than the format allows.
        LOAD_CORRUPT = 2,
        LOAD_NO_FILE = 3,
        // No intact copy, and a copy exists that could not be opened or read (permissions, I/O
        // error). Saves of the slot are refused from now on, so the copy is never replaced.
        LOAD_READ_FAILED = 4,
    };

    class CSlot;

    // Called on the save and load workers, and on the calling thread for drops, refusals and
    // conflicts, one call at a time. Data pointers are valid only during the call. A listener must
    // not call back into the service from these.
    class CCallback
    {
    public:
        virtual ~CCallback() = default;
        virtual void OnSaveStatus(int status, CSlot* slot, void* userData) = 0;
        // data and length are the payload for LOAD_OK, null and 0 otherwise.
        virtual void OnLoadStatus(int status, CSlot* slot, const void* data, uint32_t length) = 0;
        virtual void OnConflict(CSlot* slot, const void* localData, uint32_t localLength,
                                const void* cloudData, uint32_t cloudLength) = 0;
    };

    // Main thread only, like DestroySlot. Compares the existing slots with the cloud first, then puts
    // the new slot at the front of the list; a slot with the empty name becomes the default slot.
    static CSlot* CreateSlot(const char* name);
    // Waits (on the workers' events) while the slot's save is being written or its load runs, unless
    // that worker has ended; its waiting save, if any, is freed without a report.
    static void DestroySlot(CSlot* slot);
    // The slot with the empty name and the cloud key "common", made when the service starts.
    static CSlot* GetDefaultSlot();
    static const char* GetSlotName(const CSlot* slot);
    // Not owned; null removes it. Returns once no call to the previous listener is running. With
    // cloud saves on, synchronises the cloud store and compares.
    static void SetCallback(CCallback* callback);

    // Copies the data and returns; the copies are written on the save worker. A slot holds at most
    // one waiting save: a newer one drops it (SAVE_DROPPED). A payload above kMaxPayloadSize is fatal.
    // While a cloud conflict is pending the copies are written but the cloud image is not.
    static void Save(CSlot* slot, const void* data, uint32_t length, void* userData);
    // Hands the slot to the load worker; false (and no report) while a load runs. With a wanted
    // length only an intact copy of that payload length is loaded (see ReadSlot).
    static bool Load(CSlot* slot, uint32_t wantedLength = kAnyLength);

    // Set when a comparison with the cloud found local and cloud data differing. While it is set the
    // cloud image is not written; ClearConflict, called once the conflicts have been taken by their
    // handler, lets the next save overwrite it again.
    static bool IsConflictPending();
    static void ClearConflict();
    // Main thread. Before the first Save or Load it only marks the comparison as deferred.
    static void CompareWithCloud();

    // Grows with every step of the workers: a report handed to the listener, a job or load finished,
    // a worker gone.
    static uint64_t GetChangeCount();
    // Waits until the change count differs from seen, at most timeLimit seconds (negative: no
    // limit). Returns whether it changed.
    static bool WaitForChange(uint64_t seen, float timeLimit = -1.0f);
    // A save or load is queued or running on a worker that has not ended: a report is still to come.
    static bool IsBusy();

    static uint32_t Hash(const void* bytes, size_t n);
    // Checks a copy image and unscrambles its payload in place. On success the payload starts at
    // image + kHeaderSize. The image is left scrambled when the length or check value 2 is wrong.
    static bool Decode(uint8_t* image, size_t size, uint8_t** payload, uint32_t* payloadLength);
    // Reads both copies under the file lock and takes the intact one, or of two intact ones the one
    // written last (copy 0 on equal file times), restoring the other from it when it is damaged or
    // missing. With a wanted length only a copy of that payload length is taken, and the other is
    // restored from it when its length differs. When copies are intact but none has the wanted
    // length, every copy there is is renamed aside unchanged ("<copy file>.mismatch", then
    // ".mismatch2" and on) and the result is LOAD_CORRUPT, so a fresh save replaces nothing; a copy
    // that cannot be moved makes it LOAD_READ_FAILED. For LOAD_OK, *image is a malloc'd decoded
    // image (payload at image + kHeaderSize) that the caller frees; otherwise null. Returns an
    // ELoadStatus.
    static int ReadSlot(CSlot* slot, uint8_t** image, uint32_t* payloadLength,
                        uint32_t wantedLength = kAnyLength);

private:
    class CJob;
    class CSaveTask;
    class CLoadTask;
    struct Service;

    static Service& GetService();
    static void InitOnce();
    static void Encode(uint8_t* image, uint32_t payloadLength);
    // Caller holds the file lock. Returns SAVE_WRITTEN, SAVE_CREATE_FAILED or SAVE_WRITE_FAILED.
    static int WriteCopy(CSlot* slot, int copy, const void* image, size_t size);
};
