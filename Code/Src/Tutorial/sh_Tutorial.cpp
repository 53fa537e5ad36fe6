// A scripted tutorial: construction from its description, the layout conventions and the trigger
// events. The life cycle, the step changes, the input gating and the frame update are in
// sh_Tutorial_Steps.cpp.
#include "Src/Tutorial/sh_Tutorial.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Input/sh_ActiveZone.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Src/Analytics/sh_Analytics.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Flight/sh_LocationResourceName.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameContext.h"

#include <lua5.3/lua.hpp>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace Skyhaul
{
namespace
{
// Restores the stack top on every way out of a reader.
class TutorialStackGuard
{
public:
    // Records the current top, so the guard must be made before the reader pushes its first value.
    explicit TutorialStackGuard(lua_State* l) : m_L(l), m_Top(lua_gettop(l)) {}
    ~TutorialStackGuard() { lua_settop(m_L, m_Top); }
    TutorialStackGuard(const TutorialStackGuard&) = delete;
    TutorialStackGuard& operator=(const TutorialStackGuard&) = delete;

private:
    lua_State* m_L;
    int m_Top;
};

lua_State* TutorialInterpreter()
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    return state ? state->m_Interpreter : nullptr;
}

// The text after the condition's name and one separator character; none reads as 0.
float TutorialWaitTime(const char* text, size_t skip)
{
    // The skip counts the name and its separator: "Wait 2.5" with skip 5 reads "2.5" and gives
    // 2.5, while plain "Wait" is too short and gives 0.
    return std::strlen(text) > skip ? std::strtof(text + skip, nullptr) : 0.0f;
}

void TutorialParseCondition(const char* text, Tutorial::Step& step)
{
    static constexpr struct
    {
        const char* text;
        int32_t condition;
    } kConditionTexts[] = {
        {"Drag", Tutorial::kConditionDrag},
        {"Press", Tutorial::kConditionPress},
        {"Release", Tutorial::kConditionRelease},
        {"SwipeDown", Tutorial::kConditionSwipeDown},
        {"SwipeLeft", Tutorial::kConditionSwipeLeft},
        {"SwipeUp", Tutorial::kConditionSwipeUp},
        {"SwipeRight", Tutorial::kConditionSwipeRight},
        {"Tap", Tutorial::kConditionTap},
        {"TapContinue", Tutorial::kConditionTapContinue},
    };
    // Wait and Pause carry a number, so only their prefix is compared, and they return before the
    // table below, which needs the whole text to match.
    if (std::strncmp(text, "Wait", 4) == 0) {
        step.condition = Tutorial::kConditionWait;
        step.waitTime = TutorialWaitTime(text, 5);
        return;
    }
    if (std::strncmp(text, "Pause", 5) == 0) {
        step.condition = Tutorial::kConditionPause;
        step.waitTime = TutorialWaitTime(text, 6);
        return;
    }
    // A text that matches no entry leaves the step without a condition. Comparing whole texts
    // keeps "Tap" and "TapContinue" apart.
    step.condition = Tutorial::kConditionNone;
    for (const auto& entry : kConditionTexts)
        if (std::strcmp(text, entry.text) == 0)
            step.condition = entry.condition;
}

// Pushes table[key] (table an absolute index); a non-table pushes nil.
int TutorialPushField(lua_State* l, int table, const char* key)
{
    // Exactly one value is pushed on either path, so callers can read it at -1. The index must be
    // absolute because pushing the key would shift a relative one.
    if (!lua_istable(l, table)) {
        lua_pushnil(l);
        return LUA_TNIL;
    }
    lua_pushstring(l, key);
    // The raw read bypasses metamethods and replaces the key with the value.
    return lua_rawget(l, table);
}

// The string field, or the default; another type is logged and read as the default.
std::string TutorialStringField(lua_State* l, int table, const char* key, int32_t id)
{
    // The returned string is built before the guard's destructor drops the Lua value, so the text
    // is copied while Lua still holds it. Numbers are not converted: a 5 here is logged and
    // ignored.
    TutorialStackGuard guard(l);
    const int type = TutorialPushField(l, table, key);
    if (type == LUA_TSTRING)
        return lua_tostring(l, -1);
    if (type != LUA_TNIL)
        Plinth::Log("Tutorial %d: \"%s\" is a %s, not a string; ignored\n", id, key, lua_typename(l, type));
    return std::string();
}

// The table field as an object; invalid when absent. Another type is logged.
Orvane::LuaObject TutorialTableField(lua_State* l, int table, const char* key, int32_t id)
{
    TutorialStackGuard guard(l);
    const int type = TutorialPushField(l, table, key);
    if (type == LUA_TTABLE)
        return Orvane::LuaObject(l, -1);
    if (type != LUA_TNIL)
        Plinth::Log("Tutorial %d: \"%s\" is a %s, not a table; ignored\n", id, key, lua_typename(l, type));
    return Orvane::LuaObject();
}

// An absent field takes defaultValue silently; a value of another type takes it too but is logged,
// so 0 does not count as false.
bool TutorialBoolField(lua_State* l, int table, const char* key, bool defaultValue, int32_t id)
{
    TutorialStackGuard guard(l);
    const int type = TutorialPushField(l, table, key);
    if (type == LUA_TBOOLEAN)
        return lua_toboolean(l, -1) != 0;
    if (type != LUA_TNIL)
        Plinth::Log("Tutorial %d: \"%s\" is a %s, not a boolean; ignored\n", id, key, lua_typename(l, type));
    return defaultValue;
}

int32_t TutorialIntField(lua_State* l, int table, const char* key, int32_t defaultValue, int32_t id)
{
    TutorialStackGuard guard(l);
    const int type = TutorialPushField(l, table, key);
    // The conversion cuts off the fraction: 2.9 becomes 2.
    if (type == LUA_TNUMBER)
        return static_cast<int32_t>(lua_tonumber(l, -1));
    if (type != LUA_TNIL)
        Plinth::Log("Tutorial %d: \"%s\" is a %s, not a number; ignored\n", id, key, lua_typename(l, type));
    return defaultValue;
}

// Same script type and equal: booleans, numbers as 32-bit floats, strings byte for byte.
bool TutorialValuesEqual(lua_State* l, int expected, int actual)
{
    // Nothing is pushed in this function, so callers may pass relative indexes such as -2 and -1.
    const int type = lua_type(l, expected);
    if (type != lua_type(l, actual))
        return false;
    switch (type) {
    case LUA_TBOOLEAN:
        return lua_toboolean(l, expected) == lua_toboolean(l, actual);
    case LUA_TNUMBER:
        // Both sides are narrowed before the comparison, so 16777217 and 16777216 count as equal.
        return static_cast<float>(lua_tonumber(l, expected)) == static_cast<float>(lua_tonumber(l, actual));
    case LUA_TSTRING: {
        size_t expectedLength = 0;
        size_t actualLength = 0;
        const char* expectedText = lua_tolstring(l, expected, &expectedLength);
        const char* actualText = lua_tolstring(l, actual, &actualLength);
        return expectedLength == actualLength && std::memcmp(expectedText, actualText, actualLength) == 0;
    }
    // Tables and functions do not compare equal even to themselves, so a nested table in "Args"
    // makes the whole match fail.
    default:
        return false;
    }
}

// Every string key of args is in the event's table with an equal value; no args match everything.
bool TutorialArgsMatch(const Orvane::LuaObject& args, const Orvane::CEvent& event)
{
    if (!args.IsValid())
        return true;
    lua_State* l = TutorialInterpreter();
    if (!l)
        return false;
    TutorialStackGuard guard(l);
    args.Push(l);
    const int argsIndex = lua_gettop(l);
    if (!lua_istable(l, argsIndex))
        return true;
    // Either way one value must land at eventIndex. An event that is not an Event has no table,
    // and then one string key in args is enough to fail the match.
    if (const auto* game = dynamic_cast<const Event*>(&event))
        game->PushArgTable();
    else
        lua_pushnil(l);
    const int eventIndex = lua_gettop(l);
    const bool eventHasTable = lua_istable(l, eventIndex);
    lua_pushnil(l);
    while (lua_next(l, argsIndex) != 0) {
        // Keys of other types are skipped, so list entries in args demand nothing of the event.
        if (lua_type(l, -2) == LUA_TSTRING) {
            if (!eventHasTable)
                return false;
            // lua_rawget consumes its key and lua_next needs the original, so a copy is used. The
            // stack is then key, expected value, actual value; a key the event lacks reads as nil
            // and does not match.
            lua_pushvalue(l, -2);
            lua_rawget(l, eventIndex);
            if (!TutorialValuesEqual(l, -2, -1))
                return false;
            lua_pop(l, 1);
        }
        // Drops the expected value and leaves the key, from which lua_next continues.
        lua_pop(l, 1);
    }
    return true;
}

// The step number from the two characters after "Step_" in the path; false when there are none or
// they are not a number.
bool TutorialStepFromPath(const char* path, int32_t& step)
{
    const char* marker = path ? std::strstr(path, Tutorial::kStepMarker) : nullptr;
    if (!marker)
        return false;
    const char* digits = marker + std::strlen(Tutorial::kStepMarker);
    // The first character is tested first, so the second is not read past the end of the path.
    if (digits[0] == '\0' || digits[1] == '\0')
        return false;
    // The one negative number accepted; ApplyLayoutConventions hides such objects and gives them
    // to no step.
    if (digits[0] == '-' && digits[1] == '1') {
        step = -1;
        return true;
    }
    // The casts matter because isdigit is undefined for the negative values a plain char can hold.
    if (!std::isdigit(static_cast<unsigned char>(digits[0])) ||
        !std::isdigit(static_cast<unsigned char>(digits[1])))
        return false;
    // Exactly two characters are used: "Step_07" gives 7, and "Step_123" gives 12.
    step = (digits[0] - '0') * 10 + (digits[1] - '0');
    return true;
}
}

