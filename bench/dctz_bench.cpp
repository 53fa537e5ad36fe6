// Decoding one 1024 x 1024 picture as DCTZ through the engine's loader, as a ratio to libjpeg-turbo
// decoding the same picture as a baseline JPEG of about the same byte size, timed beside it in the same
// run. The picture is the encoder's opaque photograph-like pattern; DCTZ is version 0x102 without alpha
// (4:2:0 chroma, as the JPEG has). Both read their file and produce RGBA 8888; the JPEG quality is the
// one whose file size comes closest to the DCTZ file's. Each side's output is checked against the
// picture once (PSNR of the three colour channels) so that the two stay comparable in quality. The
// portable block kernel is measured too, and so is the decoder's inflater alone inflating the DCTZ
// stream from memory: the part of the decode that no kernel of ours can shorten.
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxVFS/InflateReader.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/PxVM_DCTZ_private.h"
#include "Plinth/PxVM_Data.h"
#include "RatioReporter.h"
#include "mptenc/MptEncoder.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <chrono>
#include <cmath>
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
namespace fs = std::filesystem;
namespace VFS = Plinth::VirtualFileSystem;
namespace VM = Plinth::VideoMemory;
namespace DCTZ = Plinth::VideoMemory::DCTZ;

constexpr uint32_t kSide = 1024;
constexpr int kDctzQuality = 80;
constexpr const char* kDctzName = "picture.dctz";

std::string g_Root;
std::string g_JpegPath;
size_t g_DctzSize = 0;
// The zlib stream of the body and the size it inflates to.
std::string g_DctzStream;
size_t g_InflatedSize = 0;
size_t g_JpegSize = 0;
int g_JpegQuality = 0;

bool WriteWhole(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string EncodeJpeg(const MptEnc::Picture& picture, int quality)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = picture.width;
    cinfo.image_height = picture.height;
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.At(0, cinfo.next_scanline));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

// The file read whole, then decoded into RGBA rows; empty when either fails.
std::vector<uint8_t> DecodeJpegFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return {};
    std::vector<uint8_t> bytes(g_JpegSize);
    const bool read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    if (!read)
        return {};
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    std::vector<uint8_t> rgba(size_t(cinfo.output_width) * cinfo.output_height * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = rgba.data() + size_t(cinfo.output_scanline) * cinfo.output_width * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return rgba;
}

std::unique_ptr<VM::CData> DecodeDctz()
{
    return std::unique_ptr<VM::CData>(VM::LoadData(kDctzName, false, false));
}

double Psnr(const uint8_t* rgba, const MptEnc::Picture& picture)
{
    double squares = 0;
    for (size_t i = 0; i < picture.rgba.size(); ++i) {
        if (i % 4 == 3)
            continue;
        const double d = double(rgba[i]) - picture.rgba[i];
        squares += d * d;
    }
    return 10 * std::log10(255.0 * 255.0 * 3 * kSide * kSide / squares);
}

using Pass = std::function<bool()>;

