// The UI control base.
#include "Framework/UI/ovUI_Control.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovAnimSpriteObject.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTransform2D.h"
#include "Framework/UI/ovHitQuad.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Plinth.h"

#include <algorithm>

namespace Orvane::UI
{
namespace
{
using Layout::IObject;

constexpr const char* kPropState = "UI_ControlState";
constexpr const char* kPropEvent = "UI_ControlEvent";
constexpr const char* kPropPart = "UI_ControlPart";
constexpr const char* kPropIgnoreAlwaysOn = "UI_ControlIgnoreAlwaysOn";
constexpr const char* kEventEnter = "EnterState";
constexpr const char* kEventExit = "ExitState";
constexpr const char* kEventExecute = "ExecuteAction";
constexpr const char* kPartActiveArea = "ActiveArea";

// Indexed by EState value, so the order must follow that enum. RegisterObject looks a
// UI_ControlState text up among these names, and the match is exact.
constexpr const char* kDefaultStateNames[Control::kDefaultStateCount] = {"Idle", "Focused", "Hover", "Active",
                                                                         "Disabled"};

// Turns the area's bounds into a world-space quad: size and offset are scaled, the offset is
// rotated about the object's position to give the centre, and the corners are rotated about that
// centre. Bounds of 100 x 40 at scale 2, angle 0, no offset and position (300, 200) give a half
// size of 100 x 40, so the quad spans x 200 to 400 and y 160 to 240.
bool ContainsPoint(IObject* area, const Vector2& point)
{
    area->UpdateBounds();
    const Layout::Transform2D* world = area->GetWorldTransform();
    const Vector2 bounds = area->GetBoundsSize();
    const Vector2 offset = area->GetBoundsOffset();
    const Vector2 half{bounds.x * world->scale.x / 2.0f, bounds.y * world->scale.y / 2.0f};
    const Vector2 shift = Layout::Transform2D::Rotate(
        Vector2{offset.x * world->scale.x, offset.y * world->scale.y}, world->angle);
    const Vector2 centre{world->position.x + shift.x, world->position.y + shift.y};
    // Listed in order round the rectangle, so neighbours in the array share a side; swapping two
    // would make the quad cross itself.
    const Vector2 corners[HitQuad::kCornerCount] = {
        {-half.x, -half.y}, {-half.x, half.y}, {half.x, half.y}, {half.x, -half.y}};
    Vector2 placed[HitQuad::kCornerCount];
    for (int i = 0; i < HitQuad::kCornerCount; ++i) {
        const Vector2 turned = Layout::Transform2D::Rotate(corners[i], world->angle);
        placed[i] = Vector2{centre.x + turned.x, centre.y + turned.y};
    }
    HitQuad quad(placed[0], placed[1], placed[2], placed[3]);
    return quad.Contains(point);
}
}

Control::Control()
{
    for (int id = 0; id < kDefaultStateCount; ++id)
        AddState(id, kDefaultStateNames[id]);
}

Control::~Control()
{
    // The name index holds plain pointers to records that m_StatesById owns, so it is emptied
    // first.
    m_StatesByName.clear();
    m_StatesById.clear();
    m_Action.reset();
}

// Replacing a state drops the object lists it had gathered, so states belong before Init registers
// the layout. A name already used by another id moves to the new state: after AddState(7, "Idle"),
// "Idle" finds state 7 while id 0 still finds the old record.
void Control::AddState(int id, const char* name)
{
    auto found = m_StatesById.find(id);
    if (found != m_StatesById.end()) {
        // The old record leaves both indexes, so its name finds nothing afterwards.
        for (auto entry = m_StatesByName.begin(); entry != m_StatesByName.end();) {
            // Compared by record, not by name, so a name that another state has since taken over
            // keeps its entry.
            if (entry->second == found->second.get())
                entry = m_StatesByName.erase(entry);
            else
                ++entry;
        }
        m_StatesById.erase(found);
    }
    auto state = std::make_unique<ControlState>();
    state->id = id;
    state->name = name ? name : "";
    m_StatesByName[state->name] = state.get();
    m_StatesById[id] = std::move(state);
}

ControlState* Control::FindState(int id) const
{
    const auto found = m_StatesById.find(id);
    return found == m_StatesById.end() ? nullptr : found->second.get();
}

ControlState* Control::FindState(const char* name) const
{
    const auto found = m_StatesByName.find(name ? name : "");
    return found == m_StatesByName.end() ? nullptr : found->second;
}

ControlState& Control::StateAt(int stateId) const
{
    ControlState* state = FindState(stateId);
    if (!state)
        PLINTH_FATAL("No control state %d", stateId);
    return *state;
}

void Control::Init(Layout::CLayout2D* layout, InputIds* inputIds, Registry* registry)
{
    // Both are stored first because RegisterObjects hands them on with each object.
    m_Registry = registry;
    m_InputIds = inputIds;
    if (layout) {
        m_HostObject = layout->GetParentObject();
        RegisterObjects(layout);
    }
    // Runs between registration and reset, so a derived control finds its objects sorted, and
    // Reset already works with the settings read here.
    OnLayoutAttached();
    Reset();
}

void Control::RegisterObjects(Layout::CLayout2D* layout)
{
    if (!layout)
        return;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i)
        RegisterObject(layout->GetObject(static_cast<int>(i)), m_InputIds, m_Registry);
}

