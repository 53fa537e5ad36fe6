// Loading a Spine layout object's resource at once: a resource not loaded is read and finished on
// the calling thread, so the object has its animation right after; objects without one are left.
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/SpineFixture.h"
#include "Framework/UI/ovUI_Utils.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace SpineTest;
using namespace Orvane;
using Orvane::Layout::CSpineAnimObject;

using LoadSpineResourceNow = SpineScene;

TEST_F(LoadSpineResourceNow, AResourceNotLoadedIsLoadedAndFinishedOnTheCallingThread)
{
    auto* loader = new CResourceSpineAnim::CLoader(static_cast<int32_t>(m_Group));
    m_Shader->Manager().AddLoader(loader);
    WritePages("SpineAnims");
    m_Dir.WriteFile("SpineAnims/Hero.json", kHeroJson);
    m_Dir.WriteFile("SpineAnims/Hero.atlas", TwoPageAtlas());
    auto* hero =
        static_cast<CResourceSpineAnim*>(loader->ParseParams("SpineAnim:Hero", "Hero", nullptr, false));
    m_Shader->Manager().AddResource("SpineAnim:Hero", hero);

    auto object = std::make_unique<CSpineAnimObject>(nullptr);
    object->FindPropertyOf<CResourceBase*>("Asset")->SetEffectiveStored(hero);
    object->Refresh();
    ASSERT_EQ(object->GetResource(), hero);
    EXPECT_EQ(object->GetAnimation(), nullptr);

    Orvane::UI::LoadSpineResourceNow(object.get());
    EXPECT_TRUE(hero->IsLoaded());
    ASSERT_NE(object->GetAnimation(), nullptr);
    EXPECT_EQ(object->GetAnimation()->GetPrototype(), hero->GetSpineAnimation());

    // Loaded already: nothing is read again, so the object keeps its instance.
    const CSpineAnimation* instance = object->GetAnimation();
    Orvane::UI::LoadSpineResourceNow(object.get());
    EXPECT_EQ(object->GetAnimation(), instance);

    // No resource, or no object: nothing to load.
    CSpineAnimObject empty(nullptr);
    Orvane::UI::LoadSpineResourceNow(&empty);
    Orvane::UI::LoadSpineResourceNow(nullptr);
    EXPECT_EQ(empty.GetAnimation(), nullptr);
    object.reset();
}
}
