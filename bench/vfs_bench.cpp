// Reading many files through the engine's file system, as ratios to raw reads of the same bytes in the
// same run. Two sets of seeded files: a mix of 3,000 files of 1-64 KiB and 10,000 small files of
// 100 B-4 KiB. For each set, one thread reads every file through the PK2 archive volume, the directory
// volume and PhysicsFS over a stored zip, against a raw fread loop over one file that holds the same
// bytes back to back; and 1, 2 and 4 threads share the files out and read them through the PK2 volume,
// against the same threads reading them with pread from that one file. Every byte read goes into a
// checksum that must match the one of the files' contents.
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "RatioReporter.h"
#include "pk2writer/Pk2Writer.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <physfs.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;
namespace vfs = Plinth::VirtualFileSystem;

// Writes the seeded files of each corpus under a temporary folder in four forms: a directory tree,
// a PK2 archive, a stored zip and all.bin. Register then adds benchmarks that hold pointers into
// g_Corpora, so that vector must be filled first and keep its size until they have run. A
// benchmark hands two passes to Paired, which times them in turn and compares the checksum each
// returns with the one computed when the corpus was made. PrintRatios finds the results again by
// benchmark name, and main removes the folder at the end.
constexpr uint32_t kSeed = 0x5eed1234;
// PrintRatios takes the run with 1 thread and the last entry as the ends of the speed-up, so 1
// must stay in the list and the highest count must come last.
constexpr int kThreadCounts[] = {1, 2, 4};

// Both size limits are inclusive. maxSize also sets the size of the read buffers, so no file may
// be larger.
struct CorpusShape
{
    const char* name;
    int fileCount;
    uint32_t minSize;
    uint32_t maxSize;
};

const CorpusShape kCorpora[] = {
    {"mix", 3000, 1024, 64 * 1024},
    {"small", 10000, 100, 4 * 1024},
};

// Fletcher-style sums over 32-bit words in four lanes: every byte and its place count, and the loop
// is cheap beside the read it checks.
uint64_t Checksum(const unsigned char* bytes, size_t size)
{
    // The a sums start above zero so that zero words still change b. Because b adds the running a,
    // order counts: words 5 then 7 in lane 0 give a = 6, 13 and b = 19, while 7 then 5 give a = 8,
    // 13 and b = 21.
    uint64_t a[4] = {1, 2, 3, 4};
    uint64_t b[4] = {0, 0, 0, 0};
    size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        for (int lane = 0; lane < 4; ++lane) {
            // Copied with memcpy because the byte buffer need not be aligned for a 32-bit read.
            uint32_t word;
            std::memcpy(&word, bytes + i + 4 * lane, sizeof(word));
            a[lane] += word;
            b[lane] += a[lane];
        }
    }
    // The last bytes, at most 15, go into lane 0. A file of 100 bytes has six blocks of 16 and
    // then 4 bytes here.
    for (; i < size; ++i) {
        a[0] += bytes[i];
        b[0] += a[0];
    }
    // Starting from the size tells apart files that differ only in length. The unsigned arithmetic
    // may wrap, which is well defined and the same on every side.
    uint64_t sum = size;
    for (int lane = 0; lane < 4; ++lane)
        sum = sum * 0x100000001B3ull + a[lane] * 31 + b[lane];
    return sum;
}

// paths, sizes and offsets run in parallel: entry i of each describes the same file. shape points
// into the constant kCorpora table, so it stays valid for the whole run.
struct Corpus
{
    const CorpusShape* shape = nullptr;
    std::string root;
    std::vector<std::string> paths;
    std::vector<uint32_t> sizes;
    // Where each file lies in all.bin.
    std::vector<uint64_t> offsets;
    // While the corpus is being made, this is also the offset at which the next file will lie in
    // all.bin.
    uint64_t totalBytes = 0;
    // Sum of the files' checksums.
    uint64_t checksum = 0;
};

// The registered benchmarks keep the addresses of these elements; growing the vector after
// Register would leave them dangling.
std::vector<Corpus> g_Corpora;
// Ends in a slash, as do the corpus roots built from it, because file names are simply appended.
std::string g_Root;

