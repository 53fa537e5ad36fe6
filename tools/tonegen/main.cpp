// tonegen: writes a generated tone as a 16-bit PCM WAV file, the source of the program's own sounds
// and of the audio test fixtures.
//
//   tonegen <output.wav> --rate HZ --samples N [--channels C] [--freq HZ] [--sweep HZ]
//           [--amplitude A] [--noise A] [--fade N] [--seed N]
//
// The signal is a sine at --freq (gliding linearly to --sweep over the length), plus white noise
// of amplitude --noise from a fixed generator, faded in and out over --fade samples; amplitudes are
// fractions of full scale. Every channel carries the same signal.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kFullScale = 32767.0;

struct Options
{
    const char* output = nullptr;
    unsigned long rate = 0;
    unsigned long samples = 0;
    unsigned long channels = 1;
    double freq = 440.0;
    double sweep = -1.0;
    double amplitude = 0.5;
    double noise = 0.0;
    unsigned long fade = 0;
    unsigned long seed = 1;
};

int Usage()
{
    std::fprintf(stderr, "usage: tonegen <output.wav> --rate HZ --samples N [--channels C] [--freq HZ] "
                         "[--sweep HZ] [--amplitude A] [--noise A] [--fade N] [--seed N]\n");
    return 2;
}

bool Number(const char* text, double low, double high, double* out)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(value >= low && value <= high))
        return false;
    *out = value;
    return true;
}

bool Whole(const char* text, unsigned long low, unsigned long high, unsigned long* out)
{
    double value = 0.0;
    if (!Number(text, double(low), double(high), &value) || value != std::floor(value))
        return false;
    *out = static_cast<unsigned long>(value);
    return true;
}

bool Parse(int argc, char** argv, Options* o)
{
    if (argc < 2 || argv[1][0] == '-')
        return false;
    o->output = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) {
        const char* name = argv[i];
        const char* value = argv[i + 1];
        bool ok = false;
        if (!std::strcmp(name, "--rate"))
            ok = Whole(value, 1, 384000, &o->rate);
        else if (!std::strcmp(name, "--samples"))
            ok = Whole(value, 1, 100000000, &o->samples);
        else if (!std::strcmp(name, "--channels"))
            ok = Whole(value, 1, 8, &o->channels);
        else if (!std::strcmp(name, "--freq"))
            ok = Number(value, 0.0, 1e6, &o->freq);
        else if (!std::strcmp(name, "--sweep"))
            ok = Number(value, 0.0, 1e6, &o->sweep);
        else if (!std::strcmp(name, "--amplitude"))
            ok = Number(value, 0.0, 1.0, &o->amplitude);
        else if (!std::strcmp(name, "--noise"))
            ok = Number(value, 0.0, 1.0, &o->noise);
        else if (!std::strcmp(name, "--fade"))
            ok = Whole(value, 0, 100000000, &o->fade);
        else if (!std::strcmp(name, "--seed"))
            ok = Whole(value, 0, 4294967295ul, &o->seed);
        if (!ok) {
            std::fprintf(stderr, "tonegen: bad option %s %s\n", name, value);
            return false;
        }
    }
    return argc % 2 == 0 && o->rate > 0 && o->samples > 0;
}

void Put16(std::string& out, uint32_t value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}
}

int main(int argc, char** argv)
{
    Options o;
    if (!Parse(argc, argv, &o))
        return Usage();
    const double sweep = o.sweep < 0.0 ? o.freq : o.sweep;
    const double seconds = double(o.samples) / double(o.rate);
    uint32_t state = uint32_t(o.seed) * 2654435761u + 1u;
    std::vector<int16_t> samples(o.samples);
    for (unsigned long i = 0; i < o.samples; ++i) {
        const double t = double(i) / double(o.rate);
        // The phase of a linear glide: the integral of the frequency.
        const double phase = 2.0 * kPi * (o.freq * t + (sweep - o.freq) * t * t / (2.0 * seconds));
        state = state * 1664525u + 1013904223u;
        const double noise = (double(state >> 8) / double(1u << 24)) * 2.0 - 1.0;
        double value = o.amplitude * std::sin(phase) + o.noise * noise;
        if (o.fade > 0) {
            const unsigned long edge = std::min(i, o.samples - 1 - i);
            if (edge < o.fade)
                value *= double(edge) / double(o.fade);
        }
        value = std::fmax(-1.0, std::fmin(1.0, value));
        samples[i] = int16_t(std::lround(value * kFullScale));
    }

    const uint32_t dataSize = uint32_t(o.samples * o.channels * 2);
    std::string file = "RIFF";
    Put32(file, 36 + dataSize);
    file += "WAVEfmt ";
    Put32(file, 16);
    Put16(file, 1);
    Put16(file, uint32_t(o.channels));
    Put32(file, uint32_t(o.rate));
    Put32(file, uint32_t(o.rate * o.channels * 2));
    Put16(file, uint32_t(o.channels * 2));
    Put16(file, 16);
    file += "data";
    Put32(file, dataSize);
    for (int16_t sample : samples)
        for (unsigned long c = 0; c < o.channels; ++c)
            Put16(file, uint16_t(sample));

    FILE* out = std::fopen(o.output, "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "tonegen: cannot write %s\n", o.output);
        return 1;
    }
    return 0;
}
