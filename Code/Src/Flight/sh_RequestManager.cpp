// The request manager: seat codes, the seat map and the level's time line handed to the script.
#include "Src/Flight/sh_RequestManager.h"

#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_SmartObject.h"
#include "Src/Script/sh_ScriptManager.h"

#include <lua5.3/lua.hpp>
#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Skyhaul
{
namespace
{
// Big enough to tell any row or class of a plane from one beyond it, small enough not to overflow.
constexpr int64_t kRequestNumberCap = 1 << 30;

// A run of decimal digits at text, saturated at kRequestNumberCap; false when there is none.
bool ReadRequestClassNumber(const char*& text, int32_t& number)
{
    // Leaves number as it was, so the caller's default stands when no digits are there.
    if (*text < '0' || *text > '9')
        return false;
    int64_t value = 0;
    // Digits beyond the cap are still consumed, so text ends up behind the whole run. The cap is
    // applied at each digit, which keeps value * 10 far inside 64 bits.
    for (; *text >= '0' && *text <= '9'; ++text)
        value = std::min(value * 10 + (*text - '0'), kRequestNumberCap);
    number = static_cast<int32_t>(value);
    return true;
}

// "m-n" or "m": the classes an item is offered to. A missing m reads 1, a missing n reads m.
void ReadRequestClassRange(const char* text, int32_t& lowest, int32_t& highest)
{
    // "2-3" gives 2 to 3, "2" gives 2 to 2, "-2" gives 1 to 2, "2-" gives 2 to 2, and an empty
    // text gives 1 to 1.
    while (*text == ' ')
        ++text;
    lowest = 1;
    ReadRequestClassNumber(text, lowest);
    highest = lowest;
    while (*text == ' ')
        ++text;
    if (*text == '-') {
        ++text;
        while (*text == ' ')
            ++text;
        ReadRequestClassNumber(text, highest);
    }
}

bool IsRequestScriptFunction(const Orvane::LuaObject& object)
{
    // Without a current Lua state there is no interpreter to push the object on, so this comes
    // before the type test, which pushes the value and pops it again.
    if (!object.IsValid() || !Orvane::LuaState::GetCurrent())
        return false;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    object.Push(l);
    const bool function = lua_isfunction(l, -1);
    lua_pop(l, 1);
    return function;
}
}

RequestManager::~RequestManager()
{
    if (ScriptManager::GetInstance())
        ScriptManager::OnExposedObjectDestroyed("Skyhaul::RequestManager");
}

void RequestManager::Init(GameplayManager* gameplayManager)
{
    const SmartObject* object =
        gameplayManager ? gameplayManager->FindSmartObject(kSmartObjectName) : nullptr;
    m_Script = object ? object->GetController() : Orvane::LuaObject();
    // The old functions are dropped before the script is checked, so an Init that finds no script
    // table leaves none of an earlier level's functions behind.
    m_GetRequestCollectedScore = m_GetRequestSmileMaxTime = m_GetRequestSmileReturnMaxTime = m_InsertRequest =
        m_ClearLevelRequest = Orvane::LuaObject();
    if (!CheckScript())
        return;
    // Looked up once here. A field may be absent or no function, which is why the callers test it
    // with IsRequestScriptFunction before a call.
    m_GetRequestCollectedScore = m_Script.GetField("GetRequestCollectedScore");
    m_GetRequestSmileMaxTime = m_Script.GetField("GetRequestSmileMaxTime");
    m_GetRequestSmileReturnMaxTime = m_Script.GetField("GetRequestSmileReturnMaxTime");
    m_InsertRequest = m_Script.GetField("InsertRequest");
    m_ClearLevelRequest = m_Script.GetField("ClearLevelRequest");
}

bool RequestManager::CheckScript() const
{
    if (m_Script.IsTable())
        return true;
    // The gameplay scripts may come without request logic; saying so once keeps the log readable.
    if (!m_MissingScriptSaid)
        Plinth::Log("RequestManager: no script table of a smart object \"%s\"; the level's requests are not "
                    "loaded\n",
                    kSmartObjectName);
    // Init does not clear this flag, so the message is not repeated for later levels of the same
    // manager.
    m_MissingScriptSaid = true;
    return false;
}

void RequestManager::ClearLevelRequest()
{
    if (CheckScript() && IsRequestScriptFunction(m_ClearLevelRequest))
        m_ClearLevelRequest.Call(m_Script);
}

bool RequestManager::ParseSeatCode(const char* code, Seat& seat) const
{
    return ReadSeatCode(code, 0, seat);
}

bool RequestManager::ReadSeatCode(const char* code, int line, Seat& seat) const
{
    // A missing "Seat" attribute or an element without text arrives as null and is refused below
    // like an empty code.
    if (!code)
        code = "";
    const std::string where = line > 0 ? " at line " + std::to_string(line) : std::string();
    const size_t length = std::strlen(code);
    const char* letterAt = code + (length > 0 ? length - 1 : 0);
    // At least one digit and the letter are needed. An empty code fails here already, so the loop
    // never looks at it.
    bool digits = length >= 2;
    int64_t number = 0;
    for (const char* c = code; digits && c < letterAt; ++c) {
        digits = *c >= '0' && *c <= '9';
        if (digits)
            number = std::min(number * 10 + (*c - '0'), kRequestNumberCap);
    }
    if (!digits) {
        Plinth::Log("RequestManager: seat code \"%s\"%s is not a row number and a seat letter; skipped\n",
                    code, where.c_str());
        return false;
    }
    const int32_t rowCount = m_Plane->GetRowCount();
    // Tested before the plane is asked for the row's class. A number too long to hold was capped
    // by the loop and is still refused here as beyond the last row.
    if (number < 1 || number > rowCount) {
        Plinth::Log("RequestManager: seat code \"%s\"%s names a row outside 1..%d; skipped\n", code,
                    where.c_str(), rowCount);
        return false;
    }

    // Rows count from 0 from here on, while seats count from 1: "12C" becomes row 11.
    seat.row = static_cast<int32_t>(number - 1);
    seat.seatClass = m_Plane->GetRowClass(seat.row);
    const int32_t left = m_Plane->GetSeatCountInRow(seat.seatClass, 0);
    const int32_t right = m_Plane->GetSeatCountInRow(seat.seatClass, 1);
    const int32_t defaultLeft = m_Plane->GetSeatCountInRow(m_Plane->GetDefaultRowClass(), 0);
    // Letters name the seats of a default-class row; in a narrower row, side 0's letters after A and
    // side 1's letters before F move onto the seats it has.
    const int32_t letter = static_cast<unsigned char>(*letterAt);
    // If a default row has three seats on side 0 and this row has two, C is 3 + (2 - 3) = seat 2
    // and B is seat 1; A stays seat 1.
    if (letter <= 'C') {
        seat.side = 0;
        const int32_t k = letter - 'A' + 1;
        seat.seat = k == 1 || left == defaultLeft ? k : k + (left - defaultLeft);
    } else {
        // Side 1 counts back from F as its last seat. With three seats D, E and F are 1, 2 and 3;
        // with two, F is 2, E is 1, and D would be 0 and is raised to 1.
        seat.side = 1;
        const int32_t m = right + letter - 'F';
        seat.seat = m < 1 ? 1 : std::min(m, right);
    }
    return true;
}

void RequestManager::SeatPassengersFromSeatMap(const tinyxml2::XMLElement* seatMap)
{
    if (!seatMap)
        return;
    for (const tinyxml2::XMLElement* entry = seatMap->FirstChildElement(); entry;
         entry = entry->NextSiblingElement()) {
        // Each child element counts as a seat, whatever its name, and an unreadable code skips
        // only its own entry. These passengers get type 0 and are not entered in a seats table,
        // unlike those of LoadLevelRequests.
        Seat seat;
        if (ReadSeatCode(entry->GetText(), entry->GetLineNum(), seat))
            m_Plane->AddPassenger(0, seat.row, seat.seat, seat.side, true);
    }
}

void RequestManager::LoadLevelRequests(const tinyxml2::XMLElement* timeLine, const Orvane::LuaObject& seats,
                                       bool seatPassengers)
{
    // Comes before the check of the time line, so the script's earlier requests are cleared even
    // when the new level has none.
    ClearLevelRequest();
    if (!timeLine || !CheckScript())
        return;
    // Without an InsertRequest function the loop still runs, because it also seats the passengers.
    const bool insert = IsRequestScriptFunction(m_InsertRequest);
    float startTime = 0.0f;
    float previousDelay = 0.0f;
    std::vector<RequestItem> items;
    for (const tinyxml2::XMLElement* request = timeLine->FirstChildElement("Request"); request;
         request = request->NextSiblingElement("Request")) {
        float time = 0.0f;
        request->QueryFloatAttribute("Time", &time);
        Seat seat;
        if (!ReadSeatCode(request->Attribute("Seat"), request->GetLineNum(), seat)) {
            // The later requests keep the times the level gives them.
            startTime += previousDelay + time;
            // No seat was found, so there is no seat class to take a delay from, and the next
            // request gets none.
            previousDelay = 0.0f;
            continue;
        }
        int duration = 0;
        request->QueryIntAttribute("Duration", &duration);
        const float durationBonus = m_Plane->GetSeatRewardDurationSum();
        const float delay = m_Plane->GetSeatRewardDelay(seat.seatClass);

        bool classRestricted = false;
        // Has to run before AddPassenger, since the items decide whether the passenger is of type
        // 1 or 0.
        ReadItems(request, seat.seatClass, items, classRestricted);
        if (seatPassengers &&
            m_Plane->AddPassenger(classRestricted ? 1 : 0, seat.row, seat.seat, seat.side, true))
            CountSeated(seats, seat);

        // "Time" is the gap since the previous request, lengthened by the delay of that request's
        // seat class. Times 5 and 3 with a delay of 2 on the first start at 5 and at 5 + 2 + 3 =
        // 10.
        startTime += previousDelay + time;
        const float requestDuration = static_cast<float>(duration) + durationBonus;
        if (insert)
            InsertRequest(items, startTime, requestDuration, classRestricted, seat);
        // Kept for the next request; a seat's delay does not move its own start.
        previousDelay = delay;
    }
}

void RequestManager::ReadItems(const tinyxml2::XMLElement* request, int32_t seatClass,
                               std::vector<RequestItem>& items, bool& classRestricted)
{
    // The caller reuses one vector for all requests, so the previous request's items must go
    // first.
    items.clear();
    for (const tinyxml2::XMLElement* element = request->FirstChildElement("Item"); element;
         element = element->NextSiblingElement("Item")) {
        const char* name = element->GetText();
        if (!name)
            continue;
        if (const char* classes = element->Attribute("Class")) {
            int32_t lowest = 1;
            int32_t highest = 1;
            ReadRequestClassRange(classes, lowest, highest);
            // Both ends belong to the range. An item not offered to this class is left before it
            // can mark the passenger: for class 2, "1-2" is taken and marks, "2-3" is taken
            // without marking, and "3" is skipped.
            if (seatClass < lowest || seatClass > highest)
                continue;
            // Such an item makes the passenger a type-1 one, even when it comes after the items taken.
            if (highest < 3)
                classRestricted = true;
        }
        // Tested after the class, so the first suitable item beyond the limit can still mark the
        // passenger, though it is not stored; the items after it are not looked at.
        if (static_cast<int>(items.size()) == kMaxItems)
            break;
        RequestItem item;
        item.name = name;
        for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute;
             attribute = attribute->Next()) {
            // A value that does not start with a number stays 0. Every attribute is stored,
            // "Class" included.
            float value = 0.0f;
            attribute->QueryFloatValue(&value);
            item.attributes[attribute->Name()] = value;
        }
        items.push_back(std::move(item));
    }
}

