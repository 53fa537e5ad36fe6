// A render object of any kind for the batch and renderer tests: it mirrors a layout dummy of a
// given base size and colour, takes the kind it is told, and logs its name each time a renderer asks
// for its render matrix, which the dummy renderer does once per drawn object. AttachInstance gives it what
// batch building would: an instance with a block of zeroed values, in a batch.
#pragma once

#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderInstance.h"
#include "Core/Render/sh_ShaderValues.h"
#include "Framework/Layout/ovDummyObject.h"

#include <string>

namespace RenderProbeTest
{
using KettleCore::Render::IRenderObject;
using KettleCore::Render::RenderBatch;
using KettleCore::Render::RenderInstance;

struct ProbeLayout
{
    Orvane::Layout::CDummyObject layout{nullptr};
};

class Probe : private ProbeLayout, public IRenderObject
{
public:
    Probe(const char* name, int32_t kind, std::string& log, uint32_t renderFlags = 0,
          Vector2 size = {2.0f, 2.0f}, RGBA colour = RGBA::White)
        : IRenderObject(&SizedLayout(layout, size), Transform2D(), Vector3{0.0f, 0.0f, 0.0f, 0.0f}, nullptr,
                        renderFlags, false),
          m_Name(name), m_Log(log)
    {
        GetSettings()->typeId = kind;
        SetColor(colour, true);
        SetVisible(true, false);
    }

    const Plinth::M4* GetRenderMatrix() override
    {
        m_Log += m_Name;
        return &m_Matrix;
    }
    Orvane::Layout::IObject& Layout() { return layout; }

private:
    static Orvane::Layout::IObject& SizedLayout(Orvane::Layout::IObject& object, Vector2 size)
    {
        object.SetBaseSize(size);
        return object;
    }

    std::string m_Name;
    std::string& m_Log;
    Plinth::M4 m_Matrix = Plinth::M4::MakeIdentity();
};

inline RenderInstance* AttachInstance(IRenderObject& object, RenderBatch& batch, int32_t valueCount = 1)
{
    auto* instance = new RenderInstance();
    instance->CreateShaderValues();
    instance->GetShaderValues()->SetValues(valueCount, new float[valueCount]());
    instance->SetOwner(&object);
    object.SetRenderInstance(instance);
    object.UpdateRenderInstance();
    object.SetRenderBatch(&batch);
    batch.AddInstance(instance);
    return instance;
}
}
