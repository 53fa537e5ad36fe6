// The depth-bounded parse: nlohmann's own document builder behind a SAX filter that counts the open
// arrays and objects and stops the parse at the first one too many.
#include "Plinth/JsonInput.h"

#include "Plinth/Log.h"

#include <nlohmann/json.hpp>

#include <istream>

namespace Plinth
{
namespace
{
using nlohmann::json;
using Builder = nlohmann::detail::json_sax_dom_parser<json>;

// Builds the JSON document while bounding its nesting, by putting a check in front of the
// container events of the library's builder. The four ParseJson and ParseMessagePack functions
// pass their sax_parse call to Build, which owns the result and turns a failed parse into a
// discarded value. The start and end methods hide those of the base class, and sax_parse calls
// them only because it is given a pointer of this derived type; through a Builder pointer the
// check would be skipped.
class DepthLimitedBuilder : public Builder
{
public:
    DepthLimitedBuilder(json& result, const char* what, bool allowExceptions)
        : Builder(result, allowExceptions), m_What(what), m_AllowExceptions(allowExceptions)
    {}

    bool start_object(std::size_t elements) { return Enter() && Builder::start_object(elements); }
    bool start_array(std::size_t elements) { return Enter() && Builder::start_array(elements); }
    bool end_object()
    {
        // Leaving a container gives its level back, so siblings do not add up: [[],[]] peaks at
        // depth 2.
        --m_Depth;
        return Builder::end_object();
    }
    bool end_array()
    {
        --m_Depth;
        return Builder::end_array();
    }

    bool TooDeep() const { return m_TooDeep; }

private:
    bool Enter()
    {
        // The 256th open container passes; the 257th raises m_Depth to 257 and is refused before
        // the base class adds it to the document.
        if (++m_Depth <= kMaxJsonDepth)
            return true;
        m_TooDeep = true;
        const std::string message =
            std::string(m_What) + " is nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        if (m_AllowExceptions)
            throw json::parse_error::create(101, 0, message, nullptr);
        Log("JSON: %s; refused", message.c_str());
        return false;
    }

    // Borrowed and read only on refusal, so it must be a non-null string that outlives the parse.
    const char* m_What;
    bool m_AllowExceptions;
    int m_Depth = 0;
    bool m_TooDeep = false;
};

// Runs the parse through the builder; false when it failed or was stopped.
template <typename Run> json Build(const char* what, bool allowExceptions, Run run)
{
    json result;
    DepthLimitedBuilder builder(result, what, allowExceptions);
    // The run comes first because it sets the two flags tested after it. A partly built result is
    // dropped here.
    if (!run(builder) || builder.TooDeep() || builder.is_errored())
        return json(json::value_t::discarded);
    return result;
}
}

json ParseJson(const char* begin, const char* end, const char* what, bool allowExceptions,
               bool ignoreComments)
{
    return Build(what, allowExceptions, [&](DepthLimitedBuilder& builder) {
        return json::sax_parse(begin, end, &builder, json::input_format_t::json, true, ignoreComments);
    });
}

json ParseJson(const std::string& text, const char* what, bool allowExceptions, bool ignoreComments)
{
    // The length comes from size(), so an embedded zero byte reaches the parser and does not cut
    // the text short.
    return ParseJson(text.data(), text.data() + text.size(), what, allowExceptions, ignoreComments);
}

json ParseJson(std::istream& in, const char* what, bool allowExceptions, bool ignoreComments)
{
    return Build(what, allowExceptions, [&](DepthLimitedBuilder& builder) {
        return json::sax_parse(in, &builder, json::input_format_t::json, true, ignoreComments);
    });
}

json ParseMessagePack(const uint8_t* begin, const uint8_t* end, const char* what, bool strict,
                      bool allowExceptions)
{
    return Build(what, allowExceptions, [&](DepthLimitedBuilder& builder) {
        return json::sax_parse(begin, end, &builder, json::input_format_t::msgpack, strict);
    });
}
}
