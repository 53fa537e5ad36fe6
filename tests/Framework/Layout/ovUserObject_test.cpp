// User objects: the update and render callbacks with their records, the parent's placement handed to
// the render callback, copies that carry clones of both callbacks, and a callback taken away.
#include "Framework/Layout/LayoutTestSupport.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovUserObject.h"
#include "Framework/Layout/ovUserObjectRenderer.h"

#include <memory>
#include <string>
#include <vector>

using namespace LayoutTest;

namespace
{
constexpr float kPi = 3.14159265358979f;

struct Recorder
{
    void OnUpdate(const CUserObject::SUpdateParams& params) { updates.push_back(params); }
    void OnRender(const CUserObject::SRenderParams& params) { renders.push_back(params); }
    std::vector<CUserObject::SUpdateParams> updates;
    std::vector<CUserObject::SRenderParams> renders;
};

using UpdateMember = FunctionMember<void, Recorder, const CUserObject::SUpdateParams&>;
using RenderMember = FunctionMember<void, Recorder, const CUserObject::SRenderParams&>;

TEST(UserObject, CallbacksGetTheirRecordsAndCopiesCarryClonesOfThem)
{
    Recorder recorder;
    auto* object = new CUserObject(nullptr);
    object->SetName("Gauge");
    {
        // The object keeps clones: the callers' own callbacks may go.
        UpdateMember update(&recorder, &Recorder::OnUpdate);
        RenderMember render(&recorder, &Recorder::OnRender);
        object->SetUpdateCallback(&update);
        object->SetRenderCallback(&render);
    }
    object->Update(0.25f);
    ASSERT_EQ(recorder.updates.size(), 1u);
    EXPECT_FLOAT_EQ(recorder.updates[0].frameTime, 0.25f);
    EXPECT_EQ(recorder.updates[0].object, object);

    // Drawn inside a container: the container's world placement is handed over.
    CContainerObject container(nullptr);
    container.FindPropertyOf<Vector2>("Offset")->SetEffectiveStored(Vector2{0.5f, -0.25f});
    container.SetScaleXY(2.0f, 3.0f);
    container.SetAngle(kPi / 4);
    container.AddChild(object);
    object->SetScaleXY(5.0f, 5.0f);
    container.Refresh();
    CUserObjectRenderer renderer;
    renderer.Render(object, 0);
    ASSERT_EQ(recorder.renders.size(), 1u);
    ExpectNear(recorder.renders[0].position, Vector2{0.5f, -0.25f});
    ExpectNear(recorder.renders[0].scale, Vector2{2.0f, 3.0f});
    EXPECT_FLOAT_EQ(recorder.renders[0].angle, kPi / 4);
    EXPECT_EQ(recorder.renders[0].object, object);

    std::unique_ptr<IObject> copy(object->Clone());
    auto* copied = dynamic_cast<CUserObject*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_STREQ(copied->GetName(), "Gauge");
    EXPECT_TRUE(copied->ResourcesAvailable());
    copied->Update(0.5f);
    renderer.Render(copied, 0);
    ASSERT_EQ(recorder.updates.size(), 2u);
    EXPECT_EQ(recorder.updates[1].object, copied);
    ASSERT_EQ(recorder.renders.size(), 2u);
    EXPECT_EQ(recorder.renders[1].object, copied);
    // Without a parent: the default placement.
    ExpectNear(recorder.renders[1].position, Vector2{0.0f, 0.0f});
    ExpectNear(recorder.renders[1].scale, Vector2{1.0f, 1.0f});

    // Removing a callback stops it; the other stays.
    object->SetUpdateCallback(nullptr);
    object->Update(1.0f);
    renderer.Render(object, 0);
    EXPECT_EQ(recorder.updates.size(), 2u);
    EXPECT_EQ(recorder.renders.size(), 3u);
}
}
