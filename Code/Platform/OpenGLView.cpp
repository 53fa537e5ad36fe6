// Keyboard text of the GL view. The text is kept as code points so that ranges and the
// backward delete work on whole characters; callbacks get UTF-8.
#include "Platform/OpenGLView.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace Platform
{
namespace
{
// Holds the keyboard's text, selection, composition and visibility in one process-wide record that
// the static OpenGLView methods read and change. UTF-8 input passes through Decode before it
// enters the text, and Encode turns the text back to UTF-8 for readers and the text callback.
// Ranges and positions count code points, so they must not be used as byte offsets into the
// encoded strings. Stored ranges can outlive the text they were made for, which is why they go
// through ClampShared before they index it.
struct SharedText
{
    std::u32string text;
    TextRange selected;
    TextRange marked;
    Plinth::Platform::KeyboardTextCallback textCallback = nullptr;
    Plinth::Platform::KeyboardVisibilityCallback visibilityCallback = nullptr;
    bool mayBecomeFirstResponder = false;
    bool firstResponder = false;
};

SharedText& Shared()
{
    static SharedText shared;
    return shared;
}

// Null gives an empty text. Decoding stops at the first zero byte, so the stored text never
// contains one. Example: E2 82 AC starts as 0x02, becomes 0x82 and then 0x20AC.
std::u32string Decode(const char* utf8)
{
    std::u32string out;
    if (!utf8)
        return out;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    while (*s) {
        uint32_t c = *s;
        int extra = 0;
        if (c >= 0xF0 && c < 0xF8) {
            c &= 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            c &= 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            c &= 0x1F;
            extra = 1;
        } else if (c >= 0x80) {
            // A stray continuation byte stands for itself as a replacement character.
            ++s;
            out.push_back(0xFFFD);
            continue;
        }
        ++s;
        bool ok = true;
        for (int i = 0; i < extra; ++i) {
            // The terminating zero fails this test too, so a sequence cut short cannot run past
            // the end of the string. The byte that fails is not consumed: E2 41 gives 0xFFFD and
            // then 'A'.
            if ((*s & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (*s & 0x3F);
            ++s;
        }
        out.push_back(ok ? c : 0xFFFD);
    }
    return out;
}

std::string Encode(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Only InsertText and DeleteBackward report through here; SetText, SetMarkedText and ReplaceRange
// change the text silently. The callback's pointer is to a temporary string and is valid only
// during the call.
void NotifyText()
{
    SharedText& s = Shared();
    if (s.textCallback)
        s.textCallback(Encode(s.text).c_str());
}

// A none range passes through unchanged, so "nothing marked" survives clamping.
TextRange ClampShared(TextRange range)
{
    return range.IsNone() ? range : OpenGLView::Clamp(range, Shared().text.size());
}
}

TextRange OpenGLView::Clamp(TextRange range, uint64_t textLength)
{
    // Computed on 32-bit unsigned values, as the phone does.
    const uint32_t l = static_cast<uint32_t>(range.location);
    const uint32_t n = static_cast<uint32_t>(range.length);
    const uint32_t t = static_cast<uint32_t>(textLength);
    // The start is held to the text's length, so a stale location cannot make substr or replace
    // throw. With 5 characters, {9, 1} becomes {5, 0} and {3, 9} becomes {3, 2}.
    const uint32_t s = std::min(l, t);
    if (s + n < t)
        return TextRange{t, 0};
    return TextRange{s, t - s};
}

// Callbacks and the keyboard's shown state are kept.
void OpenGLView::ResetSharedText()
{
    SharedText& s = Shared();
    s.text.clear();
    s.selected = TextRange{0, 0};
    s.marked = TextRange{0, 0};
}

void OpenGLView::ShowOSK()
{
    SharedText& s = Shared();
    s.mayBecomeFirstResponder = true;
    if (!s.firstResponder) {
        // Set before the callback runs, so IsFirstResponder already answers true inside it.
        // Repeated calls while shown notify nobody.
        s.firstResponder = true;
        // Without SDL video the state and the callback still work; only SDL's text input is left
        // alone.
        if (SDL_WasInit(SDL_INIT_VIDEO))
            SDL_StartTextInput();
        if (s.visibilityCallback)
            s.visibilityCallback(1);
    }
}

void OpenGLView::HideOSK()
{
    SharedText& s = Shared();
    s.mayBecomeFirstResponder = false;
    if (s.firstResponder) {
        s.firstResponder = false;
        if (SDL_WasInit(SDL_INIT_VIDEO))
            SDL_StopTextInput();
        if (s.visibilityCallback)
            s.visibilityCallback(0);
    }
}

bool OpenGLView::IsFirstResponder()
{
    return Shared().firstResponder;
}

std::string OpenGLView::GetText()
{
    return Encode(Shared().text);
}

void OpenGLView::SetText(const char* utf8)
{
    SharedText& s = Shared();
    s.text = Decode(utf8);
    // Clamping must follow the assignment, because ClampShared measures the new text.
    s.selected = ClampShared(s.selected);
    s.marked = ClampShared(s.marked);
}

void OpenGLView::SetTextCallback(Plinth::Platform::KeyboardTextCallback callback)
{
    Shared().textCallback = callback;
}

void OpenGLView::SetVisibilityCallback(Plinth::Platform::KeyboardVisibilityCallback callback)
{
    Shared().visibilityCallback = callback;
}

// Appends at the end whatever the selection is, then puts the caret there and ends any
// composition.
void OpenGLView::InsertText(const char* utf8)
{
    if (!utf8)
        return;
    SharedText& s = Shared();
    s.text += Decode(utf8);
    s.selected = TextRange{s.text.size(), 0};
    s.marked = TextRange{TextRange::kNotFound, 0};
    NotifyText();
}

void OpenGLView::DeleteBackward()
{
    // Removes one code point from the end, not from the selection. Empty text stays empty, yet the
    // callback still runs.
    SharedText& s = Shared();
    if (!s.text.empty())
        s.text.pop_back();
    s.selected = TextRange{s.text.size(), 0};
    s.marked = TextRange{TextRange::kNotFound, 0};
    NotifyText();
}

// Replaces the current composition, or the selection if nothing is marked. The given range counts
// from the start of the new text. Example: "ab" with the caret at 2 and "xy", {2, 0} gives "abxy",
// marked {2, 2}, selected {4, 0}; a following "z", {1, 0} gives "abz", marked {2, 1}.
void OpenGLView::SetMarkedText(const char* utf8, TextRange given)
{
    SharedText& s = Shared();
    const std::u32string text = Decode(utf8 ? utf8 : "");
    // SetSelectedRange and ReplaceRange can leave ranges beyond the text, and replace throws on
    // such a start.
    s.selected = ClampShared(s.selected);
    s.marked = ClampShared(s.marked);
    uint64_t location;
    if (!s.marked.IsNone()) {
        location = s.marked.location;
        s.text.replace(location, s.marked.length, text);
    } else {
        location = s.selected.location;
        s.text.replace(location, s.selected.length, text);
    }
    s.marked = TextRange{location, text.size()};
    s.selected = TextRange{location + given.location, given.length};
    s.selected = ClampShared(s.selected);
    s.marked = ClampShared(s.marked);
}

void OpenGLView::UnmarkText()
{
    Shared().marked = TextRange{TextRange::kNotFound, 0};
}

std::string OpenGLView::TextInRange(TextRange range)
{
    if (range.IsNone())
        return std::string();
    const TextRange r = ClampShared(range);
    return Encode(Shared().text.substr(r.location, r.length));
}

// Null text deletes the range. The stored selection and marked range are not moved.
void OpenGLView::ReplaceRange(TextRange range, const char* utf8)
{
    if (range.IsNone())
        return;
    const TextRange r = ClampShared(range);
    Shared().text.replace(r.location, r.length, Decode(utf8));
}

TextRange OpenGLView::GetSelectedRange()
{
    return Shared().selected;
}

void OpenGLView::SetSelectedRange(TextRange range)
{
    // Stored unchecked; SetText and SetMarkedText clamp it later.
    Shared().selected = range;
}

TextRange OpenGLView::GetMarkedRange()
{
    return Shared().marked;
}

int64_t OpenGLView::PositionFromPosition(int64_t index, int64_t offset)
{
    const int64_t result = index + offset;
    // The position just after the last character is valid. With 5 characters, 4 plus 1 gives 5,
    // while 4 plus 3 gives -1.
    if (result < 0 || result > static_cast<int64_t>(Shared().text.size()))
        return -1;
    return result;
}

int64_t OpenGLView::PositionInDirection(int64_t index, TextDirection direction, int64_t offset)
{
    int64_t result = index;
    if (direction == TextDirection::Left)
        result = index - offset;
    else if (direction == TextDirection::Right)
        result = index + offset;
    // Stops at the ends instead of returning -1: with 5 characters, 3 to the right of 4 gives 5.
    // Directions other than left and right ignore the offset.
    return std::clamp<int64_t>(result, 0, static_cast<int64_t>(Shared().text.size()));
}

int OpenGLView::ComparePosition(int64_t a, int64_t b)
{
    if (a == b)
        return 0;
    return a < b ? -1 : 1;
}
}