// UI_ControlState outranks UI_ControlPart, which outranks a lone UI_ControlEvent. State "Hover"
// alone makes an object shown and hidden with Hover; with event "EnterState" it is started on
// entry instead. An object with none of these properties becomes always-on, unless it opts out. A
// state name or event that matches nothing puts the object on no base list.
void Control::RegisterObject(IObject* object, InputIds* inputIds, Registry* registry)
{
    if (!object)
        return;
    const char* stateName = GetStringPropertyValue(object, kPropState);
    const char* part = GetStringPropertyValue(object, kPropPart);
    const char* event = GetStringPropertyValue(object, kPropEvent);
    if (stateName) {
        if (ControlState* state = FindState(stateName)) {
            if (!event)
                state->objects.push_back(object);
            else if (TextIs(event, kEventEnter))
                state->enterObjects.push_back(object);
            else if (TextIs(event, kEventExit))
                state->exitObjects.push_back(object);
        }
    } else if (!part) {
        if (TextIs(event, kEventExecute))
            m_ActionObjects.push_back(object);
        else if (!event && !GetBoolPropertyValue(object, kPropIgnoreAlwaysOn))
            m_AlwaysOnObjects.push_back(object);
    } else if (TextIs(part, kPartActiveArea)) {
        m_ActiveAreas.push_back(object);
    }
    // Called for every non-null object, sorted above or not, so derived controls can pick out
    // parts of their own.
    OnObjectRegistered(object, inputIds, registry);
}

void Control::AddStateObject(int stateId, IObject* object)
{
    StateAt(stateId).objects.push_back(object);
}

void Control::AddEnterStateObject(int stateId, IObject* object)
{
    StateAt(stateId).enterObjects.push_back(object);
}

void Control::AddActiveArea(IObject* object)
{
    m_ActiveAreas.push_back(object);
}

void Control::AddAlwaysOnObject(IObject* object)
{
    // The object stays hidden until the next Reset or SetVisible brings the list in line with
    // m_Visible.
    object->SetVisible(false);
    m_AlwaysOnObjects.push_back(object);
}

void Control::Reset()
{
    for (int id = 0; id < kDefaultStateCount; ++id)
        if (ControlState* state = FindState(id))
            for (IObject* object : state->objects)
                object->SetVisible(false);
    for (IObject* object : m_AlwaysOnObjects)
        object->SetVisible(m_Visible);
    m_Pressed = false;
    SetState(StateIdle, false);
}

