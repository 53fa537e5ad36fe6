// Extended grapheme clusters and word boundaries (UAX #29) and line-break opportunities (UAX #14,
// with the annex's tailoring of numbers that its own test data uses), as machines that take one code
// point at a time. Each machine packs what its rules need of the text before the code point into
// the caller's 32-bit state; rules that need the text after it read ahead on a copy of the iterator.
#include "Plinth/Unicode/Unicode.h"

#include "Plinth/Unicode/UnicodeTables_private.h"

namespace Plinth::Unicode
{
namespace
{
using namespace Tables;

// Bit n set for each class n of the list; a class test is then one AND.
template <typename... Classes> constexpr uint64_t ClassSet(Classes... classes)
{
    return ((uint64_t{1} << classes) | ...);
}

constexpr bool In(uint64_t set, uint32_t value)
{
    return (set >> value) & 1;
}

uint32_t GraphemeClassOf(uint32_t properties)
{
    return (properties >> kGraphemeShift) & kGraphemeMask;
}

uint32_t WordClassOf(uint32_t properties)
{
    return (properties >> kWordShift) & kWordMask;
}

uint32_t LineClassOf(uint32_t properties)
{
    return (properties >> kLineShift) & kLineMask;
}

// A bit field of the packed state.
struct Field
{
    unsigned shift;
    uint32_t mask;

