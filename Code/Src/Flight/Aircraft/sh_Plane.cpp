// The plane.
#include "Src/Flight/Aircraft/sh_Plane.h"

#include "Core/Render/RenderObject/sh_SpineRenderObject.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/ViewCamera.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/Passengers/sh_Passenger.h"
#include "Src/Flight/Passengers/sh_PassengerCharacterTables.h"
#include "Src/Flight/Passengers/sh_PassengerRenderer.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_CartSlider.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_LocationResourceName.h"
#include "Src/Flight/sh_Waypoint.h"
#include "Src/Flight/sh_WaypointSet.h"
#include "Src/Flight/sh_WaypointSetRenderer.h"
#include "Src/Render/sh_PlaneRenderManager.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Script/sh_ScriptTableCall.h"
#include "Src/Utilities/sh_SpineAttachmentsSystem.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace Skyhaul
{
namespace
{
// A local date written as year, month, day, hour, minute and second between any of " -.:"; a year,
// month or day of 0 is the current one. False when a field is missing or not a number.
bool ParseLocalDate(const char* text, std::time_t now, std::time_t& date)
{
    // The fields are read in turn and text after the sixth is ignored. "2020-1-5 8:30:00" gives
    // 2020, 1, 5, 8, 30, 0. A minus is skipped as a separator before strtol sees it, so it does
    // not act as a sign.
    long fields[6];
    int count = 0;
    const char* p = text;
    while (*p && count < 6) {
        while (*p && std::strchr(" -.:", *p))
            ++p;
        if (!*p)
            break;
        char* end = nullptr;
        fields[count] = std::strtol(p, &end, 10);
        // strtol consumed nothing, so something other than a number stands where a field should
        // begin, as in "2020-x".
        if (end == p)
            return false;
        ++count;
        p = end;
    }
    if (count < 6)
        return false;
    std::tm current{};
    // Supplies the date parts written as 0. The time of day has no such rule: an hour of 0 is
    // midnight.
    localtime_r(&now, &current);
    std::tm when{};
    // The tm structure counts years from 1900 and months from 0, so 2020 and 1 become 120 and 0.
    when.tm_year = fields[0] ? static_cast<int>(fields[0]) - 1900 : current.tm_year;
    when.tm_mon = fields[1] ? static_cast<int>(fields[1]) - 1 : current.tm_mon;
    when.tm_mday = fields[2] ? static_cast<int>(fields[2]) : current.tm_mday;
    when.tm_hour = static_cast<int>(fields[3]);
    when.tm_min = static_cast<int>(fields[4]);
    when.tm_sec = static_cast<int>(fields[5]);
    // A negative value lets mktime work out whether daylight saving applies on that date, so the
    // text needs no mark for it. Fields beyond their range are carried over: April 31 becomes May
    // 1.
    when.tm_isdst = -1;
    date = std::mktime(&when);
    return true;
}

// Gives null without a resource manager, for an unknown or unloaded resource, and for one that is
// not XML, so callers need a single test. The document is borrowed from the resource.
const tinyxml2::XMLDocument* LoadedXml(const char* name)
{
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    auto* file = resources ? dynamic_cast<Orvane::CResourceXmlFile*>(resources->GetResource(name)) : nullptr;
    return file && file->IsLoaded() ? file->GetDocument() : nullptr;
}

// The reference points lie this far below the camera.
constexpr float kEyeDrop = 1.8f;
// The second reference point is shifted this far along y from the first; the screen distance
// between the two measures the scale.
constexpr float kSecondPointOffset = 0.2f;
// Distance along z between the cart and a part's stop beyond which the part's node is hidden.
constexpr float kVisibilityDistance = 1.6f;
// Limits the screen distance between the two current points, not the resulting scale.
constexpr float kScaleCap = 3.0f;
// Above this kitchen-to-cabin progress the plane layout is given scale 0 during navigation.
constexpr float kKitchenCabinProgressLimit = 0.7f;
// Vertical shift of the plane layout at full progress and a kitchen scale of 1; it grows in
// proportion to both.
constexpr float kDriftFactor = -0.15f;
constexpr float kPi = 3.14159265358979f;

float Distance(const Plinth::V2& a, const Plinth::V2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}
}

Plane::Plane(int32_t location)
    : EventHandler(kHandlerName), m_CharacterTables(std::make_unique<PassengerCharacterTables>()),
      m_Attachments(std::make_unique<SpineAttachmentsSystem>())
{
    RegisterAsEventHandler();
    // The waypoint set must exist before its renderer and the cart before its slider, because the
    // second of each pair is built with a plain pointer to the first.
    m_Waypoints = std::make_unique<WaypointSet>();
    m_WaypointSetRenderer = std::make_unique<WaypointSetRenderer>(m_Waypoints.get());
    m_Cart = std::make_unique<Cart>();
    m_Cart->SetForwardAxis(Plinth::V4{0.0f, 0.0f, -1.0f, 0.0f});
    m_Cart->SetUpAxis(Plinth::V4{0.0f, 1.0f, 0.0f, 0.0f});
    m_Cart->SetSideAxis(Plinth::V4{1.0f, 0.0f, 0.0f, 0.0f});
    m_CartSlider = std::make_unique<CartSlider>(m_Cart.get());
    m_Attachments->Load(SpineAttachmentsSystem::kResourceName);
    // ReadOccasions() fills m_RunningOccasions, which the loop then uses to enable attachment
    // groups by occasion name. The attachments are loaded first so the groups exist by then.
    ReadOccasions();
    for (const std::string& occasion : m_RunningOccasions)
        m_Attachments->EnableNamedGroupList(occasion.c_str());
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    m_CharacterTables->LoadCharacters(resources, kCommonCharactersResource);
    m_CharacterTables->LoadCharacters(resources,
                                      LocationResourceName(kLocationCharactersResource, location).c_str());
    m_CharacterTables->LoadPassengers(resources,
                                      LocationResourceName(kPassengersListResource, location).c_str());
}

Plane::~Plane()
{
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
    // Users go before what they point to: the slider before the cart, the renderer before the
    // waypoints, and the seat grid with its plain pointers before the passengers.
    m_CartSlider.reset();
    m_Cart.reset();
    m_WaypointSetRenderer.reset();
    m_Waypoints.reset();
    m_SeatGrid.clear();
    m_Passengers.clear();
    // The script side is told just while a script manager exists, since the plane may be destroyed
    // after it.
    if (ScriptManager::GetInstance())
        ScriptManager::OnExposedObjectDestroyed("Skyhaul::Plane");
}

void Plane::ReadOccasions()
{
    const tinyxml2::XMLDocument* document = LoadedXml(kOccasionsResource);
    const tinyxml2::XMLElement* root = document ? document->FirstChildElement() : nullptr;
    // A missing file is not fatal: the list stays empty and the plane is set up without occasions.
    if (!root) {
        Plinth::Log("Plane: \"%s\" is not loaded or has no root element\n", kOccasionsResource);
        return;
    }
    // Taken once, so the whole list is judged against the same moment.
    const std::time_t now = std::time(nullptr);
    for (const tinyxml2::XMLElement* occasion = root->FirstChildElement("Occasion"); occasion;
         occasion = occasion->NextSiblingElement("Occasion")) {
        const char* name = occasion->Attribute("Name");
        const char* start = occasion->Attribute("Start");
        const char* end = occasion->Attribute("End");
        std::time_t from = 0;
        std::time_t to = 0;
        if (!start || !end || !ParseLocalDate(start, now, from) || !ParseLocalDate(end, now, to)) {
            Plinth::Log("Plane: occasion \"%s\" at line %d skipped: \"Start\" and \"End\" need year, month, "
                        "day, hour, minute and second\n",
                        name ? name : "", occasion->GetLineNum());
            continue;
        }
        // Both ends are exclusive. As a year of 0 means the current one, an occasion from 0-12-20
        // to 0-12-27 runs again each year.
        if (from < now && to > now)
            m_RunningOccasions.push_back(name ? name : "");
    }
}

Waypoint* Plane::FindWaypointByRowNr(int32_t rowNr) const
{
    return m_Waypoints->FindByRowNr(rowNr);
}

Waypoint* Plane::FindWaypointByName(const char* name) const
{
    return m_Waypoints->FindByName(name);
}

float Plane::GetSeatRewardDurationSum() const
{
    float sum = 0.0f;
    for (const auto& entry : m_SeatRewardDuration)
        sum += entry.second;
    return sum;
}

// A class without an entry has no delay and gives 0; looking it up does not add one.
float Plane::GetSeatRewardDelay(int32_t seatClass) const
{
    const auto found = m_SeatRewardDelay.find(seatClass);
    return found == m_SeatRewardDelay.end() ? 0.0f : found->second;
}

// Shared guard of the row setters and getters: it logs a bad row under the caller's name, and the
// caller then skips its work or returns a default. With a row count of 0 no row passes.
bool Plane::CheckRow(const char* operation, int32_t row) const
{
    if (row >= 0 && row < m_RowCount)
        return true;
    Plinth::Log("Plane: %s: row %d is outside 0..%d; skipped\n", operation, row, m_RowCount - 1);
    return false;
}

// Classes count from 1, and m_DefaultRowClass doubles as the number of classes: at 3, classes 1 to
// 3 are valid and use entries 0 to 2 of m_SeatsPerRow. Hence the "- 1" wherever a class becomes an
// index.
bool Plane::CheckClass(const char* operation, int32_t seatClass) const
{
    if (seatClass >= 1 && seatClass <= m_DefaultRowClass)
        return true;
    Plinth::Log("Plane: %s: class %d is outside 1..%d; skipped\n", operation, seatClass, m_DefaultRowClass);
    return false;
}

void Plane::SetRowCount(int32_t count)
{
    if (count < 0) {
        Plinth::Log("Plane: SetRowCount: %d rows; skipped\n", count);
        return;
    }
    m_RowCount = count;
    // Rows start over with the defaults in force now, so the defaults have to be set before this
    // call, and classes or limits of single rows after it; earlier ones are lost here.
    m_RowClasses.assign(count, m_DefaultRowClass);
    m_SeatClassLimits.assign(count, m_DefaultSeatClassLimit);
    if (m_RenderManager)
        m_RenderManager->CreateRowNodes(count);
}

void Plane::SetFrontRowCount(int32_t count)
{
    m_FrontRowCount = count;
    if (m_RenderManager)
        m_RenderManager->SetFrontRowCount(count);
}

// The text belongs to the waypoint's data and is not copied. Null while the cart has no current
// waypoint.
const char* Plane::GetCurrentRowPartName() const
{
    const Waypoint* current = m_Cart->GetCurrentWaypoint();
    const WaypointData* data = current ? current->GetData() : nullptr;
    return data ? data->name.CStr() : nullptr;
}

int32_t Plane::GetCurrentRowNr() const
{
    const Waypoint* current = m_Cart->GetCurrentWaypoint();
    const WaypointData* data = current ? current->GetData() : nullptr;
    return data ? data->rowNr : -1;
}

// The index of the waypoint the cart is heading for, or -1 when it has no target.
int32_t Plane::GetPendingTargetIndex() const
{
    const Waypoint* target = m_Cart->GetTargetWaypoint();
    const WaypointData* data = target ? target->GetData() : nullptr;
    return data ? data->index : -1;
}

void Plane::SetDefaultRowClass(int32_t seatClass)
{
    if (seatClass < 0) {
        Plinth::Log("Plane: SetDefaultRowClass: class %d; skipped\n", seatClass);
        return;
    }
    m_DefaultRowClass = seatClass;
    // Resizes the seat table to one entry per class and sets both sides to 0 seats, so
    // SetSeatCountInRow() has to follow. The classes already given to rows are not touched.
    m_SeatsPerRow.assign(seatClass, {0, 0});
}

void Plane::SetRowClass(int32_t row, int32_t seatClass)
{
    if (CheckRow("SetRowClass", row) && CheckClass("SetRowClass", seatClass))
        m_RowClasses[row] = seatClass;
}

int32_t Plane::GetRowClass(int32_t row) const
{
    return CheckRow("GetRowClass", row) ? m_RowClasses[row] : 0;
}

void Plane::SetSeatClassLimit(int32_t row, int32_t limit)
{
    if (CheckRow("SetSeatClassLimit", row))
        m_SeatClassLimits[row] = limit;
}

int32_t Plane::GetSeatClassLimit(int32_t row) const
{
    return CheckRow("GetSeatClassLimit", row) ? m_SeatClassLimits[row] : 0;
}

void Plane::AddPlanePartPosition(int32_t partType, const char* waypointName, const char* nodeName)
{
    // The first position of a part type stays; later calls for that type are ignored without a log
    // line.
    if (m_PartPositions.count(partType))
        return;
    Waypoint* waypoint = m_Waypoints->FindByName(waypointName);
    Orvane::ISceneNode* node = m_RenderManager ? m_RenderManager->FindPartNode(nodeName) : nullptr;
    // Without a stop to look from or a layout to move there is nothing to overlay.
    if (!waypoint || !node) {
        // When both are missing, the waypoint is the one named in the log.
        const char* missing = waypoint ? nodeName : waypointName;
        Plinth::Log("Plane: AddPlanePartPosition: part type %d: %s \"%s\" not found; skipped\n", partType,
                    waypoint ? "node" : "waypoint", missing ? missing : "");
        return;
    }
    m_PartPositions.emplace(partType, PlanePartPosition{waypoint, node});
}

void Plane::AddWaypoint_Kitchen(Vector3 position)
{
    // The kitchen goes to the front whenever it is added, while cabin and pantry stops go to the
    // back, so their order is the order of the calls.
    m_Waypoints->AddFront(CreateKitchenWaypoint(position));
}

void Plane::AddWaypoint_Cabin(Vector3 position, int32_t rowNr, float depth)
{
    m_Waypoints->AddBack(CreateCabinWaypoint(position, rowNr, depth));
}

void Plane::AddWaypoint_Pantry(Vector3 position, const char* name)
{
    m_Waypoints->AddBack(CreatePantryWaypoint(position, name));
}

void Plane::OnWaypointsAddFinish()
{
    // If no waypoint was current before, SetCurrentWaypoint() makes the kitchen its own
    // predecessor, and no "EnterKitchen" is sent for this starting position.
    SetCurrentWaypoint(GetKitchenWaypoint());
}

void Plane::SetSeatCountInRow(int32_t seatClass, int32_t side, int32_t count)
{
    if (!CheckClass("SetSeatCountInRow", seatClass))
        return;
    if (side != 0 && side != 1) {
        Plinth::Log("Plane: SetSeatCountInRow: side %d is neither 0 nor 1; skipped\n", side);
        return;
    }
    if (count < 0) {
        Plinth::Log("Plane: SetSeatCountInRow: %d seats; skipped\n", count);
        return;
    }
    // The class becomes a 0-based index: class 2, side 1 is stored at [1][1]. A grid that
    // SetupPassengers() has already built keeps its old size.
    m_SeatsPerRow[seatClass - 1][side] = count;
}

int32_t Plane::GetSeatCountInRow(int32_t seatClass, int32_t side) const
{
    if (!CheckClass("GetSeatCountInRow", seatClass))
        return 0;
    if (side != 0 && side != 1) {
        Plinth::Log("Plane: GetSeatCountInRow: side %d is neither 0 nor 1; skipped\n", side);
        return 0;
    }
    return m_SeatsPerRow[seatClass - 1][side];
}

bool Plane::ToSideSeat(int32_t row, int32_t seat, int32_t& side, int32_t& seatInSide) const
{
    // A later SetDefaultRowClass may leave a row with a class the seat table no longer has.
    if (!CheckRow("GeneratePassenger", row) || !CheckClass("GeneratePassenger", m_RowClasses[row]))
        return false;
    // The seat number runs across both sides of the row, side 0 first. With 2 and 3 seats, seat 2
    // is seat 2 of side 0, seat 4 is seat 2 of side 1, and seat 6 is refused.
    const std::array<int32_t, 2>& counts = m_SeatsPerRow[m_RowClasses[row] - 1];
    if (seat < 1 || seat > counts[0] + counts[1]) {
        Plinth::Log("Plane: GeneratePassenger: seat %d is outside 1..%d of row %d; skipped\n", seat,
                    counts[0] + counts[1], row);
        return false;
    }
    side = seat > counts[0] ? 1 : 0;
    seatInSide = side == 1 ? seat - counts[0] : seat;
    return true;
}

bool Plane::GeneratePassenger(int32_t row, int32_t seat, int32_t type)
{
    int32_t side = 0;
    int32_t seatInSide = 0;
    // The outputs are set only when ToSideSeat() succeeds, and && keeps AddPassenger() from
    // running otherwise. The false lets characters without requests be chosen too.
    return ToSideSeat(row, seat, side, seatInSide) && AddPassenger(type, row, seatInSide, side, false);
}

// Builds the seat grid with empty places; the passengers are put in afterwards through
// SetSeatPassenger(). Row count, classes and seat counts must be final before this call.
void Plane::SetupPassengers()
{
    const std::vector<Waypoint*>& waypoints = m_Waypoints->GetWaypoints();
    if (waypoints.empty())
        return;
    // Counts the stops that belong to a numbered cabin row. With fewer of them than rows no grid
    // is built, and any earlier grid stays.
    int32_t cabinRows = 0;
    for (const Waypoint* waypoint : waypoints) {
        const WaypointData* data = waypoint->GetData();
        if (data->type == WaypointType::kCabin && data->rowNr >= 0)
            ++cabinRows;
    }
    if (cabinRows < m_RowCount) {
        Plinth::Log("Plane: SetupPassengers: %d cabin waypoints for %d rows; skipped\n", cabinRows,
                    m_RowCount);
        return;
    }
    m_SeatGrid.assign(m_RowCount, {});
    // A row gets places for all classes, not just its own, so its class can change later without a
    // rebuild. With class 1 at 2+2 seats and class 2 at 3+3, a row holds 10 places.
    for (auto& row : m_SeatGrid) {
        row.resize(m_DefaultRowClass);
        for (int32_t c = 0; c < m_DefaultRowClass; ++c)
            for (int side = 0; side < 2; ++side)
                row[c][side].assign(m_SeatsPerRow[c][side], nullptr);
    }
}

// Tests against the grid as it was built rather than the current settings, which may have changed
// since. Row and side count from 0, class and seat from 1.
bool Plane::IsSeat(int32_t row, int32_t seatClass, int32_t side, int32_t seat) const
{
    if (row < 0 || row >= static_cast<int32_t>(m_SeatGrid.size()))
        return false;
    if (seatClass < 1 || seatClass > static_cast<int32_t>(m_SeatGrid[row].size()) || (side != 0 && side != 1))
        return false;
    return seat >= 1 && seat <= static_cast<int32_t>(m_SeatGrid[row][seatClass - 1][side].size());
}

// Null stands both for an empty place and for one that does not exist.
Passenger* Plane::GetSeatPassenger(int32_t row, int32_t seatClass, int32_t side, int32_t seat) const
{
    return IsSeat(row, seatClass, side, seat) ? m_SeatGrid[row][seatClass - 1][side][seat - 1] : nullptr;
}

void Plane::AddPassengerObject(Passenger* passenger)
{
    // From here on the passenger is updated each frame but has no seat yet; SetSeatPassenger()
    // gives it one.
    m_Passengers.emplace_back(passenger);
}

void Plane::SetSeatPassenger(Passenger* passenger, int32_t row, int32_t seatClass, int32_t side, int32_t seat)
{
    if (!IsSeat(row, seatClass, side, seat)) {
        Plinth::Log("Plane: SetSeatPassenger: row %d, class %d, side %d, seat %d is outside the seat grid; "
                    "skipped\n",
                    row, seatClass, side, seat);
        return;
    }
    // Replaces whatever the place held; a null passenger empties it.
    m_SeatGrid[row][seatClass - 1][side][seat - 1] = passenger;
}

bool Plane::NeighbourWears(int32_t neighbourRow, int32_t side, int32_t seat, int32_t seatCount,
                           const std::string& skin) const
{
    // Rows before the first and behind the last count as not wearing the skin, so AddPassenger()
    // can ask for row - 1 and row + 1 without testing for the ends.
    if (neighbourRow < 0 || neighbourRow >= m_RowCount)
        return false;
    // The neighbour is compared only if its side has the same number of seats, since otherwise
    // equal seat numbers do not line up: seat 2 of 2 is the end of its side, seat 2 of 3 is not.
    const int32_t neighbourClass = m_RowClasses[neighbourRow];
    if (neighbourClass < 1 || neighbourClass > m_DefaultRowClass ||
        m_SeatsPerRow[neighbourClass - 1][side] != seatCount)
        return false;
    const Passenger* neighbour = GetSeatPassenger(neighbourRow, neighbourClass, side, seat);
    const char* worn = neighbour ? neighbour->GetSkinName() : nullptr;
    return worn && skin == worn;
}

bool Plane::IsSkinUsedInRow(int32_t row, const std::string& skin) const
{
    // m_UsedSkins holds one entry per skin given out in a row, so the range covers exactly this
    // row. AddPassenger() fills it and ResetForLevel() empties it.
    const auto range = m_UsedSkins.equal_range(row);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == skin)
            return true;
    return false;
}

