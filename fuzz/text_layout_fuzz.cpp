// Parses the fuzzer's input as text markup and lays it out with the machine's DejaVu Sans and CJK
// fonts. The first six bytes choose the layout: flags (wrap, alignments, container kind, a second
// container, the font), width, height, font size, cell width and letter spacing, line height and
// spacing; the rest is the markup. Besides the built-in tags the harness knows "size" (font size),
// "u" (underline), "lh" (line height in pixels) and "obj" (an object replacement character with an
// inserted sprite after it), and its error attribute rewrites its range as the engine's does.
//
// Checks: the parser's and the transformation pass's marks are balanced and in order, and the layout's
// clusters, lines and areas index what exists. The layout must end (the fuzzer's time limit is the
// judge) whatever the text and the width.
#include "FuzzSupport.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/TextView/AttributedTextParser.h"
#include "Plinth/TextView/FontRegistry.h"
#include "Plinth/TextView/FreetypeFont.h"
#include "Plinth/TextView/GlyphCache.h"
#include "Plinth/TextView/LayoutBuilder.h"
#include "Plinth/TextView/TextSystem.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
using namespace Plinth::Text;
using FuzzSupport::Check;

// The layout reads data[0] to data[5] without further bounds checks, so this must stay one more
// than the highest index used there.
constexpr size_t kHeaderSize = 6;
constexpr uint32_t kCacheSize = 256;
// Past this many entries the cache is emptied, so that later inputs still find room.
constexpr uint32_t kCacheEntryLimit = 2000;

class HarnessError final : public Attribute, public TransformAttribute
{
public:
    // The message is copied into a string because the attribute is applied later, after the
    // factory call that passed the pointer has returned.
    explicit HarnessError(const char* message) : m_Message(message)
    {
        Identify<HarnessError, TransformAttribute>(this);
    }
    bool IsDeferred() const override { return false; }
    bool ApplyTransform(AttributedText& text, void*) const override
    {
        const std::string prefix = "ERROR: " + m_Message;
        // Each mark moves by the prefix's length so that it still points at the same character.
        // With the message "bad" the prefix is 10 bytes long, so a mark at 0 moves to 10. The
        // equal shift also keeps the order and the upper bound that CheckMarks tests.
        for (AttributeMark& mark : text.GetMarks())
            mark.position += static_cast<uint32_t>(prefix.size());
        text.GetText() = prefix + text.GetText();
        return true;
    }

private:
    std::string m_Message;
};

// One class serves three tags: the kind picks the setting to override, and the value is ignored
// for Underline.
class HarnessSettings final : public Attribute, public LayoutSettingsAttribute
{
public:
    enum Kind
    {
        Size,
        Underline,
        LineHeight,
    };
    HarnessSettings(Kind kind, uint32_t value) : m_Kind(kind), m_Value(value)
    {
        Identify<HarnessSettings, LayoutSettingsAttribute>(this);
    }
    void ApplySettings(LayoutSettings& settings, void*) const override
    {
        // The remainder bounds whatever number the markup gives: 0 to 95 here, so a size of 100
        // becomes 4. Zero stays possible.
        if (m_Kind == Size)
            settings.fontSize = m_Value % 96;
        else if (m_Kind == Underline)
            settings.underline = true;
        else {
            // The mode has to change together with the height, as the header byte may have chosen
            // another mode, in which the number would not be read as pixels.
            settings.lineHeightMode = kLengthPixels;
            settings.lineHeight = static_cast<float>(m_Value % 200);
        }
    }

private:
    Kind m_Kind;
    uint32_t m_Value;
};

class HarnessInserter final : public Attribute, public LayoutAttribute
{
public:
    HarnessInserter() { Identify<HarnessInserter, LayoutAttribute>(this); }
    void InsertReporting(LayoutBuilder& builder, void*, LayoutErrorReporter& reporter) const override
    {
        const Plinth::Font::FontMetrics metrics = builder.GetFontMetrics();
        // The difference is cast to unsigned below, so a negative one would wrap to a huge sprite;
        // such metrics take the error path instead. With capTop 12 and capBottom -1 the sprite
        // gets 13 and -1.
        if (metrics.capTop <= metrics.capBottom)
            reporter.ReportError("No sprite with name 'flat'");
        else
            builder.AddSprite(static_cast<uint32_t>(metrics.capTop - metrics.capBottom), 0,
                              metrics.capBottom);
    }
};