void RequestManager::CountSeated(const Orvane::LuaObject& seats, const Seat& seat) const
{
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    // The table's metamethods, if a script gave it any, are not called outside a protected call.
    seats.Push(l);
    if (lua_istable(l, -1))
        lua_rawgeti(l, -1, seat.row);
    else
        lua_pushnil(l);
    // Either a seats value that is no table or a missing row ends here. The table is indexed with
    // the row as counted from 0, so its builder must use the same keys.
    if (!lua_istable(l, -1))
        PLINTH_FATAL("RequestManager: the seats table has no entry for row %d", seat.row);
    lua_pushstring(l, "EquipedSeatCount");
    lua_rawget(l, -2);
    // An absent count reads as 0, so the first passenger of a row sets it to 1.
    const lua_Integer equipped = lua_tointeger(l, -1);
    lua_pop(l, 1);
    lua_pushstring(l, "EquipedSeatCount");
    lua_pushinteger(l, equipped + 1);
    lua_rawset(l, -3);
    // Seats are numbered through the whole row here: with three seats on side 0, seat 2 of side 1
    // is entry 5.
    const int32_t rowWide =
        seat.side == 0 ? seat.seat : m_Plane->GetSeatCountInRow(seat.seatClass, 0) + seat.seat;
    lua_pushinteger(l, 1);
    lua_rawseti(l, -2, rowWide);
    // Removes the row's entry and the seats table, leaving the stack as it was found.
    lua_pop(l, 2);
}

