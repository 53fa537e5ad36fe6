// The outline-font converter over FreeType: unscaled, unhinted outlines decomposed into the VEFO's
// commands; FreeType closes each contour with a line back to its start, which is what the engine's
// rasteriser needs to close it.
#include "vefowriter/VefoConvert.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace VefoWriter
{
namespace
{
// Turns a face into a Font in one pass: ConvertFont opens the face, settles the list of codes,
// then loads, decomposes, checks and stores one glyph at a time. The FreeType callbacks share a
// Decomposer through the user pointer and append to its steps, which WithinRasteriser measures
// before GlyphFromOutline packs them. A glyph that fails a step costs a note, while a face that
// fails to open or lacks outlines or a Unicode map ends the conversion. Kerning comes last because
// it needs the final glyph numbers.
constexpr size_t kMaxFlatPoints = 1024;
constexpr size_t kMaxContours = 255;
constexpr size_t kCurveSteps = 8;
constexpr uint32_t kMaxCode = 0xFFFF;

struct Decomposer
{
    float unitsPerEm;
    std::vector<OutlineStep> steps;

    // Unscaled loading gives font units, so dividing by the units per em yields em: 512 in a face
    // of 2048 units becomes 0.25.
    EmPoint Em(const FT_Vector* v) const { return {float(v->x) / unitsPerEm, float(v->y) / unitsPerEm}; }
    void Add(Command command, std::vector<EmPoint> points) { steps.push_back({command, std::move(points)}); }
};

int MoveTo(const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    d->Add(kMove, {d->Em(to)});
    // Zero tells FreeType to go on; any other value from a callback would abort the decomposition.
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    d->Add(kLine, {d->Em(to)});
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    d->Add(kQuadratic, {d->Em(control), d->Em(to)});
    return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    d->Add(kCubic, {d->Em(control1), d->Em(control2), d->Em(to)});
    return 0;
}

std::string CodeName(uint32_t code)
{
    char name[16];
    std::snprintf(name, sizeof(name), "U+%04X", unsigned(code));
    return name;
}

// Each curve is charged kCurveSteps points and a move or line one. One move and 127 curves make 1
// + 127 x 8 = 1017 points and pass; a 128th curve makes 1025 and the glyph is refused.
bool WithinRasteriser(const std::vector<OutlineStep>& steps)
{
    size_t points = 0;
    size_t contours = 0;
    for (const OutlineStep& step : steps) {
        points += step.command == kQuadratic || step.command == kCubic ? kCurveSteps : 1;
        // A first step that is not a move still opens a contour.
        if (step.command == kMove || contours == 0)
            ++contours;
    }
    return points <= kMaxFlatPoints && contours <= kMaxContours;
}

// Owns the FreeType library and the one face opened from it, so every return from ConvertFont
// releases both. Face() lends the handle, which is valid only while this object lives.
class Library
{
public:
    Library() { m_Ok = FT_Init_FreeType(&m_Library) == 0; }
    ~Library()
    {
        // The face goes first, because FT_Done_FreeType also destroys the faces that still belong
        // to the library.
        if (m_Face)
            FT_Done_Face(m_Face);
        if (m_Ok)
            FT_Done_FreeType(m_Library);
    }
    bool Open(const std::string& path)
    {
        return m_Ok && FT_New_Face(m_Library, path.c_str(), 0, &m_Face) == 0;
    }
    FT_Face Face() const { return m_Face; }

private:
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
    bool m_Ok = false;
};
}

// Splits at commas, then each item at its first dash; an item without a dash is a range of one
// code. An empty item or text after a number fails the whole list, and the ranges read before it
// stay in *ranges.
bool ParseRanges(const std::string& text, CodeRanges* ranges)
{
    ranges->clear();
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        const size_t dash = item.find('-');
        const std::string first = item.substr(0, dash);
        const std::string last = dash == std::string::npos ? first : item.substr(dash + 1);
        char* end = nullptr;
        // Base 0 accepts 0x41, 65 and octal 0101 alike.
        const unsigned long low = std::strtoul(first.c_str(), &end, 0);
        if (first.empty() || *end != '\0')
            return false;
        const unsigned long high = std::strtoul(last.c_str(), &end, 0);
        // With low <= high <= 0xFFFF the casts below lose nothing, and the loop over a range in
        // ConvertFont is sure to end.
        if (last.empty() || *end != '\0' || high < low || high > kMaxCode)
            return false;
        ranges->emplace_back(uint32_t(low), uint32_t(high));
    }
    return !ranges->empty();
}