class HarnessObject final : public Attribute, public TransformAttribute
{
public:
    HarnessObject() { Identify<HarnessObject, TransformAttribute>(this); }
    bool IsDeferred() const override { return false; }
    bool AcceptsContent() const override { return false; }
    bool ApplyTransform(AttributedText& text, void*) const override
    {
        // The whole text is replaced by U+FFFC, which is three bytes in UTF-8. Both marks sit at
        // 3, so the inserter opens and closes on an empty range just after the character.
        text = AttributedText("\xef\xbf\xbc", {{Plinth::MakeRef<Attribute, HarnessInserter>(), 3}, {{}, 3}});
        return true;
    }
};

// Text without leading digits gives 0. "-1" wraps to 4294967295, which a caller's remainder then
// bounds: as a font size it becomes 63.
uint32_t Number(const char* data)
{
    return static_cast<uint32_t>(std::strtoul(data, nullptr, 10));
}

// Built once, on the first input, and kept for the life of the process, so the glyph cache and the
// registered tags carry over from one input to the next.
struct Harness
{
    Harness()
    {
        // Nothing is thrown here: reaching the fatal path stops the process, so the fuzzer reports
        // it as a crash.
        Plinth::SetFatalErrorCallback([](const char*, int, const char*) { __builtin_trap(); });
        // The volume is rooted at "/", which is why the font paths below have no leading slash. It
        // has to be mounted before the fonts are created.
        Plinth::VirtualFileSystem::Mount(new CVolumeDir_Ios("/"), Plinth::VirtualFileSystem::kMountFront);
        TextSystem::Create();
        TextSystem* system = TextSystem::Instance();
        system->SetGlyphCache(new Plinth::Font::GlyphCache(kCacheSize, kCacheSize, 1));
        system->GetErrorAttributeFactory()->Set(
            [](const char* message) { return Plinth::MakeRef<Attribute, HarnessError>(message); });
        const uint32_t flags = Plinth::Font::Font::kAllowAutoHint | Plinth::Font::Font::kOptional;
        sans = new Plinth::Font::Font("usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", flags);
        cjk = new Plinth::Font::Font("usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", flags);
        system->GetFontRegistry()->Add("Sans-Regular", sans);
        system->GetFontRegistry()->Add("Cjk-Regular", cjk);

        AttributedTextParser* parser = system->GetAttributedTextParser();
        parser->SetEscapeCharacter('\\');
        // None of the tag factories uses the error factory it is given, so malformed data is not
        // refused but turned into a number.
        parser->RegisterFactory("size", [](const char* data, ErrorAttributeFactory&) {
            return Plinth::MakeRef<Attribute, HarnessSettings>(HarnessSettings::Size, Number(data));
        });
        parser->RegisterFactory("u", [](const char*, ErrorAttributeFactory&) {
            return Plinth::MakeRef<Attribute, HarnessSettings>(HarnessSettings::Underline, 0);
        });
        parser->RegisterFactory("lh", [](const char* data, ErrorAttributeFactory&) {
            return Plinth::MakeRef<Attribute, HarnessSettings>(HarnessSettings::LineHeight, Number(data));
        });
        parser->RegisterFactory("obj", [](const char*, ErrorAttributeFactory&) {
            return Plinth::MakeRef<Attribute, HarnessObject>();
        });
    }

    Plinth::Font::Font* sans;
    Plinth::Font::Font* cjk;
};

// Treats the marks as brackets: one with an attribute opens a range, one without closes it.
// Testing the depth at every mark catches a close that comes before its open, even when the totals
// match. Equal positions are allowed, and so is the text's size, where a range reaching the end
// closes.
void CheckMarks(const AttributedText& text)
{
    int depth = 0;
    uint32_t last = 0;
    for (const AttributeMark& mark : text.GetMarks()) {
        depth += mark.attribute ? 1 : -1;
        Check(depth >= 0);
        Check(mark.position >= last && mark.position <= text.GetText().size());
        last = mark.position;
    }
    Check(depth == 0);
}

