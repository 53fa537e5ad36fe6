// The script views of the image sources and of the sprite, dummy and user objects: the kind id, the
// way from an image source's base handle to its kind's handle and back, and GetBaseObject.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovAnimSpriteObject.h"
#include "Framework/Layout/ovDummyObject.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovImageFromAtlas.h"
#include "Framework/Layout/ovImageFromTexture.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpriteGeometry.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Framework/Layout/ovUserObject.h"
#include "Framework/LuaScriptFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Orvane;
using namespace Orvane::Layout;

namespace
{
// An image source of a kind that keeps the base's GetThis, as images made in memory do.
class MemoryImage : public ImageSource
{
public:
    MemoryImage() : ImageSource(TypeMemory) {}
    void ApplyToGeometry(SpriteGeometry&) override {}
    ImageSource* Clone() const override { return new MemoryImage(); }
    bool ResourcesAvailable() const override { return true; }
    void RequestResources() override {}
    void ReleaseResources() override {}
    void RebindResource() override {}
};

class KindScripts : public LuaScriptFixture
{
protected:
    KindScripts() : LuaScriptFixture("kinds") {}

    void TearDown() override
    {
        m_Atlas.reset();
        m_Texture.reset();
        m_Memory.reset();
        m_Sprite.reset();
        m_Dummy.reset();
        m_User.reset();
        LuaScriptFixture::TearDown();
    }

    std::unique_ptr<ImageFromAtlas> m_Atlas = std::make_unique<ImageFromAtlas>();
    std::unique_ptr<ImageFromTexture> m_Texture = std::make_unique<ImageFromTexture>();
    std::unique_ptr<MemoryImage> m_Memory = std::make_unique<MemoryImage>();
    std::unique_ptr<CSpriteObject> m_Sprite = std::make_unique<CSpriteObject>(nullptr);
    std::unique_ptr<CDummyObject> m_Dummy = std::make_unique<CDummyObject>(nullptr);
    std::unique_ptr<CUserObject> m_User = std::make_unique<CUserObject>(nullptr);
};

TEST_F(KindScripts, GetThisReachesTheKindsHandleAndGetBaseObjectComesBack)
{
    SetGlobal<ImageSource>("atlas", m_Atlas.get());
    SetGlobal<ImageSource>("texture", m_Texture.get());
    SetGlobal<ImageSource>("memory", m_Memory.get());
    Run("assert(getmetatable(atlas).__type == 'Orvane::Layout::ImageSource')\n"
        "assert(atlas:GetTypeID() == 1 and texture:GetTypeID() == 0 and memory:GetTypeID() == 2)\n"
        "local kind = atlas:GetThis()\n"
        "assert(getmetatable(kind).__type == 'Orvane::Layout::ImageFromAtlas')\n"
        "assert(rawequal(kind:GetBaseObject(), atlas) and rawequal(kind:GetThis(), kind))\n"
        "assert(rawequal(atlas:GetThis(), kind))\n"
        "local textured = texture:GetThis()\n"
        "assert(getmetatable(textured).__type == 'Orvane::Layout::ImageFromTexture')\n"
        "assert(rawequal(textured:GetBaseObject(), texture))\n"
        "assert(rawequal(memory:GetThis(), memory))\n");
}

TEST_F(KindScripts, EachKindsTableLeadsToTheBaseHandle)
{
    SetGlobal<CSpriteObject>("sprite", m_Sprite.get());
    SetGlobal<CDummyObject>("dummy", m_Dummy.get());
    SetGlobal<CUserObject>("user", m_User.get());
    SetGlobal<IObject>("spriteBase", m_Sprite.get());
    Run("assert(getmetatable(sprite).__type == 'Orvane::Layout::CSpriteObject')\n"
        "assert(getmetatable(dummy).__type == 'Orvane::Layout::CDummyObject')\n"
        "assert(getmetatable(user).__type == 'Orvane::Layout::CUserObject')\n"
        "assert(rawequal(sprite:GetBaseObject(), spriteBase) and rawequal(sprite:GetBaseObject(), "
        "spriteBase))\n"
        "for _, kind in ipairs({dummy, user}) do\n"
        "  local base = kind:GetBaseObject()\n"
        "  assert(getmetatable(base).__type == 'Orvane::Layout::IObject' and rawequal(base, "
        "kind:GetBaseObject()))\n"
        "end\n");
}

// Scripts pass anything: each kind's typed arguments are checked, numbered from the first after
// self, and self must be a handle of the kind itself. Without a player, emitter or sound the
// accepted calls change nothing.
TEST_F(KindScripts, ArgumentsAndSelfOfTheKindsAreChecked)
{
    CAnimSpriteObject anim(nullptr);
    CEffectObject effect(nullptr);
    CSoundObject sound(nullptr);
    SetGlobal<CAnimSpriteObject>("anim", &anim);
    SetGlobal<CEffectObject>("effect", &effect);
    SetGlobal<CSoundObject>("sound", &sound);
    SetGlobal<CSpriteObject>("sprite", m_Sprite.get());
    struct Case
    {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"anim:SetAnimationSpeed('fast')", "parameter number 1, expected of type \"float\""},
        {"anim:SetAnimationCurrentFrame({})", "parameter number 1, expected of type \"int\""},
        {"anim:SetAnimationLoop(1)", "parameter number 1, expected of type \"bool\""},
        {"effect:EmitterSetLoop(nil)", "parameter number 1, expected of type \"bool\""},
        {"sound:SetSoundGroupId(true)", "parameter number 1, expected of type \"int\""},
        {"sound:SetSoundVolume('loud')", "parameter number 1, expected of type \"float\""},
        {"anim.AnimationPlay(nil)", "Failed to cast table"},
        {"effect.EmitterStart(5)", "Failed to cast table"},
        {"sound.Play({})", "Failed to cast table"},
    };
    for (const Case& c : cases)
        EXPECT_NE(Fail(c.script).find(c.error), std::string::npos) << c.script << ": " << m_Errors.back();

    Run("assert(select('#', anim.AnimationIsPlaying(sprite)) == 0)\n"
        "assert(select('#', effect.EmitterIsActive(anim)) == 0)\n"
        "assert(select('#', sound.GetSoundGroupId(effect:GetBaseObject())) == 0)\n"
        "anim:AnimationPlay()\n"
        "anim:SetAnimationSpeed(2)\n"
        "assert(anim:AnimationIsPlaying() == false and anim:GetAnimationFrameCount() == 0)\n"
        "assert(anim:GetAnimationDuration() == 0 and anim:GetAnimationCurrentFrame() == 0)\n"
        "effect:EmitterStart()\n"
        "assert(effect:EmitterIsActive() == false and effect:GetEmitterProgress() == 0)\n"
        "sound:Play()\n"
        "assert(sound:IsPlaying() == false and sound:GetLength() == 0)\n");
}
}
