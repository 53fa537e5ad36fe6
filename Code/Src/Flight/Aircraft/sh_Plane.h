// The aircraft of one flight: the cabin's seat layout (rows, their classes, seats per class and side of
// the aisle), the chain of cart stops and which of them the cart is at. The flight manager creates one
// per flight; the flight's scripts configure it through the method table "LuaExposed.Skyhaul::Plane".
// Main thread only.
//
// Seat addressing: rows from 0, classes from 1 to the default class, sides 0 and 1, seats from 1 within
// a side. Scripts also use a row-wide seat number, side 0 first. Indices that come from scripts or
// content are checked: an out-of-range call is logged and skipped and answers 0 or false.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Plinth/PlinthMath.h"
#include "Src/Flight/Aircraft/sh_PlanePartPosition.h"
#include "Src/Flight/Aircraft/sh_PlanePartProjection.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Skyhaul
{
class ApparatusManager;
class Cart;
class CartSlider;
class Passenger;
struct PassengerCharacter;
class PassengerCharacterTables;
class PlaneRenderManager;
class RequestManager;
class SpineAttachmentsSystem;
class Waypoint;
class WaypointSet;
class WaypointSetRenderer;

class Plane : public EventHandler, public Orvane::LuaExposed<Plane>
{
public:
    static constexpr const char* kHandlerName = "Plane";
    static constexpr const char* kOccasionsResource = "XmlFile:Config.Occasions";
    static constexpr const char* kCommonCharactersResource = "XmlFile:Characters.CharactersList";
    static constexpr const char* kLocationCharactersResource =
        "XmlFile:Environments.Location_%02d.Characters.CharactersList";
    static constexpr const char* kPassengersListResource =
        "XmlFile:Environments.Location_%02d.Characters.PassengersList";
    // The script table told of every new look and of their removal.
    static constexpr const char* kPassengerSystemTable = "PassengerSystem";

    // Registers as an event handler, makes the empty waypoint set, its debug renderer and the cart,
    // loads the passenger accessories with the named lists of the running occasions switched on, and
    // the common and the location's character tables.
    explicit Plane(int32_t location);
    ~Plane() override;
    Plane(const Plane&) = delete;
    Plane& operator=(const Plane&) = delete;

    int32_t HandleEvent(const Orvane::CEvent&) override { return 0; }

    Cart* GetCart() const { return m_Cart.get(); }
    // Bound to the cart; made and destroyed with it.
    CartSlider* GetCartSlider() const { return m_CartSlider.get(); }
    WaypointSet* GetWaypoints() const { return m_Waypoints.get(); }
    WaypointSetRenderer* GetWaypointSetRenderer() const { return m_WaypointSetRenderer.get(); }
    Waypoint* FindWaypointByRowNr(int32_t rowNr) const;
    Waypoint* FindWaypointByName(const char* name) const;

    int32_t GetUpgradeClass() const { return m_UpgradeClass; }
    void SetUpgradeClass(int32_t seatClass) { m_UpgradeClass = seatClass; }
    void SetSeatRewardDuration(int32_t seatClass, float value) { m_SeatRewardDuration[seatClass] = value; }
    float GetSeatRewardDurationSum() const;
    void SetSeatRewardDelay(int32_t seatClass, float value) { m_SeatRewardDelay[seatClass] = value; }
    // 0 for a class without an entry.
    float GetSeatRewardDelay(int32_t seatClass) const;

    // The names of the occasions whose dates enclose the moment the plane was made, in file order.
    const std::vector<std::string>& GetRunningOccasions() const { return m_RunningOccasions; }

    // Script methods.
    // Every row gets the default class and the default seat class limit; the render manager gets the
    // rows' nodes.
    void SetRowCount(int32_t count);
    int32_t GetRowCount() const { return m_RowCount; }
    void SetFrontRowCount(int32_t count);
    int32_t GetFrontRowCount() const { return m_FrontRowCount; }
    // The name of the cart's current waypoint; null without one.
    const char* GetCurrentRowPartName() const;
    // -1 while the cart has no current waypoint.
    int32_t GetCurrentRowNr() const;
    // The row index of the waypoint the cart is on its way to; -1 while it goes nowhere.
    int32_t GetPendingTargetIndex() const;
    int32_t GetPassengersCount() const { return static_cast<int32_t>(m_Passengers.size()); }
    void SetRowClassesCount(int32_t count) { m_RowClassesCount = count; }
    int32_t GetRowClassesCount() const { return m_RowClassesCount; }
    // Sizes the seat table with that many classes, all without seats. Comes before SetRowCount and
    // SetSeatCountInRow.
    void SetDefaultRowClass(int32_t seatClass);
    int32_t GetDefaultRowClass() const { return m_DefaultRowClass; }
    void SetRowClass(int32_t row, int32_t seatClass);
    int32_t GetRowClass(int32_t row) const;
    void SetSeatClassLimit(int32_t row, int32_t limit);
    int32_t GetSeatClassLimit(int32_t row) const;
    // The first registration of a type wins. A waypoint or node name that names nothing is logged and
    // the part is not registered.
    void AddPlanePartPosition(int32_t partType, const char* waypointName, const char* nodeName);
    void AddWaypoint_Kitchen(Vector3 position);
    void AddWaypoint_Cabin(Vector3 position, int32_t rowNr, float depth);
    void AddWaypoint_Pantry(Vector3 position, const char* name);
    // Makes the kitchen the current waypoint.
    void OnWaypointsAddFinish();
    void SetupLayoutPosition(const Vector3& position) { m_LayoutPosition = position; }
    const Vector3& GetLayoutPosition() const { return m_LayoutPosition; }
    void SetSeatCountInRow(int32_t seatClass, int32_t side, int32_t count);
    int32_t GetSeatCountInRow(int32_t seatClass, int32_t side) const;
    // Converts the row-wide seat number and places an appearance there; false when none was placed.
    bool GeneratePassenger(int32_t row, int32_t seat, int32_t type);
    // Builds the seat grid: one set of seat places per row, class and side. Refused (logged) with
    // fewer cabin waypoints than rows.
    void SetupPassengers();
    // Sends "EnterKitchen", "EnterCabin" or "EnterPantry" for the move to w while the events are on.
    void SetCurrentWaypoint(Waypoint* w);
    Waypoint* GetKitchenWaypoint() const;
    Waypoint* GetFirstCabinWaypoint() const;
    Waypoint* GetPantryWaypoint(const char* name) const;

    // The row-wide seat number s of a row as side and seat within the side; false (logged) for a row or
    // seat outside the row's class.
    bool ToSideSeat(int32_t row, int32_t seat, int32_t& side, int32_t& seatInSide) const;
    // True once SetupPassengers built the grid.
    bool HasSeatGrid() const { return !m_SeatGrid.empty(); }
    // Whether the seat lies inside the grid.
    bool IsSeat(int32_t row, int32_t seatClass, int32_t side, int32_t seat) const;
    // The passenger place registered at a seat; null when none was or the seat is outside the grid.
    Passenger* GetSeatPassenger(int32_t row, int32_t seatClass, int32_t side, int32_t seat) const;

    // Takes ownership of a seat place of the cabin layout.
    void AddPassengerObject(Passenger* passenger);
    const std::vector<std::unique_ptr<Passenger>>& GetPassengers() const { return m_Passengers; }
    // Registers a place at one seat of one class of its row; a seat outside the grid is logged and
    // skipped.
    void SetSeatPassenger(Passenger* passenger, int32_t row, int32_t seatClass, int32_t side, int32_t seat);
    // Gives the place at the seat a look of the passenger type: a skin no neighbour in the rows before
    // and after has at the same seat and that its row has not used yet, whose character makes requests
    // when they are required. Type 1 falls back to type 0 once its skins are spent. False when the seat
    // has no place, already has a look, or no skin fits.
    bool AddPassenger(int32_t type, int32_t row, int32_t seat, int32_t side, bool requestsRequired);
    // Clears every look and tells the scripts; the skins a row used stay used until ResetForLevel.
    void RemovePassengers();
    // Advances every passenger by its own random time up to a second, so neighbours idle out of step.
    void RandomizePassengerAnimations();
    const PassengerCharacterTables& GetCharacterTables() const { return *m_CharacterTables; }

    Waypoint* GetCurrentWaypoint() const { return m_CurrentWaypoint; }
    Waypoint* GetPreviousWaypoint() const { return m_PreviousWaypoint; }
    void SetWaypointEventsEnabled(bool enabled) { m_WaypointEventsEnabled = enabled; }
    // Whether a passenger at a waypoint of that index is animated while the cart is at cartIndex.
    static bool IsInAnimationWindow(int32_t passengerIndex, int32_t cartIndex);

    // Moves the cart, follows it with the current waypoint while it moves, animates only the
    // passengers of the cart's row and the two after it, and lets the render manager pick the rows it
    // draws.
    void Update(float dt);
    // Takes the cart's waypoint as current and previous, without events, shows every row again with
    // its models, brings the render manager back to the front section and forgets the skins the rows
    // used.
    void ResetForLevel();

    static const Orvane::LuaClassDef& GetLuaClassDef();

    // Not owned; gives the part nodes and takes the part transforms.
    void SetRenderManager(PlaneRenderManager* renderManager) { m_RenderManager = renderManager; }
    PlaneRenderManager* GetRenderManager() const { return m_RenderManager; }
    // Not owned; only stored.
    void SetRequestManager(RequestManager* requestManager) { m_RequestManager = requestManager; }
    RequestManager* GetRequestManager() const { return m_RequestManager; }
    void SetApparatusManager(ApparatusManager* apparatusManager) { m_ApparatusManager = apparatusManager; }
    ApparatusManager* GetApparatusManager() const { return m_ApparatusManager; }

    // Keeps the kitchen, pantry and cabin layouts where the parts are on screen. The first call moves
    // the cart through every part to capture them and leaves it at the first cabin row.
    void UpdateOverlays();
    // The projection matrix changed: every record takes its references again before its next use.
    void InvalidateProjections();
    // Null before the part's capture.
    const PlanePartProjection* GetPartProjection(int32_t partType) const;
    const PlanePartProjection& GetPlaneProjection() const { return m_PlaneProjection; }
    // The layouts' rotation in radians for the camera's up vector; 0 when up is +y.
    static float GetOverlayRotation(const Plinth::V4& up);

    static constexpr int32_t kKitchenPart = 2;
    static constexpr int32_t kPantryPart = 4;

private:
    void CapturePartProjections();
    static void RefreshProjection(PlanePartProjection& projection);
    void UpdatePlaneTransform(float kitchenScale, float rotation);

    bool CheckRow(const char* operation, int32_t row) const;
    bool CheckClass(const char* operation, int32_t seatClass) const;
    void ReadOccasions();
    // Whether the place at the same side and seat of a neighbouring row with as many seats on that side
    // wears the skin.
    bool NeighbourWears(int32_t neighbourRow, int32_t side, int32_t seat, int32_t seatCount,
                        const std::string& skin) const;
    bool IsSkinUsedInRow(int32_t row, const std::string& skin) const;
    // False when the character's skeleton is not in the passengers' scene.
    bool PutOnLook(Passenger& passenger, const PassengerCharacter& character, const std::string& skin);

    bool m_WaypointEventsEnabled = false;
    std::unique_ptr<WaypointSet> m_Waypoints;
    std::unique_ptr<WaypointSetRenderer> m_WaypointSetRenderer;
    std::unique_ptr<Cart> m_Cart;
    std::unique_ptr<CartSlider> m_CartSlider;
    Waypoint* m_CurrentWaypoint = nullptr;
    Waypoint* m_PreviousWaypoint = nullptr;
    std::map<int32_t, float> m_SeatRewardDuration;
    std::map<int32_t, float> m_SeatRewardDelay;
    int32_t m_UpgradeClass = 3;
    int32_t m_RowCount = 0;
    int32_t m_FrontRowCount = 0;
    int32_t m_RowClassesCount = 0;
    int32_t m_DefaultRowClass = 0;
    int32_t m_DefaultSeatClassLimit = 1;
    std::vector<int32_t> m_RowClasses;
    std::vector<int32_t> m_SeatClassLimits;
    // Seats on side 0 and side 1 of a row of class c, at c - 1.
    std::vector<std::array<int32_t, 2>> m_SeatsPerRow;
    Vector3 m_LayoutPosition{0.0f, 0.0f, 0.0f, 0.0f};
    // [row][class - 1][side][seat - 1]; does not own.
    std::vector<std::vector<std::array<std::vector<Passenger*>, 2>>> m_SeatGrid;
    std::vector<std::unique_ptr<Passenger>> m_Passengers;
    std::unordered_multimap<int32_t, std::string> m_UsedSkins;
    std::unique_ptr<PassengerCharacterTables> m_CharacterTables;
    std::unique_ptr<SpineAttachmentsSystem> m_Attachments;
    std::vector<std::string> m_RunningOccasions;
    PlaneRenderManager* m_RenderManager = nullptr;
    RequestManager* m_RequestManager = nullptr;
    ApparatusManager* m_ApparatusManager = nullptr;
    std::unordered_map<int32_t, PlanePartPosition> m_PartPositions;
    std::unordered_map<int32_t, PlanePartProjection> m_PartProjections;
    PlanePartProjection m_PlaneProjection;
    bool m_NeedsCapture = true;
};
}