void RequestManager::InsertRequest(const std::vector<RequestItem>& items, float startTime, float duration,
                                   bool classRestricted, const Seat& seat) const
{
    // The caller must have checked that m_InsertRequest is a function. It is pushed first, then
    // the script table as self, then the other arguments in the order the script expects.
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    m_InsertRequest.Push(l);
    m_Script.Push(l);
    lua_createtable(l, static_cast<int>(items.size()), 0);
    lua_Integer index = 0;
    for (const RequestItem& item : items) {
        lua_createtable(l, 0, static_cast<int>(item.attributes.size()) + 1);
        for (const auto& [name, value] : item.attributes) {
            lua_pushstring(l, name.c_str());
            lua_pushnumber(l, value);
            lua_rawset(l, -3);
        }
        // Last, so that an attribute called "Name" does not hide the item's name.
        lua_pushstring(l, "Name");
        lua_pushstring(l, item.name.c_str());
        lua_rawset(l, -3);
        // Takes the item's table off the stack and stores it from index 1 up, so the script gets
        // an ordinary Lua list in the order of the level file.
        lua_rawseti(l, -2, ++index);
    }
    lua_pushnumber(l, startTime);
    lua_pushnumber(l, duration);
    lua_pushboolean(l, classRestricted);
    lua_pushinteger(l, seat.seatClass);
    lua_pushinteger(l, seat.row);
    lua_pushinteger(l, seat.side);
    lua_pushinteger(l, seat.seat);
    // Nine arguments: the script table, the items, start time, duration, the restriction flag,
    // class, row, side and seat. The count must change with any value pushed above.
    m_InsertRequest.Call(9, 0);
}
}