// Dresses a passenger in a character's skin. False means that the renderer supplied no animation,
// and the passenger's own animation and character are then left alone. A skin that cannot be
// copied still counts as success, just without accessories.
bool Plane::PutOnLook(Passenger& passenger, const PassengerCharacter& character, const std::string& skin)
{
    const char* resourceName = character.resource->GetName();
    Orvane::CSpineAnimation* animation = passenger.GetRenderer()->SetCharacter(resourceName, skin.c_str());
    if (!animation)
        return false;
    passenger.SetSpineAnimation(animation);
    passenger.SetCharacter(&character);
    // The accessories go on a copy, so the skeleton's own skin stays as the file defines it.
    if (Spine::Skin* look = animation->CopySkin(animation->FindSkin(skin.c_str()), skin.c_str())) {
        m_Attachments->Apply(resourceName, *animation, *look);
        animation->ApplySkin(look);
    } else {
        Plinth::Log("Plane: skin \"%s\" is not a skin of %s; it is worn without accessories\n", skin.c_str(),
                    resourceName);
    }
    return true;
}

// Draws skins of the wanted type at random, without putting them back, until one fits the seat. If
// the type runs out, it starts again with type 0. True means the passenger was dressed and
// reported to the scripts.
bool Plane::AddPassenger(int32_t type, int32_t row, int32_t seat, int32_t side, bool requestsRequired)
{
    std::vector<std::string> candidates = m_CharacterTables->GetSkinsOfType(type);
    if (HasSeatGrid()) {
        if (!CheckRow("AddPassenger", row) || !CheckClass("AddPassenger", m_RowClasses[row]))
            return false;
        const int32_t seatClass = m_RowClasses[row];
        Passenger* place = GetSeatPassenger(row, seatClass, side, seat);
        // Only a seat that holds a passenger object without an animation is filled. For an empty
        // or already dressed one the candidates stay untouched, which the check after the loop
        // relies on.
        if (place && !place->GetRenderer()->GetSpineAnimation()) {
            const int32_t seatCount = m_SeatsPerRow[seatClass - 1][side];
            // The number of attempts is fixed beforehand because the list shrinks by one per pass;
            // a rejected skin is not drawn again.
            for (size_t attempts = candidates.size(); attempts > 0; --attempts) {
                const size_t left = candidates.size();
                const size_t index = left == 1 ? 0 : static_cast<size_t>(std::rand()) % left;
                const std::string candidate = std::move(candidates[index]);
                candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
                // A skin is refused if the same seat in the row in front or behind wears it, or if
                // it was already given out in this row.
                if (NeighbourWears(row - 1, side, seat, seatCount, candidate) ||
                    NeighbourWears(row + 1, side, seat, seatCount, candidate) ||
                    IsSkinUsedInRow(row, candidate))
                    continue;
                // A skin without a character entry is passed over, and so is one whose character
                // makes no requests when the caller requires them.
                const PassengerCharacter* character = m_CharacterTables->FindCharacter(candidate);
                if (!character || (requestsRequired && !character->requestsEnabled))
                    continue;
                if (!PutOnLook(*place, *character, candidate))
                    continue;
                CallScriptTableMethod(kPassengerSystemTable, "AddPassenger", row, side, seat,
                                      character->requestsEnabled, candidate.c_str(),
                                      place->GetRenderer()->GetSpineRenderObject(),
                                      place->GetSpineAnimation(), static_cast<EventHandler*>(place), place);
                // Recorded only after success: the name is what NeighbourWears() compares for the
                // adjoining rows, and the entry in m_UsedSkins is what IsSkinUsedInRow() finds for
                // this one.
                place->SetSkinName(candidate.c_str());
                m_UsedSkins.emplace(row, candidate);
                return true;
            }
        }
    }
    // Skins left over mean the seat was never tried, for want of a grid, a passenger object or a
    // bare one. Another type would not help, so there is no fallback.
    if (!candidates.empty())
        return false;
    // If type 3 has two skins and both are refused, the list is empty and type 0 gets its turn. As
    // type 0 does not come here again, the call nests once at most.
    if (type != 0)
        return AddPassenger(0, row, seat, side, requestsRequired);
    // Location content arrives in downloaded packages, so too few skins leave the seat empty instead of
    // ending the flight.
    Plinth::Log("Looks like there are not enough different passenger skins to fill up row. (Passenger type: "
                "Default)\n");
    return false;
}

