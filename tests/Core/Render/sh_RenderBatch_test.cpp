// Render batches, render data and the render-data node: which instances a batch draws (visible
// owners, enabled or forced, child batches in its place), its reset and both teardown orders, and
// the buffers a render data record owns. Drawing goes through the dummy renderer on Mesa, whose
// probes log each object drawn.
#include "Core/Render/sh_RenderBatch.h"

#include "Core/Render/RenderProbe.h"
#include "Core/Render/Renderer/sh_ObjectRenderer.h"
#include "Core/Render/sh_RenderData.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Plinth/VideoMemoryFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace RenderBatchTest
{
using KettleCore::Render::GetRendererForKind;
using KettleCore::Render::RenderData;
using KettleCore::Render::RenderDataNode;
using RenderProbeTest::AttachInstance;
using RenderProbeTest::Probe;
namespace GFA = Plinth::GeometryForAll;

constexpr int32_t kDummyKind = 0;

class RenderBatches : public VideoMemoryTest::VideoMemoryGL
{
protected:
    void TearDown() override
    {
        KettleCore::Render::DestroyRenderers();
        VideoMemoryGL::TearDown();
    }

    // What the node drew since the last call.
    std::string Drawn()
    {
        std::string drawn;
        drawn.swap(m_Log);
        return drawn;
    }
    // A batch of the probes, in order, owned by the node.
    RenderBatch* Batch(std::initializer_list<Probe*> probes)
    {
        auto* batch = new RenderBatch();
        batch->Init(*probes.begin());
        for (Probe* probe : probes)
            AttachInstance(*probe, *batch);
        m_Node.AddBatch(batch);
        return batch;
    }

    std::string m_Log;
    RenderDataNode m_Node{"RenderData"};
};

TEST_F(RenderBatches, OnlyVisibleOwnersAreDrawnInTheOrderTheyWereAdded)
{
    Probe a("a", kDummyKind, m_Log), b("b", kDummyKind, m_Log), c("c", kDummyKind, m_Log);
    a.SetVisible(false, false);
    c.SetVisible(false, false);
    RenderBatch* batch = Batch({&a, &b, &c});
    EXPECT_EQ(batch->GetFirstObject(), &a);
    EXPECT_EQ(batch->GetRenderer(), GetRendererForKind(kDummyKind));
    m_Node.Render();
    EXPECT_EQ(Drawn(), "b");

    b.SetVisible(false, false);
    m_Node.Render();
    EXPECT_EQ(Drawn(), "");

    c.SetVisible(true, false);
    a.SetVisible(true, false);
    m_Node.Render();
    EXPECT_EQ(Drawn(), "ac");
}

TEST_F(RenderBatches, ADisabledBatchIsSkippedByTheNodeButDrawnWhenForced)
{
    Probe a("a", kDummyKind, m_Log), b("b", kDummyKind, m_Log);
    Batch({&a});
    Batch({&b});
    b.SetRenderBatchEnabled(false);
    m_Node.Render();
    EXPECT_EQ(Drawn(), "a");
    m_Node.GetBatch(1)->Draw(true);
    EXPECT_EQ(Drawn(), "b");
}

TEST_F(RenderBatches, ChildBatchesAreDrawnInPlaceOfTheOwnInstancesWhileOneOfThoseIsVisible)
{
    Probe host("h", kDummyKind, m_Log), x("x", kDummyKind, m_Log), y("y", kDummyKind, m_Log);
    RenderBatch* hostBatch = Batch({&host});
    RenderBatch xBatch, yBatch;
    xBatch.Init(&x);
    AttachInstance(x, xBatch);
    yBatch.Init(&y);
    AttachInstance(y, yBatch);
    yBatch.SetEnabled(false);
    hostBatch->AddChild(&xBatch);
    hostBatch->AddChild(&yBatch);

    m_Node.Render();
    EXPECT_EQ(Drawn(), "x");
    hostBatch->Draw(true);
    EXPECT_EQ(Drawn(), "xy");

    // The children stand in for the host's objects, so they go when those are hidden.
    host.SetVisible(false, false);
    m_Node.Render();
    EXPECT_EQ(Drawn(), "");

    host.SetVisible(true, false);
    hostBatch->ClearChildren();
    m_Node.Render();
    EXPECT_EQ(Drawn(), "h");
}

TEST_F(RenderBatches, ResetFreesTheOwnersAndLeavesTheBatchDisabledEmptyAndReusable)
{
    Probe a("a", kDummyKind, m_Log), b("b", kDummyKind, m_Log);
    RenderBatch* batch = Batch({&a, &b});
    RenderData data;
    batch->SetRenderData(&data);

    batch->Reset();
    EXPECT_EQ(a.GetRenderInstance(), nullptr);
    EXPECT_EQ(b.GetRenderInstance(), nullptr);
    EXPECT_FALSE(batch->IsEnabled());
    EXPECT_TRUE(batch->GetInstances().empty());
    EXPECT_TRUE(batch->GetVisibleInstances().empty());
    EXPECT_EQ(batch->GetFirstObject(), nullptr);
    EXPECT_EQ(batch->GetRenderer(), nullptr);
    EXPECT_EQ(batch->GetRenderData(), nullptr);
    batch->Draw(true);
    EXPECT_EQ(Drawn(), "");

    batch->Init(&b);
    AttachInstance(b, *batch);
    m_Node.Render();
    EXPECT_EQ(Drawn(), "b");
}

// Under AddressSanitizer: the batches' instances go exactly once, and no object is left pointing
// at one of them while it is still used.
TEST_F(RenderBatches, AScenesObjectsAndNodeGoInEitherOrderOfTheRule)
{
    for (const bool resetFirst : {false, true}) {
        SCOPED_TRACE(resetFirst ? "batches reset, objects, then the node" : "node, then objects");
        auto node = std::make_unique<RenderDataNode>("Scene");
        auto a = std::make_unique<Probe>("a", kDummyKind, m_Log);
        auto b = std::make_unique<Probe>("b", kDummyKind, m_Log);
        auto* batch = new RenderBatch();
        batch->Init(a.get());
        AttachInstance(*a, *batch);
        AttachInstance(*b, *batch);
        node->AddBatch(batch);
        node->Render();
        EXPECT_EQ(Drawn(), "ab");
        if (resetFirst) {
            for (uint32_t i = 0; i < node->GetBatchCount(); ++i)
                node->GetBatch(i)->Reset();
            EXPECT_EQ(a->GetRenderInstance(), nullptr);
            a.reset();
            b.reset();
            node.reset();
        } else {
            node.reset();
            a.reset();
            b.reset();
        }
    }
}

// A draw object that must never be drawn or destroyed by the record.
class UntouchedDrawObject : public GFA::CShader::CRenderData
{
public:
    void Draw(GFA::PrimitiveType, uint32_t, uint32_t) override { ADD_FAILURE() << "drawn"; }
    void DrawInstanced(GFA::PrimitiveType, uint32_t, uint32_t, uint32_t) override
    {
        ADD_FAILURE() << "drawn";
    }
};

using RenderDataBuffers = VideoMemoryTest::VideoMemoryGL;

GFA::CShader::SVertexBuffer* VertexBuffer()
{
    const float floats[4] = {0.0f, 1.0f, 2.0f, 3.0f};
    return GFA::CShader::CreateVertexBuffer(sizeof(float), 4, floats);
}

TEST_F(RenderDataBuffers, AnExtraBufferIdAlreadyPresentKeepsItsFirstBuffer)
{
    RenderData data;
    GFA::CShader::SVertexBuffer* first = VertexBuffer();
    GFA::CShader::SVertexBuffer* second = VertexBuffer();
    data.AddExtraVertexBuffer(1, first);
    data.AddExtraVertexBuffer(1, second);
    EXPECT_EQ(data.GetExtraVertexBuffer(1), first);
    EXPECT_EQ(data.GetExtraVertexBuffer(2), nullptr);
    EXPECT_EQ(data.GetExtraVertexBuffers().size(), 1u);
    // Refused, so still the caller's.
    GFA::CShader::DestroyVertexBuffer(second);
}

// Under LeakSanitizer: the buffers the record held are gone, through ReleaseBuffers and through the
// destructor alike.
TEST_F(RenderDataBuffers, ReleasingFreesEveryBufferButLeavesTheDrawObject)
{
    UntouchedDrawObject drawObject;
    const uint16_t indices[3] = {0, 1, 2};
    for (const bool release : {true, false}) {
        SCOPED_TRACE(release ? "ReleaseBuffers" : "destructor");
        auto data = std::make_unique<RenderData>();
        data->Init(&drawObject, 3, nullptr, nullptr, RenderData::kFlipX);
        data->SetVertexBuffer(VertexBuffer());
        data->SetIndexBuffer(GFA::CShader::CreateIndexBuffer(2, 3, indices));
        data->AddExtraVertexBuffer(1, VertexBuffer());
        data->AddExtraVertexBuffer(7, VertexBuffer());
        if (!release)
            continue;
        data->ReleaseBuffers();
        EXPECT_EQ(data->GetVertexBuffer(), nullptr);
        EXPECT_EQ(data->GetIndexBuffer(), nullptr);
        EXPECT_TRUE(data->GetExtraVertexBuffers().empty());
        EXPECT_EQ(data->GetDrawObject(), &drawObject);
        EXPECT_EQ(data->GetIndexCount(), 3);
        data->Clear();
        EXPECT_EQ(data->GetDrawObject(), nullptr);
        EXPECT_EQ(data->GetIndexCount(), 0);
        EXPECT_EQ(data->GetFlipFlags(), RenderData::kFlipX);
    }
}
}