Orvane::CResourceManager* Tutorial::FindResourceManager()
{
    // The fallback is taken both without a module and when the module returns no manager.
    if (Orvane::CAssetModule* assets = Orvane::CAssetModule::GetInstance())
        if (Orvane::CResourceManager* resources = assets->GetResourceManager())
            return resources;
    return ResourceHelper::GetResourceManager();
}

// The order matters: the layout is found, placed and handed to the script, then the description's
// events are read and the layout's objects sorted, and registration comes last. The early returns
// leave m_Layout null, which is what IsValid tests, and skip registration.
Tutorial::Tutorial(int32_t id, Orvane::LuaObject description, bool gameplayMode)
    : EventHandler(std::to_string(id).c_str()), m_Id(id)
{
    lua_State* l = TutorialInterpreter();
    if (!l) {
        Plinth::Log("Tutorial %d: no script state; the tutorial is not built\n", id);
        return;
    }
    TutorialStackGuard guard(l);
    description.Push(l);
    const int table = lua_gettop(l);
    if (!lua_istable(l, table)) {
        Plinth::Log("Tutorial %d: the description is not a table; the tutorial is not built\n", id);
        return;
    }

    // Without the script's table m_AddLayoutFunction stays invalid and the AddLayout call below is
    // skipped.
    if (Orvane::LuaObject* globals = Orvane::LuaState::GetCurrent()->GetGlobals()) {
        m_ManagerTable = globals->GetField(kManagerTable);
        if (m_ManagerTable.IsTable())
            m_AddLayoutFunction = m_ManagerTable.GetField(kAddLayoutFunction);
    }

    const std::string layoutName = TutorialStringField(l, table, "LayoutName", id);
    Orvane::CResourceManager* resources = FindResourceManager();
    // A resource of another type becomes null in the cast and is handled like a missing one. The
    // root is tested along with it, since later code uses the root unchecked.
    m_LayoutResource = dynamic_cast<Orvane::CResourceLayout2D*>(
        resources && !layoutName.empty() ? resources->GetResource(layoutName.c_str()) : nullptr);
    if (!m_LayoutResource || !m_LayoutResource->GetLayout() || !m_LayoutResource->GetLayout()->GetRoot()) {
        Plinth::Log("Tutorial %d: no loaded layout \"%s\"; the tutorial is not built\n", id,
                    layoutName.c_str());
        m_LayoutResource = nullptr;
        return;
    }
    m_Layout = m_LayoutResource->GetLayout();

    // Needs m_Layout to be set, and runs before AddLayout so that the script receives a root that
    // already has its offset and scale.
    SetGameplayMode(gameplayMode);
    if (m_AddLayoutFunction.IsValid())
        m_AddLayoutFunction.Call(m_ManagerTable, m_Layout, m_Id);

    const Orvane::LuaObject zoneEvents = TutorialTableField(l, table, "ZoneEvents", id);
    if (zoneEvents.IsValid())
        ReadSteps(zoneEvents);
    ReadTrigger(description, "AutoActivation", m_ActivationEvent, m_ActivationArgs);
    ReadTrigger(description, "AutoCompletion", m_CompletionEvent, m_CompletionArgs);
    ReadTrigger(description, "MarkAsCompleted", m_MarkEvent, m_MarkArgs);

    m_Autosave = TutorialBoolField(l, table, "AutosaveTutorialCompletion", true, id);
    m_PauseDialogs.max_load_factor(1.0f);
    const Orvane::LuaObject pauseDialogs = TutorialTableField(l, table, "PauseDialogs", id);
    if (pauseDialogs.IsValid()) {
        pauseDialogs.Push(l);
        const int dialogs = lua_gettop(l);
        lua_pushnil(l);
        while (lua_next(l, dialogs) != 0) {
            // Only the values count, so the names may sit under any keys; a value that is not a
            // string is passed over without a log.
            if (lua_type(l, -1) == LUA_TSTRING)
                m_PauseDialogs.insert(lua_tostring(l, -1));
            lua_pop(l, 1);
        }
    }

    ApplyLayoutConventions();

    // HandleEvent uses the helper to turn event types into names, so it is fetched before
    // registration.
    m_EventHelper = EventHelper::GetInstance();
    RegisterAsEventHandler();
    // Without a game or location context m_Location stays -1.
    if (const GameContext* game = GameContext::GetInstance())
        if (const LocationContext* location = game->GetLocationContext())
            m_Location = location->GetCurrentLocation();
}