// Appends the low bytes of value, lowest first: 0x1234 in 2 bytes becomes 0x34, 0x12. Higher bytes
// that do not fit are dropped without notice, so callers must keep values within the field.
void PutLE(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A zip with every entry stored (method 0): local headers with the data, then the central directory.
bool WriteStoredZip(const std::string& path, const std::vector<Pk2Writer::Pk2File>& files)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    std::string central;
    // Where the next local header will start. It is 32 bits wide, which is enough here: 3,000
    // files of 64 KiB are under 200 MiB.
    uint32_t offset = 0;
    bool ok = true;
    for (const Pk2Writer::Pk2File& file : files) {
        const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(file.bytes.data()),
                                                         static_cast<uInt>(file.bytes.size())));
        const uint32_t size = static_cast<uint32_t>(file.bytes.size());
        const uint32_t nameSize = static_cast<uint32_t>(file.path.size());
        std::string local;
        // The fixed fields take 30 bytes and the name follows directly. Their order and widths are
        // the format, so a field cannot be moved or resized.
        PutLE(local, 0x04034b50, 4);
        PutLE(local, 20, 2);
        PutLE(local, 0, 2);
        PutLE(local, 0, 2);
        PutLE(local, 0, 4);
        PutLE(local, crc, 4);
        // The size is written twice, as stored and as original size, because stored data is not
        // compressed.
        PutLE(local, size, 4);
        PutLE(local, size, 4);
        PutLE(local, nameSize, 2);
        PutLE(local, 0, 2);
        local += file.path;

        // Central entries are gathered in memory because they can be written only after the last
        // file's data.
        PutLE(central, 0x02014b50, 4);
        PutLE(central, 20, 2);
        PutLE(central, 20, 2);
        PutLE(central, 0, 2);
        PutLE(central, 0, 2);
        PutLE(central, 0, 4);
        PutLE(central, crc, 4);
        PutLE(central, size, 4);
        PutLE(central, size, 4);
        PutLE(central, nameSize, 2);
        PutLE(central, 0, 2);
        PutLE(central, 0, 2);
        PutLE(central, 0, 2);
        PutLE(central, 0, 2);
        PutLE(central, 0, 4);
        // Must be the position of this file's own local header, so it is taken before offset moves
        // on below.
        PutLE(central, offset, 4);
        central += file.path;

        // After the first failed write ok stays false and the remaining writes are skipped, though
        // the loop still runs to its end.
        ok = ok && std::fwrite(local.data(), 1, local.size(), out) == local.size() &&
             std::fwrite(file.bytes.data(), 1, size, out) == size;
        // A name such as "bench/d00/f00000.bin" has 20 characters, so its header takes 50 bytes;
        // with 1,000 bytes of data the next entry starts 1,050 further on.
        offset += static_cast<uint32_t>(local.size()) + size;
    }
    std::string end;
    PutLE(end, 0x06054b50, 4);
    PutLE(end, 0, 2);
    PutLE(end, 0, 2);
    // The entry count has only two bytes, which limits this writer to 65,535 files; the larger
    // corpus has 10,000.
    PutLE(end, static_cast<uint32_t>(files.size()), 2);
    PutLE(end, static_cast<uint32_t>(files.size()), 2);
    PutLE(end, static_cast<uint32_t>(central.size()), 4);
    // After the loop, offset is the end of the last file's data, which is where the central
    // directory begins.
    PutLE(end, offset, 4);
    PutLE(end, 0, 2);
    ok = ok && std::fwrite(central.data(), 1, central.size(), out) == central.size() &&
         std::fwrite(end.data(), 1, end.size(), out) == end.size();
    // fclose stands first so that the file is closed even after a failed write, and so that an
    // error while flushing the last buffered bytes also counts as failure.
    return std::fclose(out) == 0 && ok;
}

// Replaces an existing file. True only when the bytes were written in full and the close succeeded
// as well.
bool WriteWhole(const std::string& path, const std::string& bytes)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && ok;
}

// The baseline file is written one file at a time, the way the archive's data file is, so both
// reach the page cache alike and the ratio measures the read path.
bool WriteInPieces(const std::string& path, const std::vector<Pk2Writer::Pk2File>& files)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    bool ok = true;
    // The order must be that of the corpus lists, because the readers of all.bin find files by the
    // recorded offsets and sizes alone.
    for (const Pk2Writer::Pk2File& file : files)
        ok = ok && std::fwrite(file.bytes.data(), 1, file.bytes.size(), out) == file.bytes.size();
    return std::fclose(out) == 0 && ok;
}

