// Content downloads of the game-services client against the local peer on loopback.
//
// BM_DownloadAndUnpack: a 20 MB package (one deflated entry) through the client's resumable download
// (its download thread over libcurl's multi interface, the ".tmp" file and the move) and its archive
// extraction on a worker thread, pumped through Manager::Update the way a game's frames are, waiting
// on events. The baseline is a plain libcurl easy GET of the same file into a file on the calling
// thread, followed by zlib's raw inflate of the same stream into the unpacked file.
//
// BM_Md5Check: the content context's check of the unpacked file (its MD5 in blocks of 4,096 bytes)
// against a plain read of the same file in the same blocks.
//
// Both sides run alternately in every iteration; the ratio of their times is the figure.
#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/DownloadListener.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Nimbrel/Utils/ZipArchive.h"
#include "Plinth/Thread.h"
#include "services-peer/Peer.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"

#include "Alternate.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
namespace fs = std::filesystem;

// One key serves both ends: Open puts it in the peer's scenario and hands it to the client's
// settings, so a change here reaches both.
constexpr const char* kHashKey = "abcdefghijkl";
constexpr size_t kPayloadSize = 20u * 1024u * 1024u;
constexpr size_t kBlock = 4096;
constexpr size_t kChunk = 16384;
// Bounds the wait for the download alone; the extraction that follows is bounded by kMaxFrames in
// Pump.
constexpr float kWaitLimitSeconds = 60.0f;
constexpr int kMaxFrames = 100000;

