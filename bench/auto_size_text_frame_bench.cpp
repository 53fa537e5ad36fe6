// Fitting the auto-sizing text frame around a 400-character text that needs about ten growth steps,
// against one layout of the same text in the rectangle the fit ends with: the text given to a second
// text object like it, its block rebuilt and laid out once there. Both sides set the text, so both
// parse it and build its attributed text; the frame's extra cost is the growth loop's layouts and the
// nine parts it sizes. The two alternate in every iteration. Runs over a 720 x 720 GL ES context on
// SDL's offscreen driver (Mesa), with the system volume's main font. Prints the time of a fit against
// the single layout.
#include "Alternate.h"
#include "GLStage.h"
#include "RatioReporter.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Layout/ovDummyObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovProperty.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Layout/ovTextBlock.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Src/UI/sh_AutoSizeTextFrame.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
using Bench::GLStage;
using Orvane::CTextBlock;
using Orvane::Layout::CGenericProperty;
using Orvane::Layout::CPlainText;
using Orvane::Layout::CStringProperty;
using Orvane::Layout::CTextObject;
using Skyhaul::AutoSizeTextFrame;

constexpr int kScreen = 720;
constexpr const char* kMainFont = "Font:System.Fonts.Main";
// Serves both to register the benchmark and to look up its figures: the reporter files runs under
// the registered name alone, without the suffix that manual timing adds, so this string finds them
// as it stands.
constexpr const char* kBenchmark = "FitAgainstOneLayout/400";
// The text box the frame starts from, in layout units; the text needs about ten steps beyond it.
constexpr Vector2 kTextBox{0.9f, 0.45f};
// Start refuses a text whose fit takes fewer or more steps than these two allow, so a change of
// font or text can't quietly turn the figure into one for another amount of growth.
constexpr int kFewestSteps = 8;
constexpr int kMostSteps = 12;

// The sentences are 336 characters long, so the loop appends them twice (672) and the cut keeps
// the first 64 characters of the second copy.
std::string FrameText()
{
    const std::string sentences =
        "Deliver the three parcels to the harbour before the storm closes the runway, then fly back to "
        "refuel at the tower. The passengers in the front rows asked for coffee and the family at the "
        "back wants juice for the children. Keep an eye on the clock: every minute of delay costs you "
        "smiles, and the captain would like to land before dark. ";
    std::string text;
    while (text.size() < 400)
        text += sentences;
    text.resize(400);
    return text;
}