// Each record holds only the index of its first child, so these indices must not go backwards. A
// cluster or a line may start at the end of its list and so be empty, but an area must start at an
// existing line.
void CheckLayout(const LayoutResult& result)
{
    uint32_t item = 0;
    for (const LayoutCluster& cluster : result.clusters) {
        Check(cluster.firstItem >= item && cluster.firstItem <= result.items.size());
        Check(cluster.right >= cluster.x);
        item = cluster.firstItem;
    }
    uint32_t cluster = 0;
    for (const LayoutLine& line : result.lines) {
        Check(line.firstCluster >= cluster && line.firstCluster <= result.clusters.size());
        cluster = line.firstCluster;
    }
    uint32_t line = 0;
    for (const LayoutArea& area : result.areas) {
        Check(area.firstLine >= line && area.firstLine < result.lines.size());
        line = area.firstLine;
    }
    uint32_t styled = 0;
    for (const StyleRun& run : result.styleRuns) {
        Check(run.cluster >= styled);
        styled = run.cluster;
    }
    // Asks for the caret one past the last cluster, or at 0 in an empty layout. The result is
    // dropped; the call is there to exercise that boundary.
    result.GetCaretRect(static_cast<uint32_t>(result.clusters.size()));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Harness harness;
    if (size < kHeaderSize)
        return 0;
    TextSystem* system = TextSystem::Instance();
    // The copy adds the terminator that the fuzzer's buffer lacks. Parse receives only a pointer,
    // so a zero byte in the input ends the markup early.
    const std::string markup(reinterpret_cast<const char*>(data + kHeaderSize), size - kHeaderSize);

    const AttributedText parsed =
        system->GetAttributedTextParser()->Parse(markup.c_str(), *system->GetErrorAttributeFactory());
    CheckMarks(parsed);
    const AttributedText text =
        parsed.ApplyTransformations(false, nullptr, nullptr, *system->GetErrorAttributeFactory());
    CheckMarks(text);

    const uint8_t flags = data[0];
    LayoutSettings settings;
    settings.wrap = (flags & 0x01) != 0;
    settings.horizontalAlignment = (flags >> 1) & 0x03;
    // The shift keeps all four upper bits, so the second container's bit and the font's bit also
    // affect this value. Flags of 0x9B give wrap, horizontal 1, vertical 9 % 3 = 0, the fixed box,
    // no second container and font 1.
    settings.verticalAlignment = (flags >> 4) % 3;
    settings.fontIndex = (flags & 0x80) ? 1 : 0;
    settings.fontSize = data[3] % 64;
    // The low half gives -1 or a multiple of 3 up to 45, the high half a spacing from -8 to 7. A
    // byte of 0x95 gives 15 and 1.
    settings.cellWidth = (data[4] & 0x0F) == 0 ? -1 : (data[4] & 0x0F) * 3;
    settings.letterSpacing = (data[4] >> 4) - 8;
    // Four settings share this byte, so they do not vary independently. 0x9C gives mode 0, height
    // 39 / 16 = 2.4375, spacing mode 2 and spacing 12 / 8 = 1.5.
    settings.lineHeightMode = data[5] % 3;
    settings.lineHeight = static_cast<float>(data[5] >> 2) / 16.0f;
    settings.lineSpacingMode = (data[5] >> 6) % 3;
    settings.lineSpacing = static_cast<float>(data[5] & 0x0F) / 8.0f;
    // Widths run from 0 to 1020 and heights from 0 to 510, so a container without any room is
    // among the cases.
    const uint32_t width = data[1] * 4u;
    const uint32_t height = data[2] * 2u;

    // The builder is given pointers to these containers, so they are declared before it and
    // outlive it.
    RectContainer box(width, height);
    UnlimitedHeightContainer column(width);
    RectContainer next(width / 2 + 1, height + 40);
    LayoutBuilder builder(settings);
    if (flags & 0x08)
        builder.AddContainer(&box, 0, 0);
    else
        builder.AddContainer(&column, 0, 0);
    if (flags & 0x40)
        builder.AddContainer(&next, static_cast<int32_t>(width) + 10, 5);
    const LayoutStatus status = builder.Run(text, nullptr);
    // A full cache is an accepted outcome: the layout is neither finished nor checked, and the
    // input is not tried again. The cache is cleared below for the next one.
    if (status != LayoutStatus::CacheFull)
        CheckLayout(builder.Finish());

    Plinth::Font::GlyphCache* cache = system->GetGlyphCache();
    if (status == LayoutStatus::CacheFull || cache->GetEntryCount() > kCacheEntryLimit)
        cache->Clear();
    return 0;
}
