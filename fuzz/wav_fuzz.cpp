// Parses the fuzzer's input as a WAV sound file. The parser must accept exactly the mono 16-bit PCM
// files whose data chunk fits the input and refuse everything else; a crash, a read past the input
// or samples outside it are findings.
#include "Plinth/Log.h"
#include "Plinth/PlinthAudioController_private.h"

#include <cstdint>
#include <vector>

namespace
{
void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void Discard(const char*, void*) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        Plinth::SetLogSink(&Discard, nullptr);
        return true;
    }();
    (void)quiet;
    // A buffer of the input's exact size, so any read past it is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    PxAC::Detail::WavPcm pcm;
    if (!PxAC::Detail::ParseWav("fuzz.wav", bytes.data(), bytes.size(), &pcm))
        return 0;
    Check(pcm.sampleCount > 0 && pcm.sampleRate > 0);
    Check(pcm.samples >= bytes.data() && pcm.samples <= bytes.data() + bytes.size());
    Check(pcm.sampleCount * 2 <= uint64_t(bytes.data() + bytes.size() - pcm.samples));
    volatile uint32_t sum = 0;
    for (uint64_t i = 0; i < pcm.sampleCount * 2; ++i)
        sum = sum + pcm.samples[i];
    return 0;
}