// What both sides of the benchmark work on, built once by Start and then reused in every
// iteration. Members are destroyed in reverse order after the destructor's body, so the GL stage,
// declared first, goes last.
struct Stage
{
    // Stops at the first step that fails, with the reason in error; the destructor copes with a
    // stage that got no further than the GL context.
    bool Start(std::string& error)
    {
        if (!gl.Start(kScreen, "auto_size_text_frame_bench", error))
            return false;
        Plinth::VirtualFileSystem::Mount(&system, Plinth::VirtualFileSystem::kMountFront);
        Plinth::VirtualFileSystem::Mount(&shaders, Plinth::VirtualFileSystem::kMountBack);
        context = std::make_unique<Orvane::CAppContext>();
        dispatcher.AddHandler(context.get(), true);
        module = std::make_unique<Orvane::CAssetModule>("");
        module->SetContext(context.get(), &dispatcher);
        if (!module->Init()) {
            error = "the asset module did not start";
            return false;
        }
        Orvane::CResourceManager* manager = module->GetResourceManager();
        // The group comes first because the descriptors are loaded into it by name.
        manager->CreateGroup("System");
        manager->LoadDescriptors("System/Configs/SystemResources.res", "System");
        font = manager->GetResource<Orvane::CResourceFont>(kMainFont);
        if (!font) {
            error = "no main font";
            return false;
        }
        // Finding the font doesn't load it: it is requested, then loaded synchronously, and its
        // state checked. The destructor's release pairs with this request.
        manager->RequestResource(font, false, false);
        manager->LoadSyncRequested();
        if (!font->IsLoaded()) {
            error = "the main font did not load";
            return false;
        }

        layout = std::make_unique<Orvane::Layout::CLayout2D>(context.get());
        // Nine parts: -1 makes the one without a position property, 0 to 7 the eight that carry
        // one.
        for (int position = -1; position < 8; ++position)
            AddPart(position);
        AddText(*layout);
        frame.Bind(layout.get());
        frame.SetText(text.c_str());
        frame.Fit(AutoSizeTextFrame::ConstAspect);
        // The first fit sets the reference: every later fit must end in this rectangle, and the
        // single layout is made in it.
        finalRect = frame.textObject->GetTextBlock()->GetBounds();
        // Counts a step as a tenth of the starting width: a final width of twice the start gives
        // (2 - 1) * 10 = 10 steps. Rounding removes the float error of repeated growth.
        const float steps = std::round((finalRect.width / frame.initialTextRect.width - 1.0f) * 10.0f);
        if (steps < kFewestSteps || steps > kMostSteps) {
            error = "the text took " + std::to_string(steps) + " growth steps, not about ten";
            return false;
        }
        growthSteps = steps;

        single = std::make_unique<Orvane::Layout::CLayout2D>(context.get());
        singleText = AddText(*single);
        singleText->SetTextSource(new CPlainText(text.c_str()));
        // Tried once before any timing, so a rectangle too small for the second text object is
        // reported here.
        if (!LayOutOnce()) {
            error = "the text did not fit the rectangle the fit ended with";
            return false;
        }
        return true;
    }

    // The layouts go before the font their text objects use; only then is the font released and
    // unloaded, and the module shut down. The volumes stay mounted until the module is gone.
    ~Stage()
    {
        if (module) {
            layout.reset();
            single.reset();
            Orvane::CResourceManager* manager = module->GetResourceManager();
            if (font)
                manager->ReleaseResource(font, false, false);
            manager->UnloadUnused();
            module->Shutdown();
        }
        module.reset();
        // The context is still alive here but is destroyed before the dispatcher, which was given
        // a plain pointer to it.
        dispatcher.Clear();
        Plinth::VirtualFileSystem::Unmount(&shaders);
        Plinth::VirtualFileSystem::Unmount(&system);
    }

    // All the parts share the ID "Frame", so only the position property tells them apart.
    void AddPart(int position)
    {
        auto* part = new Orvane::Layout::CDummyObject(context.get());
        part->GetProperties()->Add(new CStringProperty("UI_ObjectID", "Frame"));
        if (position >= 0)
            part->GetProperties()->Add(new CGenericProperty<int>("AdditionalIntProperty", position));
        layout->AddObject(part, false);
        part->SetSize(Vector2{0.1f, 0.1f});
    }

    // Makes the text object for both layouts, so the two sides share font, scale and word
    // wrapping; a setting changed for one side only would skew the ratio.
    CTextObject* AddText(Orvane::Layout::CLayout2D& into)
    {
        auto* object = new CTextObject(context.get());
        object->SetName("Text");
        object->GetProperties()->Add(new CStringProperty("UI_ObjectID", "Text"));
        // Casting to a reference throws if the property isn't a bool one, rather than leaving
        // wrapping off unnoticed.
        dynamic_cast<CGenericProperty<bool>&>(*object->FindProperty("WrapWords")).SetEffectiveValue(true);
        object->SetScale(kTextBox);
        object->SetFont(font);
        object->SetTextSource(new CPlainText(""));
        into.AddObject(object, false);
        object->Refresh();
        return object;
    }

