// The compiled side of the level's request logic, which runs in the script of the smart object
// "RequestManager": reads a level's time line and seat map from the level XML, seats the requesting
// passengers on the plane and hands every request to the script's "InsertRequest" with its start
// time, duration, items and seat; it also asks the script to clear a level's requests. The flight
// manager owns it; the gameplay manager uses it per level. Main thread only.
//
// Level XML comes in downloaded packages: a seat code that names no seat of the plane is logged and
// its request or seat skipped; numbers that do not parse read 0.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tinyxml2
{
class XMLElement;
}

namespace Skyhaul
{
class GameplayManager;
class Plane;

// One wanted item of a request: the item's name and every attribute of its element as a number.
struct RequestItem
{
    std::string name;
    std::unordered_map<std::string, float> attributes;
};

class RequestManager : public Orvane::LuaExposed<RequestManager>
{
public:
    static constexpr const char* kSmartObjectName = "RequestManager";
    // Items a request may ask for.
    static constexpr int kMaxItems = 2;

    // A seat of the plane; row from 0, side 0 or 1, seat from 1 within the side.
    struct Seat
    {
        int32_t row = 0;
        int32_t side = 0;
        int32_t seat = 0;
        int32_t seatClass = 0;
    };

    explicit RequestManager(Plane* plane) : m_Plane(plane) {}
    ~RequestManager();
    RequestManager(const RequestManager&) = delete;
    RequestManager& operator=(const RequestManager&) = delete;

    // Binds the script table of the gameplay manager's smart object "RequestManager"; without one the
    // manager has no script and its calls are skipped, said once.
    void Init(GameplayManager* gameplayManager);
    // ClearLevelRequest(script).
    void ClearLevelRequest();
    // Every child's text is a seat code; the passenger there makes requests. Null does nothing.
    void SeatPassengersFromSeatMap(const tinyxml2::XMLElement* seatMap);
    // The seats table is the gameplay manager's (row → {"SeatCount", "EquipedSeatCount", 1..n}); with
    // seatPassengers each request's passenger is seated and counted in it. A null time line only
    // clears the level's requests.
    void LoadLevelRequests(const tinyxml2::XMLElement* timeLine, const Orvane::LuaObject& seats,
                           bool seatPassengers);
    // A decimal row from 1 and one seat letter ("12C"); false, logged, for a code shorter than two
    // characters, a row that is no decimal number or one the plane does not have.
    bool ParseSeatCode(const char* code, Seat& seat) const;

    bool HasScript() const { return m_Script.IsValid(); }

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    // True when the script table is there; says once when it is not.
    bool CheckScript() const;
    // ParseSeatCode, with the code's line in the level XML for the log.
    bool ReadSeatCode(const char* code, int line, Seat& seat) const;
    // The request's items for a seat of the class, at most kMaxItems; classRestricted when an item
    // offered to that class is offered to classes below 3 only.
    static void ReadItems(const tinyxml2::XMLElement* request, int32_t seatClass,
                          std::vector<RequestItem>& items, bool& classRestricted);
    // One more equipped seat, and the seat taken, in the row's entry of the seats table.
    void CountSeated(const Orvane::LuaObject& seats, const Seat& seat) const;
    void InsertRequest(const std::vector<RequestItem>& items, float startTime, float duration,
                       bool classRestricted, const Seat& seat) const;

    Orvane::LuaObject m_Script;
    Orvane::LuaObject m_GetRequestCollectedScore;
    Orvane::LuaObject m_GetRequestSmileMaxTime;
    Orvane::LuaObject m_GetRequestSmileReturnMaxTime;
    Orvane::LuaObject m_InsertRequest;
    Orvane::LuaObject m_ClearLevelRequest;
    Plane* m_Plane = nullptr;
    mutable bool m_MissingScriptSaid = false;
};
}
