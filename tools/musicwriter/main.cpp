// musicwriter: writes a music track file of the given length (MusicWriter.h), for the data tree.
//
//   musicwriter <output.m4a> --milliseconds N
#include "musicwriter/MusicWriter.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// The arguments are checked before the output is opened, so a mistake in them leaves an existing
// file as it was. The exit code is 2 for arguments it cannot use and 1 for a file it cannot open,
// write or close.
int main(int argc, char** argv)
{
    if (argc != 4 || std::strcmp(argv[2], "--milliseconds") != 0) {
        std::fprintf(stderr, "usage: musicwriter <output.m4a> --milliseconds N\n");
        return 2;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long milliseconds = std::strtoul(argv[3], &end, 10);
    // The upper limit matters where unsigned long has 64 bits: the cast to uint32_t below would
    // turn 4294967296 into 0.
    if (end == argv[3] || *end != '\0' || argv[3][0] == '-' || errno == ERANGE || milliseconds == 0 ||
        milliseconds > 0xFFFFFFFFul) {
        std::fprintf(stderr, "musicwriter: --milliseconds must be a whole number from 1 to 4294967295: %s\n",
                     argv[3]);
        return 2;
    }
    const std::string file = MusicWriter::MusicFile(uint32_t(milliseconds));
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::fprintf(stderr, "musicwriter: cannot write %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose writes out what is still buffered, so a full disk may show first here. It stands
    // first in the condition so that the file is closed after a short write too.
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "musicwriter: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
