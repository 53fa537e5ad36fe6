// Reads the fuzzer's input as a vector font. The first byte chooses the form: even, the rest is a
// whole VEFO file; odd, the rest is a decompressed body, which the harness packs into a file, so that
// the fuzzer reaches the body's checks without having to forge Zstandard frames. Every mapped glyph
// of an accepted font is looked up, rasterised and kerned at two sizes.
//
// Broken files end in the engine's fatal path, which would end the process. Here the fatal callback
// throws instead, so the input ends there and the harness resets the path for the next one: what the
// fuzzer reports are memory faults, leaks, hangs and aborts outside the fatal path.
#include "FuzzSupport.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthTesting.h"
#include "Plinth/TextView/VectorFontData.h"

#include <zstd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
struct FatalEnd
{
};

// Enough glyphs and sizes to reach every rasteriser path without making one input slow.
constexpr uint32_t kMaxGlyphsTried = 64;
constexpr uint64_t kMaxPixels = uint64_t(1) << 20;
const float kScales[] = {13.0f, 40.0f};

[[noreturn]] void ThrowOnFatal(const char*, int, const char*)
{
    throw FatalEnd{};
}

std::string Pack(const uint8_t* body, size_t size)
{
    std::string file("VEFO\x02\x01", 6);
    std::string frame(ZSTD_compressBound(size), '\0');
    const size_t packed = ZSTD_compress(frame.data(), frame.size(), body, size, 1);
    FuzzSupport::Check(!ZSTD_isError(packed));
    frame.resize(packed);
    return file + frame;
}

void Exercise(Plinth::Font::VectorFontData& data)
{
    std::vector<uint8_t> pixels;
    for (float scale : kScales) {
        Plinth::Font::VectorGlyph previous;
        bool hasPrevious = false;
        uint32_t tried = 0;
        for (uint32_t code = 0; code <= 0xFFFF && tried < kMaxGlyphsTried; ++code) {
            Plinth::Font::VectorGlyph glyph;
            if (!data.FindGlyph(code, glyph, scale))
                continue;
            ++tried;
            FuzzSupport::Check(glyph.glyph < data.GetGlyphCount());
            const uint64_t width = glyph.GetWidth();
            const uint64_t height = glyph.GetHeight();
            if (width * height <= kMaxPixels) {
                pixels.assign(size_t(width * height), 0);
                data.Rasterize(glyph, pixels.data(), uint32_t(width));
            }
            if (hasPrevious)
                (void)data.GetKerning(previous, glyph);
            previous = glyph;
            hasPrevious = true;
        }
    }
    (void)data.GetScaledBounds(20.0f);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (Plinth::SetFatalErrorCallback(&ThrowOnFatal), true);
    (void)ready;
    if (size == 0)
        return 0;
    const std::string file = (data[0] & 1) != 0
                                 ? Pack(data + 1, size - 1)
                                 : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        auto font = Plinth::Font::VectorFontData::FromBytes("fuzz.vefo", file.data(), file.size());
        Exercise(*font);
    } catch (const FatalEnd&) {
        Plinth::Testing::ResetFatalPath();
    }
    return 0;
}
