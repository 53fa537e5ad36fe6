// Reads the fuzzer's input as a level XML and hands its first element's "SeatMap" and "TimeLine" to the
// request manager over a small plane with a seat grid: the seat map, then the time line without and with
// seating its passengers, as the gameplay manager does, with a "RequestManager" script whose
// InsertRequest checks what it gets. A crash, a leak, a script error, a Lua stack left unbalanced, a
// request handed over for a seat code that names no row of the plane (or one missed that does), a seat
// off the row's side, more than two items or an item that is not a name with numbers is a finding, and
// so is a seats table the time line changed: the plane has no passenger places to fill.
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "FuzzSupport.h"
#include "Plinth/Log.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_RequestManager.h"

#include <lua5.3/lua.hpp>
#include <tinyxml2.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace
{
using FuzzSupport::Check;
using Skyhaul::Plane;
using Skyhaul::RequestManager;

constexpr int32_t kRows = 4;

// Rows of class 3 (3 + 3 seats) but row 1 of class 2 (2 + 1) and row 2 of class 1 (1 + 0). The script
// knows the layout; "inserted" counts the requests since the last clear, "seats" is built as the
// gameplay manager builds it.
constexpr const char* kScript = R"(
local classes = {[0] = 3, 2, 1, 3}
local sideSeats = {{1, 0}, {2, 1}, {3, 3}}
RequestManager = {inserted = 0}
function RequestManager:ClearLevelRequest()
    assert(self == RequestManager)
    self.inserted = 0
end
function RequestManager:InsertRequest(items, startTime, duration, restricted, class, row, side, seat)
    assert(self == RequestManager and type(items) == 'table' and #items <= 2)
    for key, item in pairs(items) do
        assert(math.type(key) == 'integer' and key >= 1 and key <= #items and type(item.Name) == 'string')
        for name, value in pairs(item) do assert(name == 'Name' or math.type(value) == 'float') end
    end
    assert(math.type(startTime) == 'float' and math.type(duration) == 'float')
    assert(type(restricted) == 'boolean')
    assert(math.type(row) == 'integer' and row >= 0 and row < #classes + 1 and class == classes[row])
    assert(math.type(seat) == 'integer' and (side == 0 or side == 1))
    if side == 1 then
        local count = sideSeats[class][2]
        assert(seat >= (count == 0 and 0 or 1) and seat <= math.max(count, 1))
    end
    self.inserted = self.inserted + 1
end
function BuildSeats()
    seats = {}
    for row = 0, #classes do
        local count = sideSeats[classes[row]][1] + sideSeats[classes[row]][2]
        seats[row] = {SeatCount = count, EquipedSeatCount = 0}
        for seat = 1, count do seats[row][seat] = 0 end
    end
end
function SeatsUntouched()
    for row = 0, #classes do
        if seats[row].EquipedSeatCount ~= 0 then return false end
        for seat = 1, seats[row].SeatCount do
            if seats[row][seat] ~= 0 then return false end
        end
    end
    return true
end
)";

void QuietLog(const char*, void*) {}

// Whether the code names a row of the plane, read independently of the manager.
bool NamesARow(const char* code)
{
    const size_t length = code ? std::strlen(code) : 0;
    if (length < 2)
        return false;
    int64_t row = 0;
    for (size_t i = 0; i + 1 < length; ++i) {
        if (code[i] < '0' || code[i] > '9')
            return false;
        row = std::min<int64_t>(row * 10 + (code[i] - '0'), 1000);
    }
    return row >= 1 && row <= kRows;
}

struct Rig
{
    std::unique_ptr<Orvane::LuaState> lua;
    std::unique_ptr<Plane> plane;
    std::unique_ptr<Skyhaul::GameplayManager> gameplay;
    std::unique_ptr<RequestManager> requests;

    Rig()
    {
        Orvane::LuaState::SetCurrentId(1);
        lua = std::make_unique<Orvane::LuaState>(true);
        Check(lua->RunString(kScript, "requests", 0) == 0);
        plane = std::make_unique<Plane>(1);
        plane->SetDefaultRowClass(3);
        plane->SetRowCount(kRows);
        const int32_t counts[3][2] = {{1, 0}, {2, 1}, {3, 3}};
        for (int32_t c = 1; c <= 3; ++c)
            for (int32_t side = 0; side < 2; ++side)
                plane->SetSeatCountInRow(c, side, counts[c - 1][side]);
        plane->SetRowClass(1, 2);
        plane->SetRowClass(2, 1);
        plane->SetSeatRewardDelay(2, 4.0f);
        plane->SetSeatRewardDuration(1, 1.5f);
        plane->AddWaypoint_Kitchen(Vector3{0, 0, 0, 0});
        for (int32_t row = 0; row < kRows; ++row)
            plane->AddWaypoint_Cabin(Vector3{0, 0, -1.0f - static_cast<float>(row), 0}, row, 1.0f);
        plane->SetupPassengers();
        Check(plane->HasSeatGrid());
        gameplay = std::make_unique<Skyhaul::GameplayManager>();
        lua_State* l = lua->m_Interpreter;
        lua_getglobal(l, RequestManager::kSmartObjectName);
        gameplay->CreateSmartObject(Orvane::LuaObject(lua.get(), -1, true), RequestManager::kSmartObjectName);
        requests = std::make_unique<RequestManager>(plane.get());
        requests->Init(gameplay.get());
        Check(requests->HasScript());
    }

    bool Global(const char* expression) const
    {
        lua_State* l = lua->m_Interpreter;
        Check(lua->RunString((std::string("return ") + expression).c_str(), "check", 1) == 0);
        const bool value = lua_toboolean(l, -1);
        lua_pop(l, 1);
        return value;
    }
    lua_Integer Inserted() const
    {
        lua_State* l = lua->m_Interpreter;
        lua_getglobal(l, RequestManager::kSmartObjectName);
        lua_getfield(l, -1, "inserted");
        const lua_Integer inserted = lua_tointeger(l, -1);
        lua_pop(l, 2);
        return inserted;
    }
};

void CheckSeatCode(const Rig& rig, const char* code)
{
    RequestManager::Seat seat;
    const bool parsed = rig.requests->ParseSeatCode(code, seat);
    Check(parsed == NamesARow(code));
    if (!parsed)
        return;
    Check(seat.row >= 0 && seat.row < kRows && seat.seatClass == rig.plane->GetRowClass(seat.row));
    Check(seat.side == 0 || seat.side == 1);
    // Side 1's letters count from its last seat and stop at its first; a side without seats has seat 0.
    const int32_t sideSeats = rig.plane->GetSeatCountInRow(seat.seatClass, 1);
    Check(seat.side == 0 || (seat.seat >= (sideSeats == 0 ? 0 : 1) && seat.seat <= std::max(sideSeats, 1)));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Rig* rig = [] {
        Plinth::SetLogSink(QuietLog, nullptr);
        // Never deleted: the plane and the scripts' objects go with the process.
        return new Rig();
    }();
    tinyxml2::XMLDocument document;
    if (document.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS)
        return 0;
    const tinyxml2::XMLElement* level = document.FirstChildElement();
    const tinyxml2::XMLElement* timeLine = level ? level->FirstChildElement("TimeLine") : nullptr;
    const tinyxml2::XMLElement* seatMap = level ? level->FirstChildElement("SeatMap") : nullptr;
    lua_State* l = rig->lua->m_Interpreter;

    lua_Integer named = 0;
    for (const tinyxml2::XMLElement* request = timeLine ? timeLine->FirstChildElement("Request") : nullptr;
         request; request = request->NextSiblingElement("Request")) {
        CheckSeatCode(*rig, request->Attribute("Seat"));
        named += NamesARow(request->Attribute("Seat")) ? 1 : 0;
    }
    for (const tinyxml2::XMLElement* entry = seatMap ? seatMap->FirstChildElement() : nullptr; entry;
         entry = entry->NextSiblingElement())
        CheckSeatCode(*rig, entry->GetText());

    rig->plane->RemovePassengers();
    rig->plane->ResetForLevel();
    rig->requests->SeatPassengersFromSeatMap(seatMap);
    Check(lua_gettop(l) == 0);
    for (const bool seatPassengers : {false, true}) {
        Check(rig->lua->RunString("BuildSeats()", "seats", 0) == 0);
        lua_getglobal(l, "seats");
        const Orvane::LuaObject seats(rig->lua.get(), -1, true);
        rig->requests->LoadLevelRequests(timeLine, seats, seatPassengers);
        Check(lua_gettop(l) == 0);
        Check(rig->Inserted() == named);
        Check(rig->Global("SeatsUntouched()"));
    }
    // What the run made in Lua goes now, so that libFuzzer does not take it for a leak to scan for.
    lua_gc(l, LUA_GCCOLLECT, 0);
    return 0;
}
