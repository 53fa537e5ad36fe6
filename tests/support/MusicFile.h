// A music track's file as the platform player's stand-in reads it: an MPEG-4 file with a file
// type box and a movie box whose header gives the length; no audio.
#pragma once

#include <cstdint>
#include <string>

namespace AudioTest
{
inline std::string Box(const char* type, const std::string& body)
{
    const uint32_t size = uint32_t(body.size() + 8);
    std::string box;
    for (int shift = 24; shift >= 0; shift -= 8)
        box.push_back(char((size >> shift) & 0xFF));
    return box + type + body;
}

inline std::string Big32(uint32_t value)
{
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(char((value >> shift) & 0xFF));
    return bytes;
}

// A track of `milliseconds` (time scale 1000, movie header version 0).
inline std::string MusicFile(uint32_t milliseconds)
{
    const std::string fileType = Box("ftyp", "M4A " + Big32(0) + "M4A isom");
    std::string header = Big32(0) + Big32(0) + Big32(0) + Big32(1000) + Big32(milliseconds);
    header += std::string(80, '\0');
    return fileType + Box("moov", Box("mvhd", header));
}
}
