// The units that lengths in text markup may carry ("12px", "2em", "10vw", "5vh"). An attribute keeps
// the unit it parsed with its number and converts at every application, so that "em" follows the font
// size in force at that point of the text and "vw"/"vh" the current viewport. Results are pixels; the
// caller truncates where the setting is an integer. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Plinth::Text
{
struct LayoutSettings;

class LengthUnit
{
public:
    explicit LengthUnit(float factor) : m_Factor(factor) {}
    virtual ~LengthUnit() = default;
    LengthUnit(const LengthUnit&) = delete;
    LengthUnit& operator=(const LengthUnit&) = delete;

    // Pixels of value in this unit under the settings in force.
    virtual float Convert(const LayoutSettings& settings, float value) const = 0;
    float GetFactor() const { return m_Factor; }

protected:
    float m_Factor;
};

// "px": factor x value.
class RelativeLengthUnit : public LengthUnit
{
public:
    using LengthUnit::LengthUnit;
    float Convert(const LayoutSettings& settings, float value) const override;
};

// "em": factor x font size x value.
class FontSizeRelativeLengthUnit : public LengthUnit
{
public:
    using LengthUnit::LengthUnit;
    float Convert(const LayoutSettings& settings, float value) const override;
};

// "vw": factor x viewport width x value.
class ScreenWidthRelativeLengthUnit : public LengthUnit
{
public:
    using LengthUnit::LengthUnit;
    float Convert(const LayoutSettings& settings, float value) const override;
};

// "vh": factor x viewport height x value.
class ScreenHeightRelativeLengthUnit : public LengthUnit
{
public:
    using LengthUnit::LengthUnit;
    float Convert(const LayoutSettings& settings, float value) const override;
};

class LengthUnits
{
public:
    LengthUnits();
    ~LengthUnits();
    LengthUnits(const LengthUnits&) = delete;
    LengthUnits& operator=(const LengthUnits&) = delete;

    // Enters "px" (1), "em" (1), "vw" (0.01) and "vh" (0.01); used once, by the text system.
    void Fill();
    // The unit of the suffix (compared bytewise); false when it is not known.
    bool Find(const std::string& suffix, const LengthUnit*& unit) const;

private:
    std::map<std::string, const LengthUnit*> m_Units;
    std::vector<std::unique_ptr<LengthUnit>> m_Owned;
};
}
