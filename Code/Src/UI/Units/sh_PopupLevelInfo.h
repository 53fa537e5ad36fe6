// The popup a level entry opens: the level's number, its fuel price, the stars won (or, in the
// challenge layout, the one token), the marks of star rewards still to be won or already claimed, and
// a challenge level's banner. Its "GoToLevelButton" carries the start action the layout gives it, with
// the popup's own arguments ("%d", or "%d_%s" with a challenge key). A touch outside the background
// frame closes it, and so does its resume once its challenge is no longer available. One class serves
// both units, "PopupLevelInfo" and "PopupLevelInfoChallenge". Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Orvane::Layout
{
class CTextObject;
class IObject;
}

namespace KettleCore::Utilities
{
class ActiveZone;
}

namespace Skyhaul
{
class PopupLevelInfo : public BaseUnit
{
public:
    static constexpr const char* kGoToLevelButton = "GoToLevelButton";
    static constexpr const char* kTitleText = "LevelSelectionTitle";
    static constexpr const char* kBackgroundFrame = "BackgroundFrame";
    static constexpr const char* kFuelCostText = "CostFuelBlack";
    static constexpr const char* kUnclaimedStarReward = "unclaimedStarReward";
    static constexpr const char* kUnclaimedCashReg = "unclaimedCashReg";
    static constexpr const char* kUnclaimedCountText = "unclaimedStarRewardCnt";
    static constexpr const char* kClaimedCashReg = "claimedCashReg";
    static constexpr const char* kLevelToken = "LevelToken";
    static constexpr const char* kLevelStarsFormat = "LevelStars%d";
    static constexpr const char* kBannerMark = "Banner";
    static constexpr int32_t kLevelStars = 3;

    // Text object, background object.
    using Banner = std::pair<Orvane::Layout::IObject*, Orvane::Layout::IObject*>;

    PopupLevelInfo();
    ~PopupLevelInfo() override;

    // Keeps the input ids, whose press the close on an outside touch reads.
    void Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
              Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds) override;
    // Rebuilds the object tables from the layout and fills them from the arguments. A level outside 1
    // and the location's level count opens no level: the start button is disabled and nothing is
    // filled.
    void Activate(bool fade) override;
    // The controls first; then a press outside the background frame closes the popup.
    bool ProcessInput(Orvane::CMappedInput& input) override;
    void ReleaseResources(bool flush, bool destroyLayout) override;
    // Closes the popup when its challenge is no longer available.
    void OnResume() override;

    // The level and the price into their texts; the star k shown exactly when stars >= k; the claimed
    // marks only for a fully won level, the unclaimed ones with the count of stars still to win.
    void Fill(int32_t level, int32_t stars, int32_t fuel);

    // 1 for the challenge layout's token, else 3.
    int32_t GetMaxStars() const { return m_MaxStars; }

private:
    void CollectObjects();
    // The layout's objects and zone dropped, before a new walk or a release.
    void ForgetObjects();
    // A level of 1 up to the location's level count; otherwise logged.
    bool IsLevelOfLocation(int32_t level) const;

    Orvane::UI::InputIds* m_InputIds = nullptr;
    Orvane::UI::Control* m_GoToLevelButton = nullptr;
    Orvane::Layout::CTextObject* m_TitleText = nullptr;
    Orvane::Layout::CTextObject* m_FuelCostText = nullptr;
    Orvane::Layout::CTextObject* m_UnclaimedCountText = nullptr;
    std::map<int32_t, Orvane::Layout::IObject*> m_StarObjects;
    int32_t m_MaxStars = kLevelStars;
    std::map<std::string, Orvane::Layout::IObject*> m_UnclaimedObjects;
    std::map<std::string, Orvane::Layout::IObject*> m_ClaimedObjects;
    std::map<std::string, Banner> m_Banners;
    std::unique_ptr<KettleCore::Utilities::ActiveZone> m_BackgroundZone;
};
}
