// Reading several thousand small files (1-64 KiB, seeded sizes) through the engine's PK2 archive volume,
// its directory volume and PhysicsFS over a stored zip of the same files, each as a ratio to a raw fread
// loop over one file that holds the same bytes back to back. Every run checks what it read.
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "pk2writer/Pk2Writer.h"

#include <benchmark/benchmark.h>
#include <physfs.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
namespace vfs = Plinth::VirtualFileSystem;

constexpr int kFileCount = 3000;
constexpr uint32_t kMinFileSize = 1024;
constexpr uint32_t kMaxFileSize = 64 * 1024;
constexpr uint32_t kSeed = 0x5eed1234;

struct Corpus
{
    std::string root;
    std::vector<std::string> paths;
    std::vector<uint32_t> sizes;
    uint64_t totalBytes = 0;
    // Sum of the first and last byte of every file: cheap, and wrong for a misplaced or short read.
    uint64_t checksum = 0;
};

Corpus g_Corpus;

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
    uint32_t offset = 0;
    bool ok = true;
    for (const Pk2Writer::Pk2File& file : files) {
        const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(file.bytes.data()),
                                                         static_cast<uInt>(file.bytes.size())));
        const uint32_t size = static_cast<uint32_t>(file.bytes.size());
        const uint32_t nameSize = static_cast<uint32_t>(file.path.size());
        std::string local;
        PutLE(local, 0x04034b50, 4);
        PutLE(local, 20, 2);
        PutLE(local, 0, 2);
        PutLE(local, 0, 2);
        PutLE(local, 0, 4);
        PutLE(local, crc, 4);
        PutLE(local, size, 4);
        PutLE(local, size, 4);
        PutLE(local, nameSize, 2);
        PutLE(local, 0, 2);
        local += file.path;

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
        PutLE(central, offset, 4);
        central += file.path;

        ok = ok && std::fwrite(local.data(), 1, local.size(), out) == local.size() &&
             std::fwrite(file.bytes.data(), 1, size, out) == size;
        offset += static_cast<uint32_t>(local.size()) + size;
    }
    std::string end;
    PutLE(end, 0x06054b50, 4);
    PutLE(end, 0, 2);
    PutLE(end, 0, 2);
    PutLE(end, static_cast<uint32_t>(files.size()), 2);
    PutLE(end, static_cast<uint32_t>(files.size()), 2);
    PutLE(end, static_cast<uint32_t>(central.size()), 4);
    PutLE(end, offset, 4);
    PutLE(end, 0, 2);
    ok = ok && std::fwrite(central.data(), 1, central.size(), out) == central.size() &&
         std::fwrite(end.data(), 1, end.size(), out) == end.size();
    return std::fclose(out) == 0 && ok;
}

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
    for (const Pk2Writer::Pk2File& file : files)
        ok = ok && std::fwrite(file.bytes.data(), 1, file.bytes.size(), out) == file.bytes.size();
    return std::fclose(out) == 0 && ok;
}

bool MakeCorpus()
{
    std::string pattern = (fs::temp_directory_path() / "skyhaul-vfs-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return false;
    g_Corpus.root = pattern + "/";

    std::mt19937 random(kSeed);
    std::uniform_int_distribution<uint32_t> sizeOf(kMinFileSize, kMaxFileSize);
    std::vector<Pk2Writer::Pk2File> files;
    for (int i = 0; i < kFileCount; ++i) {
        char path[64];
        std::snprintf(path, sizeof path, "bench/d%02d/f%04d.bin", i % 16, i);
        std::string bytes(sizeOf(random), '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        g_Corpus.paths.push_back(path);
        g_Corpus.sizes.push_back(static_cast<uint32_t>(bytes.size()));
        g_Corpus.totalBytes += bytes.size();
        g_Corpus.checksum += static_cast<uint8_t>(bytes.front()) + static_cast<uint8_t>(bytes.back());

        const fs::path onDisk = fs::path(g_Corpus.root) / "dir" / path;
        fs::create_directories(onDisk.parent_path());
        if (!WriteWhole(onDisk.string(), bytes))
            return false;
        files.push_back({path, std::move(bytes)});
    }
    std::string error;
    if (!Pk2Writer::WritePk2(g_Corpus.root + "arc", files, Pk2Writer::Pk2Options{}, &error)) {
        std::fprintf(stderr, "vfs_bench: %s\n", error.c_str());
        return false;
    }
    return WriteStoredZip(g_Corpus.root + "arc.zip", files) &&
           WriteInPieces(g_Corpus.root + "all.bin", files);
}

void Finish(benchmark::State& state, uint64_t checksum)
{
    if (checksum != g_Corpus.checksum)
        state.SkipWithError("read bytes differ from the corpus");
    state.SetItemsProcessed(state.iterations() * kFileCount);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_Corpus.totalBytes));
}