void Plane::RemovePassengers()
{
    // The passenger objects and their places in the grid remain; their appearance is cleared, and
    // then the script side is told.
    for (const auto& passenger : m_Passengers)
        passenger->ClearAppearance();
    CallScriptTableMethod(kPassengerSystemTable, "RemovePassengers");
}

void Plane::RandomizePassengerAnimations()
{
    for (const auto& passenger : m_Passengers) {
        passenger->Animate();
        // One update of random length between Animate() and Freeze() leaves the passengers at
        // different points of their animations. The mask keeps 15 bits, so the step is 0 to 1
        // inclusive; 16384 gives about 0.5.
        passenger->Update(static_cast<float>(std::rand() & 0x7FFF) / 32767.0f);
        passenger->Freeze();
    }
}

void Plane::SetCurrentWaypoint(Waypoint* w)
{
    // On the first call there is no earlier waypoint, so the new one stands in for it and the test
    // below sends nothing. Both members are updated before an event goes out, so handlers see the
    // new state.
    m_PreviousWaypoint = m_CurrentWaypoint ? m_CurrentWaypoint : w;
    m_CurrentWaypoint = w;
    if (!m_WaypointEventsEnabled || m_PreviousWaypoint == w)
        return;
    // The kitchen counts as entered from anywhere, but the cabin only when row 0 is reached
    // straight from the kitchen; coming back to row 0 from row 1 sends nothing.
    if (w == GetKitchenWaypoint())
        EventHelper::SendEvent("EnterKitchen");
    else if (w == GetFirstCabinWaypoint() && m_PreviousWaypoint == GetKitchenWaypoint())
        EventHelper::SendEvent("EnterCabin");
    else if (w == m_Waypoints->FindByName("Pantry"))
        EventHelper::SendEvent("EnterPantry");
}