Tutorial::~Tutorial()
{
    m_StepAreas.clear();
    // An inert tutorial left the constructor before registering, hence the test.
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
}

void Tutorial::ReadSteps(const Orvane::LuaObject& zoneEvents)
{
    // The constructor has already checked that there is a script state and returned without one.
    lua_State* l = TutorialInterpreter();
    TutorialStackGuard guard(l);
    zoneEvents.Push(l);
    const int list = lua_gettop(l);
    // Steps are numbered from 1 like the Lua list. An entry of an unusable type still counts and
    // becomes a step without a condition, so the numbers keep matching the layout's "Step_NN".
    m_StepCount = static_cast<int32_t>(lua_rawlen(l, list));
    for (int32_t i = 1; i <= m_StepCount; ++i) {
        Step& step = m_Steps[i];
        lua_rawgeti(l, list, i);
        const int entry = lua_gettop(l);
        if (lua_type(l, entry) == LUA_TSTRING) {
            TutorialParseCondition(lua_tostring(l, entry), step);
        } else if (lua_istable(l, entry)) {
            step.condition = kConditionZoneEvent;
            // Takes an absolute index. An event without a name adds nothing, so positions in
            // step.zoneEvents count accepted events only; these are the positions HandleEvent
            // passes to NextStep.
            const auto readZoneEvent = [&](int zoneTable) {
                const std::string name = TutorialStringField(l, zoneTable, "EventName", m_Id);
                if (name.empty()) {
                    Plinth::Log("Tutorial %d: a zone event of step %d has no \"EventName\"; ignored\n", m_Id,
                                i);
                    return;
                }
                ZoneEvent& zoneEvent = step.zoneEvents.emplace_back();
                zoneEvent.eventName = name;
                zoneEvent.args = TutorialTableField(l, zoneTable, "Args", m_Id);
                zoneEvent.nextStep = TutorialIntField(l, zoneTable, "NextStep", 0, m_Id);
                SubscribeToEvent(name.c_str());
            };
            const lua_Unsigned length = lua_rawlen(l, entry);
            // Length 0 means that the entry is itself one zone event with named fields. Otherwise
            // it is a list: {{EventName = "A"}, {EventName = "B"}} has length 2 and gives two zone
            // events.
            if (length == 0) {
                readZoneEvent(entry);
            } else {
                for (lua_Unsigned j = 1; j <= length; ++j) {
                    lua_rawgeti(l, entry, static_cast<lua_Integer>(j));
                    if (lua_istable(l, -1))
                        readZoneEvent(lua_gettop(l));
                    else
                        Plinth::Log("Tutorial %d: zone event %d of step %d is not a table; ignored\n", m_Id,
                                    static_cast<int>(j), i);
                    lua_pop(l, 1);
                }
            }
            // A condition named here replaces kConditionZoneEvent. HandleEvent then no longer
            // tests the step's zone events, though they stay recorded.
            const std::string condition = TutorialStringField(l, entry, "ZoneEvent", m_Id);
            if (!condition.empty())
                TutorialParseCondition(condition.c_str(), step);
        } else {
            step.condition = kConditionNone;
        }
        lua_pop(l, 1);
    }
}

