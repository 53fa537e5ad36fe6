// Reads the fuzzer's input as a sprite-font file or its glyph sheet through a directory volume, as a
// print font and as a sprite font. The first byte chooses the file: even, the rest is the font file;
// odd, the rest is the 32-bit BMP sheet beside a fixed font file of a 4 x 2 sheet. The fonts are read
// without making textures; the print font lays out and queues a text with every control code, and the
// sprite font answers for each of its glyphs at two sizes.
//
// Broken files end in the engine's fatal path, which would end the process. Here the fatal callback
// throws instead, so the input ends there and the harness resets the path for the next one: what the
// fuzzer reports are memory faults, leaks (also of what the unwinding left behind), hangs and aborts
// outside the fatal path.
#include "FuzzSupport.h"
#include "Plinth/Font.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthTesting.h"
#include "Plinth/PxVM_Data.h"
#include "Plinth/SimpleGeometry.h"
#include "Plinth/TextView/PlinthFont.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
struct FatalEnd
{
};

std::string g_Dir;

// Every control code of the print font, characters of each break class and some without glyphs.
const std::string kText("A B\x02\x10\x00\x7F(C)\x03 D.\x04\x01\x06s\x07\x08h\x09\x0Bu\x0C\x0E\x00"
                        "a\r\nb\n\re\xC2\xA0"
                        "f\xE2\x80\x8Bg\xE2\x80\xAFh\xE2\x81\xA0i\xE3\x80\x82\xFF\x1F"
                        "long words to wrap and to justify over the line",
                        101);

// Version 0x100: magic, version, 224 empty glyph entries of 9 bytes, a 4 x 2 sheet and its 4 bytes.
const std::string kFixedFont = [] {
    std::string bytes("FNT \0\1", 6);
    bytes += std::string(224 * 9, '\0');
    bytes += std::string("\4\0\2\0", 4);
    bytes += std::string("\x10\x32\x54\x76", 4);
    return bytes;
}();

void WriteFile(const std::string& name, const void* data, size_t size)
{
    FILE* out = std::fopen((g_Dir + name).c_str(), "wb");
    if (!out || std::fwrite(data, 1, size, out) != size)
        std::abort();
    std::fclose(out);
}

[[noreturn]] void ThrowOnFatal(const char*, int, const char*)
{
    throw FatalEnd{};
}

void Setup()
{
    g_Dir = FuzzSupport::MountTempDir("fnt");
    Plinth::SetFatalErrorCallback(&ThrowOnFatal);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (Setup(), true);
    (void)ready;
    if (size == 0)
        return 0;
    const bool bmp = (data[0] & 1) != 0;
    std::remove((g_Dir + "f.fnt.BMP").c_str());
    if (bmp) {
        WriteFile("f.fnt", kFixedFont.data(), kFixedFont.size());
        WriteFile("f.fnt.BMP", data + 1, size - 1);
    } else {
        WriteFile("f.fnt", data + 1, size - 1);
    }
    try {
        CFont font(1, "f.fnt", false, false);
        if (const Plinth::VideoMemory::CData* sheet = font.GetSheetData()) {
            FuzzSupport::Check(sheet->GetUsedWidth() == font.GetSheetWidth());
            FuzzSupport::Check(sheet->GetUsedHeight() == font.GetSheetHeight());
        }
        font.SetCulling(false);
        font.SetWordWrap(CFont::kWrapJustify, 40.0f);
        font.SetWordsOnly(false);
        font.SetAlignment(CFont::kAlignCentre, CFont::kAlignCentre);
        font.SetShadow(64, 0, 0, 0, 1, 1);
        font.Print(kText.data(), kText.size());
        FuzzSupport::Check(font.GetQueuedVertices().size() % 4 == 0);
        float width = 0.0f;
        float height = 0.0f;
        font.Measure(kText.data(), kText.size(), &width, &height);

        Plinth::Font::PlinthFont sprite("f.fnt", 0);
        Plinth::Font::FontMetrics metrics;
        sprite.GetMetrics(metrics, 24);
        for (int32_t i = 0; i < int32_t(sprite.GetGlyphs().size()); ++i) {
            Plinth::Font::SpriteGlyph glyph;
            FuzzSupport::Check(sprite.GetGlyph(i, 16, glyph) == (sprite.GetLineHeight() > 0.0f));
            sprite.GetGlyph(i, 4096, glyph);
        }
    } catch (const FatalEnd&) {
        Plinth::Testing::ResetFatalPath();
    }
    return 0;
}