// Fills the lists and the directory tree file by file, then writes the three single-file forms
// from the contents kept in memory. It stops at the first failure and leaves what exists so far
// for main to delete.
bool MakeCorpus(const CorpusShape& shape, Corpus* corpus)
{
    corpus->shape = &shape;
    corpus->root = g_Root + shape.name + "/";
    // Restarted from the same seed for each corpus, so its contents do not depend on the corpora
    // made before it. Sizes and bytes come from one sequence, so an extra draw changes everything
    // after it.
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<uint32_t> sizeOf(shape.minSize, shape.maxSize);
    std::vector<Pk2Writer::Pk2File> files;
    for (int i = 0; i < shape.fileCount; ++i) {
        char path[64];
        // The files are spread over 16 folders: number 17 becomes "bench/d01/f00017.bin".
        std::snprintf(path, sizeof path, "bench/d%02d/f%05d.bin", i % 16, i);
        std::string bytes(sizeOf(random), '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        corpus->paths.push_back(path);
        corpus->sizes.push_back(static_cast<uint32_t>(bytes.size()));
        // Recorded before the total grows: files of 1,000 and 500 bytes get the offsets 0 and
        // 1,000, and the total ends at 1,500.
        corpus->offsets.push_back(corpus->totalBytes);
        corpus->totalBytes += bytes.size();
        // A plain sum does not depend on the order of the files, which lets threads add up their
        // shares separately and still reach this value.
        corpus->checksum += Checksum(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());

        const fs::path onDisk = fs::path(corpus->root) / "dir" / path;
        std::error_code ec;
        // A folder that already exists is not an error, so this can be called for every file.
        fs::create_directories(onDisk.parent_path(), ec);
        if (ec || !WriteWhole(onDisk.string(), bytes))
            return false;
        // The contents are moved away here, so this must stay after their size, checksum and file
        // on disk have been dealt with.
        files.push_back({path, std::move(bytes)});
    }
    std::string error;
    // The folder at corpus->root exists by now, since the directory tree was made inside it.
    // Pk2AgainstPread and Pk2VolumeAgainstFread open the archive by this same "arc" path.
    if (!Pk2Writer::WritePk2(corpus->root + "arc", files, Pk2Writer::Pk2Options{}, &error)) {
        std::fprintf(stderr, "vfs_bench: %s\n", error.c_str());
        return false;
    }
    return WriteStoredZip(corpus->root + "arc.zip", files) && WriteInPieces(corpus->root + "all.bin", files);
}

uint32_t MaxSize(const Corpus& corpus)
{
    return corpus.shape->maxSize;
}

// Reads every step-th file from first through the mounted file system into the checksum; false when
// one fails to open or to read whole.
bool ReadThroughVfs(const Corpus& corpus, size_t first, size_t step, std::vector<unsigned char>& buffer,
                    uint64_t* checksum)
{
    // With first 1 and step 4 this takes files 1, 5, 9 and so on; with 0 and 1 it takes them all.
    for (size_t i = first; i < corpus.paths.size(); i += step) {
        vfs::CFile* file = vfs::Open(corpus.paths[i].c_str());
        if (!file)
            return false;
        // The size comes from the file system under test, so it is checked against the buffer
        // before the read.
        const uint32_t size = vfs::GetSize(file);
        const bool ok =
            size <= buffer.size() && vfs::Read(file, buffer.data(), int32_t(size), false) == int32_t(size);
        // Closed before the result is looked at, so a failed read does not leave the file open.
        vfs::Close(file);
        if (!ok)
            return false;
        *checksum += Checksum(buffer.data(), size);
    }
    return true;
}

// Sizes and offsets come from the corpus lists and are not checked against the buffer, which must
// hold MaxSize bytes. pread takes its position as an argument and leaves the descriptor's own
// alone, so threads can share one descriptor.
bool ReadWithPread(const Corpus& corpus, int descriptor, size_t first, size_t step,
                   std::vector<unsigned char>& buffer, uint64_t* checksum)
{
    for (size_t i = first; i < corpus.paths.size(); i += step) {
        const uint32_t size = corpus.sizes[i];
        // A short read counts as failure, as does the -1 of an error.
        if (pread(descriptor, buffer.data(), size, static_cast<off_t>(corpus.offsets[i])) != ssize_t(size))
            return false;
        *checksum += Checksum(buffer.data(), size);
    }
    return true;
}

using ShareReader =
    std::function<bool(size_t first, size_t step, std::vector<unsigned char>& buffer, uint64_t* checksum)>;

// Shares the files out over `threads` threads (the calling one among them), each taking every
// threads-th file; the checksum of all, or 0 when a thread failed.
uint64_t OnThreads(const Corpus& corpus, int threads, const ShareReader& read)
{
    // One slot per thread, so no lock is needed. The flags are char because vector<bool> packs
    // several into one byte, and threads writing neighbouring flags would then race.
    std::vector<uint64_t> sums(static_cast<size_t>(threads), 0);
    std::vector<char> failed(static_cast<size_t>(threads), 0);
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t) {
        // t is captured by value because the loop goes on changing it. The rest is captured by
        // reference, which holds because the workers are joined before this function returns.
        workers.emplace_back([&, t] {
            std::vector<unsigned char> buffer(MaxSize(corpus));
            failed[size_t(t)] = !read(size_t(t), size_t(threads), buffer, &sums[size_t(t)]);
        });
    }
    std::vector<unsigned char> buffer(MaxSize(corpus));
    // The calling thread takes share 0. With threads at 1 no worker is started and this call reads
    // every file.
    failed[0] = !read(0, size_t(threads), buffer, &sums[0]);
    // The sums and flags may be read only after these joins, and leaving earlier would destroy
    // running threads and end the process.
    for (std::thread& worker : workers)
        worker.join();
    uint64_t total = 0;
    for (size_t t = 0; t < sums.size(); ++t) {
        if (failed[t])
            return 0;
        total += sums[t];
    }
    return total;
}