    // The measured side. The sizes are compared exactly, since the same text grown by the same
    // steps must give the same floats; the position is not compared.
    bool Fit()
    {
        frame.SetText(text.c_str());
        frame.Fit(AutoSizeTextFrame::ConstAspect);
        const CTextBlock::SBounds rect = frame.textObject->GetTextBlock()->GetBounds();
        return rect.width == finalRect.width && rect.height == finalRect.height;
    }

    // As a frame that knew its rectangle would: the text set, the block rebuilt and laid out there once.
    bool LayOutOnce()
    {
        // The unchecked cast relies on Start having given this object a CPlainText source.
        static_cast<CPlainText*>(singleText->GetTextSource())->SetText(text.c_str());
        CTextBlock* block = singleText->GetTextBlock();
        singleText->UpdateTextBlock(block);
        // Set after the block is rebuilt and before the layout, so that the one layout runs in the
        // final rectangle.
        block->SetBounds(finalRect);
        return block->UpdateLayout() == Plinth::Text::LayoutStatus::Complete;
    }

    GLStage gl;
    CVolumePkf_Ios system{SKYHAUL_BENCH_VFS_DIR "/SystemData"};
    CVolumePkf_Ios shaders{SKYHAUL_BENCH_VFS_DIR "/Shader"};
    Orvane::CEventDispatcher dispatcher;
    std::unique_ptr<Orvane::CAppContext> context;
    std::unique_ptr<Orvane::CAssetModule> module;
    Orvane::CResourceFont* font = nullptr;
    const std::string text = FrameText();
    std::unique_ptr<Orvane::Layout::CLayout2D> layout;
    AutoSizeTextFrame frame;
    CTextBlock::SBounds finalRect;
    float growthSteps = 0.0f;
    std::unique_ptr<Orvane::Layout::CLayout2D> single;
    CTextObject* singleText = nullptr;
};

Stage* g_Stage = nullptr;

void BM_FitAgainstOneLayout(benchmark::State& state)
{
    Stage& stage = *g_Stage;
    // Stays false once any single layout fails. LayOutOnce stands on the left of the && below so
    // that it still runs after a failure; the other way round it would be skipped and the baseline
    // would time nothing.
    bool laidOut = true;
    const Bench::AlternateTotals totals = Bench::Alternate(
        state, [&] { return stage.Fit(); }, [&] { laidOut = stage.LayOutOnce() && laidOut; }, [] {},
        "a fit ended in another rectangle");
    if (!laidOut)
        state.SkipWithError("the single layout did not fit");
    // The totals are seconds over all iterations: 0.5 s over 1000 iterations gives 500 us. The
    // counter names must match those main asks the reporter for.
    const double iterations = static_cast<double>(state.iterations());
    state.counters["fit_us"] = 1e6 * totals.measuredSeconds / iterations;
    state.counters["layout_us"] = 1e6 * totals.baselineSeconds / iterations;
    state.counters["steps"] = stage.growthSteps;
}
}

int main(int argc, char** argv)
{
    return Bench::RunOnStage(argc, argv, "auto_size_text_frame_bench", g_Stage, [](Stage&) {
        // Each iteration runs both sides, so the library's own clock would measure their sum; with
        // manual time it takes the time it is handed instead.
        benchmark::RegisterBenchmark(kBenchmark, BM_FitAgainstOneLayout)->UseManualTime();
        Bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("Fitting a frame around a 400-character text against one layout of it in the final "
                    "rectangle (lower: the growth costs less):\n");
        // Above 1 the fit is the slower. After an error the reporter has stored nothing for the
        // run, and this line and the three below print "(no result)".
        reporter.PrintPairedRatio("fit / one layout, 400 characters", kBenchmark);
        Bench::RatioReporter::Print("fit, us", reporter.CounterMedian(kBenchmark, "fit_us"));
        Bench::RatioReporter::Print("one layout, us", reporter.CounterMedian(kBenchmark, "layout_us"));
        Bench::RatioReporter::Print("growth steps", reporter.CounterMedian(kBenchmark, "steps"));
    });
}
