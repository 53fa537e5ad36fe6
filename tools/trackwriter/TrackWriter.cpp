// Track packs and animator chunks, byte for byte:
//   pack:    "ATP\0" | u16 version | u16 N | N track records
//   track:   name\0 | u8 type (1, 3, 20) | u32 K | K x (f32 time, 1/3/4 x f32)
//   chunk:   type\0 | u32 size of the rest | u16 version | data
//   Tracks:     pack name\0
//   MixByHand:  u8 sync | u32 n | n x (f32 initial weight, parameter\0, f32 static weight, chunk)
//   Switch:     u8 sync | u32 n | n x (name\0, u32 value, f32 static weight, chunk)
//   MixByValue: f32 constant | parameter\0 | u8 sync | u32 n | n x (f32 threshold, f32 static weight, chunk)
#include "trackwriter/TrackWriter.h"

#include <cstring>

namespace TrackWriter
{
std::string U16(uint16_t value)
{
    return std::string{char(value & 0xFF), char(value >> 8)};
}

std::string U32(uint32_t value)
{
    return std::string{char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF),
                       char(value >> 24)};
}

std::string F32(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return U32(bits);
}

std::string Str(const std::string& text)
{
    return text + std::string(1, '\0');
}

std::string TrackRecord(const Track& track)
{
    const size_t perKey = track.type == kVector ? 3 : track.type == kQuaternion ? 4 : 1;
    std::string out = Str(track.name) + char(track.type) + U32(uint32_t(track.times.size()));
    for (size_t i = 0; i < track.times.size(); ++i) {
        out += F32(track.times[i]);
        for (size_t j = 0; j < perKey; ++j)
            out += F32(i * perKey + j < track.values.size() ? track.values[i * perKey + j] : 0.0f);
    }
    return out;
}

std::string TrackPack(const std::vector<Track>& tracks, uint16_t version)
{
    std::string out = std::string("ATP\0", 4) + U16(version) + U16(uint16_t(tracks.size()));
    for (const Track& track : tracks)
        out += TrackRecord(track);
    return out;
}

std::string AnimatorChunk(const std::string& typeName, const std::string& data, uint16_t version)
{
    return Str(typeName) + U32(uint32_t(data.size() + 2)) + U16(version) + data;
}

std::string TracksChunk(const std::string& packName)
{
    return AnimatorChunk("Tracks", Str(packName));
}

std::string MixByHandChunk(bool synchronised, const std::vector<MixByHandChild>& children, uint16_t version)
{
    std::string data = std::string(1, char(synchronised)) + U32(uint32_t(children.size()));
    for (const MixByHandChild& c : children)
        data += F32(c.initialWeight) + Str(c.parameter) + F32(c.staticWeight) + c.chunk;
    return AnimatorChunk("MixByHand", data, version);
}

std::string SwitchChunk(bool synchronised, const std::vector<SwitchChild>& children, uint16_t version)
{
    std::string data = std::string(1, char(synchronised)) + U32(uint32_t(children.size()));
    for (const SwitchChild& c : children)
        data += Str(c.name) + U32(c.value) + F32(c.staticWeight) + c.chunk;
    return AnimatorChunk("Switch", data, version);
}

std::string MixByValueChunk(float constant, const std::string& parameter, bool synchronised,
                            const std::vector<MixByValueChild>& children, uint16_t version)
{
    std::string data =
        F32(constant) + Str(parameter) + std::string(1, char(synchronised)) + U32(uint32_t(children.size()));
    for (const MixByValueChild& c : children)
        data += F32(c.threshold) + F32(c.staticWeight) + c.chunk;
    return AnimatorChunk("MixByValue", data, version);
}
}