// Bytes a deflate stream barely shrinks, so the package is about as large as its content.
std::string Payload()
{
    std::string bytes(kPayloadSize, '\0');
    uint32_t state = 12345u;
    for (char& c : bytes) {
        // The arithmetic wraps modulo 2^32, and the top byte is taken because the low bits of such
        // a generator repeat after short periods. From 12345 the first state is 87628868, which
        // gives the byte 5. The fixed seed makes every run serve the same content.
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Writes the low byte first, as zip headers require: 20 becomes the bytes 14 00 in hex.
void Put16(std::string& out, uint32_t value)
{
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

// Low half first, so 0x04034b50 comes out as 50 4b 03 04, the "PK" mark that opens a local header.
void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

// A package of one deflated entry: its local header and the raw deflate stream, which is all the
// extraction walks.
std::string Package(const std::string& name, const std::string& payload)
{
    z_stream stream{};
    // Negative window bits give a raw deflate stream with no zlib header or checksum, which is
    // what a zip entry holds. The inflate in PlainGetAndInflate has to use the same -15.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is the worst-case size, so the single Z_FINISH call below can complete without
    // a loop for more output.
    std::string deflated(deflateBound(&stream, payload.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(payload.data()));
    stream.avail_in = static_cast<uInt>(payload.size());
    stream.next_out = reinterpret_cast<Bytef*>(deflated.data());
    stream.avail_out = static_cast<uInt>(deflated.size());
    deflate(&stream, Z_FINISH);
    deflated.resize(stream.total_out);
    deflateEnd(&stream);
    // A zip entry's CRC covers the content before compression, hence payload and not deflated.
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(payload.data()), static_cast<uInt>(payload.size())));
    std::string zip;
    // The fields up to the extra length add up to 30 bytes, the fixed header size that
    // PlainGetAndInflate reads back. Order and widths matter: the name length must land at offset
    // 26 and the extra length at 28.
    Put32(zip, 0x04034b50);
    Put16(zip, 20);
    // No flags: the sizes and the CRC stand in this header and not in a descriptor after the data.
    Put16(zip, 0);
    Put16(zip, 8);
    // One 32-bit zero fills two 16-bit fields, the time and the date.
    Put32(zip, 0);
    Put32(zip, crc);
    Put32(zip, static_cast<uint32_t>(deflated.size()));
    Put32(zip, static_cast<uint32_t>(payload.size()));
    Put16(zip, static_cast<uint32_t>(name.size()));
    Put16(zip, 0);
    return zip + name + deflated;
}

// Counts the ends of downloads for a thread that waits on them. The counters are atomic because
// the client downloads on its own thread while the benchmark's thread reads them.
class Downloads : public Nimbrel::Utils::DownloadListenerI
{
public:
    void OnFail(int, Nimbrel::Utils::DownloadListener::Error) override { End(false); }
    void OnProgress(int, uint64_t, uint64_t) override {}
    void OnFinish(int) override { End(true); }

    std::atomic<int> ended{0};
    std::atomic<int> finished{0};

private:
    void End(bool done)
    {
        // The counters change before the wake-up, so a waiter that tests its condition again sees
        // the new values. A failure raises only ended, and so cannot pass for a finished download.
        finished += done ? 1 : 0;
        ++ended;
        Plinth::WakeWaiters();
    }
};

// libcurl expects the number of bytes taken, while fwrite returns whole items, hence the
// multiplication. A smaller result than it delivered makes the transfer fail.
size_t WriteToFile(char* data, size_t size, size_t count, void* file)
{
    return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

// The client, its peer and a temporary folder, shared by both benchmarks. The World owns the
// server and listener whose addresses the manager receives, so they have to outlive it.
struct World
{
    World() { open = Open(); }
    ~World()
    {
        // The manager goes first, while the peer, the listener, the archiver and the download
        // counters still exist; the latter two are declared after it and would otherwise be
        // destroyed before it. The folder goes last, once nobody serves from it or writes to it.
        manager.reset();
        peer.Stop();
        std::error_code error;
        fs::remove_all(root, error);
    }
    bool Open();
    bool Pump(const std::function<bool()>& done);
    bool DownloadAndUnpack();
    bool PlainGetAndInflate();
    void Clean();

    ServicesPeer::Peer peer;
    TestSupport::MemoryPlatform platform;
    TestSupport::NullManagerListener listener;
    std::unique_ptr<Nimbrel::Context::Server> server;
    std::unique_ptr<Nimbrel::Manager> manager;
    Nimbrel::Utils::ZipArchive archiver;
    Downloads downloads;
    std::string root;
    std::string payload;
    std::string package;
    std::string url;
    bool open = false;
};

// Returns false at the first step that fails; the result lands in open, which the benchmarks test
// before they use anything else here.
bool World::Open()
{
    // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/skyhaul-dlc-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return false;
    // The closing slash matters: every path below is made by plain concatenation.
    root = std::string(pattern) + "/";
    fs::create_directories(root + "served");
    fs::create_directories(root + "storage/DLC");
    fs::create_directories(root + "plain");
    payload = Payload();
    package = Package("big", payload);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the peer starts to serve it.
    std::ofstream(root + "served/big.zip", std::ios::binary) << package;
    std::string error;
    const json scenario = {{"key", kHashKey},
                           {"content", {{"path", "/content"}, {"folder", root + "served"}}}};
    if (!peer.Configure(scenario.dump(), &error) || !peer.Start(&error))
        return false;
    // Read only after Start has succeeded, as is the port for the server below.
    url = peer.Origin() + "/content/big.zip";
    platform.documentsFolder = root + "storage/";
    manager = std::make_unique<Nimbrel::Manager>(&listener, platform);
    manager->GetUtils()->SetProbeHosts({});
    manager->GetUtils()->SetPingUrls({});
    manager->GetSettings()->SetKey(kHashKey);
    manager->GetUtils()->GetHelper()->SetConnected();
    server = std::make_unique<Nimbrel::Context::Server>("127.0.0.1", peer.Port(), 3);
    if (!manager->Start(server.get()))
        return false;
    // The entry is named after the package, but the hash is that of the unpacked payload, because
    // the check reads the unpacked file.
    const json list = {{"cid", "bench"},
                       {"href", json::array()},
                       {"files", {{"big.zip", {{"h", ServicesPeer::Peer::Md5Hex(payload)}}}}}};
    return manager->GetDLC()->ParseDLC(list, false);
}

// Runs frames until done holds or kMaxFrames have passed. Each frame tells the manager that 16 ms
// went by, although the wait between frames lasts at most about 1 ms, so client time runs faster
// than real time.
bool World::Pump(const std::function<bool()>& done)
{
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        manager->Update(0.016f);
        if (done())
            return true;
        Plinth::WaitUntil(done, 0.001f);
    }
    return false;
}

bool World::DownloadAndUnpack()
{
    // The counter keeps growing over the iterations, so success means a rise above this snapshot:
    // with 4 downloads finished before, the wait ends at 5.
    const int before = downloads.finished;
    manager->GetUtils()->DownloadFile(&downloads, url, "/DLC/big.zip", package.size());
    if (!Plinth::WaitUntil([&] { return downloads.finished > before; }, kWaitLimitSeconds))
        return false;
    bool unpacked = false;
    // Starts at a value that is not success; the callback stores the code before it sets unpacked,
    // so the test after Pump sees the real result.
    int32_t result = -1;
    Nimbrel::Utils::AddZipArchiverRequest(archiver, manager->GetDLC(), "DLC/big.zip", "DLC/", true,
                                          [&](Nimbrel::Utils::ZipArchive::Result code) {
                                              result = static_cast<int32_t>(code);
                                              unpacked = true;
                                          });
    return Pump([&] { return unpacked; }) && result == 0;
}

// The same work done plainly: one GET into the file, then the entry's raw deflate stream inflated
// into the unpacked file.
bool World::PlainGetAndInflate()
{
    const std::string archive = root + "plain/big.zip";
    FILE* file = std::fopen(archive.c_str(), "wb");
    if (file == nullptr)
        return false;
    CURL* handle = curl_easy_init();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, file);
    const CURLcode got = curl_easy_perform(handle);
    curl_easy_cleanup(handle);
    // Closing flushes the buffered tail; the file is opened again below and must be complete by
    // then.
    std::fclose(file);
    if (got != CURLE_OK)
        return false;

    FILE* in = std::fopen(archive.c_str(), "rb");
    FILE* out = std::fopen((root + "plain/big").c_str(), "wb");
    unsigned char header[30];
    bool ok = in != nullptr && out != nullptr && std::fread(header, 1, sizeof header, in) == sizeof header;
    if (ok) {
        // Name and extra lengths are little-endian at offsets 26 and 28. For the name "big" and no
        // extra field the deflate data starts at 30 + 3 + 0 = 33.
        const long data = 30 + (header[26] | header[27] << 8) + (header[28] | header[29] << 8);
        ok = std::fseek(in, data, SEEK_SET) == 0;
    }
    z_stream stream{};
    // If an earlier step failed, this is skipped and the stream stays zeroed; inflateEnd then just
    // returns an error code.
    ok = ok && inflateInit2(&stream, -15) == Z_OK;
    std::vector<unsigned char> input(kChunk);
    std::vector<unsigned char> output(kChunk);
    int status = Z_OK;
    while (ok && status != Z_STREAM_END) {
        stream.avail_in = static_cast<uInt>(std::fread(input.data(), 1, input.size(), in));
        stream.next_in = input.data();
        // Input that runs out before the end of the stream leaves status short of Z_STREAM_END, so
        // a truncated package returns false.
        if (stream.avail_in == 0)
            break;
        // A full output block may mean that more is pending, so inflate runs again on the same
        // input. If nothing was pending, that call returns Z_BUF_ERROR, which is no failure: the
        // outer loop goes on to read more input.
        do {
            stream.avail_out = static_cast<uInt>(output.size());
            stream.next_out = output.data();
            status = inflate(&stream, Z_NO_FLUSH);
            const size_t have = output.size() - stream.avail_out;
            ok = (status == Z_OK || status == Z_STREAM_END || status == Z_BUF_ERROR) &&
                 std::fwrite(output.data(), 1, have, out) == have;
        } while (ok && stream.avail_out == 0 && status != Z_STREAM_END);
    }
    inflateEnd(&stream);
    if (in != nullptr)
        std::fclose(in);
    if (out != nullptr)
        std::fclose(out);
    // The archive is removed here, the unpacked file by Clean.
    std::remove(archive.c_str());
    return ok && status == Z_STREAM_END;
}

void World::Clean()
{
    // With an error_code the removals do not throw, and a file that is already gone is no error.
    std::error_code error;
    fs::remove(root + "storage/DLC/big", error);
    fs::remove(root + "plain/big", error);
}

World& TheWorld()
{
    // Built on first use and kept until the process exits, when the destructor stops the peer and
    // removes the folder.
    static World world;
    return world;
}

void BM_DownloadAndUnpack(benchmark::State& state)
{
    World& world = TheWorld();
    if (!world.open) {
        state.SkipWithError("the client or the peer did not start");
        return;
    }
    // The call stands left of && so that the plain side still does its full work after an earlier
    // failure, which the flag remembers.
    bool plain = true;
    Bench::Alternate(
        state, [&] { return world.DownloadAndUnpack(); },
        [&] { plain = world.PlainGetAndInflate() && plain; }, [&] { world.Clean(); },
        "the client's download or unpacking failed");
    if (!plain)
        state.SkipWithError("the plain GET or inflate failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * world.package.size()));
}

void BM_Md5Check(benchmark::State& state)
{
    World& world = TheWorld();
    // Fetches its own copy, since the other benchmark cleans up after itself and may also be
    // filtered out.
    if (!world.open || !world.DownloadAndUnpack()) {
        state.SkipWithError("the package did not arrive");
        return;
    }
    const std::string path = world.root + "storage/DLC/big";
    size_t read = 0;
    Bench::Alternate(
        state, [&] { return world.manager->GetDLC()->Check("big.zip"); },
        [&] {
            FILE* file = std::fopen(path.c_str(), "rb");
            if (file == nullptr)
                return;
            char block[kBlock];
            size_t got = 0;
            // The bytes are added up and handed to DoNotOptimize below, so the reads count as
            // used.
            while ((got = std::fread(block, 1, sizeof block, file)) != 0)
                read += got;
            std::fclose(file);
        },
        [] {}, "the check found the file changed");
    benchmark::DoNotOptimize(read);
    world.Clean();
}
}

int main(int argc, char** argv)
{
    // Manual time makes the library take the time reported for each iteration instead of timing
    // the whole loop, which runs both sides.
    benchmark::RegisterBenchmark("BM_DownloadAndUnpack", BM_DownloadAndUnpack)->UseManualTime();
    benchmark::RegisterBenchmark("BM_Md5Check", BM_Md5Check)->UseManualTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("Ratios to a plain libcurl GET and zlib inflate, and to a plain read, of the same 20 MB:\n");
    // The second argument must equal the name registered above, as the reporter finds the
    // benchmark's runs by it.
    reporter.PrintPairedRatio("download and unpack / plain GET and inflate", "BM_DownloadAndUnpack");
    reporter.PrintPairedRatio("MD5 check of the unpacked file / plain read", "BM_Md5Check");
    benchmark::Shutdown();
    return 0;
}