Waypoint* Plane::GetKitchenWaypoint() const
{
    return m_Waypoints->FindByType(WaypointType::kKitchen);
}

Waypoint* Plane::GetFirstCabinWaypoint() const
{
    return m_Waypoints->FindByRowNr(0);
}

Waypoint* Plane::GetPantryWaypoint(const char* name) const
{
    return m_Waypoints->FindByTypeAndName(WaypointType::kPantry, name);
}

bool Plane::IsInAnimationWindow(int32_t passengerIndex, int32_t cartIndex)
{
    // The window covers the cart's waypoint and the next two: at index 4, passengers at 4, 5 and 6
    // are animated.
    return passengerIndex >= cartIndex && passengerIndex <= cartIndex + 2;
}

void Plane::Update(float dt)
{
    // The cart moves first, so the waypoint, the animation window and the row visibility below
    // follow from this frame's position.
    m_Cart->Update(dt);
    Waypoint* current = m_Cart->GetCurrentWaypoint();
    // A changed waypoint is taken over only while the cart is moving, so a difference seen at a
    // standstill sends no Enter event.
    if (m_Cart->IsMoving() && current != m_CurrentWaypoint)
        SetCurrentWaypoint(current);
    // Without a waypoint the index is -1, and the window then reaches from -1 to 1.
    const int32_t cartIndex = current ? current->GetData()->index : -1;
    for (const auto& passenger : m_Passengers) {
        if (IsInAnimationWindow(passenger->GetWaypointIndex(), cartIndex))
            passenger->Animate();
        else
            passenger->Freeze();
        // Frozen passengers are updated as well; Animate() or Freeze() has to come first to settle
        // which state applies to this step.
        passenger->Update(dt);
    }
    if (m_RenderManager)
        m_RenderManager->UpdateRowVisibility(m_Cart->GetPosition());
}

