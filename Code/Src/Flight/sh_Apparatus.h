// One piece of galley equipment, driven by its script controller: the controller builds its look from
// 2D layouts and render-object containers it hands over, then places, rotates and tints it and makes
// touch zones on it. The apparatus holds no game rules. The apparatus manager creates, names, starts
// and destroys them. Scripts see one through "LuaExposed.Skyhaul::Apparatus". Main thread only.
//
// The controller's "Init" and "Terminate" are read once, when the controller is set.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvane
{
namespace Layout
{
class CLayout2D;
}
}

namespace KettleCore
{
namespace Render
{
class ContainerRenderObject;
}
namespace Utilities
{
class ActiveZone;
}
}

namespace Skyhaul
{
class ItemHolder;
class PlayContext;

class Apparatus : public Orvane::LuaExposed<Apparatus>
{
public:
    // The plane part an apparatus belongs to until its script says otherwise: the kitchen.
    static constexpr int32_t kDefaultPlanePart = 2;

    Apparatus();
    // Deletes the zones (last first), then the layouts and the containers in the order added.
    ~Apparatus();
    Apparatus(const Apparatus&) = delete;
    Apparatus& operator=(const Apparatus&) = delete;

    // Also the controller's "ApparatusName" once a controller is set.
    void SetName(const char* name);
    const char* GetName() const { return m_Name.c_str(); }
    // Writes "ApparatusName" and "Locked" = false into the table and caches its "Init" and "Terminate".
    void SetController(const Orvane::LuaObject& controller);
    const Orvane::LuaObject& GetController() const { return m_Controller; }
    // Init(controller, play context, apparatus, holder).
    void Init(ItemHolder* itemHolder, PlayContext* playContext);
    // Terminate(controller).
    void Terminate();
    void RefreshActiveZones();
    // Every sound object in the containers' trees takes the plane part as its sound group.
    void AssignSoundGroup();

    // Script methods. Placement keeps each layout root's offset in the root's rotated frame, so that a
    // rotation does not move the apparatus. Without layouts the getters answer 0 and the setters do
    // nothing.
    void SetAngle(float angle);
    void SetOffset(float x, float y);
    void SetPivotOffset(float x, float y);
    float GetPivotOffsetX() const;
    float GetPivotOffsetY() const;
    float GetOffsetX() const;
    float GetOffsetY() const;
    float GetSizeX() const;
    float GetSizeY() const;
    KettleCore::Utilities::ActiveZone* CreateActiveZone();
    // The apparatus owns what it is given from now on; a null one is ignored.
    void AddApparatusLayout2D(Orvane::Layout::CLayout2D* layout);
    void AddContainerRenderObject(KettleCore::Render::ContainerRenderObject* container);
    // The four grading values are clamped to [-1, 1]; they and the colour reach the layouts only.
    void SetBrightness(float value);
    void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetContrast(float value);
    void SetHue(float value);
    void SetSaturation(float value);
    // Reaches the containers only.
    void SetShaderValueFloat(int32_t index, float value);
    void SetPlanePart(int32_t part) { m_PlanePart = part; }
    int32_t GetPlanePart() const { return m_PlanePart; }

    ItemHolder* GetItemHolder() const { return m_ItemHolder; }
    PlayContext* GetPlayContext() const { return m_PlayContext; }
    const std::vector<std::unique_ptr<Orvane::Layout::CLayout2D>>& GetLayouts() const { return m_Layouts; }
    const std::vector<std::unique_ptr<KettleCore::Render::ContainerRenderObject>>& GetContainers() const
    {
        return m_Containers;
    }
    const std::vector<std::unique_ptr<KettleCore::Utilities::ActiveZone>>& GetActiveZones() const
    {
        return m_ActiveZones;
    }

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    int32_t m_PlanePart = kDefaultPlanePart;
    std::string m_Name;
    Orvane::LuaObject m_Controller;
    Orvane::LuaObject m_InitFunction;
    Orvane::LuaObject m_TerminateFunction;
    std::vector<std::unique_ptr<KettleCore::Utilities::ActiveZone>> m_ActiveZones;
    ItemHolder* m_ItemHolder = nullptr;
    PlayContext* m_PlayContext = nullptr;
    std::vector<std::unique_ptr<Orvane::Layout::CLayout2D>> m_Layouts;
    std::vector<std::unique_ptr<KettleCore::Render::ContainerRenderObject>> m_Containers;
};
}