// Hiding comes before showing, so an object listed under both states ends up visible. Setting the
// current state again is not skipped: with animate, its exit and enter objects both start again.
// An id without a state is still stored, and nothing is shown for it.
void Control::SetState(int stateId, bool animate)
{
    if (ControlState* current = FindState(m_CurrentState)) {
        for (IObject* object : current->objects)
            object->SetVisible(false);
        if (animate)
            StartObjects(current->exitObjects);
    }
    m_CurrentState = stateId;
    if (ControlState* next = FindState(stateId)) {
        for (IObject* object : next->objects)
            object->SetVisible(m_Visible);
        if (animate)
            StartObjects(next->enterObjects);
    }
}

void Control::ShowObjects(const ObjectList& objects, bool show)
{
    for (IObject* object : objects)
        object->SetVisible(m_Visible && show);
}

// Other states' objects need no change here, since SetState reads m_Visible when it shows them.
void Control::SetVisible(bool visible)
{
    m_Visible = visible;
    if (ControlState* current = FindState(m_CurrentState))
        for (IObject* object : current->objects)
            object->SetVisible(visible);
    for (IObject* object : m_AlwaysOnObjects)
        object->SetVisible(visible);
}

void Control::SetAlpha(float alpha)
{
    // Clamped and kept even without a host object: 1.4 is stored as 1 and -0.2 as 0.
    m_Alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (!m_HostObject)
        return;
    m_HostObject->SetAlphaF(m_Alpha);
    m_HostObject->Refresh();
}

void Control::SetAction(Action* action)
{
    // Resetting a unique_ptr to the pointer it already holds would delete the action and leave it
    // dangling, so setting the same action again does nothing.
    if (action != m_Action.get())
        m_Action.reset(action);
}

void Control::ExecuteAction()
{
    // Without an action the action objects do not start either, so a control with effects alone
    // stays still.
    if (!m_Action)
        return;
    StartObjects(m_ActionObjects);
    m_Action->Execute();
}

void Control::StartObjects(const ObjectList& objects)
{
    for (IObject* object : objects) {
        // The type id picks the case and the cast confirms it; an object whose class does not
        // match its id is skipped.
        switch (object->GetTypeID()) {
        case IObject::TypeAnimSprite:
            if (auto* sprite = dynamic_cast<Layout::CAnimSpriteObject*>(object)) {
                sprite->AnimationReset();
                sprite->AnimationPlay();
            }
            break;
        case IObject::TypeEffect:
            if (auto* effect = dynamic_cast<Layout::CEffectObject*>(object))
                effect->EmitterStart();
            break;
        case IObject::TypeSound:
            if (auto* sound = dynamic_cast<Layout::CSoundObject*>(object))
                sound->Play();
            break;
        case IObject::TypeSpineAnim:
            if (auto* spine = dynamic_cast<Layout::CSpineAnimObject*>(object))
                spine->AnimationPlay();
            break;
        default:
            break;
        }
    }
}

void Control::MoveObjectsTo(const ObjectList& objects, const Vector2& position)
{
    for (IObject* object : objects)
        object->SetPosition(position);
}

// One matching area is enough, and a control without active areas can never be hit.
bool Control::HitTest(const Vector2& point) const
{
    if (!m_Visible || !m_Enabled)
        return false;
    for (IObject* area : m_ActiveAreas)
        if (ContainsPoint(area, point))
            return true;
    return false;
}

bool Control::HitTestInput(const CMappedInput& input) const
{
    if (!m_InputIds)
        return false;
    // The first record found decides alone: a pointer record outside the areas gives false even
    // when the press record lies inside them.
    const CMappedInput::Pointer* first = input.GetPointer(m_InputIds->Pointer);
    if (!first)
        first = input.GetPointer(m_InputIds->Press);
    if (!first)
        first = input.GetPointer(m_InputIds->Release);
    return first && HitTest(Vector2{first->x, first->y});
}

bool Control::AcceptsInput() const
{
    // The ids are part of the test because the input handlers dereference m_InputIds straight
    // after it.
    return m_InputIds && m_Visible && m_Enabled;
}
}