// One pass over every file of the corpus; returns the checksum of what it read.
using Pass = std::function<uint64_t()>;

// Times the baseline and the measured pass alternately, each going first every other iteration, so
// that both see the same machine; the ratio of their total times is the benchmark's kRatioCounter.
// Every pass's checksum must be the corpus's.
void Paired(benchmark::State& state, const Corpus& corpus, const Pass& baseline, const Pass& measured)
{
    using Clock = std::chrono::steady_clock;
    // Index 0 is the baseline and 1 the measured pass, here and in seconds.
    double totals[2] = {0, 0};
    bool measuredFirst = false;
    for (auto _ : state) {
        double seconds[2] = {0, 0};
        for (int turn = 0; turn < 2; ++turn) {
            // With measuredFirst true, turn 0 gives side 1 and turn 1 gives side 0; with it false,
            // the baseline goes first.
            const int side = (turn == 0) == measuredFirst ? 1 : 0;
            const Clock::time_point start = Clock::now();
            const uint64_t checksum = side ? measured() : baseline();
            seconds[side] = std::chrono::duration<double>(Clock::now() - start).count();
            // Compared after the clock has been read, so only the computing of the checksum is
            // timed, and that is part of both sides. A pass that failed returns 0 or a partial sum
            // and is caught here too.
            if (checksum != corpus.checksum) {
                state.SkipWithError(side ? "measured bytes differ from the files' contents"
                                         : "baseline bytes differ from the files' contents");
                return;
            }
        }
        // Flipped once per iteration, so that neither side keeps the advantage of running second
        // on warm caches.
        measuredFirst = !measuredFirst;
        totals[0] += seconds[0];
        totals[1] += seconds[1];
        state.SetIterationTime(seconds[0] + seconds[1]);
    }
    const double iterations = static_cast<double>(state.iterations());
    // The ratio is taken from the totals, not averaged over iterations, so a single disturbed
    // short iteration weighs little.
    state.counters[Bench::kRatioCounter] = totals[0] > 0 ? totals[1] / totals[0] : 0;
    // Totals are in seconds: 2 s over 10 iterations gives 200 ms. PrintRatios looks these two
    // counters up by name for the speed-up lines.
    state.counters["baseline_ms"] = 1000 * totals[0] / iterations;
    state.counters["measured_ms"] = 1000 * totals[1] / iterations;
    state.SetItemsProcessed(state.iterations() * corpus.shape->fileCount);
}

// Opens all.bin afresh and reads straight through it, using the size list to cut the stream into
// files. The buffer must hold MaxSize bytes.
uint64_t RawFreadPass(const Corpus& corpus, std::vector<unsigned char>& buffer)
{
    FILE* file = std::fopen((corpus.root + "all.bin").c_str(), "rb");
    if (!file)
        return 0;
    uint64_t checksum = 0;
    for (uint32_t size : corpus.sizes) {
        // Stops at a short read but still closes the file below; the incomplete sum then fails the
        // comparison in Paired.
        if (std::fread(buffer.data(), 1, size, file) != size)
            break;
        checksum += Checksum(buffer.data(), size);
    }
    std::fclose(file);
    return checksum;
}

