// The beginning of the popup that celebrates a completed location and pays its completion reward in
// gems: it keeps what the gameplay manager tells it before showing it (the reward, whether every level
// has three stars, the unit to go back to). Its animations and its claim come with a later issue that
// builds the popup out. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>
#include <string>

namespace Skyhaul
{
class LocationCompleted : public BaseUnit
{
public:
    static constexpr const char* kUnitId = "LocationCompleted";

    LocationCompleted();
    ~LocationCompleted() override;

    void SetReward(int32_t gems) { m_Reward = gems; }
    int32_t GetReward() const { return m_Reward; }
    void SetThreeStars(bool threeStars) { m_ThreeStars = threeStars; }
    bool IsThreeStars() const { return m_ThreeStars; }
    // Null is kept as empty.
    void SetReturnUnit(const char* unit) { m_ReturnUnit = unit ? unit : ""; }
    const std::string& GetReturnUnit() const { return m_ReturnUnit; }

private:
    int32_t m_Reward = 0;
    bool m_ThreeStars = false;
    std::string m_ReturnUnit;
};
}
