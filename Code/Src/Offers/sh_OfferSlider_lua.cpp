// The script side of an offer slide: the method table "LuaExposed.Skyhaul::OfferSlider". The helpers
// on a given object are static members of the slide; they are bound with the slide as receiver so that
// a call without one fails the cast like every other method. Named so that the slide's own members do
// not hide them inside GetLuaClassDef.
#include "Src/Offers/sh_OfferSlider.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovTextObject.h"

namespace Skyhaul
{
namespace OfferSliderScript
{
using Orvane::Layout::CTextObject;
using Orvane::Layout::IObject;

// The receiver has no name because the static member needs nothing from the slide. A script uses
// this when it already holds the parent; GetLayoutLayoutObject is the variant that finds the
// parent by its id first.
IObject* GetSpecificLayoutObject(OfferSlider*, IObject* parent, const char* id)
{
    return OfferSlider::GetSpecificLayoutObject(parent, id);
}

// Takes the object itself, so the slide's registered ids play no part; the result of
// GetSpecificLayoutObject can be passed straight in. UpdateTextForObject is the counterpart that
// starts from an id.
void UpdateTextForSpecifiedObject(OfferSlider*, IObject* object, const char* text)
{
    OfferSlider::UpdateTextForSpecifiedObject(object, text);
}

void UpdateTimeStringForSetObject(OfferSlider*, IObject* object, double seconds)
{
    OfferSlider::UpdateTimeStringForSetObject(object, seconds);
}

// The animation name and the loop flag come from the script, unlike PlayAnimationForObject, which
// takes only an id and plays the object's own animation.
void PlayAnimationFromObject(OfferSlider*, IObject* object, const char* animation, bool loop)
{
    OfferSlider::PlayAnimationFromObject(object, animation, loop);
}

// The one helper here that uses its receiver, because the slide's SetHoldButtonText is not static.
// The parameter is a CTextObject, narrower than the member's IObject, so the signature bound for
// scripts asks for a text object; the call then converts it to the base pointer.
void SetHoldButtonText(OfferSlider* slide, const char* name, CTextObject* text)
{
    slide->SetHoldButtonText(name, text);
}
}

const Orvane::LuaClassDef& OfferSlider::GetLuaClassDef()
{
    // Built on the first call and reused after that, so the returned reference stays valid. The
    // strings are the names scripts call and are independent of the C++ names: "BuyInApp" reaches
    // InitiateBuyInApp, which waits for approval, while "BuyInAppimmediately" goes straight to the
    // store. Renaming a string breaks the scripts that use it. Method binds a member directly;
    // SelfFunction binds a free function whose first parameter is the slide. "SetSkin" leads to an
    // empty member, so calling it changes nothing.
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<OfferSlider>("Skyhaul::OfferSlider")
            .Method("RefreshData", &OfferSlider::RefreshData)
            .Method("AssignOffer", &OfferSlider::AssignOffer)
            .Method("GetLayoutObject", &OfferSlider::GetLayoutObject)
            .Method("GetLayoutLayoutObject", &OfferSlider::GetLayoutLayoutObject)
            .SelfFunction("GetSpecificLayoutObject", &OfferSliderScript::GetSpecificLayoutObject)
            .Method("ToggleLayoutObjects", &OfferSlider::ToggleLayoutObjects)
            .Method("ToggleControl", &OfferSlider::ToggleControl)
            .Method("UpdateTextForObject", &OfferSlider::UpdateTextForObject)
            .Method("UpdateTextForLayoutObject", &OfferSlider::UpdateTextForLayoutObject)
            .SelfFunction("UpdateTextForSpecifiedObject", &OfferSliderScript::UpdateTextForSpecifiedObject)
            .Method("UpdateNumberForObject", &OfferSlider::UpdateNumberForObject)
            .Method("UpdateNumberForLayoutObject", &OfferSlider::UpdateNumberForLayoutObject)
            .Method("UpdateTimeStringForObject", &OfferSlider::UpdateTimeStringForObject)
            .SelfFunction("UpdateTimeStringForSetObject", &OfferSliderScript::UpdateTimeStringForSetObject)
            .Method("PlayAnimationForObject", &OfferSlider::PlayAnimationForObject)
            .SelfFunction("PlayAnimationFromObject", &OfferSliderScript::PlayAnimationFromObject)
            .Method("PlaySpecificAnimationForObject", &OfferSlider::PlaySpecificAnimationForObject)
            .Method("PlayAnimationForLayoutObject", &OfferSlider::PlayAnimationForLayoutObject)
            .Method("GetInAppPrice", &OfferSlider::GetInAppPrice)
            .Method("AssignInAppProduct", &OfferSlider::AssignInAppProduct)
            .Method("BuyInApp", &OfferSlider::InitiateBuyInApp)
            .Method("BuyInAppimmediately", &OfferSlider::BuyInAppimmediately)
            .Method("SetSkin", &OfferSlider::SetSkin)
            .Method("SetHeader", &OfferSlider::SetHeader)
            .Method("SetIsControlHoldButton", &OfferSlider::SetIsControlHoldButton)
            .SelfFunction("SetHoldButtonText", &OfferSliderScript::SetHoldButtonText)
            .Build();
    return def;
}
}
