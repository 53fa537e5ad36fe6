#include "support/AudioOutput.h"

#include "support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace TestSupport
{
namespace
{
// A fresh folder, removed only by the process that made it: a death test's child ends through
// exit too, and must not take the folder from under its parent.
class OutputFolder
{
public:
    OutputFolder() : m_Owner(getpid())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "skyhaul-audio-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_Path = pattern + "/";
    }
    ~OutputFolder()
    {
        std::error_code ec;
        if (getpid() == m_Owner && !m_Path.empty())
            std::filesystem::remove_all(m_Path, ec);
    }
    const std::string& Path() const { return m_Path; }

private:
    pid_t m_Owner;
    std::string m_Path;
};

const OutputFolder& Folder()
{
    static OutputFolder folder;
    return folder;
}

uint32_t Le(const std::string& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | uint8_t(bytes[at + size_t(i)]);
    return value;
}

void Put(std::string& out, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}
}

bool UseWaveAudioOutput()
{
    const std::string conf = Folder().Path() + "alsoft.conf";
    std::ofstream(conf) << ("[general]\n"
                            "drivers = wave\n"
                            "channels = stereo\n"
                            "sample-type = int16\n"
                            "frequency = " +
                            std::to_string(kWaveOutputRate) +
                            "\n"
                            "hrtf = false\n"
                            "stereo-mode = speakers\n"
                            "dither = false\n"
                            "period_size = 256\n"
                            "[wave]\n"
                            "file = " +
                            WaveOutputPath() + "\n");
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    return true;
}

bool UseNullAudioOutput()
{
    setenv("ALSOFT_DRIVERS", "null", 1);
    return true;
}

const std::string& WaveOutputPath()
{
    static const std::string path = Folder().Path() + "output.wav";
    return path;
}

bool ReadWaveOutput(StereoPcm* out)
{
    const std::string bytes = ReadFile(WaveOutputPath());
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    uint32_t channels = 0;
    uint32_t bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = Le(bytes, at + 4, 4);
        const size_t body = at + 8;
        if (id == "fmt " && body + 16 <= bytes.size()) {
            channels = Le(bytes, body + 2, 2);
            out->rate = Le(bytes, body + 4, 4);
            bits = Le(bytes, body + 14, 2);
        } else if (id == "data") {
            if (channels != 2 || bits != 16)
                return false;
            // The size field is written as the device closes; the file's end is the data's end.
            const size_t frames = (bytes.size() - body) / 4;
            out->left.resize(frames);
            out->right.resize(frames);
            for (size_t i = 0; i < frames; ++i) {
                out->left[i] = int16_t(Le(bytes, body + i * 4, 2));
                out->right[i] = int16_t(Le(bytes, body + i * 4 + 2, 2));
            }
            return true;
        }
        at = body + size + (size & 1u);
    }
    return false;
}

const char* TestSoundsDir()
{
    return SKYHAUL_TEST_SOUNDS_DIR;
}

std::string WavFile(const WavLayout& wavLayout)
{
    std::string body = wavLayout.wave;
    Put(body, wavLayout.formatSize, 4);
    std::string format;
    Put(format, wavLayout.formatTag, 2);
    Put(format, wavLayout.channels, 2);
    Put(format, wavLayout.sampleRate, 4);
    Put(format, wavLayout.sampleRate * wavLayout.channels * (wavLayout.bits / 8u), 4);
    Put(format, wavLayout.channels * (wavLayout.bits / 8u), 2);
    Put(format, wavLayout.bits, 2);
    format.resize(std::max<size_t>(format.size(), wavLayout.formatSize), '\0');
    body += format.substr(0, wavLayout.formatSize);
    if (wavLayout.formatSize & 1u)
        body.push_back('\0');
    for (const auto& [id, bytes] : wavLayout.chunksBefore) {
        body += id;
        Put(body, uint32_t(bytes.size()), 4);
        body += bytes;
        if (bytes.size() & 1u)
            body.push_back('\0');
    }
    if (wavLayout.writeData) {
        body += "data";
        Put(body,
            wavLayout.dataSize >= 0 ? uint32_t(wavLayout.dataSize) : uint32_t(wavLayout.samples.size() * 2),
            4);
        for (int16_t sample : wavLayout.samples)
            Put(body, uint16_t(sample), 2);
    }
    std::string file = wavLayout.riff;
    Put(file, uint32_t(body.size()), 4);
    return file + body;
}
}
