// An amount with the icon of its currency ("Coins", "Gems", "Fuel", "Stars", "Smiles") or of a souvenir,
// in a row of reward and resource popups. The amount goes into the text object "TextValue". Objects with
// a "SouvenirName" show for the souvenir of their "LocationNr" and "SouvenirId"; one without those shows
// for every plain currency, which is set with -1 for both. A new setting shows at the next update of a
// visible segment, so one set while hidden shows once visible again. Main thread only.
#pragma once

#include "Framework/UI/ovUI_Control.h"

#include <map>
#include <string>
#include <vector>

namespace Orvane::Layout
{
class CTextObject;
}

namespace Skyhaul
{
class CurrencySegment : public Orvane::UI::Control
{
public:
    enum CurrencyKind
    {
        Coins = 0,
        Gems = 1,
        Fuel = 2,
        Stars = 3,
        Smiles = 4,
    };

    struct SouvenirObject
    {
        Orvane::Layout::IObject* object = nullptr;
        std::string name;
        int locationNr = -1;
        int souvenirId = -1;
    };

    CurrencySegment();
    ~CurrencySegment() override;

    // The control's reset, then the next update rewrites the segment.
    void Reset() override;
    void HandleInput(Orvane::CMappedInput&) override {}
    // Shows a new setting when visible, and puts the icons right again after the segment was re-shown.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "CurrencySegment-"; }
    // Takes the value text, the icons and the souvenir objects; every object is kept always on.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // Plain currencies pass -1 for both souvenir values.
    void Set(int amount, int souvenirId, int locationNr, CurrencyKind kind);

    int GetAmount() const { return m_Amount; }
    CurrencyKind GetKind() const { return m_Kind; }
    bool IsDirty() const { return m_Dirty; }
    const std::vector<SouvenirObject>& GetSouvenirObjects() const { return m_SouvenirObjects; }

private:
    bool ShowsSouvenir(const SouvenirObject& souvenir) const;
    // Whether an icon or souvenir object no longer shows what the segment was set to.
    bool ObjectsDrifted() const;

    int m_Amount = 0;
    CurrencyKind m_Kind = Coins;
    bool m_Dirty = true;
    int m_SouvenirId = -1;
    int m_LocationNr = -1;
    std::map<CurrencyKind, Orvane::Layout::IObject*> m_Icons;
    Orvane::Layout::CTextObject* m_ValueText = nullptr;
    std::vector<SouvenirObject> m_SouvenirObjects;
};
}
