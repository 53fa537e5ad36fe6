// The per-instance value block (a new block, replacing its array, the bounds of single values) and the
// render instances that make and carry it, the render-target kind among them.
#include "Core/Render/sh_ShaderValues.h"

#include "Core/Render/sh_RenderInstance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
using KettleCore::Render::RenderInstance;
using KettleCore::Render::RenderInstanceRenderTarget;
using KettleCore::Render::ShaderValues;
using KettleCore::Render::ShaderValuesRenderTarget;

bool IsIdentity(const Plinth::M4& matrix)
{
    const Plinth::M4 identity = Plinth::M4::MakeIdentity();
    return std::memcmp(matrix.m, identity.m, sizeof identity.m) == 0;
}

TEST(ShaderValues, ANewBlockHasAnIdentityMatrixAndNoValues)
{
    ShaderValues values;
    EXPECT_TRUE(IsIdentity(values.GetMatrix()));
    EXPECT_EQ(values.GetValues(), nullptr);
    EXPECT_EQ(values.GetCount(), 0);
    // Without an array there is nothing to write into, whatever the index.
    values.SetValue(0, 1.0f);
    EXPECT_EQ(values.GetValues(), nullptr);
}

// The sanitizer build reports the first array if it is not freed.
TEST(ShaderValues, SetValuesReplacesTheArray)
{
    ShaderValues values;
    values.SetValues(2, new float[2]{1.0f, 2.0f});
    auto* second = new float[2]{3.0f, 4.0f};
    values.SetValues(2, second);
    EXPECT_EQ(values.GetValues(), second);
    EXPECT_EQ(values.GetCount(), 2);
    values.SetValues(0, nullptr);
    EXPECT_EQ(values.GetValues(), nullptr);
    EXPECT_EQ(values.GetCount(), 0);
}

// A write that strays outside the array stops the sanitizer build.
TEST(ShaderValues, SetValueWritesOnlyInsideTheArray)
{
    const int32_t indices[] = {-1, 0, 2, 3, 4};
    for (int32_t index : indices) {
        SCOPED_TRACE(index);
        ShaderValues values;
        values.SetValues(3, new float[3]{0.0f, 0.0f, 0.0f});
        values.SetValue(index, 9.0f);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(values.GetValues()[i], i == index ? 9.0f : 0.0f) << i;
    }
}

TEST(RenderInstances, EachKindMakesItsOwnBlockAndWritesThroughIt)
{
    RenderInstance plain;
    EXPECT_EQ(plain.GetShaderValues(), nullptr);
    plain.CreateShaderValues();
    ASSERT_NE(plain.GetShaderValues(), nullptr);
    EXPECT_EQ(dynamic_cast<ShaderValuesRenderTarget*>(plain.GetShaderValues()), nullptr);

    RenderInstanceRenderTarget target;
    target.CreateShaderValues();
    auto* targetValues = dynamic_cast<ShaderValuesRenderTarget*>(target.GetShaderValues());
    ASSERT_NE(targetValues, nullptr);
    EXPECT_EQ(targetValues->GetDepthTexture(), nullptr);

    // No array yet: single values are dropped.
    plain.SetShaderValue(0, 0.5f);
    plain.GetShaderValues()->SetValues(2, new float[2]{0.0f, 0.0f});
    plain.SetShaderValue(1, 0.5f);
    plain.SetShaderValue(2, 0.75f);
    EXPECT_EQ(plain.GetShaderValues()->GetValues()[0], 0.0f);
    EXPECT_EQ(plain.GetShaderValues()->GetValues()[1], 0.5f);

    const Plinth::M4 moved = Plinth::M4::MakeScalingTranslation(2.0f, 3.0f, 1.0f, 4.0f, 5.0f, 6.0f);
    target.SetMatrix(moved);
    EXPECT_EQ(std::memcmp(target.GetMatrix()->m, moved.m, sizeof moved.m), 0);
    EXPECT_EQ(target.GetMatrix(), &targetValues->GetMatrix());
}
}