// Takes ownership of volume, which must come from new: it is mounted for the timing, then
// unmounted and only afterwards deleted. The buffer is made once outside the timing and used by
// both sides in turn.
void VolumeAgainstFread(benchmark::State& state, const Corpus* corpus, vfs::Volume::CBase* volume)
{
    vfs::Mount(volume, vfs::kMountFront);
    std::vector<unsigned char> buffer(MaxSize(*corpus));
    Paired(
        state, *corpus, [&] { return RawFreadPass(*corpus, buffer); },
        [&] {
            uint64_t checksum = 0;
            return ReadThroughVfs(*corpus, 0, 1, buffer, &checksum) ? checksum : 0;
        });
    vfs::Unmount(volume);
    delete volume;
}

void Pk2VolumeAgainstFread(benchmark::State& state, const Corpus* corpus)
{
    VolumeAgainstFread(state, corpus, new CVolumePkf_Ios((corpus->root + "arc").c_str()));
}

void DirectoryVolumeAgainstFread(benchmark::State& state, const Corpus* corpus)
{
    // The corpus paths are relative to this "dir" folder, and the archives hold the same names, so
    // one path list serves all three.
    VolumeAgainstFread(state, corpus, new CVolumeDir_Ios((corpus->root + "dir").c_str()));
}

void PhysfsAgainstFread(benchmark::State& state, const Corpus* corpus)
{
    // Initialising comes before mounting. With no mount point given, the zip appears at the root,
    // where the corpus paths expect it.
    if (!PHYSFS_init(nullptr) || !PHYSFS_mount((corpus->root + "arc.zip").c_str(), nullptr, 1)) {
        // The error text is fetched before PHYSFS_deinit ends the library's state.
        state.SkipWithError(PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()));
        PHYSFS_deinit();
        return;
    }
    std::vector<unsigned char> buffer(MaxSize(*corpus));
    Paired(
        state, *corpus, [&] { return RawFreadPass(*corpus, buffer); },
        [&] {
            // The failure returns below spell out uint64_t(0) because a lambda without a stated
            // return type needs all its returns to have one type.
            uint64_t checksum = 0;
            for (const std::string& path : corpus->paths) {
                PHYSFS_File* file = PHYSFS_openRead(path.c_str());
                if (!file)
                    return uint64_t(0);
                const PHYSFS_sint64 size = PHYSFS_fileLength(file);
                // PhysicsFS reports -1 for a length it cannot determine, so the sign is tested
                // before the value is cast to an unsigned type.
                const bool ok = size >= 0 && size_t(size) <= buffer.size() &&
                                PHYSFS_readBytes(file, buffer.data(), size) == size;
                PHYSFS_close(file);
                if (!ok)
                    return uint64_t(0);
                checksum += Checksum(buffer.data(), size_t(size));
            }
            return checksum;
        });
    PHYSFS_deinit();
}

// The descriptor and the volume are opened once, outside the timing, and shared by the threads of
// a pass. Starting the threads and making their buffers happens inside OnThreads and is timed on
// both sides alike.
void Pk2AgainstPread(benchmark::State& state, const Corpus* corpus, int threads)
{
    const int descriptor = open((corpus->root + "all.bin").c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        state.SkipWithError("cannot open all.bin");
        return;
    }
    // Lives on the stack, so unlike in VolumeAgainstFread nothing deletes it; it must be unmounted
    // before this function returns.
    CVolumePkf_Ios volume((corpus->root + "arc").c_str());
    vfs::Mount(&volume, vfs::kMountFront);
    Paired(
        state, *corpus,
        [&] {
            return OnThreads(
                *corpus, threads,
                [&](size_t first, size_t step, std::vector<unsigned char>& buffer, uint64_t* sum) {
                    return ReadWithPread(*corpus, descriptor, first, step, buffer, sum);
                });
        },
        [&] {
            return OnThreads(
                *corpus, threads,
                [&](size_t first, size_t step, std::vector<unsigned char>& buffer, uint64_t* sum) {
                    return ReadThroughVfs(*corpus, first, step, buffer, sum);
                });
        });
    vfs::Unmount(&volume);
    close(descriptor);
}

// Register and PrintRatios both build names through this function, so results are found as long as
// the two pass the same text.
std::string Name(const Corpus& corpus, const char* what)
{
    return std::string(corpus.shape->name) + "/" + what;
}