void BM_RawFread(benchmark::State& state)
{
    std::vector<unsigned char> buffer(kMaxFileSize);
    uint64_t checksum = 0;
    for (auto _ : state) {
        checksum = 0;
        FILE* file = std::fopen((g_Corpus.root + "all.bin").c_str(), "rb");
        if (!file) {
            state.SkipWithError("cannot open all.bin");
            return;
        }
        for (uint32_t size : g_Corpus.sizes) {
            if (std::fread(buffer.data(), 1, size, file) != size)
                break;
            checksum += buffer[0] + buffer[size - 1];
        }
        std::fclose(file);
        benchmark::DoNotOptimize(buffer.data());
    }
    Finish(state, checksum);
}

void ReadThroughVfs(benchmark::State& state, vfs::Volume::CBase* volume)
{
    vfs::Mount(volume, vfs::kMountFront);
    std::vector<unsigned char> buffer(kMaxFileSize);
    uint64_t checksum = 0;
    for (auto _ : state) {
        checksum = 0;
        for (const std::string& path : g_Corpus.paths) {
            vfs::CFile* file = vfs::Open(path.c_str());
            if (!file)
                break;
            const uint32_t size = vfs::GetSize(file);
            if (size == 0 || size > kMaxFileSize ||
                vfs::Read(file, buffer.data(), size, false) != int32_t(size)) {
                vfs::Close(file);
                break;
            }
            checksum += buffer[0] + buffer[size - 1];
            vfs::Close(file);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    vfs::Unmount(volume);
    delete volume;
    Finish(state, checksum);
}

void BM_Pk2Volume(benchmark::State& state)
{
    ReadThroughVfs(state, new CVolumePkf_Ios((g_Corpus.root + "arc").c_str()));
}

void BM_DirectoryVolume(benchmark::State& state)
{
    ReadThroughVfs(state, new CVolumeDir_Ios((g_Corpus.root + "dir").c_str()));
}

void BM_PhysfsStoredZip(benchmark::State& state)
{
    if (!PHYSFS_init(nullptr) || !PHYSFS_mount((g_Corpus.root + "arc.zip").c_str(), nullptr, 1)) {
        state.SkipWithError(PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()));
        PHYSFS_deinit();
        return;
    }
    std::vector<unsigned char> buffer(kMaxFileSize);
    uint64_t checksum = 0;
    for (auto _ : state) {
        checksum = 0;
        for (const std::string& path : g_Corpus.paths) {
            PHYSFS_File* file = PHYSFS_openRead(path.c_str());
            if (!file)
                break;
            const PHYSFS_sint64 size = PHYSFS_fileLength(file);
            if (size <= 0 || size > kMaxFileSize || PHYSFS_readBytes(file, buffer.data(), size) != size) {
                PHYSFS_close(file);
                break;
            }
            checksum += buffer[0] + buffer[size - 1];
            PHYSFS_close(file);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    PHYSFS_deinit();
    Finish(state, checksum);
}

BENCHMARK(BM_RawFread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pk2Volume)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectoryVolume)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysfsStoredZip)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration so that main can print them against the baseline.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                m_Times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        const auto baseline = m_Times.find("BM_RawFread");
        if (baseline == m_Times.end() || baseline->second <= 0)
            return;
        std::printf("Ratio of time to the raw fread loop (%d files, %.1f MiB):\n", kFileCount,
                    g_Corpus.totalBytes / 1048576.0);
        for (const char* name : {"BM_Pk2Volume", "BM_DirectoryVolume", "BM_PhysfsStoredZip"}) {
            const auto it = m_Times.find(name);
            if (it != m_Times.end())
                std::printf("  %-20s %6.2f\n", name + 3, it->second / baseline->second);
        }
    }

private:
    std::map<std::string, double> m_Times;
};
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int status = 0;
    if (MakeCorpus()) {
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatios();
    } else {
        std::fprintf(stderr, "vfs_bench: cannot build the corpus under %s\n", g_Corpus.root.c_str());
        status = 1;
    }
    std::error_code ec;
    if (!g_Corpus.root.empty())
        fs::remove_all(g_Corpus.root, ec);
    benchmark::Shutdown();
    return status;
}
