// The text length units.
#include "Plinth/TextView/LengthUnits.h"

#include "Plinth/ScreenMetrics.h"
#include "Plinth/TextView/LayoutSettings.h"

namespace Plinth::Text
{
namespace
{
// Turns a markup number and its suffix into pixels. Fill enters one converter per suffix, Find
// hands out a pointer from that table, and the holder calls Convert with the settings in force at
// each use. LengthUnits owns the converters, so a found pointer must not be used after the table
// is destroyed.
constexpr float kPixelFactor = 1.0f;
constexpr float kFontSizeFactor = 1.0f;
// Percent of the viewport.
constexpr float kViewportFactor = 0.01f;
}

float RelativeLengthUnit::Convert(const LayoutSettings& /*settings*/, float value) const
{
    return m_Factor * value;
}

float FontSizeRelativeLengthUnit::Convert(const LayoutSettings& settings, float value) const
{
    // At font size 20, "1.5em" gives 1 * (20 * 1.5) = 30 pixels.
    return m_Factor * (static_cast<float>(settings.fontSize) * value);
}

float ScreenWidthRelativeLengthUnit::Convert(const LayoutSettings& /*settings*/, float value) const
{
    return m_Factor * (static_cast<float>(ScreenMetrics::GetViewport().width) * value);
}

float ScreenHeightRelativeLengthUnit::Convert(const LayoutSettings& /*settings*/, float value) const
{
    return m_Factor * (static_cast<float>(ScreenMetrics::GetViewport().height) * value);
}

LengthUnits::LengthUnits() = default;
LengthUnits::~LengthUnits() = default;

void LengthUnits::Fill()
{
    const auto enter = [this](const char* suffix, std::unique_ptr<LengthUnit> unit) {
        // The map entry must be made before the move, which leaves unit null.
        m_Units.emplace(suffix, unit.get());
        m_Owned.push_back(std::move(unit));
    };
    enter("px", std::make_unique<RelativeLengthUnit>(kPixelFactor));
    enter("em", std::make_unique<FontSizeRelativeLengthUnit>(kFontSizeFactor));
    enter("vw", std::make_unique<ScreenWidthRelativeLengthUnit>(kViewportFactor));
    enter("vh", std::make_unique<ScreenHeightRelativeLengthUnit>(kViewportFactor));
}

bool LengthUnits::Find(const std::string& suffix, const LengthUnit*& unit) const
{
    const auto it = m_Units.find(suffix);
    if (it == m_Units.end())
        return false;
    // Written only on success; an unknown suffix leaves the caller's pointer as it was.
    unit = it->second;
    return true;
}
}
