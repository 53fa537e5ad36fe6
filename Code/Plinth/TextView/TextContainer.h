// The shapes that take a text's lines: a rectangle, or a column of one width and no bottom. A span is
// a (start, end) pair of whole pixels; a bottom of kUnlimitedSpan has no limit.
#pragma once

#include <cstdint>
#include <utility>

namespace Plinth::Text
{
constexpr int32_t kUnlimitedSpan = 2147483647;

using Span = std::pair<int32_t, int32_t>;

class IContainer
{
public:
    virtual ~IContainer() = default;

    // (top, bottom).
    virtual Span GetVerticalSpan() const = 0;
    // (left, right) of the line with this top and height.
    virtual Span GetHorizontalSpan(int32_t lineTop, int32_t lineHeight) const = 0;
};

class RectContainer final : public IContainer
{
public:
    // Sizes beyond the signed range count as that range's end.
    RectContainer(uint32_t width, uint32_t height);

    Span GetVerticalSpan() const override { return {0, m_Height}; }
    Span GetHorizontalSpan(int32_t, int32_t) const override { return {0, m_Width}; }

private:
    int32_t m_Width;
    int32_t m_Height;
};

class UnlimitedHeightContainer final : public IContainer
{
public:
    explicit UnlimitedHeightContainer(uint32_t width);

    Span GetVerticalSpan() const override { return {0, kUnlimitedSpan}; }
    Span GetHorizontalSpan(int32_t, int32_t) const override { return {0, m_Width}; }

private:
    int32_t m_Width;
};
}
