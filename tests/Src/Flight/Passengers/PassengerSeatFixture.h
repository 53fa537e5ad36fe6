// A seat for the passenger tests on Mesa: a seat container made from a small layout (a backrest and the
// placeholder "Seat", each a sprite with its own render batch) and a passengers scene with a Spine object
// of each of two loaded skeletons, "SpineAnim:Hero" (skins "default" and "blue", animation "walk") and
// "SpineAnim:Lady". The global render-data manager is there, without shaders.
#pragma once

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_SpineRenderObject.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Render/sh_RenderDataManager.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/SpineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace PassengerTest
{
using KettleCore::Render::ContainerRenderObject;
using KettleCore::Render::IRenderObject;
using KettleCore::Render::SpineRenderObject;
using Orvane::CResourceSpineAnim;
using Orvane::Layout::CLayout2D;
using Orvane::Layout::CSpineAnimObject;

// Every test starts with both skeletons loaded, one character of each in m_Characters, and a seat
// whose placeholder is not flipped. A test that needs flips calls MakeSeat again, which replaces
// the container, its layout, its node and m_Placeholder together, so pointers taken from the
// earlier seat must not be used afterwards.
class PassengerSeat : public SpineTest::SpineScene
{
protected:
    static constexpr const char* kHero = "SpineAnim:Hero";
    static constexpr const char* kLady = "SpineAnim:Lady";
    // The placeholder's full path, the name of the seat's entry in its container.
    static constexpr const char* kSlot = "root/Seat";
    static constexpr Vector2 kSeatOffset{0.5f, -0.2f};
    static constexpr Vector2 kHeroOffset{0.1f, 0.3f};

    void SetUp() override
    {
        SpineScene::SetUp();
        m_RenderData = std::make_unique<KettleCore::Render::RenderDataManager>();
        // The manager is given the loader; the fixture keeps the plain pointer only to call
        // ParseParams in AddSkeleton and does not delete it.
        m_Loader = new CResourceSpineAnim::CLoader(static_cast<int32_t>(m_Group));
        m_Shader->Manager().AddLoader(m_Loader);
        // Written before either skeleton loads, because both atlases come from TwoPageAtlas and
        // refer to these pages.
        WritePages("SpineAnims");
        m_Hero = AddSkeleton("Hero", SpineTest::kHeroJson);
        m_Lady = AddSkeleton("Lady", SpineTest::FlatSkeleton({{"s", "red", "normal"}}));
        m_Characters = std::make_unique<CLayout2D>(nullptr);
        AddCharacter("Hero", m_Hero, kHeroOffset);
        AddCharacter("Lady", m_Lady, {-0.2f, 0.05f});
        MakeSeat(false, false);
    }
    void TearDown() override
    {
        // Reverse order of building: the node's batches were built from the seat, and the seat was
        // made over a raw pointer to its layout. The characters go before the base scene, whose
        // manager has their skeletons.
        m_Node.reset();
        m_Seat.reset();
        m_SeatLayout.reset();
        m_Characters.reset();
        m_RenderData.reset();
        SpineScene::TearDown();
    }

    // Writes the JSON and atlas under the short name, then registers and loads the resource in one
    // go, so "Hero" becomes "SpineAnim:Hero". A failed load is only an EXPECT, so the resource is
    // returned even then.
    CResourceSpineAnim* AddSkeleton(const char* name, const std::string& json)
    {
        m_Dir.WriteFile(std::string("SpineAnims/") + name + ".json", json);
        m_Dir.WriteFile(std::string("SpineAnims/") + name + ".atlas", SpineTest::TwoPageAtlas());
        const std::string full = std::string("SpineAnim:") + name;
        auto* resource =
            static_cast<CResourceSpineAnim*>(m_Loader->ParseParams(full.c_str(), name, nullptr, false));
        m_Shader->Manager().AddResource(full.c_str(), resource);
        resource->Load();
        resource->FinishLoad();
        EXPECT_TRUE(resource->IsLoaded()) << name;
        return resource;
    }
    // A Spine object of the resource at the end of the passengers scene.
    CSpineAnimObject* AddCharacter(const char* name, CResourceSpineAnim* resource, const Vector2& offset)
    {
        auto* spine = new CSpineAnimObject(nullptr);
        spine->SetName(name);
        // The property is looked up under the base type CResourceBase*, although the value stored
        // is a Spine resource.
        spine->FindPropertyOf<Orvane::CResourceBase*>("Asset")->SetEffectiveStored(resource);
        spine->SetOffset(offset);
        m_Characters->AddObject(spine, true);
        return spine;
    }
    // A new seat container whose placeholder has these flips, its batches built.
    void MakeSeat(bool flipX, bool flipY)
    {
        // The old node and seat must go before the next assignment destroys the layout the seat
        // was made over. On the first call all three are null and nothing happens.
        m_Node.reset();
        m_Seat.reset();
        m_SeatLayout = std::make_unique<CLayout2D>(nullptr);
        AddSprite("Backrest", {0.0f, 0.0f}, false, false);
        AddSprite("Seat", kSeatOffset, flipX, flipY);
        m_Seat = std::make_unique<ContainerRenderObject>(
            m_SeatLayout.get(), IRenderObject::Transform2D(), Vector3{1.0f, 2.0f, -3.0f, 0.0f}, nullptr,
            KettleCore::Render::RenderObjectSettings::DesignSpace, true);
        // The lookup needs the full path with "root/", while AddSprite names the object just
        // "Seat". A failed ASSERT leaves MakeSeat only: called from SetUp it keeps the test body
        // from running, but a test that calls MakeSeat itself goes on unless it checks for the
        // failure.
        m_Placeholder = m_Seat->FindObject(kSlot);
        ASSERT_NE(m_Placeholder, nullptr);
        m_Node = std::make_unique<KettleCore::Render::RenderDataNode>("Seats");
        KettleCore::Render::BuildRenderInstances(m_Seat.get(), m_Node.get());
        ASSERT_NE(m_Placeholder->GetRenderBatch(), nullptr);
    }

    // The Spine objects among the seat container's children.
    std::vector<SpineRenderObject*> SpinesInSeat() const
    {
        // Looks at direct children only and keeps their order. A fresh seat is made of two
        // sprites, so the list starts empty.
        std::vector<SpineRenderObject*> spines;
        for (IRenderObject* child : m_Seat->GetChildren())
            if (auto* spine = dynamic_cast<SpineRenderObject*>(child))
                spines.push_back(spine);
        return spines;
    }
    // Compares pointers and never dereferences m_Placeholder, so it can be asked even after the
    // placeholder has left the container.
    bool PlaceholderInSeat() const
    {
        for (IRenderObject* child : m_Seat->GetChildren())
            if (child == m_Placeholder)
                return true;
        return false;
    }

    // These owners are declared so that plain member destruction, which runs backwards, follows
    // the same order as TearDown: node, seat, seat layout, characters, manager.
    std::unique_ptr<KettleCore::Render::RenderDataManager> m_RenderData;
    CResourceSpineAnim::CLoader* m_Loader = nullptr;
    CResourceSpineAnim* m_Hero = nullptr;
    CResourceSpineAnim* m_Lady = nullptr;
    std::unique_ptr<CLayout2D> m_Characters;
    std::unique_ptr<CLayout2D> m_SeatLayout;
    std::unique_ptr<ContainerRenderObject> m_Seat;
    std::unique_ptr<KettleCore::Render::RenderDataNode> m_Node;
    // Borrowed from m_Seat and renewed by each MakeSeat.
    IRenderObject* m_Placeholder = nullptr;

private:
    // Adds to the current m_SeatLayout, so MakeSeat has to create that layout first.
    void AddSprite(const char* name, const Vector2& offset, bool flipX, bool flipY)
    {
        auto* sprite = new Orvane::Layout::CSpriteObject(nullptr);
        sprite->SetName(name);
        sprite->SetOffset(offset);
        sprite->FindPropertyOf<bool>("FlipX")->SetEffectiveStored(flipX);
        sprite->FindPropertyOf<bool>("FlipY")->SetEffectiveStored(flipY);
        m_SeatLayout->AddObject(sprite, true);
    }
};
}