// Times the baseline and the measured pass alternately, each going first every other iteration, so that
// both see the same machine; the ratio of their total times is the benchmark's kRatioCounter.
void Paired(benchmark::State& state, const Pass& baseline, const Pass& measured)
{
    using Clock = std::chrono::steady_clock;
    double totals[2] = {0, 0};
    bool measuredFirst = false;
    for (auto _ : state) {
        double seconds[2] = {0, 0};
        for (int turn = 0; turn < 2; ++turn) {
            const int side = (turn == 0) == measuredFirst ? 1 : 0;
            const Clock::time_point start = Clock::now();
            const bool ok = side ? measured() : baseline();
            seconds[side] = std::chrono::duration<double>(Clock::now() - start).count();
            if (!ok) {
                state.SkipWithError(side ? "the DCTZ file did not decode" : "the JPEG file did not decode");
                return;
            }
        }
        measuredFirst = !measuredFirst;
        totals[0] += seconds[0];
        totals[1] += seconds[1];
        state.SetIterationTime(seconds[0] + seconds[1]);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters[Bench::kRatioCounter] = totals[0] > 0 ? totals[1] / totals[0] : 0;
    state.counters["baseline_ms"] = 1000 * totals[0] / iterations;
    state.counters["measured_ms"] = 1000 * totals[1] / iterations;
}

bool JpegPass()
{
    return !DecodeJpegFile(g_JpegPath).empty();
}

bool DctzPass()
{
    return DecodeDctz() != nullptr;
}

bool InflatePass()
{
    std::vector<uint8_t> out(g_InflatedSize);
    const VFS::SInflated inflated =
        VFS::InflateBuffer(g_DctzStream.data(), g_DctzStream.size(), out.data(), out.size());
    return inflated.ended && inflated.size == g_InflatedSize;
}

void DctzAgainstJpeg(benchmark::State& state, DCTZ::EKernel kernel)
{
    const DCTZ::EKernel previous = DCTZ::GetKernel();
    if (!DCTZ::SetKernel(kernel)) {
        state.SkipWithError("kernel not available");
        return;
    }
    Paired(state, JpegPass, DctzPass);
    DCTZ::SetKernel(previous);
}

bool MakeFiles(const MptEnc::Picture& picture)
{
    MptEnc::DctzOptions options;
    options.version = DCTZ::kVersionBlockMap;
    options.alpha = false;
    options.quality = kDctzQuality;
    std::string error;
    const std::string body = MptEnc::EncodeDctzBody(picture, options, &error);
    const std::string dctz = MptEnc::DctzFile(body);
    // Version 0x102 header: five u16 fields and the alpha flag; the stream holds the two tables and the
    // three planes.
    constexpr size_t kHeaderSize = 11;
    g_DctzStream = body.substr(kHeaderSize);
    g_InflatedSize = 2 * DCTZ::kTableSize + kSide * kSide + 2 * (kSide / 2) * (kSide / 2);
    if (!error.empty() || !WriteWhole(g_Root + kDctzName, dctz))
        return false;
    g_DctzSize = dctz.size();
    std::string best;
    for (int quality = 1; quality <= 100; ++quality) {
        std::string jpeg = EncodeJpeg(picture, quality);
        const auto distance = [](size_t a, size_t b) { return a > b ? a - b : b - a; };
        if (best.empty() || distance(jpeg.size(), g_DctzSize) < distance(best.size(), g_DctzSize)) {
            best = std::move(jpeg);
            g_JpegQuality = quality;
        }
    }
    g_JpegSize = best.size();
    g_JpegPath = g_Root + "picture.jpg";
    return WriteWhole(g_JpegPath, best);
}

const char* KernelName(DCTZ::EKernel kernel)
{
    switch (kernel) {
    case DCTZ::EKernel::SSE41:
        return "sse41";
    case DCTZ::EKernel::SSE2:
        return "sse2";
    default:
        return "portable";
    }
}
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::string pattern = (fs::temp_directory_path() / "skyhaul-dctz-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "dctz_bench: cannot make a temporary folder\n");
        return 1;
    }
    g_Root = pattern + "/";
    int status = 0;
    const MptEnc::Picture picture = MptEnc::MakePattern(MptEnc::Pattern::Photo, kSide, kSide);
    CVolumeDir_Ios volume(g_Root.c_str());
    VFS::Mount(&volume, VFS::kMountFront);
    VM::SetNonPowerOfTwoAllowed(false);
    std::unique_ptr<VM::CData> dctz;
    std::vector<uint8_t> jpeg;
    if (MakeFiles(picture)) {
        dctz = DecodeDctz();
        jpeg = DecodeJpegFile(g_JpegPath);
    }
    if (!dctz || jpeg.empty()) {
        std::fprintf(stderr, "dctz_bench: cannot write or decode the files under %s\n", g_Root.c_str());
        status = 1;
    } else {
        const DCTZ::EKernel best = DCTZ::GetKernel();
        std::vector<DCTZ::EKernel> kernels = {best};
        if (best != DCTZ::EKernel::Portable)
            kernels.push_back(DCTZ::EKernel::Portable);
        for (DCTZ::EKernel kernel : kernels) {
            const std::string name = std::string("dctz_") + KernelName(kernel) + "_vs_libjpeg_turbo";
            benchmark::RegisterBenchmark(
                name.c_str(), [kernel](benchmark::State& state) { DctzAgainstJpeg(state, kernel); })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
        }
        benchmark::RegisterBenchmark("inflate_alone_vs_libjpeg_turbo",
                                     [](benchmark::State& state) { Paired(state, JpegPass, InflatePass); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
        Bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf(
            "\n%u x %u picture: DCTZ %zu bytes (PSNR %.1f dB), JPEG quality %d %zu bytes (PSNR %.1f dB)\n",
            kSide, kSide, g_DctzSize, Psnr(dctz->GetPixels(), picture), g_JpegQuality, g_JpegSize,
            Psnr(jpeg.data(), picture));
        std::printf("Ratio of decode time to libjpeg-turbo timed beside it (median over the runs, "
                    "lowest-highest):\n");
        for (DCTZ::EKernel kernel : kernels) {
            const std::string label = std::string("dctz ") + KernelName(kernel) + " / libjpeg_turbo";
            reporter.PrintPairedRatio(label.c_str(),
                                      std::string("dctz_") + KernelName(kernel) + "_vs_libjpeg_turbo");
        }
        reporter.PrintPairedRatio("inflate of the DCTZ stream / libjpeg_turbo",
                                  "inflate_alone_vs_libjpeg_turbo");
    }
    VFS::Unmount(&volume);
    std::error_code ec;
    fs::remove_all(g_Root, ec);
    benchmark::Shutdown();
    return status;
}