void Plane::ResetForLevel()
{
    // Set directly instead of through SetCurrentWaypoint(), so starting a level sends no Enter
    // event.
    m_CurrentWaypoint = m_PreviousWaypoint = m_Cart->GetCurrentWaypoint();
    if (m_RenderManager) {
        for (const Waypoint* waypoint : m_Waypoints->GetWaypoints()) {
            const int32_t rowNr = waypoint->GetData()->rowNr;
            // A negative number marks a stop that is not a cabin row and has no row nodes to
            // reset.
            if (rowNr < 0)
                continue;
            m_RenderManager->SetRowFadeMode(true, rowNr);
            m_RenderManager->SetRowNodesVisible(true, rowNr);
        }
    }
    m_CartSlider->Reset();
    if (m_RenderManager)
        m_RenderManager->ResetSection();
    // Makes the skins available again; otherwise those given out in the last level would still be
    // refused in their rows.
    m_UsedSkins.clear();
}

// Null until CapturePartProjections() has created the entry for the part.
const PlanePartProjection* Plane::GetPartProjection(int32_t partType) const
{
    const auto found = m_PartProjections.find(partType);
    return found == m_PartProjections.end() ? nullptr : &found->second;
}

float Plane::GetOverlayRotation(const Plinth::V4& up)
{
    // The up vector's angle is brought into 0 to 2 pi and subtracted from a quarter turn, giving
    // the roll away from upright. Up (0, 1) gives 0, (1, 0) gives pi/2 and (0, -1) gives -pi.
    float a = std::atan2(up.y, up.x);
    if (a < 0.0f)
        a += 2.0f * kPi;
    return kPi / 2.0f - a;
}