// The outputs are written only once an event name is found, so a missing or nameless trigger
// leaves the name empty, and HandleEvent does not match an empty name.
void Tutorial::ReadTrigger(const Orvane::LuaObject& description, const char* key, std::string& name,
                           Orvane::LuaObject& args)
{
    lua_State* l = TutorialInterpreter();
    TutorialStackGuard guard(l);
    description.Push(l);
    const Orvane::LuaObject trigger = TutorialTableField(l, lua_gettop(l), key, m_Id);
    if (!trigger.IsValid())
        return;
    trigger.Push(l);
    const int table = lua_gettop(l);
    const std::string eventName = TutorialStringField(l, table, "EventName", m_Id);
    if (eventName.empty()) {
        Plinth::Log("Tutorial %d: \"%s\" has no \"EventName\"; ignored\n", m_Id, key);
        return;
    }
    name = eventName;
    args = TutorialTableField(l, table, "Args", m_Id);
    SubscribeToEvent(name.c_str());
}

// Goes over the root's direct children only. The tests run in a fixed order: an excluded object is
// left as it is, scaling applies even to objects hidden afterwards, and only a usable step number
// gets an object into m_StepObjects.
void Tutorial::ApplyLayoutConventions()
{
    Orvane::Layout::CContainerObject* root = m_Layout->GetRoot();
    int32_t stepless = 0;
    const char* firstStepless = nullptr;
    for (size_t i = 0; i < root->GetChildCount(); ++i) {
        Orvane::Layout::IObject* object = root->GetObject(i);
        if (GetObjectBoolProperty(object, "Exclude", false))
            continue;
        if (GetObjectBoolProperty(object, "ScaleDown", false)) {
            // Position and size change together: at scale 0.5 an offset of (0.2, -0.4) becomes
            // (0.1, -0.2). The offset is multiplied in place, so a second run over the same layout
            // would scale it again.
            const float scale = KettleCore::Render::MatrixUpdater::GetWorldScale().y;
            const Vector2 offset = object->GetOffset();
            object->SetScale(Vector2{scale, scale});
            object->SetOffset(Vector2{offset.x * scale, offset.y * scale});
            object->Refresh();
        }
        const char* objectId = Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID");
        if (!objectId) {
            object->SetVisible(false);
            continue;
        }
        int32_t step = 0;
        if (!TutorialStepFromPath(object->GetFullPath(), step)) {
            // Counted for the single log line after the loop, which names only the first path.
            object->SetVisible(false);
            if (stepless++ == 0)
                firstStepless = object->GetFullPath();
            continue;
        }
        if (step == -1) {
            object->SetVisible(false);
            continue;
        }
        // Visibility is not changed here; SetStepVisible shows or hides these objects by step
        // number.
        m_StepObjects.emplace(step, object);
        if (std::strcmp(objectId, kActiveAreaId) == 0) {
            // The lookup creates an empty slot for a new step; further active areas of that step
            // join the same zone.
            std::unique_ptr<KettleCore::Utilities::ActiveZone>& area = m_StepAreas[step];
            if (!area)
                area = std::make_unique<KettleCore::Utilities::ActiveZone>();
            area->AddObject(object);
        }
    }
    // Such an object belongs to no step, so no step would ever show it.
    if (stepless > 0)
        Plinth::Log("Tutorial %d: %d object(s) with \"UI_ObjectID\" but no \"%sNN\" in the path hidden, the "
                    "first \"%s\"\n",
                    m_Id, stepless, kStepMarker, firstStepless ? firstStepless : "");
}

