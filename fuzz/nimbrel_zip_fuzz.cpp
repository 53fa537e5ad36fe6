// The content packages' archive walker over fuzzed archives. Each input is written as the archive of
// a fresh storage folder inside a temporary folder, walked with a small room, and removed with all
// it produced. Nothing may appear outside the destination folder but the archive itself, the output
// may not outgrow the room and the archive's own size, the result must be one of the eight codes,
// and the archive goes only after a walk that ended normally. A crash, a hang or an escaped file is a
// finding.
#include "Nimbrel/Utils/ZipArchive.h"

#include "FuzzSupport.h"

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using Nimbrel::Utils::ZipArchive;

namespace
{
constexpr uint64_t kRoom = 64u << 10;

const std::string& Root()
{
    // Made whole before the removal is registered, so that it is still there when the removal runs.
    static std::string root;
    if (root.empty()) {
        // Memory-backed where there is such a folder: every run makes and removes a few files.
        std::string pattern = "/dev/shm/skyhaul-nimbrel_zip-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            pattern = "/tmp/skyhaul-nimbrel_zip-fuzz-XXXXXX";
            if (!mkdtemp(pattern.data()))
                std::abort();
        }
        root = pattern + "/";
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(root, ec);
        });
    }
    return root;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using FuzzSupport::Check;
    const std::string storage = Root() + "storage/";
    std::error_code ec;
    fs::create_directories(storage + "out", ec);
    {
        std::ofstream archive(storage + "pack.zip", std::ios::binary);
        archive.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const bool deleteAfter = size % 2 == 1;
    const ZipArchive::Result result = ZipArchive::Extract(storage, "pack.zip", "out", deleteAfter, kRoom);
    Check(result >= ZipArchive::Extracted && result <= ZipArchive::WriteFailed);

    for (const auto& entry : fs::directory_iterator(Root()))
        Check(entry.path().filename() == "storage");
    bool archiveLeft = false;
    for (const auto& entry : fs::directory_iterator(storage)) {
        const std::string name = entry.path().filename().string();
        Check(name == "out" || name == "pack.zip");
        archiveLeft = archiveLeft || name == "pack.zip";
    }
    const bool walkEnded =
        result == ZipArchive::Extracted || (result == ZipArchive::NothingExtracted && !archiveLeft);
    Check(archiveLeft == !(deleteAfter && walkEnded));
    uint64_t written = 0;
    for (const auto& entry : fs::recursive_directory_iterator(storage + "out")) {
        Check(!entry.is_symlink());
        if (entry.is_regular_file())
            written += entry.file_size();
    }
    // Stored entries come from the archive itself; only inflated ones draw on the room.
    Check(written <= kRoom + size);
    fs::remove_all(storage, ec);
    return 0;
}
