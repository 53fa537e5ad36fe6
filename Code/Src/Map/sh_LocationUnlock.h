// The screen on which the player buys a locked location: its coin price, the stars it asks for and the
// gem price of unlocking it at once. The purchase is refused while the stars, gems or coins fall short
// (gems are checked before coins); a success marks the location unlocked, reports it to the game
// services and analytics and queues the location present with the unlock gift of fuel. One unit per
// location, "UnlockLoc%02i", whose arguments are the location number. Layout parts the scene lacks are
// skipped. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/sh_GameConfigs.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Orvane::Layout
{
class CSoundObject;
class CSpineAnimObject;
class CTextObject;
}

namespace Skyhaul
{
class LocationUnlock : public BaseUnit
{
public:
    using Requirement = GameConfigs::LocationRequirement;

    static constexpr const char* kUnlockButton = "UnlockButton";
    static constexpr const char* kUnlockNowButton = "UnlockNowButton";
    static constexpr const char* kBannerSlot = "City_Name";
    static constexpr const char* kBannerLoop = "Loop";
    // The arguments of the "Submit" action that buy the location for gems alone.
    static constexpr const char* kBuyForGems = "BuyForGems";
    static constexpr int32_t kUnlockAchievement = 12;
    static constexpr int32_t kPopupGemsNotEnough = 25;
    // What the purchases answer on success; any other answer is the popup to show.
    static constexpr int32_t kBought = -1;

    LocationUnlock();
    ~LocationUnlock() override;

    // Registers "Submit" first, so that the controls bound on activation find it.
    void Activate(bool fade) override;
    void OnLayoutCreated() override;
    // Reads the location from non-empty arguments and refreshes.
    void OnActivate() override;
    bool Update(float dt) override;
    // The price table is read again on the next refresh.
    void ReleaseResources(bool flush, bool destroyLayout) override;
    void DestroyLayout() override;

    void Refresh();
    void ShowUnlockNow(bool show, int32_t gems);
    void ShowStarShortage();
    // The action "Submit"; with the arguments "BuyForGems" the immediate unlock.
    void OnSubmit(Orvane::UI::ActionParameters* parameters);
    // Each answers kBought, or the popup to show (22 coins, 25 gems) with nothing taken.
    int32_t BuyForCoinsAndGems(int32_t coins, int32_t gems);
    int32_t BuyForGems(int32_t gems);

    // The game configuration's "locations": an absent or non-numeric member reads 0, fractions are
    // dropped, and an entry that is no object is logged and left out.
    static std::vector<Requirement> ReadRequirements(const nlohmann::json& config);

    int32_t GetLocation() const { return m_Location; }
    int32_t GetCostCoins() const { return m_CostCoins; }
    int32_t GetCostGems() const { return m_CostGems; }
    int32_t GetUnlockCostGems() const { return m_UnlockCostGems; }
    int32_t GetRequiredStars() const { return m_RequiredStars; }
    const std::vector<Requirement>& GetRequirements() const { return m_Requirements; }

private:
    void CollectObject(Orvane::Layout::IObject* object);
    // The location's intro lock, or its prices, without touching the buttons' enabled states.
    void ShowLockState(bool locked);
    void ShowEventBanner();
    void FollowBannerSlot();
    // The text's first text is its format, so that it can be formatted again.
    void FormatStars(Orvane::Layout::CTextObject* text);
    // The shortage's event, telemetry and analytics.
    void ReportShortage(const char* currency, const char* modifier, const char* name, int32_t missing) const;
    void FinishPurchase(bool forGems, int32_t coins, int32_t gems);
    void QueuePresent() const;
    bool IsIntroLocked() const;

    int32_t m_Location = 0;
    int32_t m_CostCoins = 0;
    int32_t m_CostGems = 0;
    int32_t m_UnlockCostGems = 0;
    int32_t m_RequiredStars = 0;
    std::vector<Requirement> m_Requirements;

    Orvane::Layout::IObject* m_LocDownloadable = nullptr;
    Orvane::Layout::CTextObject* m_PriceValue = nullptr;
    std::vector<Orvane::Layout::IObject*> m_Price;
    std::vector<Orvane::Layout::IObject*> m_StarsRequired;
    Orvane::Layout::CTextObject* m_StarsRequiredCount = nullptr;
    std::vector<Orvane::Layout::IObject*> m_UnlockNow;
    Orvane::Layout::CTextObject* m_UnlockNowStarsCount = nullptr;
    Orvane::Layout::CSpineAnimObject* m_Attendant = nullptr;
    Orvane::Layout::IObject* m_BannerText = nullptr;
    std::vector<Orvane::Layout::CSpineAnimObject*> m_StartAnims;
    Orvane::Layout::CSpineAnimObject* m_BannerAnimation = nullptr;
    Orvane::Layout::IObject* m_IntroText = nullptr;
    Orvane::Layout::IObject* m_UnlockButtonText = nullptr;
    Orvane::Layout::IObject* m_UnlockButtonAnimation = nullptr;
    Orvane::Layout::IObject* m_StartIcon = nullptr;
    std::vector<Orvane::Layout::IObject*> m_IntroLockFrame;
    std::vector<Orvane::Layout::IObject*> m_Tournament;
    std::vector<Orvane::Layout::IObject*> m_DailyRace;
    Orvane::Layout::CSoundObject* m_OpenSound = nullptr;
    Orvane::Layout::CSoundObject* m_UnlockSound = nullptr;
    Orvane::Layout::CSoundObject* m_UnlockBadgeSound = nullptr;
    Orvane::Layout::CSoundObject* m_RequireTextSound = nullptr;
    Orvane::UI::Control* m_UnlockButton = nullptr;
    Orvane::UI::Control* m_UnlockNowButton = nullptr;
    std::map<Orvane::Layout::CTextObject*, std::string> m_StarsFormats;
    bool m_OpenSoundPlayed = false;
};
}
