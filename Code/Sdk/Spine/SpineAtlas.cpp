// Reads the atlas text: pages separated by blank lines, each a name line and "key: value" lines
// (size, format, filter, repeat), followed by regions, each a name line and its own key lines
// (rotate, xy, size, split, pad, orig, offset, index).
#include "Sdk/Spine/SpineAtlas.h"

#include "Sdk/Spine/SpineHost.h"

#include <cerrno>
#include <cstdlib>

namespace Spine
{
namespace
{
// Turns atlas text into an Atlas of pages and regions in one forward pass, line by line. Create
// builds the Atlas and hands its page and region lists to a reader, which takes a line with a
// colon as a setting and a line without one as a name. Settings go to the newest region, or to the
// newest page while no region is open. A page is completed, and its texture hook called, before
// its first region is added, because region UVs are divided by the final page size. Bad input
// stops the pass with a line-numbered message, and destroying the Atlas then disposes of the
// finished pages.
constexpr std::string_view kSpaces = " \t\r";

// The result is a view into the same characters, so it lives no longer than the text passed in.
// Text made only of these spaces gives an empty view, which the reader takes as a blank line.
std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(kSpaces);
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(kSpaces);
    return text.substr(first, last - first + 1);
}

template <typename T> struct Names
{
    std::string_view name;
    T value;
};

constexpr Names<AtlasFormat> kFormats[] = {
    {"Alpha", AtlasFormat::Alpha},
    {"Intensity", AtlasFormat::Intensity},
    {"LuminanceAlpha", AtlasFormat::LuminanceAlpha},
    {"RGB565", AtlasFormat::RGB565},
    {"RGBA4444", AtlasFormat::RGBA4444},
    {"RGB888", AtlasFormat::RGB888},
    {"RGBA8888", AtlasFormat::RGBA8888},
};

constexpr Names<AtlasFilter> kFilters[] = {
    {"Nearest", AtlasFilter::Nearest},
    {"Linear", AtlasFilter::Linear},
    {"MipMap", AtlasFilter::MipMap},
    {"MipMapNearestNearest", AtlasFilter::MipMapNearestNearest},
    {"MipMapLinearNearest", AtlasFilter::MipMapLinearNearest},
    {"MipMapNearestLinear", AtlasFilter::MipMapNearestLinear},
    {"MipMapLinearLinear", AtlasFilter::MipMapLinearLinear},
};

// The match is exact and case-sensitive. On a miss, value is left as it was.
template <typename T, size_t N> bool Lookup(const Names<T> (&table)[N], std::string_view name, T& value)
{
    for (const auto& entry : table) {
        if (entry.name == name) {
            value = entry.value;
            return true;
        }
    }
    return false;
}

class Parser
{
public:
    explicit Parser(std::string_view text) : m_Text(text) {}

    // The next line, trimmed; false at the end of the text.
    bool NextLine(std::string_view& line)
    {
        // A final newline adds no extra blank line: for "a\n" the position after the first call is
        // 2, which equals the size. Without a final newline the position ends one past the size,
        // hence >= and not ==.
        if (m_Position >= m_Text.size())
            return false;
        const size_t end = m_Text.find('\n', m_Position);
        const size_t stop = end == std::string_view::npos ? m_Text.size() : end;
        line = Trim(m_Text.substr(m_Position, stop - m_Position));
        m_Position = stop + 1;
        ++m_LineNumber;
        return true;
    }