void Plane::InvalidateProjections()
{
    // Marks the references as outdated; UpdateOverlays() recomputes them when next needed. The
    // captured points and world-view matrices stay, so the cart need not visit the stops again.
    for (auto& entry : m_PartProjections)
        entry.second.dirty = true;
    m_PlaneProjection.dirty = true;
}

void Plane::RefreshProjection(PlanePartProjection& r)
{
    if (!r.dirty)
        return;
    // Combines the view saved at capture with the current projection matrix, so the references
    // match the present projection although the camera has moved on.
    Plinth::M4::Multiply(r.referenceMatrix, r.captureWorldView, Plinth::Render::GetProjectionMatrix());
    r.referenceA = ProjectToScreen(r.referenceMatrix, r.pointA);
    r.referenceB = ProjectToScreen(r.referenceMatrix, r.pointB);
    r.dirty = false;
}

void Plane::CapturePartProjections()
{
    CViewCamera* camera = CViewCamera::GetCurrent();
    PLINTH_ASSERT(camera);
    for (const auto& entry : m_PartPositions) {
        // The cart is sent to the part's stop and the camera, position and matrices are read
        // straight after, so the values describe the view from there. The reads must stay behind
        // the move.
        m_Cart->MoveToWaypoint(entry.second.waypoint, true);
        const Plinth::V4 c = camera->GetPosition();
        const Plinth::V4 q = *m_Cart->GetPosition();
        PlanePartProjection& r = m_PartProjections[entry.first];
        r.scale = 0.0f;
        // The cart's z at the stop, against which UpdateOverlays() measures whether the part is
        // near enough to show.
        r.partDepth = q.z;
        // Kept so that RefreshProjection() can rebuild the references later without moving the
        // cart.
        r.captureWorldView = Plinth::Render::GetWorldViewMatrix();
        const Plinth::M4& wvp = Plinth::Render::GetWorldViewProjectionMatrix();
        r.pointA = Plinth::V4{c.x, c.y, c.z - kEyeDrop, 0.0f};
        r.referenceA = ProjectToScreen(wvp, r.pointA);
        r.pointB = Plinth::V4{c.x, c.y + kSecondPointOffset, c.z - kEyeDrop, 0.0f};
        r.referenceB = ProjectToScreen(wvp, r.pointB);
    }
    // The plane layout is measured from the kitchen, with the cart's own position as its one
    // reference point.
    m_Cart->MoveToWaypoint(GetKitchenWaypoint(), true);
    m_PlaneProjection.pointA = *m_Cart->GetPosition();
    m_PlaneProjection.captureWorldView = Plinth::Render::GetWorldViewMatrix();
    m_PlaneProjection.referenceA =
        ProjectToScreen(Plinth::Render::GetWorldViewProjectionMatrix(), m_PlaneProjection.pointA);
    // The cart ends at the first cabin row, not where it stood before the capture.
    m_Cart->MoveToWaypoint(GetFirstCabinWaypoint(), true);
}

