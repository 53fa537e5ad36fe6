// Effect-file parser: one statement per line, checked against the limits before anything is kept,
// so that a damaged file is refused whole and never read beyond its end.
#include "Sdk/Particles/ParticleFile_private.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Ptk::Detail
{
namespace
{
// Parses the text of an effect file into a tree of folders, emitters and layers, and yields either
// the whole result or an error with its line number. Run handles the top level and folders,
// ParseEmitter reads up to an emitter's "end", and ParseLayer does the same for a layer. All three
// pull lines from the same position through NextLine, so an inner parser returns with the outer
// one ready to read on. The first failure sets the error text and passes up as false or null,
// which drops the partly built file.
constexpr size_t kMaxWords = 8;
constexpr double kMaxTime = 3600000.0;
constexpr double kMaxMagnitude = 1.0e6;

// One statement: its words without blanks and comment, and its number in the file counted from 1.
// After a successful NextLine there is at least one word, so words[0] may be read unchecked.
struct Line
{
    int number = 0;
    std::vector<std::string> words;
};

// Serves one parse of one buffer. It copies neither the data nor the error string, so both must
// outlive it, and the error pointer must not be null. m_File borrows the file that Run owns, and
// is set before any emitter is parsed.
class Parser
{
public:
    Parser(const char* data, size_t size, std::string* error) : m_Data(data), m_Size(size), m_Error(error) {}

    std::unique_ptr<FileDef> Run();

private:
    bool NextLine(Line& line);
    bool Fail(const Line& line, const char* what);
    bool ReadName(const Line& line, size_t word, std::string& out);
    bool ReadNumber(const Line& line, size_t word, double low, double high, double& out);
    bool ReadColour(const Line& line, size_t word, uint8_t (&out)[4]);
    bool Expect(const Line& line, size_t words);
    bool ParseEmitter(const Line& opening, FolderDef& folder);
    bool ParseLayer(const Line& opening, LayerDef& layer);
    bool FinishEmitter(const Line& line, EmitterDef& emitter);

    const char* m_Data;
    size_t m_Size;
    // Offset of the next unread line; it advances together with m_Number, which also counts blank
    // and comment lines.
    size_t m_At = 0;
    int m_Number = 0;
    std::string* m_Error;
    FileDef* m_File = nullptr;
};

// Returns false so that a check can report and leave in one statement. Text beyond the buffer is
// cut off.
bool Parser::Fail(const Line& line, const char* what)
{
    char text[160];
    std::snprintf(text, sizeof(text), "line %d: %s", line.number, what);
    *m_Error = text;
    return false;
}

// Splits the next non-empty line into words; false at the end of the data or on a bad line (the
// error is set then).
bool Parser::NextLine(Line& line)
{
    while (m_At < m_Size) {
        ++m_Number;
        line.number = m_Number;
        line.words.clear();
        size_t end = m_At;
        while (end < m_Size && m_Data[end] != '\n')
            ++end;
        size_t length = end - m_At;
        // Drops the carriage return of a CRLF ending. One elsewhere in the line is refused below
        // as a control character.
        if (length > 0 && m_Data[m_At + length - 1] == '\r')
            --length;
        const char* text = m_Data + m_At;
        // Moved on before the checks and without passing m_Size, so a last line with no newline is
        // read like the others.
        m_At = end < m_Size ? end + 1 : end;
        if (length > kMaxLine)
            return Fail(line, "line too long");
        // Covers the whole line, comments included. Refusing NUL here also lets ReadNumber use C
        // strings without a word ending early.
        for (size_t i = 0; i < length; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if ((c < 0x20 && c != '\t') || c == 0x7F)
                return Fail(line, "control character");
        }
        size_t i = 0;
        while (i < length && text[i] != '#') {
            if (text[i] == ' ' || text[i] == '\t') {
                ++i;
                continue;
            }
            size_t start = i;
            // A # ends a word even without a blank before it: "add#x" gives the word "add".
            while (i < length && text[i] != ' ' && text[i] != '\t' && text[i] != '#')
                ++i;
            // Tested before adding, so eight words pass and a ninth is refused.
            if (line.words.size() == kMaxWords)
                return Fail(line, "too many words");
            line.words.emplace_back(text + start, i - start);
        }
        if (!line.words.empty())
            return true;
    }
    // The end of the data counts as the line after the last one, which is where "not closed"
    // errors point: after three lines it is 4. The error text stays empty, and that is how callers
    // tell the end from a bad line.
    line.number = m_Number + 1;
    line.words.clear();
    return false;
}

// Counts the keyword too: "life 200 500" is three words. It has to come before the Read functions,
// which index the words without a check.
bool Parser::Expect(const Line& line, size_t words)
{
    if (line.words.size() != words)
        return Fail(line, "wrong number of values");
    return true;
}

bool Parser::ReadName(const Line& line, size_t word, std::string& out)
{
    const std::string& name = line.words[word];
    if (name.size() > kMaxName)
        return Fail(line, "name too long");
    for (char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return Fail(line, "name is not ASCII");
    }
    out = name;
    return true;
}

// Accepts a word only when all of it is a finite number from low to high, both included. The
// output is left alone on failure, so defaults survive.
bool Parser::ReadNumber(const Line& line, size_t word, double low, double high, double& out)
{
    const std::string& text = line.words[word];
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // In order: nothing converted, text left over as in "12px", a value outside double's range,
    // and the words for infinity or NaN that strtod accepts.
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(value))
        return Fail(line, "not a number");
    if (value < low || value > high)
        return Fail(line, "number out of range");
    out = value;
    return true;
}

// Reads the digits in pairs, one byte each, in either case: "ff8000C0" gives 255, 128, 0, 192. A
// bad digit may leave earlier bytes written, which does not matter because the failure discards
// the file.
bool Parser::ReadColour(const Line& line, size_t word, uint8_t (&out)[4])
{
    const std::string& text = line.words[word];
    if (text.size() != 8)
        return Fail(line, "a colour is eight hex digits");
    for (int i = 0; i < 4; ++i) {
        unsigned value = 0;
        for (int j = 0; j < 2; ++j) {
            const char c = text[size_t(i * 2 + j)];
            unsigned digit;
            if (c >= '0' && c <= '9')
                digit = unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = unsigned(c - 'A' + 10);
            else
                return Fail(line, "a colour is eight hex digits");
            value = value * 16 + digit;
        }
        out[i] = static_cast<uint8_t>(value);
    }
    return true;
}

// Reads statements into the layer until its "end". They may come in any order, those left out keep
// the layer's initial values, and a repeated one overrides the earlier.
bool Parser::ParseLayer(const Line& opening, LayerDef& layer)
{
    if (!Expect(opening, 1))
        return false;
    Line line;
    while (NextLine(line)) {
        const std::string& key = line.words[0];
        double a = 0.0;
        double b = 0.0;
        if (key == "end") {
            return Expect(line, 1);
        } else if (key == "rate") {
            if (!Expect(line, 2) || !ReadNumber(line, 1, 0.0, 100000.0, layer.rate))
                return false;
        } else if (key == "life") {
            // The first value is the lower limit for the second, so the minimum cannot exceed the
            // maximum: "life 200 500" passes, "life 500 200" is out of range. Speed works the same
            // way.
            if (!Expect(line, 3) || !ReadNumber(line, 1, 1.0, kMaxTime, a) ||
                !ReadNumber(line, 2, a, kMaxTime, b))
                return false;
            layer.lifeMin = a;
            layer.lifeMax = b;
        } else if (key == "speed") {
            if (!Expect(line, 3) || !ReadNumber(line, 1, 0.0, kMaxMagnitude, a) ||
                !ReadNumber(line, 2, a, kMaxMagnitude, b))
                return false;
            layer.speedMin = a;
            layer.speedMax = b;
        } else if (key == "direction") {
            if (!Expect(line, 3) || !ReadNumber(line, 1, -360.0, 360.0, layer.direction) ||
                !ReadNumber(line, 2, 0.0, 180.0, layer.spread))
                return false;
        } else if (key == "size") {
            // Start and end are independent here, so a particle may shrink as well as grow.
            if (!Expect(line, 3) || !ReadNumber(line, 1, 0.0, kMaxMagnitude, layer.sizeStart) ||
                !ReadNumber(line, 2, 0.0, kMaxMagnitude, layer.sizeEnd))
                return false;
        } else if (key == "colour") {
            if (!Expect(line, 3) || !ReadColour(line, 1, layer.colourStart) ||
                !ReadColour(line, 2, layer.colourEnd))
                return false;
        } else if (key == "texture") {
            if (!Expect(line, 2) || !ReadNumber(line, 1, 0.0, double(kMaxTextures - 1), a))
                return false;
            // Checked before the conversion, which would otherwise turn 1.5 into texture 1 without
            // a word.
            if (a != std::floor(a))
                return Fail(line, "a texture number is whole");
            layer.texture = int32_t(a);
        } else if (key == "blend") {
            if (!Expect(line, 2))
                return false;
            const std::string& mode = line.words[1];
            if (mode == "alpha")
                layer.blend = 0;
            else if (mode == "add")
                layer.blend = 1;
            else if (mode == "none")
                layer.blend = 2;
            else
                return Fail(line, "blend is alpha, add or none");
        } else if (key == "wrap") {
            if (!Expect(line, 2))
                return false;
            if (line.words[1] != "clamp" && line.words[1] != "repeat")
                return Fail(line, "wrap is clamp or repeat");
            layer.repeat = line.words[1] == "repeat";
        } else if (key == "max") {
            if (!Expect(line, 2) || !ReadNumber(line, 1, 1.0, double(kMaxParticles), a))
                return false;
            if (a != std::floor(a))
                return Fail(line, "a particle count is whole");
            layer.maxParticles = int32_t(a);
        } else {
            return Fail(line, "unknown layer statement");
        }
    }
    // NextLine also returns false on a bad line; its more precise message must not be overwritten.
    if (m_Error->empty())
        Fail(line, "layer not closed");
    return false;
}

// Checks what can be judged only once the emitter's statements are all read, since these may come
// in any order. Errors carry the line of its "end".
bool Parser::FinishEmitter(const Line& line, EmitterDef& emitter)
{
    if (emitter.duration <= 0.0)
        return Fail(line, "emitter without duration");
    // An interval statement cannot store a negative end, so this is an emitter without one, and
    // its end becomes the duration.
    if (emitter.intervalEnd < 0.0) {
        emitter.intervalEnd = emitter.duration;
    } else if (emitter.intervalEnd > emitter.duration) {
        return Fail(line, "interval beyond the duration");
    }
    if (emitter.layers.empty())
        return Fail(line, "emitter without layer");
    // Texture numbers count from 0: with two textures, 0 and 1 pass and 2 is refused. A file that
    // lists no textures skips the check.
    for (const LayerDef& layer : emitter.layers) {
        if (size_t(layer.texture) >= m_File->textures.size() && !m_File->textures.empty())
            return Fail(line, "layer names a texture the file does not have");
    }
    return true;
}

// Builds the emitter apart and adds it to the file only at its "end", after FinishEmitter has
// accepted it.
bool Parser::ParseEmitter(const Line& opening, FolderDef& folder)
{
    auto emitter = std::make_shared<EmitterDef>();
    if (!Expect(opening, 2) || !ReadName(opening, 1, emitter->name))
        return false;
    // Names are unique across the whole file, not just within the folder.
    for (const auto& other : m_File->emitters) {
        if (other->name == emitter->name)
            return Fail(opening, "emitter name used twice");
    }
    if (m_File->emitters.size() == kMaxEmitters)
        return Fail(opening, "too many emitters");
    Line line;
    while (NextLine(line)) {
        const std::string& key = line.words[0];
        double a = 0.0;
        double b = 0.0;
        if (key == "end") {
            if (!Expect(line, 1) || !FinishEmitter(line, *emitter))
                return false;
            // Both indexes are taken before the emitter is added, when the size is still its
            // future position. They count through the file's single list, and kind 0 in entries
            // marks an emitter.
            folder.emitters.push_back(m_File->emitters.size());
            folder.entries.push_back({0, m_File->emitters.size()});
            m_File->emitters.push_back(std::move(emitter));
            return true;
        } else if (key == "duration") {
            if (!Expect(line, 2) || !ReadNumber(line, 1, 1.0, kMaxTime, emitter->duration))
                return false;
        } else if (key == "interval") {
            // The end must lie at least 1 after the start: "interval 100 100" is refused,
            // "interval 100 101" passes.
            if (!Expect(line, 3) || !ReadNumber(line, 1, 0.0, kMaxTime, a) ||
                !ReadNumber(line, 2, a + 1.0, kMaxTime, b))
                return false;
            emitter->intervalStart = a;
            emitter->intervalEnd = b;
        } else if (key == "loop") {
            if (!Expect(line, 2))
                return false;
            if (line.words[1] != "0" && line.words[1] != "1")
                return Fail(line, "loop is 0 or 1");
            emitter->loop = line.words[1] == "1";
        } else if (key == "seed") {
            // The limit is the largest 32-bit unsigned value, so the conversion below cannot
            // overflow; a double holds it exactly.
            if (!Expect(line, 2) || !ReadNumber(line, 1, 0.0, 4294967295.0, a))
                return false;
            if (a != std::floor(a))
                return Fail(line, "a seed is whole");
            emitter->seed = uint32_t(a);
        } else if (key == "step") {
            if (!Expect(line, 2) || !ReadNumber(line, 1, 0.0, 1000.0, emitter->step))
                return false;
        } else if (key == "marker") {
            if (!Expect(line, 2) || !ReadNumber(line, 1, 0.0, kMaxTime, a))
                return false;
            if (emitter->markers.size() == kMaxMarkers)
                return Fail(line, "too many markers");
            emitter->markers.push_back(a);
        } else if (key == "layer") {
            if (emitter->layers.size() == kMaxLayers)
                return Fail(line, "too many layers");
            emitter->layers.emplace_back();
            // The reference into the vector stays valid because ParseLayer adds no layers.
            if (!ParseLayer(line, emitter->layers.back()))
                return false;
        } else {
            return Fail(line, "unknown emitter statement");
        }
    }
    if (m_Error->empty())
        Fail(line, "emitter not closed");
    return false;
}

std::unique_ptr<FileDef> Parser::Run()
{
    // Cleared first, because an empty text later means that nothing has failed yet.
    m_Error->clear();
    if (m_Size > kMaxFileSize) {
        *m_Error = "file too large";
        return nullptr;
    }
    auto file = std::make_unique<FileDef>();
    m_File = file.get();
    Line line;
    if (!NextLine(line)) {
        if (m_Error->empty())
            *m_Error = "empty file";
        return nullptr;
    }
    if (line.words.size() != 2 || line.words[0] != "ptk" || line.words[1] != "1") {
        Fail(line, "not a version 1 effect file (\"ptk 1\")");
        return nullptr;
    }
    FolderDef* folder = &file->root;
    size_t depth = 0;
    while (NextLine(line)) {
        const std::string& key = line.words[0];
        if (key == "texture") {
            // FinishEmitter compares texture numbers with the list as it stands, so the list has
            // to be complete before the first emitter.
            if (depth != 0 || !file->emitters.empty()) {
                Fail(line, "textures come before every folder and emitter");
                return nullptr;
            }
            if (line.words.size() < 2 || line.words.size() > 3) {
                Fail(line, "wrong number of values");
                return nullptr;
            }
            if (file->textures.size() == kMaxTextures) {
                Fail(line, "too many textures");
                return nullptr;
            }
            TextureDef texture;
            if (!ReadName(line, 1, texture.file) ||
                (line.words.size() == 3 && !ReadName(line, 2, texture.folder)))
                return nullptr;
            file->textures.push_back(texture);
        } else if (key == "folder") {
            auto child = std::make_unique<FolderDef>();
            if (!Expect(line, 2) || !ReadName(line, 1, child->name))
                return nullptr;
            if (child->name == ".." || child->name == "/") {
                Fail(line, "reserved folder name");
                return nullptr;
            }
            // Compares siblings only; folders under different parents may share a name.
            for (const auto& other : folder->folders) {
                if (other->name == child->name) {
                    Fail(line, "folder name used twice");
                    return nullptr;
                }
            }
            if (depth == kMaxDepth) {
                Fail(line, "folders nest too deep");
                return nullptr;
            }
            // The parent pointer is not owning. It stays good because folders live on the heap
            // behind unique_ptr, so a growing list moves the pointers and not the folders, and the
            // root stays inside the file.
            child->parent = folder;
            // Kind 1 marks a folder, and its index counts within this parent's own list, unlike an
            // emitter's. Entries thus keep folders and emitters in the order of the file.
            folder->entries.push_back({1, folder->folders.size()});
            folder->folders.push_back(std::move(child));
            folder = folder->folders.back().get();
            ++depth;
        } else if (key == "emitter") {
            if (!ParseEmitter(line, *folder))
                return nullptr;
        } else if (key == "end") {
            if (!Expect(line, 1))
                return nullptr;
            // Only folders reach this "end", since emitters and layers consume their own. At depth
            // 0 the current folder is the root, and the step to its parent below must not be
            // taken.
            if (depth == 0) {
                Fail(line, "end without folder");
                return nullptr;
            }
            folder = folder->parent;
            --depth;
        } else {
            Fail(line, "unknown statement");
            return nullptr;
        }
    }
    // The loop also stops on a bad line, and that error has to win over the check for open
    // folders.
    if (!m_Error->empty())
        return nullptr;
    if (depth != 0) {
        Fail(line, "folder not closed");
        return nullptr;
    }
    return file;
}
}

std::unique_ptr<FileDef> ParseFile(const char* data, size_t size, std::string* error)
{
    return Parser(data, size, error).Run();
}
}
