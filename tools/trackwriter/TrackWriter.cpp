// Track packs and animator chunks, byte for byte:
//   pack:    "ATP\0" | u16 version | u16 N | N track records
//   track:   name\0 | u8 type (1, 3, 20) | u32 K | K x (f32 time, 1/3/4 x f32)
//   chunk:   type\0 | u32 size of the rest | u16 version | data
//   Tracks:     pack name\0
//   MixByHand:  u8 sync | u32 n | n x (f32 initial weight, parameter\0, f32 static weight, chunk)
//   Switch:     u8 sync | u32 n | n x (name\0, u32 value, f32 static weight, chunk)
//   MixByValue: f32 constant | parameter\0 | u8 sync | u32 n | n x (f32 threshold, f32 static weight, chunk)
#include "trackwriter/TrackWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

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

namespace
{
bool ParseFloat(const std::string& word, float* value)
{
    char* end = nullptr;
    *value = std::strtof(word.c_str(), &end);
    return !word.empty() && *end == '\0';
}

size_t ValuesPerKey(uint8_t type)
{
    return type == kVector ? 3 : type == kQuaternion ? 4 : 1;
}
}

bool ParseText(const std::string& text, std::vector<Track>* tracks, std::string* error)
{
    std::vector<Track> parsed;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& message) {
        *error = "line " + std::to_string(lineNumber) + ": " + message;
        return false;
    };
    while (std::getline(lines, line)) {
        ++lineNumber;
        std::istringstream words(line);
        std::vector<std::string> word;
        for (std::string w; words >> w;)
            word.push_back(w);
        if (word.empty() || word[0][0] == ';')
            continue;
        float time = 0.0f;
        if (!ParseFloat(word[0], &time)) {
            if (word.size() != 2)
                return fail("a track is started by its name and type");
            const struct
            {
                const char* name;
                uint8_t type;
            } types[] = {{"float", kFloat}, {"vector", kVector}, {"quaternion", kQuaternion}};
            const auto* type = std::find_if(std::begin(types), std::end(types),
                                            [&](const auto& t) { return word[1] == t.name; });
            if (type == std::end(types))
                return fail("\"" + word[1] + "\" is no track type");
            if (!parsed.empty() && parsed.back().times.empty())
                return fail("track \"" + parsed.back().name + "\" has no keys");
            parsed.push_back(Track{word[0], type->type, {}, {}});
            continue;
        }
        if (parsed.empty())
            return fail("a key before the first track");
        Track& track = parsed.back();
        if (word.size() != ValuesPerKey(track.type) + 1)
            return fail("a key of \"" + track.name + "\" takes a time and " +
                        std::to_string(ValuesPerKey(track.type)) + " values");
        track.times.push_back(time);
        for (size_t i = 1; i < word.size(); ++i) {
            float value = 0.0f;
            if (!ParseFloat(word[i], &value))
                return fail("\"" + word[i] + "\" is no number");
            track.values.push_back(value);
        }
    }
    if (parsed.empty()) {
        *error = "no tracks";
        return false;
    }
    if (parsed.back().times.empty()) {
        *error = "track \"" + parsed.back().name + "\" has no keys";
        return false;
    }
    *tracks = std::move(parsed);
    return true;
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