bool ConvertFont(const std::string& path, const CodeRanges& ranges, ConvertResult* result, std::string* error)
{
    Library library;
    if (!library.Open(path)) {
        *error = "cannot open " + path + " as a font";
        return false;
    }
    FT_Face face = library.Face();
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        *error = path + " has no outlines";
        return false;
    }
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        *error = path + " has no Unicode character map";
        return false;
    }
    std::vector<uint32_t> codes;
    if (ranges.empty()) {
        // FreeType reports the end of the map through a glyph index of 0, not through the code.
        FT_UInt index = 0;
        for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0;
             code = FT_Get_Next_Char(face, code, &index)) {
            if (code <= kMaxCode)
                codes.push_back(uint32_t(code));
        }
    } else {
        for (const auto& [low, high] : ranges) {
            for (uint32_t code = low; code <= high; ++code) {
                // Index 0 means the face has no glyph for the code; such codes are dropped without
                // a note.
                if (FT_Get_Char_Index(face, code) != 0)
                    codes.push_back(code);
            }
        }
    }

    const float unitsPerEm = float(face->units_per_EM);
    Font& font = result->font;
    font = Font{};
    // Codes that share a face glyph share one VEFO glyph.
    std::map<FT_UInt, uint16_t> glyphOf;
    // Runs parallel to font.glyphs: entry n is the face's index for VEFO glyph n. The kerning loop
    // depends on this, so both must grow together.
    std::vector<FT_UInt> faceGlyphs;
    // Zero initialisation leaves shift and delta at 0, so the callbacks receive the coordinates
    // unchanged.
    FT_Outline_Funcs funcs{};
    funcs.move_to = MoveTo;
    funcs.line_to = LineTo;
    funcs.conic_to = ConicTo;
    funcs.cubic_to = CubicTo;
    for (uint32_t code : codes) {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        auto known = glyphOf.find(index);
        if (known != glyphOf.end()) {
            font.charMap.push_back({uint16_t(code), known->second});
            continue;
        }
        // Each load overwrites the face's single glyph slot, so the outline and the advance must
        // be read before the next one. A glyph that fails here or below never enters glyphOf, so
        // another code sharing it is tried again and gets its own note.
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
            face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
            result->notes.push_back(CodeName(code) + ": no outline");
            continue;
        }
        Decomposer decomposer{unitsPerEm, {}};
        // An empty outline, such as a space, succeeds with no steps and is kept for its advance.
        if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &decomposer) != 0) {
            result->notes.push_back(CodeName(code) + ": outline does not decompose");
            continue;
        }
        if (!WithinRasteriser(decomposer.steps)) {
            result->notes.push_back(CodeName(code) + ": beyond the rasteriser's storage");
            continue;
        }
        // Numbers are 16-bit: at a size of 65535 the next glyph still takes number 65535, and at
        // 65536 there is none left.
        if (font.glyphs.size() > kMaxCode) {
            result->notes.push_back(CodeName(code) + ": more glyphs than a VEFO numbers");
            continue;
        }
        const float advance = float(face->glyph->metrics.horiAdvance) / unitsPerEm;
        const uint16_t number = uint16_t(font.glyphs.size());
        font.glyphs.push_back(GlyphFromOutline(decomposer.steps, advance));
        glyphOf.emplace(index, number);
        faceGlyphs.push_back(index);
        font.charMap.push_back({uint16_t(code), number});
    }
    if (FT_HAS_KERNING(face)) {
        // Kerning depends on the order of the pair, so the full square is asked, including a glyph
        // with itself; 1000 glyphs mean a million lookups. Only non-zero values are stored.
        for (size_t left = 0; left < faceGlyphs.size(); ++left) {
            for (size_t right = 0; right < faceGlyphs.size(); ++right) {
                FT_Vector kerning{};
                if (FT_Get_Kerning(face, faceGlyphs[left], faceGlyphs[right], FT_KERNING_UNSCALED,
                                   &kerning) == 0 &&
                    kerning.x != 0)
                    font.kerning.push_back({uint16_t(left), uint16_t(right), float(kerning.x) / unitsPerEm});
            }
        }
    }
    // This is the box of the whole face, whichever codes were chosen.
    font.box[0] = float(face->bbox.xMin) / unitsPerEm;
    font.box[1] = float(face->bbox.yMin) / unitsPerEm;
    font.box[2] = float(face->bbox.xMax) / unitsPerEm;
    font.box[3] = float(face->bbox.yMax) / unitsPerEm;
    // Reorders only the character map and the kerning, so the glyph numbers they hold stay valid.
    Sort(font);
    return true;
}
}
