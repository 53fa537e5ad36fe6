// The debug module "DebugModule": every state's debug overlay. It keeps the scene group "Debug" with
// the node "DebugNode" in layer "DebugInfo", which draws the registered debug renderers ("dbg_text_2d"
// and "dbg_line", emptied in every update), the developer console when one was given to the module,
// and the frames-per-second counter. The counter always measures; it is drawn only when shown, which
// the environment variable SKYHAUL_DEBUG_OVERLAY=1 asks for at start.
#pragma once

#include "Framework/Core/ovModule.h"

#include <memory>

class CFont;

namespace Debug
{
class CDR_Line;
class CDR_Text2D;
}

namespace Orvane
{
class CDebugRendererRegistry;
class CInputBindingSet;
class CMappedInput;
class CQuickNode;
class Console;
class FpsCounter;

class CDebugModule : public IModule, public TModuleInstance<CDebugModule>
{
public:
    static constexpr const char* kFontName = "Font:System.Fonts.DejaVuSansMono";
    static constexpr const char* kGroupName = "Debug";
    static constexpr const char* kNodeName = "DebugNode";
    static constexpr const char* kTextRendererName = "dbg_text_2d";
    static constexpr const char* kLineRendererName = "dbg_line";
    static constexpr unsigned kRendererCapacity = 255;
    // The mapped-input action that opens a closed console.
    static constexpr int32_t kOpenConsoleAction = 1009;
    static constexpr const char* kOverlayVariable = "SKYHAUL_DEBUG_OVERLAY";

    CDebugModule();
    ~CDebugModule() override;

    // Needs the asset module's resource manager for the font, the render module's scene manager and
    // the input module; each missing one leaves its part out.
    bool Init() override;
    bool Shutdown() override;
    // Empties the debug renderers and updates the console with the frame delta.
    void Update() override;

    // Null when absent: nothing in the engine creates one.
    Console* GetConsole() const { return m_Console.get(); }
    // The debug module exists and its console is open: states then leave the touches to it.
    static bool IsConsoleOpen();
    // The module owns the console from now on (null removes it); it is drawn and updated with the
    // overlay and opened by the console action.
    void AdoptConsole(Console* console);
    FpsCounter* GetFpsCounter() const { return m_FpsCounter.get(); }
    CDebugRendererRegistry* GetRenderers() const { return m_Renderers.get(); }
    // The registered renderers of the two kinds; null while the module is not initialised.
    Debug::CDR_Line* GetLineRenderer() const;
    Debug::CDR_Text2D* GetTextRenderer() const;
    CQuickNode* GetNode() const { return m_Node; }
    uint32_t GetInputListenerId() const { return m_InputListenerId; }

private:
    void RenderDebug();
    void OnMappedInput(CMappedInput& input);

    CFont* m_Font = nullptr;
    CQuickNode* m_Node = nullptr;
    std::unique_ptr<CDebugRendererRegistry> m_Renderers;
    std::unique_ptr<Console> m_Console;
    uint32_t m_InputListenerId = 0;
    CInputBindingSet* m_BindingSet = nullptr;
    std::unique_ptr<FpsCounter> m_FpsCounter;
};
}
