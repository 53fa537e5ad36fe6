// The GL view's keyboard side: one shared text buffer with a selection and a marked range,
// edited the way the phone's text-input protocol edits it, and the two callbacks the engine
// installs. Ranges count characters (code points).
#pragma once

#include "Plinth/PlinthPlatform.h"

#include <cstdint>
#include <limits>
#include <string>

namespace Platform
{
struct TextRange
{
    static constexpr uint64_t kNotFound = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    uint64_t location = 0;
    uint64_t length = 0;
    bool IsNone() const { return location == kNotFound; }
};

enum class TextDirection
{
    Right = 2,
    Left = 3,
    Up = 4,
    Down = 5,
};

class OpenGLView
{
public:
    // Shared by every view, as the phone's keyboard state is.
    static void ResetSharedText();

    static void ShowOSK();
    static void HideOSK();
    static bool IsFirstResponder();

    static std::string GetText();
    static void SetText(const char* utf8);
    static void SetTextCallback(Plinth::Platform::KeyboardTextCallback callback);
    static void SetVisibilityCallback(Plinth::Platform::KeyboardVisibilityCallback callback);

    static void InsertText(const char* utf8);
    static void DeleteBackward();
    static void SetMarkedText(const char* utf8, TextRange selected);
    static void UnmarkText();
    static std::string TextInRange(TextRange range);
    static void ReplaceRange(TextRange range, const char* utf8);

    static TextRange GetSelectedRange();
    static void SetSelectedRange(TextRange range);
    static TextRange GetMarkedRange();

    // Position arithmetic of the text-input protocol; -1 means no position.
    static int64_t PositionFromPosition(int64_t index, int64_t offset);
    static int64_t PositionInDirection(int64_t index, TextDirection direction, int64_t offset);
    static int ComparePosition(int64_t a, int64_t b);

    // The range clamping the phone applies: a range that ends before the text's end collapses to
    // the end; one that reaches the end is cut or extended to end exactly there.
    static TextRange Clamp(TextRange range, uint64_t textLength);
};
}
