// Writer of music track files as the platform player's stand-in reads them: an MPEG-4 file with a
// file type box and a movie box whose header gives the length; no audio. For the data tree's tracks
// (through the command-line tool) and the tests' fixtures. Header only, standard library only.
//
//   ftyp: "M4A " major brand, minor version 0, compatible brands "M4A " "isom"
//   moov/mvhd: version 0 and flags 0, creation and modification times 0, time scale 1000, duration
//              in milliseconds, then 80 zero bytes for the rest of the header
#pragma once

#include <cstdint>
#include <string>

namespace MusicWriter
{
inline std::string Big32(uint32_t value)
{
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(char((value >> shift) & 0xFF));
    return bytes;
}

inline std::string Box(const char* type, const std::string& body)
{
    return Big32(uint32_t(body.size() + 8)) + type + body;
}

// A track of `milliseconds`.
inline std::string MusicFile(uint32_t milliseconds)
{
    const std::string fileType = Box("ftyp", "M4A " + Big32(0) + "M4A isom");
    std::string header = Big32(0) + Big32(0) + Big32(0) + Big32(1000) + Big32(milliseconds);
    header += std::string(80, '\0');
    return fileType + Box("moov", Box("mvhd", header));
}
}