    int LineNumber() const { return m_LineNumber; }

private:
    std::string_view m_Text;
    size_t m_Position = 0;
    int m_LineNumber = 0;
};

// "key: a, b, c" into its key and trimmed values.
bool SplitEntry(std::string_view line, std::string_view& key, std::vector<std::string_view>& values)
{
    // Only the first colon splits the line, so later ones stay in the values. A name line is
    // recognised by having no colon at all.
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return false;
    key = Trim(line.substr(0, colon));
    values.clear();
    std::string_view rest = line.substr(colon + 1);
    for (;;) {
        const size_t comma = rest.find(',');
        // With no comma left, substr(0, npos) takes the whole rest, so at least one value is
        // stored. "pad: 1,,2" gives "1", "" and "2"; the empty one is kept so that counts and
        // number checks notice it.
        values.push_back(Trim(rest.substr(0, comma)));
        if (comma == std::string_view::npos)
            break;
        rest = rest.substr(comma + 1);
    }
    return true;
}

bool ParseInt(std::string_view text, int& value)
{
    // Eleven characters are enough for "-2147483647". The limit applies to the text, so longer
    // spellings with leading zeros are refused too.
    if (text.empty() || text.size() > 11)
        return false;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(copy.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "12px" is caught by comparing end with
    // the end of the copy. Where long is 32 bits, overflow shows in errno; where it is wider, the
    // range test catches it. The lowest int, -2147483648, is refused as well.
    if (errno != 0 || end != copy.c_str() + copy.size() || parsed < -2147483647L || parsed > 2147483647L)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// Holds the state of one pass over one text. The values are views into that text and the error is
// a reference to the caller's string, so both must outlive the reader.
class AtlasReader
{
public:
    AtlasReader(std::string_view text, std::string directory, std::string& error)
        : m_Parser(text), m_Directory(std::move(directory)), m_Error(error)
    {}

    // On failure the lists keep what was read so far, except a page still open. Dropping that page
    // leaves no region pointing at it, because a page is closed before its first region is added.
    bool Read(std::vector<std::unique_ptr<AtlasPage>>& pages,
              std::vector<std::unique_ptr<AtlasRegion>>& regions, Atlas* atlas)
    {
        if (ReadAll(pages, regions, atlas))
            return true;
        // Only pages whose image was made are disposed of.
        if (m_PageOpen)
            pages.pop_back();
        return false;
    }

private:
    bool ReadAll(std::vector<std::unique_ptr<AtlasPage>>& pages,
                 std::vector<std::unique_ptr<AtlasRegion>>& regions, Atlas* atlas)
    {
        std::string_view line;
        AtlasPage* page = nullptr;
        AtlasRegion* region = nullptr;
        // A blank line ends a page; the next name is a new page's.
        bool expectPage = true;
        while (m_Parser.NextLine(line)) {
            if (line.empty()) {
                // A region is checked only when something ends it: a blank line, the next name or
                // the end of the text. Its key lines can therefore come in any order, and an error
                // found here carries the number of the line that ended it.
                if (region && !FinishRegion(*region, *page))
                    return false;
                region = nullptr;
                expectPage = true;
                continue;
            }
            std::string_view key;
            const bool isEntry = SplitEntry(line, key, m_Values);
            if (!isEntry) {
                if (region && !FinishRegion(*region, *page))
                    return false;
                region = nullptr;
                if (expectPage) {
                    // Completes a previous page that had no regions; for a page already closed by
                    // its first region this does nothing.
                    if (page && !FinishPage(*page))
                        return false;
                    pages.push_back(std::make_unique<AtlasPage>());
                    // The page object is on the heap, so this pointer and those kept by its
                    // regions stay valid when the list grows.
                    page = pages.back().get();
                    page->atlas = atlas;
                    page->name = std::string(line);
                    m_PageOpen = true;
                    expectPage = false;
                } else {
                    // page is not null here, since expectPage turns false only after a page was
                    // added. Just the first region of a page does real work in this call.
                    if (!FinishPage(*page))
                        return false;
                    regions.push_back(std::make_unique<AtlasRegion>());
                    region = regions.back().get();
                    region->page = page;
                    region->name = std::string(line);
                    // Clears the marks of the previous region, so that its xy or size line cannot
                    // count for this one.
                    m_HasXy = m_HasSize = m_HasOrig = false;
                }
                continue;
            }
            if (!page)
                return Fail("a \"" + std::string(key) + "\" line before the first page name");
            if (region ? !ReadRegionEntry(*region, key) : !ReadPageEntry(*page, key))
                return false;
        }
        // The text may end without a blank line, so the last region and a last page without
        // regions are completed here.
        if (region && !FinishRegion(*region, *page))
            return false;
        if (page && !FinishPage(*page))
            return false;
        if (pages.empty())
            return Fail("no pages");
        return true;
    }

    // Returns false so that callers can report and leave in one statement. The line number is that
    // of the last line read.
    bool Fail(const std::string& message)
    {
        m_Error = "atlas line " + std::to_string(m_Parser.LineNumber()) + ": " + message;
        return false;
    }

    // Demands exactly count values, and out must have room for them. When a later value is bad,
    // the earlier ones are already written, so callers use out only after success.
    bool Ints(std::string_view key, size_t count, int* out)
    {
        if (m_Values.size() != count)
            return Fail("\"" + std::string(key) + "\" needs " + std::to_string(count) + " values");
        for (size_t i = 0; i < count; ++i)
            if (!ParseInt(m_Values[i], out[i]))
                return Fail("\"" + std::string(key) + "\" has a value that is not a whole number");
        return true;
    }

    bool One(std::string_view key)
    {
        if (m_Values.size() != 1)
            return Fail("\"" + std::string(key) + "\" needs one value");
        return true;
    }

    // Keys not listed here are skipped without an error, as they are in ReadRegionEntry. The size
    // is held in the reader until FinishPage, which needs it again after the hook.
    bool ReadPageEntry(AtlasPage& page, std::string_view key)
    {
        if (key == "size") {
            int size[2];
            if (!Ints(key, 2, size))
                return false;
            if (size[0] < 0 || size[1] < 0)
                return Fail("a page size is negative");
            m_SizeWidth = size[0];
            m_SizeHeight = size[1];
        } else if (key == "format") {
            if (!One(key) || !Lookup(kFormats, m_Values[0], page.format))
                return Fail("unknown page format \"" + std::string(m_Values[0]) + "\"");
        } else if (key == "filter") {
            if (m_Values.size() != 2 || !Lookup(kFilters, m_Values[0], page.minFilter) ||
                !Lookup(kFilters, m_Values[1], page.magFilter))
                return Fail("\"filter\" needs two known filters");
        } else if (key == "repeat") {
            if (!One(key))
                return false;
            const std::string_view repeat = m_Values[0];
            // The whole word is checked first because the searches below look only for the
            // letters. "x" repeats across and clamps down, and "none" contains neither letter, so
            // it clamps both ways.
            if (repeat != "none" && repeat != "x" && repeat != "y" && repeat != "xy")
                return Fail("unknown repeat \"" + std::string(repeat) + "\"");
            page.uWrap =
                repeat.find('x') != std::string_view::npos ? AtlasWrap::Repeat : AtlasWrap::ClampToEdge;
            page.vWrap =
                repeat.find('y') != std::string_view::npos ? AtlasWrap::Repeat : AtlasWrap::ClampToEdge;
        }
        return true;
    }

    // The page's image is made once its lines are read, before the first of its regions.
    bool FinishPage(AtlasPage& page)
    {
        if (!m_PageOpen)
            return true;
        // Cleared before the hook runs: from here on the page counts as made, so if the size check
        // below fails it stays in the list and gets its dispose call.
        m_PageOpen = false;
        page.width = m_SizeWidth;
        page.height = m_SizeHeight;
        const std::string path = m_Directory + page.name;
        GetHostHooks().createPageTexture(page, path.c_str());
        // The hook may have changed the size. If either side is no longer positive, both return to
        // the values of the size line.
        if (page.width <= 0 || page.height <= 0) {
            page.width = m_SizeWidth;
            page.height = m_SizeHeight;
        }
        // Reset so that a next page without a size line does not inherit this one's.
        m_SizeWidth = m_SizeHeight = 0;
        // FinishRegion divides by these sizes, so zero must not get through.
        if (page.width <= 0 || page.height <= 0)
            return Fail("page \"" + page.name + "\" has no size");
        return true;
    }

    bool ReadRegionEntry(AtlasRegion& region, std::string_view key)
    {
        int values[4];
        if (key == "rotate") {
            if (!One(key))
                return false;
            if (m_Values[0] != "true" && m_Values[0] != "false")
                return Fail("\"rotate\" is neither true nor false");
            region.rotate = m_Values[0] == "true";
        } else if (key == "xy") {
            if (!Ints(key, 2, values))
                return false;
            region.x = values[0];
            region.y = values[1];
            m_HasXy = true;
        } else if (key == "size") {
            if (!Ints(key, 2, values))
                return false;
            region.width = values[0];
            region.height = values[1];
            m_HasSize = true;
        } else if (key == "split" || key == "pad") {
            if (!Ints(key, 4, values))
                return false;
            (key == "split" ? region.splits : region.pads).assign(values, values + 4);
        } else if (key == "orig") {
            if (!Ints(key, 2, values))
                return false;
            region.originalWidth = values[0];
            region.originalHeight = values[1];
            m_HasOrig = true;
        } else if (key == "offset") {
            if (!Ints(key, 2, values))
                return false;
            region.offsetX = values[0];
            region.offsetY = values[1];
        } else if (key == "index") {
            if (!Ints(key, 1, values))
                return false;
            region.index = values[0];
        }
        return true;
    }

    bool FinishRegion(AtlasRegion& region, const AtlasPage& page)
    {
        if (!m_HasXy || !m_HasSize)
            return Fail("region \"" + region.name + "\" lacks its xy or size line");
        // Turned regions cover height x width on the page.
        const int pageWidth = region.rotate ? region.height : region.width;
        const int pageHeight = region.rotate ? region.width : region.height;
        // The sums are made in long long because x and width may each be near the int limit. Once
        // they pass, the int sums used for u2 and v2 below cannot overflow.
        if (region.x < 0 || region.y < 0 || region.width < 0 || region.height < 0 ||
            static_cast<long long>(region.x) + pageWidth > page.width ||
            static_cast<long long>(region.y) + pageHeight > page.height)
            return Fail("region \"" + region.name + "\" lies outside its page");
        if (!m_HasOrig) {
            region.originalWidth = region.width;
            region.originalHeight = region.height;
        }
        const float w = static_cast<float>(page.width), h = static_cast<float>(page.height);
        region.u = static_cast<float>(region.x) / w;
        region.v = static_cast<float>(region.y) / h;
        // Uses the extent on the page, not the image's own width. A turned region at x 10 with
        // width 30 and height 20 ends at 30, so on a page 100 wide u2 is 0.3.
        region.u2 = static_cast<float>(region.x + pageWidth) / w;
        region.v2 = static_cast<float>(region.y + pageHeight) / h;
        return true;
    }

    Parser m_Parser;
    std::string m_Directory;
    std::string& m_Error;
    // Values of the latest key line, overwritten by the next one.
    std::vector<std::string_view> m_Values;
    bool m_PageOpen = false;
    int m_SizeWidth = 0, m_SizeHeight = 0;
    bool m_HasXy = false, m_HasSize = false, m_HasOrig = false;
};
}

std::unique_ptr<Atlas> Atlas::Create(std::string_view text, const char* directory, void* rendererObject,
                                     std::string* error)
{
    std::string folder = directory ? directory : "";
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    std::unique_ptr<Atlas> atlas(new Atlas(rendererObject));
    std::string message;
    AtlasReader reader(text, std::move(folder), message);
    // Pages receive the Atlas's address while parsing, before the caller owns it. The address
    // stays the same when the unique_ptr is returned.
    if (!reader.Read(atlas->m_Pages, atlas->m_Regions, atlas.get())) {
        if (error)
            *error = message;
        // The pages made so far are disposed of with the atlas.
        return nullptr;
    }
    return atlas;
}

std::unique_ptr<Atlas> Atlas::CreateFromFile(const char* path, void* rendererObject, std::string* error)
{
    std::string text;
    if (!ReadFile(path, text)) {
        if (error)
            *error = std::string("cannot read atlas file \"") + path + "\"";
        return nullptr;
    }
    const std::string file(path);
    const size_t slash = file.find_last_of('/');
    // "ui/hero.atlas" gives "ui", to which Create adds the slash again. A bare file name gives an
    // empty folder, and page names are then used as they are.
    const std::string directory = slash == std::string::npos ? std::string() : file.substr(0, slash);
    std::string message;
    std::unique_ptr<Atlas> atlas = Create(text, directory.c_str(), rendererObject, &message);
    if (!atlas && error)
        *error = file + ": " + message;
    return atlas;
}

// The hooks run before the members are destroyed, so pages and regions still exist during each
// call.
Atlas::~Atlas()
{
    for (auto& page : m_Pages)
        GetHostHooks().disposePageTexture(*page);
}

// Searches linearly in file order. The pointer belongs to the Atlas and ends with it.
AtlasRegion* Atlas::FindRegion(std::string_view name) const
{
    for (const auto& region : m_Regions)
        if (region->name == name)
            return region.get();
    return nullptr;
}
}