void Plane::UpdateOverlays()
{
    PLINTH_ASSERT(m_RenderManager);
    CViewCamera* camera = CViewCamera::GetCurrent();
    PLINTH_ASSERT(camera);
    // The capture moves the cart, so it runs once per request, and before the cart's position is
    // read below.
    if (m_NeedsCapture) {
        m_NeedsCapture = false;
        CapturePartProjections();
    }
    const float rotation = GetOverlayRotation(camera->GetUp());
    // The plane's present scale stands in when the kitchen part is hidden or gives no scale in
    // this frame.
    float kitchenScale = m_RenderManager->GetPlaneTransform()->At(1, 1);
    const float cartZ = m_Cart->GetPosition()->z;
    for (const auto& entry : m_PartPositions) {
        const auto found = m_PartProjections.find(entry.first);
        if (found == m_PartProjections.end())
            continue;
        PlanePartProjection& r = found->second;
        if (std::fabs(cartZ - r.partDepth) > kVisibilityDistance) {
            entry.second.node->Hide();
            continue;
        }
        entry.second.node->Show();
        // Must come before the distance between the references is taken, as a dirty entry still
        // holds values for the old projection.
        RefreshProjection(r);
        const Plinth::M4& wvp = Plinth::Render::GetWorldViewProjectionMatrix();
        r.currentA = ProjectToScreen(wvp, r.pointA);
        r.currentB = ProjectToScreen(wvp, r.pointB);
        const float dRef = Distance(r.referenceA, r.referenceB);
        // Coinciding references give no scale; the layout stays as it was.
        if (dRef == 0.0f)
            continue;
        const float dNow = std::min(Distance(r.currentA, r.currentB), kScaleCap);
        // The scale is how much farther apart the two points now appear than at capture: 0.5 then
        // and 1.0 now gives 2.
        r.scale = dNow / dRef;
        // Chosen so that the second reference point, once scaled, lands on its current place. With
        // scale 2, a reference x of 0.2 and a current x of 0.5, the offset is 0.5 - 0.4 = 0.1.
        const Vector3 offset{r.currentB.x - r.referenceB.x * r.scale, r.currentB.y - r.referenceB.y * r.scale,
                             0.0f, 0.0f};
        // The kitchen's scale is also passed on to the plane layout below; the pantry's affects
        // the pantry alone.
        if (entry.first == kKitchenPart) {
            kitchenScale = r.scale;
            m_RenderManager->SetKitchenTransform(offset, r.scale, rotation);
        } else if (entry.first == kPantryPart) {
            m_RenderManager->SetPantryTransform(offset, r.scale, rotation);
        }
    }
    RefreshProjection(m_PlaneProjection);
    // Projects where the cart is now, while the reference holds where it stood in the kitchen;
    // their difference is the plane layout's shift on screen.
    m_PlaneProjection.currentA =
        ProjectToScreen(Plinth::Render::GetWorldViewProjectionMatrix(), *m_Cart->GetPosition());
    UpdatePlaneTransform(kitchenScale, rotation);
}

void Plane::UpdatePlaneTransform(float kitchenScale, float rotation)
{
    const PlanePartProjection& p = m_PlaneProjection;
    // Outside navigation the layout stays unshifted. Unless a level is running, it then also keeps
    // the kitchen's scale.
    Vector3 offset{0.0f, 0.0f, 0.0f, 0.0f};
    float scale = kitchenScale;
    if (GameplayManager::HasState(GameplayManager::kNavigation)) {
        const float g = m_Cart->GetKitchenCabinTranstionProgress();
        offset.x = p.currentA.x - p.referenceA.x;
        // The drift is added to the vertical shift: a progress of 0.5 and a kitchen scale of 2 add
        // -0.15.
        offset.y = (p.currentA.y - p.referenceA.y) + g * kDriftFactor * kitchenScale;
        // Scale 0 shrinks the layout to nothing for the rest of the way into the cabin; at exactly
        // 0.7 it still has the kitchen's scale.
        if (g > kKitchenCabinProgressLimit)
            scale = 0.0f;
    } else if (GameplayManager::HasState(GameplayManager::kLevelRunning)) {
        scale = 1.0f;
    }
    m_RenderManager->SetPlaneTransform(offset, scale, rotation);
}
}
