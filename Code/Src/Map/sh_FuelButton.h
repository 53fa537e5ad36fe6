// Stand-in for the fuel button: a smart button that records the fuel pack it is given in StandInLog.
// Main thread only.
#pragma once

#include "Src/UI/Controllers/sh_SmartButton.h"

namespace Skyhaul
{
class FuelButton : public SmartButton
{
public:
    // The layouts' "UI_Control" of the class.
    static constexpr const char* kClassName = "FuelButton";

    const char* GetNamePrefix() const override { return "FuelButton-"; }

    void SetPackageId(int packageId);
    int GetPackageId() const { return m_PackageId; }

private:
    int m_PackageId = -1;
};
}