// Two threads on the first corpus give "mix/pk2_vs_raw_pread/threads:2".
std::string ThreadName(const Corpus& corpus, int threads)
{
    return Name(corpus, "pk2_vs_raw_pread") + "/threads:" + std::to_string(threads);
}

void Register()
{
    for (const Corpus& corpus : g_Corpora) {
        // The benchmarks run after this function has returned, so the lambdas copy this pointer
        // and the thread count and do not refer to locals.
        const Corpus* c = &corpus;
        // Manual time is needed because Paired reports its own seconds through SetIterationTime.
        auto add = [](const std::string& name, auto function) {
            benchmark::RegisterBenchmark(name.c_str(), function)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
        };
        add(Name(corpus, "pk2_volume_vs_raw_fread"),
            [c](benchmark::State& state) { Pk2VolumeAgainstFread(state, c); });
        add(Name(corpus, "directory_volume_vs_raw_fread"),
            [c](benchmark::State& state) { DirectoryVolumeAgainstFread(state, c); });
        add(Name(corpus, "physfs_stored_zip_vs_raw_fread"),
            [c](benchmark::State& state) { PhysfsAgainstFread(state, c); });
        for (int threads : kThreadCounts)
            add(ThreadName(corpus, threads),
                [c, threads](benchmark::State& state) { Pk2AgainstPread(state, c, threads); });
    }
}

void PrintRatios(const Bench::RatioReporter& reporter)
{
    std::printf(
        "\nRatio of time to the raw baseline timed beside it (median over the runs, lowest-highest):\n");
    for (const Corpus& corpus : g_Corpora) {
        // The lower limit is printed in bytes and the upper in KiB: 65,536 / 1,024 gives 64.
        std::printf(" %s: %d files of %u B-%u KiB, %.1f MiB\n", corpus.shape->name, corpus.shape->fileCount,
                    corpus.shape->minSize, corpus.shape->maxSize / 1024, corpus.totalBytes / 1048576.0);
        reporter.PrintPairedRatio("pk2_volume / raw_fread", Name(corpus, "pk2_volume_vs_raw_fread"));
        reporter.PrintPairedRatio("directory_volume / raw_fread",
                                  Name(corpus, "directory_volume_vs_raw_fread"));
        reporter.PrintPairedRatio("physfs_stored_zip / raw_fread",
                                  Name(corpus, "physfs_stored_zip_vs_raw_fread"));
        for (int threads : kThreadCounts) {
            const std::string label = "pk2 / raw_pread, " + std::to_string(threads) + " thread(s)";
            reporter.PrintPairedRatio(label.c_str(), ThreadName(corpus, threads));
        }
        // Time with one thread over time with the most: how each side scales.
        const int most = kThreadCounts[std::size(kThreadCounts) - 1];
        // The counter names double as the choice of label: the one starting with 'b' is the raw
        // side. 80 ms with one thread against 25 ms with four would be a speed-up of 3.2.
        for (const char* side : {"baseline_ms", "measured_ms"}) {
            const std::string label = std::string(side[0] == 'b' ? "raw_pread" : "pk2") + " speed-up, 1 to " +
                                      std::to_string(most) + " threads";
            reporter.Print(label.c_str(), reporter.CounterRatio(ThreadName(corpus, 1), side,
                                                                ThreadName(corpus, most), side));
        }
    }
}
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::string pattern = (fs::temp_directory_path() / "skyhaul-vfs-bench-XXXXXX").string();
    int status = 0;
    // mkdtemp replaces the X characters in place, so it needs writable text, and pattern holds the
    // real folder name afterwards.
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "vfs_bench: cannot make a temporary folder\n");
        status = 1;
    } else {
        g_Root = pattern + "/";
        // Given its final size before it is filled, so the addresses that Register takes stay
        // valid.
        g_Corpora.resize(std::size(kCorpora));
        bool made = true;
        // made is tested first, so a failure stops the building of further corpora.
        for (size_t i = 0; made && i < std::size(kCorpora); ++i)
            made = MakeCorpus(kCorpora[i], &g_Corpora[i]);
        if (made) {
            Register();
            Bench::RatioReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
            PrintRatios(reporter);
        } else {
            std::fprintf(stderr, "vfs_bench: cannot build the files under %s\n", g_Root.c_str());
            status = 1;
        }
        // With an error code, a failed removal does not throw, and the exit status stays as it
        // was. The folder is removed whether or not the files could be built.
        std::error_code ec;
        fs::remove_all(g_Root, ec);
    }
    benchmark::Shutdown();
    return status;
}