bool Tutorial::IsPauseDialog(const char* unitName) const
{
    // The null test comes first because the lookup builds a std::string from the name.
    return unitName && m_PauseDialogs.count(unitName) != 0;
}

bool Tutorial::IsTimeUnfrozen() const
{
    // While no step is shown the number is -1, which has no record, so the answer is false. A
    // kConditionPause step answers false too, although it also has a time.
    const auto found = m_Steps.find(m_CurrentStep);
    return found != m_Steps.end() && found->second.condition == kConditionWait;
}

bool Tutorial::IsSwipeExpected() const
{
    const auto found = m_Steps.find(m_CurrentStep);
    return found != m_Steps.end() && found->second.condition == kConditionSwipe;
}

Tutorial::Step Tutorial::GetStep(int32_t step) const
{
    // Returns a copy and adds no record, unlike StepRecord.
    const auto found = m_Steps.find(step);
    return found != m_Steps.end() ? found->second : Step();
}

Tutorial::Step& Tutorial::StepRecord(int32_t step)
{
    // Adds a default record when the step has none, so callers should pass only real step numbers.
    return m_Steps[step];
}

std::string Tutorial::GetLocationText() const
{
    return LocationKey(m_Location);
}

void Tutorial::SetStepVisible(int32_t step, bool visible)
{
    // A step without objects gives an empty range and nothing happens. That includes -1, which
    // ApplyLayoutConventions does not store.
    const auto range = m_StepObjects.equal_range(step);
    for (auto it = range.first; it != range.second; ++it)
        it->second->SetVisible(visible);
}

