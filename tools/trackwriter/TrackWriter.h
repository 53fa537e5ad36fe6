// Writer of track packs (".atp") and of animator chunks ("Tracks", "MixByHand", "Switch",
// "MixByValue"), all little-endian, as bytes in a string. See TrackWriter.cpp for the layouts.
//
// The text form of a pack, read by ParseText: a line "<name> float|vector|quaternion" starts a track,
// each following line "<time> <values>" is one key (1, 3 or 4 values by type); blank lines and lines
// starting with ';' are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TrackWriter
{
constexpr uint8_t kFloat = 1;
constexpr uint8_t kVector = 3;
constexpr uint8_t kQuaternion = 20;
constexpr uint16_t kVersion = 0x0100;

std::string U16(uint16_t value);
std::string U32(uint32_t value);
std::string F32(float value);
// The text and its terminating zero.
std::string Str(const std::string& text);

struct Track
{
    std::string name;
    uint8_t type = kFloat;
    std::vector<float> times;
    // 1, 3 or 4 floats per key (by type), key after key.
    std::vector<float> values;
};

// name, u8 type, u32 key count, then per key f32 time and its values.
std::string TrackRecord(const Track& track);
// "ATP\0", u16 version, u16 track count, the records.
std::string TrackPack(const std::vector<Track>& tracks, uint16_t version = kVersion);
// The tracks of the text form; false with a message in *error for a key before the first track, an
// unknown type, a key with the wrong number of values or a word that is no number, a track without
// keys, or no tracks at all.
bool ParseText(const std::string& text, std::vector<Track>* tracks, std::string* error);

// type name, u32 size of what follows, u16 version, data.
std::string AnimatorChunk(const std::string& typeName, const std::string& data, uint16_t version = kVersion);
// A "Tracks" chunk naming the pack (without ".atp").
std::string TracksChunk(const std::string& packName);

struct MixByHandChild
{
    float initialWeight = 0.0f;
    std::string parameter;
    float staticWeight = 1.0f;
    std::string chunk;
};
std::string MixByHandChunk(bool synchronised, const std::vector<MixByHandChild>& children,
                           uint16_t version = kVersion);

struct SwitchChild
{
    std::string name;
    uint32_t value = 0;
    float staticWeight = 1.0f;
    std::string chunk;
};
std::string SwitchChunk(bool synchronised, const std::vector<SwitchChild>& children,
                        uint16_t version = kVersion);

struct MixByValueChild
{
    float threshold = 0.0f;
    float staticWeight = 1.0f;
    std::string chunk;
};
std::string MixByValueChunk(float constant, const std::string& parameter, bool synchronised,
                            const std::vector<MixByValueChild>& children, uint16_t version = kVersion);
}