    uint32_t Get(uint32_t state) const { return (state >> shift) & mask; }
    void Set(uint32_t& state, uint32_t value) const { state = (state & ~(mask << shift)) | (value << shift); }
};

constexpr uint32_t kStartedBit = 1u << 31;

// Grapheme state: the previous class; whether the text before ends in Extended_Pictographic
// Extend* (GB11's left side without its ZWJ) or in that followed by a ZWJ; whether it ends in an odd
// run of regional indicators.
constexpr Field kGraphemePrevious{0, 0xF};
constexpr uint32_t kGraphemeEmojiBit = 1u << 4;
constexpr uint32_t kGraphemeEmojiZwjBit = 1u << 5;
constexpr uint32_t kGraphemeOddRegionalBit = 1u << 6;

constexpr uint64_t kGraphemeBreakers = ClassSet(kGcbControl, kGcbCR, kGcbLF);

bool GraphemeJoins(uint32_t state, uint32_t current, bool pictographic)
{
    const uint32_t previous = kGraphemePrevious.Get(state);
    if (previous == kGcbCR && current == kGcbLF)
        return true;
    if (In(kGraphemeBreakers, previous) || In(kGraphemeBreakers, current))
        return false;
    if (previous == kGcbL && In(ClassSet(kGcbL, kGcbV, kGcbLV, kGcbLVT), current))
        return true;
    if (In(ClassSet(kGcbLV, kGcbV), previous) && In(ClassSet(kGcbV, kGcbT), current))
        return true;
    if (In(ClassSet(kGcbLVT, kGcbT), previous) && current == kGcbT)
        return true;
    if (In(ClassSet(kGcbExtend, kGcbZWJ, kGcbSpacingMark), current) || previous == kGcbPrepend)
        return true;
    if ((state & kGraphemeEmojiZwjBit) && pictographic)
        return true;
    return previous == kGcbRegionalIndicator && current == kGcbRegionalIndicator &&
           (state & kGraphemeOddRegionalBit);
}

// Word state: the previous class as it stands in the text, and the last two classes of the text
// with Extend, Format and ZWJ folded into what they follow (WB4); whether that folded text ends in
// an odd run of regional indicators.
constexpr Field kWordRaw{0, 0x1F};
constexpr Field kWordPrevious{5, 0x1F};
constexpr Field kWordBeforePrevious{10, 0x1F};
constexpr uint32_t kWordOddRegionalBit = 1u << 15;

constexpr uint64_t kWordNewlines = ClassSet(kWbNewline, kWbCR, kWbLF);
constexpr uint64_t kWordIgnored = ClassSet(kWbExtend, kWbFormat, kWbZWJ);
constexpr uint64_t kAHLetter = ClassSet(kWbALetter, kWbHebrewLetter);
constexpr uint64_t kMidLetterQ = ClassSet(kWbMidLetter, kWbMidNumLet, kWbSingleQuote);
constexpr uint64_t kMidNumQ = ClassSet(kWbMidNum, kWbMidNumLet, kWbSingleQuote);

// The class of the next code point that WB4 does not fold away; Other at the end of the text.
uint32_t NextWordClass(Utf8Iterator ahead)
{
    for (; ahead.Get() != 0; ahead.Advance()) {
        const uint32_t next = WordClassOf(Properties(ahead.Get()));
        if (!In(kWordIgnored, next))
            return next;
    }
    return kWbOther;
}

// WB5 and on, over the folded text.
bool WordJoins(uint32_t state, uint32_t current, const Utf8Iterator& ahead)
{
    const uint32_t previous = kWordPrevious.Get(state);
    const uint32_t beforePrevious = kWordBeforePrevious.Get(state);
    if (In(kAHLetter, previous)) {
        if (In(kAHLetter, current) || current == kWbNumeric || current == kWbExtendNumLet)
            return true;
        if (In(kMidLetterQ, current) && In(kAHLetter, NextWordClass(ahead)))
            return true;
    }
    if (In(kAHLetter, beforePrevious) && In(kMidLetterQ, previous) && In(kAHLetter, current))
        return true;
    if (previous == kWbHebrewLetter) {
        if (current == kWbSingleQuote)
            return true;
        if (current == kWbDoubleQuote && NextWordClass(ahead) == kWbHebrewLetter)
            return true;
    }
    if (beforePrevious == kWbHebrewLetter && previous == kWbDoubleQuote && current == kWbHebrewLetter)
        return true;
    if (previous == kWbNumeric) {
        if (current == kWbNumeric || In(kAHLetter, current) || current == kWbExtendNumLet)
            return true;
        if (In(kMidNumQ, current) && NextWordClass(ahead) == kWbNumeric)
            return true;
    }
    if (beforePrevious == kWbNumeric && In(kMidNumQ, previous) && current == kWbNumeric)
        return true;
    if (previous == kWbKatakana && (current == kWbKatakana || current == kWbExtendNumLet))
        return true;
    if (previous == kWbExtendNumLet && (In(kAHLetter, current) || current == kWbNumeric ||
                                        current == kWbKatakana || current == kWbExtendNumLet))
        return true;
    return previous == kWbRegionalIndicator && current == kWbRegionalIndicator &&
           (state & kWordOddRegionalBit);
}

// Line state: the previous class (after LB9 and LB10) and the last class before any spaces, no class
// yet being kLineNone; where the text stands in LB25's number; the flags of the rules that look
// further back than one class.
constexpr uint32_t kLineNone = 0x3F;
constexpr Field kLinePrevious{0, 0x3F};
constexpr Field kLineBeforeSpaces{6, 0x3F};
// 1: after NU (NU | SY | IS)*; 2: after that and CL or CP.
constexpr Field kLineNumber{12, 0x3};
constexpr uint32_t kLineRawZwjBit = 1u << 14;
constexpr uint32_t kLineOddRegionalBit = 1u << 15;
constexpr uint32_t kLineWideBit = 1u << 16;
constexpr uint32_t kLineUnassignedPictographicBit = 1u << 17;
constexpr uint32_t kLineHebrewDashBit = 1u << 18;
constexpr uint32_t kLineInNumber = 1;
constexpr uint32_t kLineAfterNumber = 2;

constexpr uint64_t kLineHardBreaks = ClassSet(kLbBK, kLbCR, kLbLF, kLbNL);
constexpr uint64_t kLineMarks = ClassSet(kLbCM, kLbZWJ);
constexpr uint64_t kLineNoMarkBase = ClassSet(kLbBK, kLbCR, kLbLF, kLbNL, kLbSP, kLbZW);
constexpr uint64_t kLineLetters = ClassSet(kLbAL, kLbHL);
constexpr uint64_t kLinePrefixes = ClassSet(kLbPR, kLbPO);
constexpr uint64_t kLineIdeographs = ClassSet(kLbID, kLbEB, kLbEM);
constexpr uint64_t kLineHangul = ClassSet(kLbJL, kLbJV, kLbJT, kLbH2, kLbH3);
constexpr uint64_t kLineNumberParts = ClassSet(kLbNU, kLbSY, kLbIS);

// The class of the next code point with LB9's marks passed over.
uint32_t NextLineClass(Utf8Iterator ahead)
{
    for (; ahead.Get() != 0; ahead.Advance()) {
        const uint32_t next = LineClassOf(Properties(ahead.Get()));
        if (!In(kLineMarks, next))
            return next;
    }
    return kLineNone;
}

// LB11 and on, for a code point that LB9 did not attach to what precedes it.
LineBreakResult LineRules(uint32_t state, uint32_t current, bool wide, const Utf8Iterator& ahead)
{
    const uint32_t previous = kLinePrevious.Get(state);
    const uint32_t beforeSpaces = kLineBeforeSpaces.Get(state);
    const uint32_t number = kLineNumber.Get(state);
    if (current == kLbWJ || previous == kLbWJ || previous == kLbGL)
        return kLineBreakNone;
    if (current == kLbGL && !In(ClassSet(kLbSP, kLbBA, kLbHY), previous))
        return kLineBreakNone;
    if (In(ClassSet(kLbCL, kLbCP, kLbEX, kLbIS, kLbSY), current))
        return kLineBreakNone;
    if (beforeSpaces == kLbOP)
        return kLineBreakNone;
    if (beforeSpaces == kLbQU && current == kLbOP)
        return kLineBreakNone;
    if (In(ClassSet(kLbCL, kLbCP), beforeSpaces) && current == kLbNS)
        return kLineBreakNone;
    if (beforeSpaces == kLbB2 && current == kLbB2)
        return kLineBreakNone;
    if (previous == kLbSP)
        return kLineBreakAllowed;
    if (current == kLbQU || previous == kLbQU)
        return kLineBreakNone;
    if (current == kLbCB || previous == kLbCB)
        return kLineBreakAllowed;
    if (In(ClassSet(kLbBA, kLbHY, kLbNS), current) || previous == kLbBB)
        return kLineBreakNone;
    if (state & kLineHebrewDashBit)
        return kLineBreakNone;
    if (previous == kLbSY && current == kLbHL)
        return kLineBreakNone;
    if (current == kLbIN)
        return kLineBreakNone;
    if ((In(kLineLetters, previous) && current == kLbNU) || (previous == kLbNU && In(kLineLetters, current)))
        return kLineBreakNone;
    if ((previous == kLbPR && In(kLineIdeographs, current)) ||
        (In(kLineIdeographs, previous) && current == kLbPO))
        return kLineBreakNone;
    if ((In(kLinePrefixes, previous) && In(kLineLetters, current)) ||
        (In(kLineLetters, previous) && In(kLinePrefixes, current)))
        return kLineBreakNone;
    if (In(kLinePrefixes, previous)) {
        if (current == kLbNU)
            return kLineBreakNone;
        if (In(ClassSet(kLbOP, kLbHY), current) && NextLineClass(ahead) == kLbNU)
            return kLineBreakNone;
    }
    if (In(ClassSet(kLbOP, kLbHY), previous) && current == kLbNU)
        return kLineBreakNone;
    if (number == kLineInNumber && In(ClassSet(kLbNU, kLbSY, kLbIS, kLbCL, kLbCP), current))
        return kLineBreakNone;
    if (number != 0 && In(kLinePrefixes, current))
        return kLineBreakNone;
    if (previous == kLbJL && In(ClassSet(kLbJL, kLbJV, kLbH2, kLbH3), current))
        return kLineBreakNone;
    if (In(ClassSet(kLbJV, kLbH2), previous) && In(ClassSet(kLbJV, kLbJT), current))
        return kLineBreakNone;
    if (In(ClassSet(kLbJT, kLbH3), previous) && current == kLbJT)
        return kLineBreakNone;
    if ((In(kLineHangul, previous) && current == kLbPO) || (previous == kLbPR && In(kLineHangul, current)))
        return kLineBreakNone;
    if (In(kLineLetters, previous) && In(kLineLetters, current))
        return kLineBreakNone;
    if (previous == kLbIS && In(kLineLetters, current))
        return kLineBreakNone;
    // LB30 leaves out the East Asian wide brackets.
    if (In(ClassSet(kLbAL, kLbHL, kLbNU), previous) && current == kLbOP && !wide)
        return kLineBreakNone;
    if (previous == kLbCP && !(state & kLineWideBit) && In(ClassSet(kLbAL, kLbHL, kLbNU), current))
        return kLineBreakNone;
    if (previous == kLbRI && current == kLbRI && (state & kLineOddRegionalBit))
        return kLineBreakNone;
    if (current == kLbEM && (previous == kLbEB || (state & kLineUnassignedPictographicBit)))
        return kLineBreakNone;
    return kLineBreakAllowed;
}
}

int GraphemeBreak(uint32_t& state, Utf8Iterator& iterator)
{
    const uint32_t codePoint = iterator.Get();
    if (codePoint == 0)
        return 0;
    iterator.Advance();
    const uint32_t properties = Properties(codePoint);
    const uint32_t current = GraphemeClassOf(properties);
    const bool pictographic = (properties & kPictographicBit) != 0;
    const bool started = (state & kStartedBit) != 0;
    const bool joins = started && GraphemeJoins(state, current, pictographic);

    uint32_t next = kStartedBit;
    kGraphemePrevious.Set(next, current);
    if (pictographic || ((state & kGraphemeEmojiBit) && current == kGcbExtend))
        next |= kGraphemeEmojiBit;
    if ((state & kGraphemeEmojiBit) && current == kGcbZWJ)
        next |= kGraphemeEmojiZwjBit;
    if (current == kGcbRegionalIndicator) {
        const bool afterRegional = started && kGraphemePrevious.Get(state) == kGcbRegionalIndicator;
        if (!afterRegional || !(state & kGraphemeOddRegionalBit))
            next |= kGraphemeOddRegionalBit;
    }
    state = next;
    return joins ? 0 : 1;
}

int WordBreak(uint32_t& state, Utf8Iterator& iterator)
{
    const uint32_t codePoint = iterator.Get();
    if (codePoint == 0)
        return 0;
    iterator.Advance();
    const uint32_t properties = Properties(codePoint);
    const uint32_t current = WordClassOf(properties);

    bool joins = false;
    if (state & kStartedBit) {
        const uint32_t raw = kWordRaw.Get(state);
        if (raw == kWbCR && current == kWbLF) {
            joins = true;
        } else if (In(kWordNewlines, raw) || In(kWordNewlines, current)) {
            joins = false;
        } else if (raw == kWbZWJ && (properties & kPictographicBit)) {
            joins = true;
        } else if (raw == kWbWSegSpace && current == kWbWSegSpace) {
            joins = true;
        } else if (In(kWordIgnored, current)) {
            // Folded into what it follows: the folded text does not change.
            kWordRaw.Set(state, current);
            return 0;
        } else {
            joins = WordJoins(state, current, iterator);
        }
    }

    uint32_t next = kStartedBit;
    kWordRaw.Set(next, current);
    kWordPrevious.Set(next, current);
    kWordBeforePrevious.Set(next, (state & kStartedBit) ? kWordPrevious.Get(state) : uint32_t{kWbOther});
    if (current == kWbRegionalIndicator) {
        const bool afterRegional = (state & kStartedBit) && kWordPrevious.Get(state) == kWbRegionalIndicator;
        if (!afterRegional || !(state & kWordOddRegionalBit))
            next |= kWordOddRegionalBit;
    }
    state = next;
    return joins ? 0 : 1;
}

LineBreakResult LineBreak(uint32_t& state, Utf8Iterator& iterator)
{
    const uint32_t codePoint = iterator.Get();
    if (codePoint == 0)
        return kLineBreakNone;
    iterator.Advance();
    const uint32_t properties = Properties(codePoint);
    const uint32_t raw = LineClassOf(properties);
    uint32_t current = raw;
    bool wide = (properties & kWideBit) != 0;
    bool unassignedPictographic =
        (properties & kPictographicBit) && (properties & kCategoryMask) == kUnassignedCategory;

    LineBreakResult result = kLineBreakNone;
    if (state & kStartedBit) {
        const uint32_t previous = kLinePrevious.Get(state);
        const uint32_t beforeSpaces = kLineBeforeSpaces.Get(state);
        if (previous == kLbBK || previous == kLbLF || previous == kLbNL ||
            (previous == kLbCR && current != kLbLF))
            result = kLineBreakRequired;
        else if (In(kLineHardBreaks, current) || current == kLbSP || current == kLbZW)
            result = kLineBreakNone;
        else if (beforeSpaces == kLbZW)
            result = kLineBreakAllowed;
        else if (In(kLineMarks, current) && !In(kLineNoMarkBase, previous)) {
            // LB9: the mark takes the class of what it follows, and the state stays that of the base.
            if (raw == kLbZWJ)
                state |= kLineRawZwjBit;
            else
                state &= ~kLineRawZwjBit;
            return kLineBreakNone;
        } else if (state & kLineRawZwjBit)
            result = kLineBreakNone;
        else {
            if (In(kLineMarks, current)) {
                current = kLbAL;
                wide = false;
                unassignedPictographic = false;
            }
            result = LineRules(state, current, wide, iterator);
        }
    }
    if (In(kLineMarks, current)) {
        // LB10 for a mark with no base: at the start, or after what the marks cannot attach to.
        current = kLbAL;
        wide = false;
        unassignedPictographic = false;
    }

    const bool started = (state & kStartedBit) != 0;
    const uint32_t previous = started ? kLinePrevious.Get(state) : kLineNone;
    uint32_t next = kStartedBit;
    kLinePrevious.Set(next, current);
    kLineBeforeSpaces.Set(next, current != kLbSP ? current
                                : started        ? kLineBeforeSpaces.Get(state)
                                                 : kLineNone);
    const uint32_t number = started ? kLineNumber.Get(state) : 0;
    if (current == kLbNU || (number == kLineInNumber && In(kLineNumberParts, current)))
        kLineNumber.Set(next, kLineInNumber);
    else if (number == kLineInNumber && In(ClassSet(kLbCL, kLbCP), current))
        kLineNumber.Set(next, kLineAfterNumber);
    if (raw == kLbZWJ)
        next |= kLineRawZwjBit;
    if (current == kLbRI && (previous != kLbRI || !(state & kLineOddRegionalBit)))
        next |= kLineOddRegionalBit;
    if (wide)
        next |= kLineWideBit;
    if (unassignedPictographic)
        next |= kLineUnassignedPictographicBit;
    if (previous == kLbHL && In(ClassSet(kLbHY, kLbBA), current))
        next |= kLineHebrewDashBit;
    state = next;
    return result;
}
}
