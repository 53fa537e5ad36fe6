// Reads the fuzzer's input as a ".z" file (u32 size, zlib stream) through a directory volume, whole
// and in small pieces. Truncated, corrupt and lying streams must fail; a crash, a hang or a success
// with the wrong length is a finding.
#include "FuzzSupport.h"
#include "Plinth/PxVFS/InflateReader.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
namespace VFS = Plinth::VirtualFileSystem;

std::string g_Dir;

void Setup()
{
    g_Dir = FuzzSupport::MountTempDir("zfile");
}

using FuzzSupport::Check;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (Setup(), true);
    (void)ready;
    FILE* out = std::fopen((g_Dir + "f.z").c_str(), "wb");
    if (!out || std::fwrite(data, 1, size, out) != size)
        std::abort();
    std::fclose(out);

    const uint32_t declared = size >= 4 ? uint32_t(data[0]) | uint32_t(data[1]) << 8 |
                                              uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24
                                        : 0;
    VFS::CFile* file = VFS::OpenOrDie("f.z");
    uint32_t length = 0;
    uint8_t* whole = VFS::ReadCompressedFile(file, &length);
    if (whole) {
        Check(size >= 4 && length == declared);
        Check(whole[length] == 0);
    }

    // Piecewise reads of the same stream must agree with the whole read, and a stream that the
    // piecewise reader takes whole must have been read whole too. Not the other way round: the whole
    // read's inflater passes over a few breaches of the format that zlib refuses, such as codes the
    // format reserves, where the data and its checksum are intact.
    VFS::SeekSet(file, 4);
    VFS::CInflateReader reader(file);
    uint8_t piece[61];
    uint32_t done = 0;
    const uint32_t limit = whole ? length : (declared < (1u << 16) ? declared : 1u << 16);
    bool complete = true;
    while (done < limit) {
        const uint32_t want = limit - done < sizeof(piece) ? limit - done : uint32_t(sizeof(piece));
        if (!reader.Read(piece, want)) {
            complete = false;
            break;
        }
        if (whole)
            Check(std::memcmp(piece, whole + done, want) == 0);
        done += want;
    }
    if (!whole && size >= 4 && complete && limit == declared)
        Check(!reader.Finish());
    std::free(whole);
    VFS::Close(file);
    return 0;
}
