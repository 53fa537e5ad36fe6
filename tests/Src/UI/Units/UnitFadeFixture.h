// The UI fixture with the fade every game unit plays: a skeleton of our own loaded into the fixture's
// resource manager under the unit base's default fade name. Bone "frame" carries the slot "Fade_In".
// "Fade_In" (0.4 s, linear) scales it from 0.5 to 1, raises the slot's alpha from 0 to 1, lifts it
// from y = -0.2 to 0 layout units and turns it from 20 degrees to 0; "Fade_Out" (0.2 s, linear)
// scales it from 1 to 0.8 and drops the alpha to 0. The resource has no atlas, so nothing is drawn
// and no GL context is needed. A fixture made with withFade false registers nothing: its units get
// no fade players.
#pragma once

#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineRuntimeHooks.h"
#include "Framework/UI/UIFixture.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <gtest/gtest.h>

#include <string>

namespace UnitFadeTest
{
constexpr float kFadeInLength = 0.4f;
constexpr float kFadeOutLength = 0.2f;

// The fade slot as the skeleton poses it: uniform scale, alpha 0..1, height in layout units and
// angle in degrees (counter-clockwise, as the skeleton counts).
struct FadePose
{
    float scale;
    float alpha;
    float y;
    float degrees;
};

inline FadePose FadeInPose(float time)
{
    const float t = time >= kFadeInLength ? 1.0f : time / kFadeInLength;
    return {0.5f + 0.5f * t, t, -0.2f * (1.0f - t), 20.0f * (1.0f - t)};
}

inline FadePose FadeOutPose(float time)
{
    const float t = time >= kFadeOutLength ? 1.0f : time / kFadeOutLength;
    return {1.0f - 0.2f * t, 1.0f - t, 0.0f, 0.0f};
}

// Skeleton units: the default reference height of 960 makes one layout unit 480 of them, so -96 is
// -0.2 layout units.
inline const char* const kUnitFadeJson = R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}, {"name": "frame", "parent": "root"}],
"slots": [{"name": "Fade_In", "bone": "frame"}],
"animations": {
  "Fade_In": {
    "bones": {"frame": {
      "scale": [{"time": 0, "x": 0.5, "y": 0.5}, {"time": 0.4, "x": 1, "y": 1}],
      "translate": [{"time": 0, "x": 0, "y": -96}, {"time": 0.4, "x": 0, "y": 0}],
      "rotate": [{"time": 0, "angle": 20}, {"time": 0.4, "angle": 0}]
    }},
    "slots": {"Fade_In": {"color": [{"time": 0, "color": "ffffff00"}, {"time": 0.4, "color": "ffffffff"}]}}
  },
  "Fade_Out": {
    "bones": {"frame": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.2, "x": 0.8, "y": 0.8}]}},
    "slots": {"Fade_In": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 0.2, "color": "ffffff00"}]}}
  }
}
})";

class UnitFadeFixture : public UITest::UIFixture
{
public:
    explicit UnitFadeFixture(bool withFade = true) : m_WithFade(withFade) {}

protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        if (m_WithFade)
            ASSERT_NO_FATAL_FAILURE(AddUnitFade());
    }

    // Loads the skeleton from "Root/UnitFade.json" under the default fade name and requests it.
    void AddUnitFade()
    {
        m_Fade = AddHeldSpine(Skyhaul::BaseUnit::kDefaultFadeResource, "UnitFade", kUnitFadeJson);
        ASSERT_NE(m_Fade, nullptr);
    }

    // Writes the skeleton to "Root/<file>.json" with a sidecar that turns the atlas off, loads it under
    // the resource name and requests it; null, with a fatal failure, when it does not load.
    Orvane::CResourceSpineAnim* AddHeldSpine(const char* resourceName, const char* file, const char* json)
    {
        // The skeleton reader reads its file through the engine's file system.
        Orvane::InstallSpineRuntimeHooks();
        auto* loader = static_cast<Orvane::CResourceSpineAnim::CLoader*>(
            manager.FindLoader(Orvane::CResourceSpineAnim::kKindName));
        if (!loader) {
            loader = new Orvane::CResourceSpineAnim::CLoader(0);
            manager.AddLoader(loader);
        }
        Write(std::string(file) + ".json", json);
        Write(std::string(file) + ".xml", "<SpineAnim><UseAtlas>False</UseAtlas></SpineAnim>");
        Orvane::CResourceSpineAnim::CParams params;
        auto* spine = static_cast<Orvane::CResourceSpineAnim*>(loader->Create(resourceName, file, params));
        manager.AddResource(resourceName, spine);
        Load(spine);
        EXPECT_TRUE(spine->IsLoaded()) << resourceName;
        if (!spine->IsLoaded())
            return nullptr;
        // Held, as the dialogs' resource group holds it in the game: a unit's flushing unload leaves it.
        manager.RequestResource(spine, false, false);
        return spine;
    }

    // Owned by the resource manager; null when the fixture registers no fade.
    Orvane::CResourceSpineAnim* m_Fade = nullptr;

private:
    bool m_WithFade;
};
}
