// OpenAL Soft's output for tests: the "wave" back end, which writes what it mixes to a WAV file in
// real time, or the "null" back end, which mixes into nothing. OpenAL reads its configuration once
// per process, at its first call, so a test file chooses before main, from a static:
//
//     const bool g_Output = TestSupport::UseWaveAudioOutput();
//
// The sounds the tests play: files made at build time by tools/tonegen and the Vorbis encoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport
{
// Output rate of the wave back end.
constexpr uint32_t kWaveOutputRate = 44100;

// Both return true.
bool UseWaveAudioOutput();
bool UseNullAudioOutput();

// The file the wave back end writes; it is whole once the device has closed.
const std::string& WaveOutputPath();

struct StereoPcm
{
    uint32_t rate = 0;
    std::vector<int16_t> left;
    std::vector<int16_t> right;
};
// Reads the wave back end's file (16-bit stereo). False when it is not such a file.
bool ReadWaveOutput(StereoPcm* out);

// The folder of the generated test sounds, ending in "/".
const char* TestSoundsDir();

// A WAV file's bytes, built field by field so that a test can break any of them.
struct WavLayout
{
    std::string riff = "RIFF";
    std::string wave = "WAVEfmt ";
    uint32_t formatSize = 16;
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t sampleRate = 22050;
    uint16_t bits = 16;
    // Chunks written between the format block and "data", each id and bytes (padded when odd).
    std::vector<std::pair<std::string, std::string>> chunksBefore;
    bool writeData = true;
    // The data chunk's size field; -1: the samples' byte count.
    int64_t dataSize = -1;
    std::vector<int16_t> samples;
};
std::string WavFile(const WavLayout& wavLayout);
}