KettleCore::Utilities::ActiveZone* Tutorial::FindArea(int32_t step) const
{
    // The map keeps ownership of the zone; callers only borrow the pointer.
    const auto found = m_StepAreas.find(step);
    return found != m_StepAreas.end() ? found->second.get() : nullptr;
}

bool Tutorial::IsOverArea(int32_t step, const Plinth::V2& point) const
{
    KettleCore::Utilities::ActiveZone* area = FindArea(step);
    return area && area->IsPointOver(point);
}

void Tutorial::ReportStep(int32_t step, const char* analyticsEvent)
{
    // Both texts are held in locals so that their pointers outlive the calls below. Telemetry
    // takes the tutorial id as text, analytics as a number.
    const std::string location = GetLocationText();
    const std::string id = std::to_string(m_Id);
    EventHelper::SendExternalEvent(kTelemetryType, location.c_str(), id.c_str(), "", "STEP", step);
    Analytics::LogEventStringIntInt(analyticsEvent, "location", location.c_str(), "tutorial", m_Id, "step",
                                    step);
}

void Tutorial::SetGameplayMode(bool on)
{
    // The mode is stored even when there is no layout to place.
    m_GameplayMode = on;
    if (!m_Layout)
        return;
    Orvane::Layout::CContainerObject* root = m_Layout->GetRoot();
    if (on) {
        // The vertical world scale is used on both axes, which keeps the layout's proportions.
        const float scale = KettleCore::Render::MatrixUpdater::GetWorldScale().y;
        root->SetOffset(Vector2{0.0f, KettleCore::Render::MatrixUpdater::GetWorldOffset()});
        root->SetScale(Vector2{scale, scale});
    } else {
        root->SetOffset(Vector2{0.0f, 0.0f});
        root->SetScale(Vector2{1.0f, 1.0f});
    }
    root->Refresh();
}

// Tests the event against activation, the current step, completion and marking, in that order, and
// stops at the first match, so one event has at most one of these effects. Every path returns 1.
// Names compare without regard to case, string arguments exactly.
int32_t Tutorial::HandleEvent(const Orvane::CEvent& event)
{
    // The helper's name for the type is preferred; the event's own name is used only when that
    // lookup gives none.
    const char* name =
        m_EventHelper ? m_EventHelper->GetEventName(static_cast<int32_t>(event.GetType())) : nullptr;
    if (!name)
        if (const auto* game = dynamic_cast<const Event*>(&event))
            name = game->GetName();
    if (!name)
        return 1;
    const auto named = [name](const std::string& expected) {
        // An empty expected name stands for a trigger the description lacks and must not match.
        return !expected.empty() && strcasecmp(name, expected.c_str()) == 0;
    };
    TutorialManager* manager = TutorialManager::GetInstance();

    if (named(m_ActivationEvent) && TutorialArgsMatch(m_ActivationArgs, event)) {
        // Without a manager the event still ends here and does not fall through to the step test.
        if (manager)
            manager->ActivateTutorial(m_Id, 1);
        return 1;
    }
    // Steps start at 1, so -1, the value while not shown, does not reach StepRecord and add a
    // record there.
    if (m_CurrentStep >= 1) {
        const Step& step = StepRecord(m_CurrentStep);
        if (step.condition == kConditionZoneEvent)
            for (size_t i = 0; i < step.zoneEvents.size(); ++i)
                if (named(step.zoneEvents[i].eventName) &&
                    TutorialArgsMatch(step.zoneEvents[i].args, event)) {
                    // The index selects that zone event's nextStep. NextStep can change the
                    // current step, so the loop must not go on with the old one. When two zone
                    // events both match, the earlier in the list wins.
                    NextStep(static_cast<int32_t>(i));
                    return 1;
                }
    }
    if (named(m_CompletionEvent) && TutorialArgsMatch(m_CompletionArgs, event)) {
        End();
        return 1;
    }
    if (named(m_MarkEvent) && TutorialArgsMatch(m_MarkArgs, event) && manager)
        manager->MarkTutorialAsCompleted(m_Id, false);
    return 1;
}
}
