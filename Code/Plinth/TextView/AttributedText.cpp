// Attributed text: the transformation pass, the text mappings and the error-attribute factory.
#include "Plinth/TextView/AttributedText.h"

#include "Plinth/Plinth.h"
#include "Plinth/Unicode/Unicode.h"

#include <algorithm>
#include <utility>

namespace Plinth::Text
{
namespace
{
// Rewrites marked text while keeping the marks over the characters they belong to.
// ApplyTransformations walks the marks once, cuts the range of a transform that is due out as a
// text of its own, resolves the transforms inside it by recursion, lets the transform rewrite it
// and splices the result into the output. MapText works in place, segment by segment, and
// MapCodePoints runs on top of it. Both passes count on balanced marks in text order.
constexpr const char* kTransformFailed = "Transformation could not be applied.";

// What errors become while no error attribute is installed: a range without features, which the
// layout opens and closes again, so that the text around it stays as it was.
class PlainErrorAttribute final : public Attribute
{
public:
    explicit PlainErrorAttribute(const char* message) : m_Message(message)
    {
        Identify<PlainErrorAttribute>(this);
    }

private:
    std::string m_Message;
};

bool Transform(const TransformAttribute& transform, AttributedText& text, void* context,
               IReplacement* replacements)
{
    return replacements != nullptr ? transform.ApplyTransformWithReplacements(text, context, replacements)
                                   : transform.ApplyTransform(text, context);
}

void AppendCodePoint(std::string& out, uint32_t codePoint)
{
    char bytes[Unicode::kMaxSequenceLength];
    const size_t length = Unicode::EncodeUtf8(bytes, sizeof bytes, codePoint);
    out.append(bytes, length);
}

// Maps the code points of one segment, decoded on their own so that no sequence reads past it.
std::string MapSegment(const AttributedText::CodePointMapper& function, const char* begin, const char* end)
{
    const std::string segment(begin, end);
    std::string out;
    out.reserve(segment.size());
    const char* p = segment.c_str();
    const char* const stop = p + segment.size();
    while (p < stop) {
        Unicode::Utf8Iterator iterator(p);
        const uint32_t codePoint = iterator.Get();
        // A NUL byte inside the segment is a code point of its own.
        p += codePoint == 0 ? 1 : iterator.GetLength();
        AppendCodePoint(out, function(codePoint));
    }
    return out;
}
}

AttributeRef ErrorAttributeFactory::Create(const char* message) const
{
    AttributeRef attribute = m_Function != nullptr ? m_Function(message) : AttributeRef();
    if (!attribute)
        attribute = MakeRef<Attribute, PlainErrorAttribute>(message);
    return attribute;
}

AttributedText::AttributedText(std::string text, std::vector<AttributeMark> marks)
    : m_Text(std::move(text)), m_Marks(std::move(marks))
{}

void AttributedText::Swap(AttributedText& other) noexcept
{
    m_Text.swap(other.m_Text);
    m_Marks.swap(other.m_Marks);
}

bool AttributedText::HasTransformAttributes() const
{
    return std::any_of(m_Marks.begin(), m_Marks.end(), [](const AttributeMark& mark) {
        return GetFeature<TransformAttribute>(mark.attribute) != nullptr;
    });
}

// The opening mark goes before marks already at 0 and the closing one behind those at the end,
// which makes the range outermost: 0 and 3 for "abc". A null attribute would read as a closing
// mark.
void AttributedText::Wrap(const AttributeRef& attribute)
{
    m_Marks.insert(m_Marks.begin(), AttributeMark{attribute, 0});
    m_Marks.push_back(AttributeMark{AttributeRef(), static_cast<uint32_t>(m_Text.size())});
}

AttributedText AttributedText::ApplyTransformations(bool skipDeferred, void* context,
                                                    IReplacement* replacements,
                                                    ErrorAttributeFactory& errors) const
{
    const size_t size = m_Text.size();
    // Positions past the text (no producer makes them) count as its end.
    const auto at = [size](const AttributeMark& mark) { return std::min<size_t>(mark.position, size); };

    std::string out;
    std::vector<AttributeMark> outMarks;
    outMarks.reserve(m_Marks.size());
    size_t copied = 0;
    const size_t count = m_Marks.size();
    for (size_t i = 0; i < count;) {
        const AttributeMark& mark = m_Marks[i];
        const size_t begin = at(mark);
        // out holds T[0, copied) transformed and nothing of T after it, so T's position p lies at
        // p - copied + out's length.
        outMarks.push_back(AttributeMark{mark.attribute, static_cast<uint32_t>(begin - copied + out.size())});
        const TransformAttribute* transform = GetFeature<TransformAttribute>(mark.attribute);
        if (transform == nullptr || (skipDeferred && transform->IsDeferred())) {
            ++i;
            continue;
        }
        // Finds the closing mark that belongs to mark i: for open, open, close, close the depth
        // runs 2, 1, 0 and close ends at 3.
        size_t close = i + 1;
        for (int depth = 1; close < count; ++close) {
            depth += m_Marks[close].attribute ? 1 : -1;
            if (depth == 0)
                break;
        }
        // An opening mark without its closing one stays an ordinary mark.
        if (close == count) {
            ++i;
            continue;
        }
        const size_t end = std::max(begin, at(m_Marks[close]));

        AttributedText enclosed(m_Text.substr(begin, end - begin), {});
        enclosed.m_Marks.reserve(close - i - 1);
        for (size_t j = i + 1; j < close; ++j) {
            const size_t position = std::min(std::max(at(m_Marks[j]), begin), end);
            enclosed.m_Marks.push_back(
                AttributeMark{m_Marks[j].attribute, static_cast<uint32_t>(position - begin)});
        }
        if (enclosed.HasTransformAttributes()) {
            AttributedText inner = enclosed.ApplyTransformations(skipDeferred, context, replacements, errors);
            // A deferred transform inside: this one waits for a later pass, its marks stay as they are.
            if (inner.HasTransformAttributes()) {
                // Stepping by a single mark lets the loop visit the inner marks themselves, so
                // inner transforms that are not deferred are still resolved in this pass; the
                // result in inner is dropped.
                ++i;
                continue;
            }
            enclosed.Swap(inner);
        }

        // The transform gives way to its result, so its opening mark goes again. The text in front
        // must reach out first, since the marks pushed below take their positions from out's
        // length.
        outMarks.pop_back();
        out.append(m_Text, copied, begin - copied);
        bool closeError = false;
        if (!Transform(*transform, enclosed, context, replacements)) {
            const AttributeRef error = errors.Create(kTransformFailed);
            // The error attribute can be a transform itself and then rewrites the text at once
            // instead of opening a range. It works on enclosed as the failed transform left it.
            if (const TransformAttribute* errorTransform = GetFeature<TransformAttribute>(error)) {
                if (!Transform(*errorTransform, enclosed, context, replacements))
                    PLINTH_FATAL("%s", kTransformFailed);
            } else {
                outMarks.push_back(AttributeMark{error, static_cast<uint32_t>(out.size())});
                closeError = true;
            }
        }
        const size_t base = out.size();
        // These marks are copied without another look, so a transform attribute that a transform
        // brings in is not resolved at this level.
        for (const AttributeMark& inner : enclosed.m_Marks)
            outMarks.push_back(AttributeMark{inner.attribute, static_cast<uint32_t>(base + inner.position)});
        out += enclosed.m_Text;
        // Closed only behind the text, so the error's range covers what the failed transform
        // enclosed.
        if (closeError)
            outMarks.push_back(AttributeMark{AttributeRef(), static_cast<uint32_t>(out.size())});
        copied = end;
        i = close + 1;
    }
    out.append(m_Text, copied, std::string::npos);
    return AttributedText(std::move(out), std::move(outMarks));
}

void AttributedText::MapText(const Mapper& mapper, const MarkCallback& markCallback)
{
    std::string mapped;
    mapped.reserve(m_Text.size());
    const char* const start = m_Text.data();
    const char* const finish = start + m_Text.size();
    const char* previous = start;
    for (AttributeMark& mark : m_Marks) {
        const char* end = std::max(previous, start + std::min<size_t>(mark.position, m_Text.size()));
        // Marks at the same position have no bytes between them and cause no mapper call. Marks at
        // 1 and 3 in "abcd" give the mapper "a", "bc" and "d".
        if (end != previous)
            mapped += mapper(previous, end);
        // Runs after the text before the mark is mapped and before the text behind it, for closing
        // marks (null handle) too, so a callback can change what a mapper with state does from
        // here on.
        markCallback(mark.attribute);
        mark.position = static_cast<uint32_t>(mapped.size());
        previous = end;
    }
    if (previous != finish)
        mapped += mapper(previous, finish);
    // Swapped last, because the pointers given to the mapper lead into the old text.
    m_Text.swap(mapped);
}

void AttributedText::MapCodePoints(const CodePointMapper& function, const MarkCallback& markCallback)
{
    MapText([&function](const char* begin, const char* end) { return MapSegment(function, begin, end); },
            markCallback);
}
}
