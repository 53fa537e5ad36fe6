// Attributed text: plain UTF-8 text and a list of attribute marks in text order. A mark with an
// attribute opens a range at its byte position; a mark with the null handle closes the innermost range
// still open. Positions never decrease, ranges nest and may be empty, and every producer (the markup
// parser, Wrap, the transforms) emits balanced marks. Copies share the attributes through their
// handles.
//
// Errors show in the text itself: whoever meets one asks the ErrorAttributeFactory for an attribute
// that carries the message and puts it into the text. Main thread only.
#pragma once

#include "Plinth/TextView/Attribute.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Plinth::Text
{
struct AttributeMark
{
    // The null handle closes the innermost open range.
    AttributeRef attribute;
    // Byte offset into the text, 0 .. its length.
    uint32_t position = 0;
};

// Turns a message into the attribute that shows it.
class ErrorAttributeFactory
{
public:
    using Function = AttributeRef (*)(const char* message);

    void Set(Function function) { m_Function = function; }
    // The installed function's attribute. Before a function is installed, or when it makes none, an
    // attribute without features that keeps the message, so that an error never closes a range.
    AttributeRef Create(const char* message) const;

private:
    Function m_Function = nullptr;
};

// A tag factory: the tag's data (NUL-terminated) to a new attribute, an error attribute made through
// errors when the data does not parse, or the null handle.
using AttributeFactory = AttributeRef (*)(const char* data, ErrorAttributeFactory& errors);

class AttributedText
{
public:
    // Maps the bytes [begin, end) of one segment to its new text.
    using Mapper = std::function<std::string(const char* begin, const char* end)>;
    using MarkCallback = std::function<void(const AttributeRef& attribute)>;
    using CodePointMapper = std::function<uint32_t(uint32_t codePoint)>;

    AttributedText() = default;
    AttributedText(std::string text, std::vector<AttributeMark> marks);

    void Swap(AttributedText& other) noexcept;

    const std::string& GetText() const { return m_Text; }
    std::string& GetText() { return m_Text; }
    const std::vector<AttributeMark>& GetMarks() const { return m_Marks; }
    std::vector<AttributeMark>& GetMarks() { return m_Marks; }

    // True when a mark opens an attribute with the TransformAttribute feature (deferred ones too).
    bool HasTransformAttributes() const;
    // Puts the whole text inside one more range, outermost.
    void Wrap(const AttributeRef& attribute);
    // A copy with every transform attribute resolved, inner ones first: each transform's range is
    // replaced by what it makes of it. With skipDeferred, deferred transforms (and transforms that
    // enclose one) stay as ordinary ranges. A transform that fails becomes the error for
    // "Transformation could not be applied." in front of the text it enclosed.
    AttributedText ApplyTransformations(bool skipDeferred, void* context, IReplacement* replacements,
                                        ErrorAttributeFactory& errors) const;
    // Rewrites the text segment by segment (the bytes between neighbouring mark positions), in order,
    // so that a mapper with state sees one stream; each mark moves to where its segment now starts.
    void MapText(const Mapper& mapper, const MarkCallback& markCallback);
    // MapText with a mapper that maps each code point of the segments.
    void MapCodePoints(const CodePointMapper& function, const MarkCallback& markCallback);

private:
    std::string m_Text;
    std::vector<AttributeMark> m_Marks;
};
}
