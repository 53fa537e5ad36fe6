// The markup parser: one left-to-right scan with plain byte searches, "{" for tags and the three
// special characters inside them. Name and data are unescaped into fixed buffers, so a tag costs no
// heap allocation besides its attribute and the output vectors.
#include "Plinth/TextView/AttributedTextParser.h"

#include "Plinth/TextView/CaseAttribute.h"
#include "Plinth/TextView/ColorAttributes.h"
#include "Plinth/TextView/FontAttributes.h"
#include "Plinth/TextView/SpriteAttribute.h"
#include "Plinth/TextView/UseAttribute.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Plinth::Text
{
namespace
{
// Turns markup into text and balanced marks in one pass. AttributedTextParser keeps the factory
// table and the escape character; each Parse call makes a Run that holds the state of that pass.
// Run goes from "{" to "{": AtBrace copies the text before the brace, decides whether a tag stands
// there, and either acts on it or leaves its bytes pending as plain text. OpenTag asks the tag's
// factory for the attribute and puts an error attribute in its place when there is none. Factories
// have to be registered before markup that uses them is parsed.
constexpr const char* kCloseImmediately = "Previous tag must close immediately";
constexpr const char* kUnexpectedClose = "Unexpected closing tag";
constexpr const char* kNotBalanced = "Tags are not balanced";
constexpr const char* kNoAttribute = "Factory did not produce attribute";
// The lengths the messages of too long names and data compare with.
constexpr int kNameField = 32;
constexpr int kDataField = 256;
constexpr size_t kMessageSize = 256;

bool IsSpecial(char c)
{
    return c == '{' || c == '}' || c == ':';
}

AttributeRef Error(ErrorAttributeFactory& errors, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
AttributeRef Error(ErrorAttributeFactory& errors, const char* format, ...)
{
    char message[kMessageSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    return errors.Create(message);
}

// A field of a tag, unescaped: the first capacity - 1 bytes are kept NUL-terminated, the length counts
// them all.
template <size_t Capacity> struct Field
{
    char bytes[Capacity];
    size_t length = 0;

    void Put(char c)
    {
        // 40 bytes put into a Field<32> leave 31 stored, a length of 40 and the NUL at index 31,
        // so the caller can tell that the value was cut and report its real length.
        if (length + 1 < Capacity)
            bytes[length] = c;
        ++length;
    }
    void Terminate() { bytes[length < Capacity ? length : Capacity - 1] = '\0'; }
};
}

class AttributedTextParser::Run
{
public:
    // A special character cannot be told apart from an escape, so as the escape character it
    // counts as none.
    Run(const AttributedTextParser& parser, const char* markup, ErrorAttributeFactory& errors)
        : m_Factories(parser.m_Factories), m_Escape(IsSpecial(parser.m_Escape) ? '\0' : parser.m_Escape),
          m_Input(markup), m_Errors(errors)
    {}

    AttributedText Parse()
    {
        const char* brace = std::strchr(m_Input, '{');
        while (brace != nullptr)
            brace = AtBrace(brace);
        // Has to run before the rest of the text is added, so that the tag closes in front of that
        // text.
        if (m_MustClose)
            CloseImmediatelyError();
        m_Text.append(m_Pending);
        if (m_Depth > 0) {
            // For "{a:1}x" this gives the tag over "x", its closing mark at 1 and then an empty
            // error range at 1, outside the tags it reports on.
            for (; m_Depth > 0; --m_Depth)
                PushClose();
            Push(m_Errors.Create(kNotBalanced));
            PushClose();
        }
        return AttributedText(std::move(m_Text), std::move(m_Marks));
    }

private:
    // Handles the "{" at brace; returns the next "{" to look at, or null to stop.
    const char* AtBrace(const char* brace)
    {
        if (m_MustClose && brace > m_Pending)
            CloseImmediatelyError();
        m_Text.append(m_Pending, brace);
        // Stays at the brace until a tag is recognised. The returns below that find no tag leave
        // it there, and the next call or the end of Parse copies those bytes as text.
        m_Pending = brace;

        if (brace[1] == '{' && brace[2] == '}') {
            if (m_MustClose)
                CloseImmediatelyError();
            m_Text.push_back('{');
            m_Pending = brace + 3;
            m_MustClose = false;
            return std::strchr(m_Pending, '{');
        }

        // From here on a form that is not a tag leaves the bytes from brace on as plain text, and
        // mustClose as it was.
        const bool saved = m_MustClose;
        const char* separator = FindSpecial(brace + 1);
        if (*separator == '\0')
            return nullptr;
        // The search restarts at the inner brace: in "{a{b:1}" the bytes "{a" are text and "{b:1}"
        // is a tag.
        if (*separator == '{')
            return separator;
        if (*separator == '}')
            return std::strchr(separator + 1, '{');

        const char* end = FindSpecial(separator + 1);
        if (*end == '\0')
            return nullptr;
        if (*end == '{')
            return end;
        const bool selfClosing = *end == ':';
        // "{a:b:}" is a self-closing tag, while "{a:b:c}" has a third part and stays text.
        if (selfClosing && end[1] != '}')
            return std::strchr(end + 1, '{');
        const char* after = end + (selfClosing ? 2 : 1);

        const bool emptyName = separator == brace + 1;
        const bool emptyData = end == separator + 1;
        // Only "{:}" closes. "{::}" stays text, and "{x:}" and "{:x}" go on to OpenTag with empty
        // data or an empty name.
        if (emptyName && emptyData) {
            if (selfClosing)
                return std::strchr(after, '{');
            if (m_Depth > 0) {
                PushClose();
                --m_Depth;
            } else {
                Push(m_Errors.Create(kUnexpectedClose));
                PushClose();
            }
            m_MustClose = false;
        } else {
            // A tag counts as content too. This must come before OpenTag, which sets m_MustClose
            // anew for the tag it opens.
            if (saved)
                CloseImmediatelyError();
            OpenTag(brace + 1, separator, separator + 1, end);
            if (selfClosing) {
                PushClose();
                m_MustClose = false;
            } else {
                ++m_Depth;
            }
        }
        m_Pending = after;
        return std::strchr(after, '{');
    }

    void OpenTag(const char* nameBegin, const char* nameEnd, const char* dataBegin, const char* dataEnd)
    {
        Field<kNameField> name;
        Field<kDataField> data;
        Unescape(nameBegin, nameEnd, name);
        Unescape(dataBegin, dataEnd, data);

        AttributeRef attribute;
        bool fromFactory = false;
        // Both lengths are checked before the lookup because they also count bytes that were not
        // stored: the string_view below would otherwise reach past the buffer.
        if (name.length >= static_cast<size_t>(kNameField)) {
            attribute = Error(m_Errors, "Tag too long. %d > %d.", static_cast<int>(name.length), kNameField);
        } else if (data.length >= static_cast<size_t>(kDataField)) {
            attribute = Error(m_Errors, "Data too long. %d > %d.", static_cast<int>(data.length), kDataField);
        } else {
            const auto factory = m_Factories.find(std::string_view(name.bytes, name.length));
            if (factory == m_Factories.end()) {
                attribute = Error(m_Errors, "No factory found for '%s'", name.bytes);
            } else {
                attribute = factory->second(data.bytes, m_Errors);
                if (attribute)
                    fromFactory = true;
                else
                    attribute = m_Errors.Create(kNoAttribute);
            }
        }
        // An error made here can be a transform as well, but it never refuses content, since the
        // tag's text and "{:}" are still to come. The feature is fetched before the handle is
        // moved into the marks.
        const TransformAttribute* transform =
            fromFactory ? GetFeature<TransformAttribute>(attribute) : nullptr;
        m_MustClose = transform != nullptr && !transform->AcceptsContent();
        Push(std::move(attribute));
    }

    // The first special character at or after from that is not escaped, or the terminating NUL.
    const char* FindSpecial(const char* from) const
    {
        for (const char* p = from;; ++p) {
            if (*p == '\0')
                return p;
            if (!IsSpecial(*p))
                continue;
            const char* run = p;
            // An even run of escapes leaves the special character active. With "\" as the escape,
            // the colon in "a\:b" follows a run of one and belongs to the value; in "a\\:b" the
            // run is two and the field ends at the colon.
            while (m_Escape != '\0' && run > from && run[-1] == m_Escape)
                --run;
            if ((p - run) % 2 == 0)
                return p;
        }
    }

    template <size_t Capacity> void Unescape(const char* begin, const char* end, Field<Capacity>& out) const
    {
        for (const char* p = begin; p < end;) {
            if (m_Escape == '\0' || *p != m_Escape) {
                out.Put(*p++);
                continue;
            }
            const char* runEnd = p;
            while (runEnd < end && *runEnd == m_Escape)
                ++runEnd;
            const size_t run = static_cast<size_t>(runEnd - p);
            // The field ends at a special character, so a run at its end stands before one.
            const bool beforeSpecial = runEnd == end || IsSpecial(*runEnd);
            // Three escapes before ":" give one escape here, and the next turn of the loop adds
            // the ":". Before an ordinary character the run is kept whole, so "a\b" stays as it
            // is.
            const size_t kept = beforeSpecial ? run / 2 : run;
            for (size_t i = 0; i < kept; ++i)
                out.Put(m_Escape);
            p = runEnd;
        }
        out.Terminate();
    }

    void Push(AttributeRef attribute)
    {
        // The position is the length of m_Text, so the text in front of the mark must have been
        // copied from m_Pending before.
        m_Marks.push_back(AttributeMark{std::move(attribute), static_cast<uint32_t>(m_Text.size())});
    }
    void PushClose() { Push(AttributeRef()); }

    // The tag that refuses content is closed here and an empty error range follows it.
    void CloseImmediatelyError()
    {
        PushClose();
        Push(m_Errors.Create(kCloseImmediately));
        PushClose();
        // The tag was counted when it opened. A "{:}" written for it further on closes the next
        // outer tag or, without one, gives the unexpected-close error.
        --m_Depth;
        m_MustClose = false;
    }

    const FactoryTable& m_Factories;
    const char m_Escape;
    const char* const m_Input;
    ErrorAttributeFactory& m_Errors;

    std::string m_Text;
    std::vector<AttributeMark> m_Marks;
    // Start of the input not yet copied to m_Text. It is initialised from m_Input and must stay
    // declared after it.
    const char* m_Pending = m_Input;
    int m_Depth = 0;
    // The last opened tag may enclose nothing.
    bool m_MustClose = false;
};

AttributedTextParser::AttributedTextParser()
{
    SetTypeId(TypeIdOf<AttributedTextParser>());
    RegisterFeature<IBaseAttributeTextParser>(this);
}

AttributedTextParser::~AttributedTextParser() = default;

AttributedText AttributedTextParser::Parse(const char* markup, ErrorAttributeFactory& errors) const
{
    return Run(*this, markup != nullptr ? markup : "", errors).Parse();
}

bool AttributedTextParser::RegisterFactory(const char* name, AttributeFactory factory)
{
    // emplace leaves an existing entry alone. A longer name is stored under its first 31 bytes,
    // and markup that spells it in full gets the length error instead.
    return m_Factories.emplace(std::string(name, strnlen(name, kMaxNameLength)), factory).second;
}

void AttributedTextParser::RegisterBuiltinTags()
{
    static const struct
    {
        const char* name;
        AttributeFactory factory;
    } kTags[] = {
        {"c", &ColorAttribute::Create},
        {"color", &ColorAttribute::Create},
        {"a", &AlphaAttribute::Create},
        {"alpha", &AlphaAttribute::Create},
        {"font", &FontFaceAttribute::Create},
        {"size", &FontSizeAttribute::Create},
        {"use", &UseAttribute::Create},
        {"case", &CaseAttribute::Create},
        {"i", &SpriteAttribute::Create},
        {"img", &SpriteAttribute::Create},
        {"image", &SpriteAttribute::Create},
        {"sprite", &SpriteAttribute::Create},
        {"line-height", &LineHeightAttribute::Create},
        {"line-spacing", &LineSpacingAttribute::Create},
        {"letter-spacing", &LetterSpacingAttribute::Create},
        {"outline", &OutlineColorAttribute::Create},
        {"gradient", &GradientAttribute::Create},
        {"outline-gradient", &OutlineGradientAttribute::Create},
        {"shadow", &ShadowAttribute::Create},
        {"u", &UnderlineAttribute::Create},
        {"underline", &UnderlineAttribute::Create},
    };
    // The results are ignored: a name registered earlier keeps its own factory, and the other tags
    // are still added.
    for (const auto& tag : kTags)
        RegisterFactory(tag.name, tag.factory);
}
}
