// The win screen: its result, the layout's parts and the timed results sequence.
#include "Src/UI/Units/sh_WinScreen.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Render/ovSceneMaterial.h"
#include "Framework/Core/Render/ovSceneNode.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovLayout2DRenderer.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Plinth/Log.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Map/sh_PopupPiggyWinScreen.h"
#include "Src/UI/Controllers/sh_ScoreBoardWithCounter.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_SpineSlotPose.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Skyhaul
{
namespace
{
using Orvane::Layout::IObject;

// Parts kept by index: the star objects by their 0-based index, the rest by the index itself.
constexpr const char* kWinStarParts[] = {"WinStarNew%d", "WinStar%d", "WinStarEmpty%d", "WinBoxClosed%d"};
// RegisterPart files these names under m_OfferGroup. The match is on the exact name, ahead of the
// substring tests further down.
constexpr const char* kWinOfferParts[] = {"LevelAdButton",    "LevelAdVideoIcon", "LevelAdCoinsIcon",
                                          "LevelAdCoinsText", "NextButtonAd",     "NextButtonContinue"};
// RegisterPart matches these early and stores nothing, so they end there without going through the
// search over indexed names.
constexpr const char* kWinQuietParts[] = {"BonusTick",       "TotalCoinsSnd",  "SmilesSnd",     "GiftBox",
                                          "GiftBoxCoinsSnd", "GiftBoxGemsSnd", "GiftBoxFuelSnd"};
// RegisterPart tries these formats with the indexes 1 to 3. The format text is also the outer key
// of m_Indexed, so a look-up through FindIndexed has to spell it exactly as it stands here.
constexpr const char* kWinIndexedParts[] = {"WinStarNew%d",
                                            "WinStar%d",
                                            "WinStarEmpty%d",
                                            "WinBoxClosed%d",
                                            "BucksToStar%d",
                                            "StarFill%d",
                                            "StarPop%d",
                                            "StarClaimedPop%d",
                                            "StarToHud%d",
                                            "WinScreenBox%d",
                                            "WinScreenBoxText%d",
                                            "Sound_BucksToStar%d",
                                            "Sound_ClaimedStarPop%d",
                                            "Sound_StarFill%d",
                                            "Sound_StarPop%d",
                                            "Sound_StarToHud%d",
                                            "Sound_WinScreenBox%d"};
// The parts that draw above the HUD.
constexpr const char* kWinHudParts[] = {"BucksToStar%d", "StarToHud%d", "WinScreenBox%d",
                                        "WinScreenBoxText%d"};
// Names of children inside a reward panel. RegisterRewardPanels appends the panel's number to form
// the key in m_Dummies, so "StarRewardBoxIcon" in the second panel becomes "StarRewardBoxIcon2".
constexpr const char* kWinPanelParts[] = {"StarRewardBoxIcon", "StarRewardBoxText",
                                          "StarRewardBoxTextDouble"};

// Slots of the sums array that RunSequence creates with four elements. Each slot is the running
// total of delays for one family of sounds, so a new family needs both a value here and a larger
// array.
enum WinSoundSum
{
    WinSumMoney,
    WinSumFill,
    WinSumPop,
    WinSumClaimed,
};

// Compares the text rather than the pointer, so a literal written out at a call site matches the
// entry in the table.
bool WinIsStarPart(const char* format)
{
    return std::find_if(std::begin(kWinStarParts), std::end(kWinStarParts), [format](const char* part) {
               return std::strcmp(part, format) == 0;
           }) != std::end(kWinStarParts);
}

// The type is checked before the static_cast, so a null object or one of another type gives null.
// The helpers below build on this and accept a part that the layout lacks.
Orvane::Layout::CSpineAnimObject* WinSpine(IObject* object)
{
    return object && object->GetTypeID() == IObject::TypeSpineAnim
               ? static_cast<Orvane::Layout::CSpineAnimObject*>(object)
               : nullptr;
}

Orvane::CSpineAnimation* WinAnimation(IObject* object)
{
    Orvane::Layout::CSpineAnimObject* spine = WinSpine(object);
    return spine ? spine->GetAnimation() : nullptr;
}

bool WinHasAnimation(IObject* object, const char* animation)
{
    Orvane::CSpineAnimation* instance = WinAnimation(object);
    return instance && instance->DoesAnimationExist(animation);
}

void WinShow(IObject* object, bool visible)
{
    if (object)
        object->SetVisible(visible);
}

void WinShowAll(const WinScreen::ObjectMap& objects, bool visible)
{
    for (const auto& entry : objects)
        WinShow(entry.second, visible);
}

// Gives null for a null or empty id, for an unknown control and for a control that is not a
// counting board, so callers test the result once.
ScoreBoardWithCounter* WinBoard(const BaseUnit& unit, const char* id)
{
    return id && *id ? dynamic_cast<ScoreBoardWithCounter*>(unit.GetControl(id)) : nullptr;
}
}

// Expects a format with a single integer placeholder. The buffer holds 63 characters and the
// terminator; a longer name would be cut short and then match nothing.
std::string WinScreen::IndexedName(const char* format, int32_t index)
{
    char name[64];
    std::snprintf(name, sizeof(name), format, index);
    return name;
}

// Uses find rather than operator[], so asking for a missing part returns null and leaves the map
// without an empty entry.
IObject* WinScreen::FindObject(const ObjectMap& objects, const std::string& name)
{
    const auto found = objects.find(name);
    return found != objects.end() ? found->second : nullptr;
}

WinScreen::WinScreen() : EventHandler(kHandlerName)
{
    RegisterAsEventHandler();
    SubscribeToEvent("VideoAdClose");
}

WinScreen::~WinScreen()
{
    // The HUD layer is taken down here, while the base class still exists, because DestroyHudLayer
    // asks it for the layout that gets the borrowed objects back.
    UnregisterAsEventHandler();
    DestroyHudLayer();
}

void WinScreen::StoreSmilesAtLevelStart()
{
    const GameData* data = GameData::GetInstance();
    m_SmilesAtLevelStart = data ? data->GetSmiles() : 0;
    // A level that ends without showing the screen leaves no rewards for the next one.
    m_StarRewards.clear();
}

void WinScreen::SetLevel(int32_t level)
{
    m_Level = level;
    // These two flags mark the first showing for this level. ShowResult clears the sound flag and
    // RunSequence the other, so activating again without a new SetLevel plays no result sound and
    // puts the ribbon straight at its end pose.
    m_PlayResultSound = true;
    m_FirstShow = true;
}

// Restarts m_TotalCoins from the level's own coins, so it has to run before AddStarRewards, which
// adds to that total. Without a location context the earlier score and coins stay as they were.
void WinScreen::SetScore(int32_t score)
{
    const GameContext* context = GameContext::GetInstance();
    LocationContext* location = context ? context->GetLocationContext() : nullptr;
    if (!location)
        return;
    location->EnsureLevelTables();
    m_Score = score;
    // Rounds down: a multiplier of 0.5 and a score of 25 give 12.5, which is stored as 12 coins.
    m_LevelCoins = static_cast<int32_t>(std::floor(location->GetMoneyToCoinsMultiplier() * score));
    m_TotalCoins = m_LevelCoins;
}

void WinScreen::SetResult(int32_t stars, int32_t kind, int32_t newStars)
{
    m_Stars = stars;
    m_Kind = kind;
    m_NewStars = newStars;
    // A separate countdown: Update lowers it as star flights pay out, while m_NewStars keeps the
    // full number for the panels, boxes and piggy popup.
    m_StarsToAward = newStars;
}

// Empty rewards are not stored, so PlayRewardBoxes finds no entry for that star and skips it. The
// amount under key 0 counts as coins: with 12 level coins and a reward of 50, m_TotalCoins becomes
// 62.
void WinScreen::AddStarRewards(int32_t star, const Reward& rewards)
{
    if (rewards.empty())
        return;
    m_StarRewards[star] = rewards;
    const auto coins = rewards.find(0);
    if (coins != rewards.end())
        m_TotalCoins += coins->second;
}

// Share of the way from the previous star's score to the next one's. With previous 1000, next 2000
// and score 1500 the result is 0.5. Equal thresholds return 0, which avoids a division by zero.
float WinScreen::NextStarFill(int32_t score, int32_t previous, int32_t next)
{
    if (next == previous)
        return 0.0f;
    const float fill = static_cast<float>(score - previous) / static_cast<float>(next - previous);
    // A small but real gain is raised to kLeastFill, and a near miss is lowered to kMostFill, so
    // neither looks like an empty or a finished star. Exactly 0 and exactly 1 pass through
    // unchanged.
    if (fill > 0.0f && fill < kLeastFill)
        return kLeastFill;
    if (fill > kMostFill && fill < 1.0f)
        return kMostFill;
    return fill;
}

// Callers pass the number that appears in the part's name. The shift for the star formats happens
// here, so "WinStar%d" with 1 reads key 0 while "StarFill%d" with 1 reads key 1.
IObject* WinScreen::FindIndexed(const char* format, int32_t index) const
{
    const auto kind = m_Indexed.find(format);
    if (kind == m_Indexed.end())
        return nullptr;
    const auto found = kind->second.find(WinIsStarPart(format) ? index - 1 : index);
    return found != kind->second.end() ? found->second : nullptr;
}

// Sorts one layout object into the registry by its part name. Exact names are tested before
// substrings, and the order matters: "RewInfoStarRewardBox" must become the panel template before
// the "RewInfo" test could claim it. A repeated name replaces the earlier object, except for
// Completed and Failed, which collect several.
void WinScreen::RegisterPart(IObject* object, const char* part)
{
    const auto is = [part](const char* name) { return std::strcmp(part, name) == 0; };
    if (is("LevelText")) {
        m_LevelText = KettleCore::Utilities::TextHelper::CastTextObjectAndPrepare(object);
    } else if (is("Completed")) {
        m_Completed.push_back(object);
    } else if (is("Failed")) {
        m_Failed.push_back(object);
    } else if (is("SoundCompleted")) {
        m_SoundCompleted = object;
    } else if (is("SoundFailed")) {
        m_SoundFailed = object;
    } else if (std::any_of(std::begin(kWinOfferParts), std::end(kWinOfferParts), is)) {
        m_OfferGroup[part] = object;
    } else if (is("NextButton") || is("NextButtonText")) {
        m_NextGroup[part] = object;
    } else if (is("Medal")) {
        m_Medal = object;
    } else if (is("MedalEmpty")) {
        m_MedalEmpty = object;
    } else if (is("RewInfoStarRewardBox")) {
        m_PanelTemplate = object;
    } else if (is("RibbonAnim")) {
        m_Ribbon = object;
    } else if (std::any_of(std::begin(kWinQuietParts), std::end(kWinQuietParts), is)) {
        // Known, with no part in the sequence.
    } else if (std::strstr(part, "RewInfo")) {
        m_RewardInfo[part] = object;
    } else if (std::strstr(part, "ScoreTarget")) {
        // Tested before "Dummy" because a name such as "ScoreTargetDummy2" contains both words.
        // PlayNextStar looks for those dummies in this map, not in m_Dummies.
        m_ScoreTargets[part] = object;
        // When the part is a nested scene, its child called "Text" becomes the label that
        // PlayNextStar fills with the score and the goal.
        if (object->GetTypeID() == IObject::TypeScene) {
            auto* scene = static_cast<Orvane::Layout::CSceneObject*>(object);
            Orvane::Layout::CLayout2D* inner = scene->GetLayout();
            IObject* text = inner ? FindLayoutChildById(inner, "Text") : nullptr;
            if (text && text->GetTypeID() == IObject::TypeText)
                m_ScoreTargetText = static_cast<Orvane::Layout::CTextObject*>(text);
        }
    } else if (std::strstr(part, "Dummy")) {
        m_Dummies[part] = object;
    } else {
        // Whatever is left is compared with the generated names. "StarFill2" is stored under
        // "StarFill%d" at key 2, and "WinStar2" under "WinStar%d" at key 1. A name that matches
        // nothing is ignored.
        for (int32_t index = 1; index <= 3; ++index) {
            for (const char* format : kWinIndexedParts) {
                if (IndexedName(format, index) == part) {
                    m_Indexed[format][WinIsStarPart(format) ? index - 1 : index] = object;
                    return;
                }
            }
        }
    }
}

// Rebuilds the registry from a fresh layout. The steps depend on each other: the scan finds the
// panel template, RegisterRewardPanels clones it and names the inner texts, and BindRewardTexts
// then looks those names up.
void WinScreen::OnLayoutCreated()
{
    ClearRegistry();
    Orvane::Layout::CLayout2D* layout = GetLayout();
    if (!layout)
        return;
    // The objects of the layout as it came: the clones made below are registered by name.
    const size_t count = layout->GetObjectCount();
    for (size_t i = 0; i < count; ++i) {
        IObject* object = layout->GetObject(static_cast<int>(i));
        // Objects are recognised by this string property, not by their layout name. An object
        // without it stays out of the registry.
        const char* part = GetObjectStringProperty(object, kPartProperty, nullptr);
        if (part && *part)
            RegisterPart(object, part);
    }
    RegisterRewardPanels();

    // The host object of the real button control takes the place of whatever the scan stored under
    // the same name.
    if (Orvane::UI::Control* next = GetControl("NextButton")) {
        if (IObject* host = next->GetHostObject())
            m_NextGroup["NextButton"] = host;
    }
    // The getter reads m_Doubled when it is called, so switching the flag changes the amount
    // without binding the boards again. It captures this, so the boards must not call it once the
    // screen is gone.
    const auto levelCoins = [this] { return m_Doubled ? m_LevelCoins * 2 : m_LevelCoins; };
    for (const char* id : {"TextLevelCoins", "TextLevelCoinsDouble"})
        if (ScoreBoardWithCounter* board = WinBoard(*this, id))
            board->SetValueGetter(levelCoins, false);
    if (ScoreBoardWithCounter* board = WinBoard(*this, "TextLevelSmiles"))
        board->SetValueGetter([this] { return m_Smiles; }, false);
    BindNextButtons();
    BindRewardTexts();
    SetState(0);
}

// Turns the one panel in the layout into three, numbered 1 to 3, and files them in m_Dummies. The
// template itself serves as panel 1, and without a template there are no panels.
void WinScreen::RegisterRewardPanels()
{
    Orvane::Layout::CLayout2D* layout = GetLayout();
    if (!m_PanelTemplate || !layout)
        return;
    const std::string first = IndexedName("RewInfoStarRewardBox%d", 1);
    if (!m_Dummies.count(first))
        m_Dummies[first] = m_PanelTemplate;
    IObject* panels[3] = {m_PanelTemplate, nullptr, nullptr};
    for (int32_t n = 2; n <= 3; ++n) {
        IObject* clone = m_PanelTemplate->Clone();
        const std::string name = IndexedName("RewInfoStarRewardBox%d", n);
        // The clone gets its own name before it joins the layout, so the panels can be told apart
        // there.
        clone->SetName(name.c_str());
        layout->AddObject(clone, true);
        m_Dummies[name] = clone;
        panels[n - 1] = clone;
    }
    // Collects the icon and texts inside the three panels. A panel that is not a scene has no
    // inner layout to search and is passed over.
    for (int32_t n = 1; n <= 3; ++n) {
        if (panels[n - 1]->GetTypeID() != IObject::TypeScene)
            continue;
        Orvane::Layout::CLayout2D* inner =
            static_cast<Orvane::Layout::CSceneObject*>(panels[n - 1])->GetLayout();
        for (size_t i = 0; inner && i < inner->GetObjectCount(); ++i) {
            IObject* child = inner->GetObject(static_cast<int>(i));
            const char* part = GetObjectStringProperty(child, kPartProperty, "");
            for (const char* panelPart : kWinPanelParts) {
                if (std::strcmp(part, panelPart) != 0)
                    continue;
                // A text that is a counting board's scene counts in the board's own text.
                if (std::strcmp(panelPart, "StarRewardBoxIcon") != 0 &&
                    child->GetTypeID() != IObject::TypeScene)
                    child = KettleCore::Utilities::TextHelper::CastTextObjectAndPrepare(child);
                // The key ends in the panel's number, so the text of panel 3 is
                // "StarRewardBoxText3". BindRewardTexts and PlaceRewardPanels build the same names
                // with IndexedName. A text that could not be cast is left out.
                if (child)
                    m_Dummies[std::string(panelPart) + std::to_string(n)] = child;
            }
        }
    }
}

// Gives the reward texts of the three panels separate controls, although the clones share one id.
// Each pass binds a text, fetches the control by the shared id, and files it again under the
// numbered name.
void WinScreen::BindRewardTexts()
{
    DialogManager* dialogs = DialogManager::GetInstance();
    Orvane::UI::Manager* ui = dialogs ? dialogs->GetUIManager() : nullptr;
    if (!ui)
        return;
    for (int32_t n = 1; n <= 3; ++n) {
        for (const char* format : {"StarRewardBoxText%d", "StarRewardBoxTextDouble%d"}) {
            const std::string name = IndexedName(format, n);
            IObject* text = FindObject(m_Dummies, name);
            // A missing text and a text without an id are treated alike: both give an empty string
            // and are skipped.
            const char* id = text ? GetObjectStringProperty(text, "UI_ObjectID", "") : "";
            if (!*id)
                continue;
            BindLayoutObject(text, GetId(), nullptr, ui->GetRegistry(), nullptr);
            Orvane::UI::Control* control = GetControl(id);
            if (!control)
                continue;
            // Every clone's text has the same id; each gets its own name so it counts on its own.
            control->SetName(name.c_str());
            // The shared id is released before the next text is bound, so the look-up by id in the
            // next pass cannot return this panel's control.
            RemoveControl(id);
            AddControl(name.c_str(), control);
        }
    }
}

// Moves the parts in kWinHudParts out of the screen's layout into one of their own, drawn by a
// node in the HUD effects layer. FindIndexed still finds them, since the registry keeps the same
// pointers. A second call while the layer exists does nothing.
void WinScreen::CreateHudLayer()
{
    Orvane::Layout::CLayout2D* layout = GetLayout();
    if (m_HudLayout || !layout)
        return;
    m_HudLayout = std::make_unique<Orvane::Layout::CLayout2D>(layout->GetRoot()->GetContext());
    m_HudObjects.clear();
    for (const char* format : kWinHudParts) {
        for (int32_t index = 1; index <= 3; ++index) {
            IObject* object = FindIndexed(format, index);
            if (!object)
                continue;
            // Passing false keeps the object alive, which the next line needs: the same object
            // moves on to the other layout.
            layout->RemoveObject(object, false);
            m_HudLayout->AddObject(object, true);
            // Remembers what was borrowed, so DestroyHudLayer can give back exactly these objects.
            m_HudObjects.push_back(object);
        }
    }
    m_HudRenderer = std::make_unique<Orvane::CLayout2DRenderer>(m_HudLayout.get());
    m_HudNode = std::make_unique<Orvane::CRenderNode>(kHudNodeName);
    m_HudNode->SetMaterial(new Orvane::C2DMaterial("DebugMat"));
    m_HudNode->AddRenderer(m_HudRenderer.get());
    Orvane::CRenderModule* render = Orvane::CRenderModule::GetInstance();
    if (Orvane::CSceneManager* scene = render ? render->GetSceneManager() : nullptr) {
        scene->AddNode(DialogManager::kHudEffectsLayer, m_HudNode.get(), false);
        // The state sized the frame's node slots when it began; a node beyond them is not drawn.
        scene->EnsureNodeSlots();
    }
}

// Undoes CreateHudLayer and does nothing when there is no layer. The borrowed objects return to
// the screen's layout; if that layout is already gone they have no other home and are deleted
// here.
void WinScreen::DestroyHudLayer()
{
    if (!m_HudLayout)
        return;
    Orvane::Layout::CLayout2D* layout = GetLayout();
    for (IObject* object : m_HudObjects) {
        m_HudLayout->RemoveObject(object, false);
        if (layout)
            layout->AddObject(object, true);
        else
            delete object;
    }
    m_HudObjects.clear();
    Orvane::CRenderModule* render = Orvane::CRenderModule::GetInstance();
    // The scene was given a raw pointer to the node, so the node must leave the scene before it is
    // destroyed below.
    if (Orvane::CSceneManager* scene = render ? render->GetSceneManager() : nullptr)
        scene->RemoveNode(m_HudNode.get());
    // Released in the reverse order of creation: the node refers to the renderer, and the renderer
    // to the layout.
    m_HudNode.reset();
    m_HudRenderer.reset();
    m_HudLayout.reset();
}

// Starts a showing. The HUD layer is made after the base activation and before the sequence, so
// the borrowed parts already sit in their own layout when animations and delays are queued on
// them.
void WinScreen::Activate(bool fade)
{
    AddAction("VideoAd", this, &WinScreen::OnDoubleCoinsVideo);
    BaseUnit::Activate(fade);
    CreateHudLayer();
    // Cleared before the boards are retargeted, because the level coins getter reads m_Doubled and
    // would otherwise still report the doubled amount of an earlier showing.
    m_Doubled = false;
    m_DoubledPopDone = false;
    const GameContext* context = GameContext::GetInstance();
    // Without these the screen is still active, but no events are sent and no sequence runs.
    if (!context || !context->GetLocationContext() || !EventHelper::GetInstance() ||
        !context->GetGameplayManager())
        return;
    EventHelper::SendEvent("CollectStars", "Stars", m_NewStars);
    EventHelper::SendEvent("GetScore", "Coins", m_Score);
    for (const char* id : {"TextLevelCoins", "TextLevelSmiles"})
        if (ScoreBoardWithCounter* board = WinBoard(*this, id))
            board->Retarget();
    RunSequence();
}

// Puts the parts into their starting state, so that a showing depends on what it queues itself and
// not on what the last one left visible.
void WinScreen::HideResultObjects()
{
    for (const char* format :
         {"WinStar%d", "WinStarNew%d", "WinBoxClosed%d", "WinScreenBox%d", "WinScreenBoxText%d"})
        for (int32_t index = 1; index <= 3; ++index)
            WinShow(FindIndexed(format, index), false);
    // The last showing's animations are over; this one queues its own.
    for (const char* format :
         {"BucksToStar%d", "StarFill%d", "StarPop%d", "StarClaimedPop%d", "StarToHud%d", "WinScreenBox%d"})
        for (int32_t index = 1; index <= 3; ++index)
            if (Orvane::CSpineAnimation* instance = WinAnimation(FindIndexed(format, index)))
                instance->ClearAnimation();
    // The numbered icons and texts of the reward panels live in m_Dummies too, so they are hidden
    // here and have to be shown again one by one.
    WinShowAll(m_RewardInfo, false);
    WinShowAll(m_Dummies, false);
    WinShowAll(m_ScoreTargets, false);
    // The empty stars and the medal parts exclude each other: m_Kind decides which set stands as
    // the background of the result.
    for (int32_t index = 1; index <= 3; ++index)
        WinShow(FindIndexed("WinStarEmpty%d", index), m_Kind == kThreeStars);
    WinShow(m_Medal, m_Kind == kMedal);
    WinShow(m_MedalEmpty, m_Kind == kMedal);
    if (m_LevelText && m_LevelText->GetTypeID() == IObject::TypeText)
        KettleCore::Utilities::TextHelper::UpdateTextWithInt(
            static_cast<Orvane::Layout::CTextObject*>(m_LevelText), m_Level);
}

// Plans the whole showing at once. The helpers below mostly queue entries with delays counted from
// this moment, and Update plays them out. The order of the calls matters, since the times worked
// out for the stars decide when the boxes start, and the end of the boxes decides when flights and
// panels start.
void WinScreen::RunSequence()
{
    HideResultObjects();
    // A timer at zero is idle: Update counts down only those above zero.
    m_HudTimer = 0.0f;
    m_PiggyTimer = 0.0f;
    if (HudHelper* hud = DialogManager::FindHudHelper()) {
        hud->DepleteTargetProgressBar();
        hud->SetLevelHudVisible(false);
    }

    float money = 0.0f;
    float popStart = 0.0f;
    float popLength = 0.0f;
    float sums[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    PlayReachedStars(money, popStart, popLength, sums);
    // m_Kind doubles as the number of stars that can be reached, so this branch runs when there is
    // still one to go for.
    if (m_Stars < m_Kind)
        PlayNextStar(money, popStart, sums);
    // The boxes wait for the last pop to finish. A pop at 2.0 seconds that lasts 0.5 starts them
    // at 2.5. If PlayNextStar moved popStart to 3.2, they start at 3.7.
    const float rewardsStart = PlayRewardBoxes(popStart + popLength);
    PlayStarFlights(rewardsStart);
    for (const auto& entry : m_RewardInfo)
        if (entry.first != "RewInfoTextLevelCoinsDouble")
            QueueVisibility(entry.second, rewardsStart, true);
    PlaceRewardPanels(rewardsStart);
    PlayRibbon();
    ShowResult();
    RecordLevelEnd();
    // Cleared after PlayRibbon has read it, so the full ribbon animation runs on the first showing
    // of a level.
    m_FirstShow = false;
    m_PiggyTimer = rewardsStart;
    // Ends when the star flights do. With rewards at 3.7 and a flight span of 1.2, the timer runs
    // out at 4.9 seconds.
    m_DoubleTimer = rewardsStart + m_StarToHudSpan;
    RefreshRewards();
}

// Chains money, fill and pop for the stars already earned. The money total carries over from star
// to star, while time starts again. With a money delay of 0.5 and a fill delay of 0.3, the first
// star fills from 0.8 to 1.8 and pops at 1.8; a second money delay of 0.4 starts the next money at
// 0.9.
void WinScreen::PlayReachedStars(float& money, float& popStart, float& popLength, float sums[4])
{
    float time = 0.0f;
    for (int32_t i = 1; i <= m_Stars; ++i) {
        time = 0.0f;
        // A medal has a single target and uses the middle money animation, whatever the loop
        // index.
        const int32_t moneyIndex = m_Kind == kMedal ? 2 : i;
        IObject* bucks = FindIndexed("BucksToStar%d", moneyIndex);
        if (WinAnimation(bucks)) {
            money += GetObjectFloatProperty(bucks, kDelayProperty, 0.0f);
            time = money;
            QueueAnimation(bucks, IndexedName("BucksToStar_%d", moneyIndex).c_str(), time);
        }
        IObject* fill = m_Kind == kMedal ? m_Medal : FindIndexed("StarFill%d", i);
        const std::string fillName = m_Kind == kMedal ? "MedalFill" : IndexedName("StarFill_%d", i);
        if (fill) {
            fill->SetVisible(true);
            time += GetObjectFloatProperty(fill, kDelayProperty, 0.0f);
            if (WinHasAnimation(fill, fillName.c_str())) {
                // The entry's clock starts below zero and reaches zero when the fill is due. From
                // there its time is also the animation's progress, so a full fill to 1.0 takes one
                // second, which is why time grows by 1.
                m_FillList.push_back({-time, 1.0f, fillName, WinSpine(fill)});
                time += 1.0f;
            }
        }
        QueueSummedSound("Sound_BucksToStar%d", i, sums[WinSumMoney], 0.0f);
        QueueSummedSound("Sound_StarFill%d", i, sums[WinSumFill], 0.0f);
        // The new stars are the last ones. With 3 stars of which 1 is new, i > 2 holds for the
        // third alone, and the first two get the claimed pop.
        const bool isNew = i > m_Stars - m_NewStars;
        const std::string pop = m_Kind == kMedal ? (isNew ? "MedalPop" : "ClaimedMedalPop")
                                                 : IndexedName(isNew ? "StarPop_%d" : "ClaimedStarPop_%d", i);
        // The part and its animation are worded differently for claimed stars: the object is
        // "StarClaimedPop%d", its animation "ClaimedStarPop_%d".
        IObject* popObject =
            m_Kind == kMedal ? m_Medal : FindIndexed(isNew ? "StarPop%d" : "StarClaimedPop%d", i);
        if (WinHasAnimation(popObject, pop.c_str())) {
            QueueAnimation(popObject, pop.c_str(), time);
            // Overwritten on each pass, so the caller receives the times of the last star that has
            // a pop animation.
            popStart = time;
            popLength = DurationOf(popObject, pop.c_str());
        }
        // Pop sounds count from this star's own pop time plus the family's running total. New and
        // claimed pops keep separate totals.
        QueueSummedSound(isNew ? "Sound_StarPop%d" : "Sound_ClaimedStarPop%d", i,
                         sums[isNew ? WinSumPop : WinSumClaimed], time);
    }
    m_HudTimer = time;
}

// Shows the progress towards the first star not reached: a partial fill, and the score label next
// to it if the layout has one. It continues the money total of PlayReachedStars, so its money
// follows that of the last earned star.
void WinScreen::PlayNextStar(float& money, float& popStart, float sums[4])
{
    const GameContext* context = GameContext::GetInstance();
    LocationContext* location = context ? context->GetLocationContext() : nullptr;
    // The level table counts from 0. With 1 star, index 0 is the score already passed and index 1
    // the goal. With no stars the range starts at 0, and without a location both are 0 and the
    // fill stays empty.
    const int32_t previous = m_Stars > 0 && location ? location->GetLevelData(m_Level, m_Stars - 1) : 0;
    const int32_t next = location ? location->GetLevelData(m_Level, m_Stars) : 0;
    const float fraction = NextStarFill(m_Score, previous, next);
    const int32_t index = m_Kind == kMedal ? 2 : m_Stars + 1;
    float time = 0.0f;
    IObject* bucks = FindIndexed("BucksToStar%d", index);
    if (WinAnimation(bucks)) {
        money += GetObjectFloatProperty(bucks, kDelayProperty, 0.0f);
        time = money;
        QueueAnimation(bucks, IndexedName("BucksToStar_%d", index).c_str(), time);
    }
    IObject* fill = m_Kind == kMedal ? m_Medal : FindIndexed("StarFill%d", m_Stars + 1);
    const std::string fillName = m_Kind == kMedal ? "MedalFill" : IndexedName("StarFill_%d", m_Stars + 1);
    if (fill) {
        fill->SetVisible(true);
        time += GetObjectFloatProperty(fill, kDelayProperty, 0.0f);
        if (WinHasAnimation(fill, fillName.c_str())) {
            // The fill stops at the fraction and takes that many seconds, so 0.4 of the way takes
            // 0.4 seconds.
            m_FillList.push_back({-time, fraction, fillName, WinSpine(fill)});
            time += fraction;
        }
    }
    // This fill can end before the last earned star pops, so the later of the two times is kept
    // for the boxes and the HUD.
    popStart = std::max(popStart, time);
    m_HudTimer = popStart;
    // Copies, so the sounds of this star follow those of the earned stars without changing the
    // caller's totals.
    float moneySum = sums[WinSumMoney];
    float fillSum = sums[WinSumFill];
    QueueSummedSound("Sound_BucksToStar%d", m_Stars + 1, moneySum, 0.0f);
    QueueSummedSound("Sound_StarFill%d", m_Stars + 1, fillSum, 0.0f);

    if (!m_ScoreTargetText)
        return;
    IObject* target = FindObject(m_ScoreTargets, "ScoreTarget");
    // The label takes the place of the dummy beside the next star: with 1 star that is
    // "ScoreTargetDummy2". The medal uses number 2 as well.
    IObject* dummy = FindObject(m_ScoreTargets,
                                IndexedName("ScoreTargetDummy%d", m_Kind == kThreeStars ? m_Stars + 1 : 2));
    if (target && dummy) {
        target->SetOffset(dummy->GetOffset());
        target->SetAngle(dummy->GetEffectiveAngle());
    }
    QueueVisibility(target, popStart, true);
    m_ScoreTargetText->SetAlphaF(1.0f);
    if (IObject* animation = FindObject(m_ScoreTargets, "ScoreTargetAnim")) {
        QueueAnimation(animation, "Fade_In", popStart);
        // The label follows a slot of the fade animation from here on; UpdateAttachments copies
        // the slot's pose to it.
        if (Orvane::CSpineAnimation* instance = WinAnimation(animation))
            if (target)
                m_AttachmentList.push_back({target, instance});
    }
    const std::string score = KettleCore::Utilities::TextHelper::GetNumberPlacementText(m_Score);
    const std::string goal = KettleCore::Utilities::TextHelper::GetNumberPlacementText(next);
    KettleCore::Utilities::TextHelper::SetPlainText(m_ScoreTargetText, "%s/%s", score.c_str(), goal.c_str());
}

// Pops a box for each new star that brought coins and returns the time when the last one ends, or
// 0 if none was popped.
float WinScreen::PlayRewardBoxes(float base)
{
    // Two new stars use boxes 2 and 3, one uses box 1, and three use 1 to 3. A star without coins
    // takes no box number.
    int32_t box = m_NewStars == 2 ? 2 : 1;
    float extra = 0.0f;
    float end = 0.0f;
    for (int32_t i = 1; i <= m_NewStars; ++i) {
        const auto reward = m_StarRewards.find(NewStarIndex(i));
        if (reward == m_StarRewards.end())
            continue;
        const auto coins = reward->second.find(0);
        if (coins == reward->second.end())
            continue;
        IObject* object = FindIndexed("WinScreenBox%d", box);
        // Delays add up from box to box, and box 1 starts right at the base. With a base of 3.0
        // and delays of 0.3, three boxes start at 3.0, 3.3 and 3.6.
        if (WinAnimation(object) && box != 1)
            extra += GetObjectFloatProperty(object, kDelayProperty, 0.0f);
        end = PopRewardBox(box, coins->second, base + extra);
        ++box;
    }
    return end;
}

// Schedules one box with its text, count and sound, and returns when it ends. Update also calls it
// with a start of 0 to pop the doubled total. If the animation or the text is missing, it returns
// the start time, so the box takes no time in the sequence.
float WinScreen::PopRewardBox(int32_t box, int32_t amount, float start)
{
    IObject* object = FindIndexed("WinScreenBox%d", box);
    IObject* text = FindIndexed("WinScreenBoxText%d", box);
    // Queued ahead of the checks below, so the sound does not depend on the box's animation being
    // there.
    if (IObject* sound = FindIndexed("Sound_WinScreenBox%d", box))
        QueueSound(sound, start + GetObjectFloatProperty(sound, kDelayProperty, 0.0f));
    Orvane::CSpineAnimation* instance = WinAnimation(object);
    const std::string pop = IndexedName("BoxPop_%d", box);
    if (!instance || !text || !instance->DoesAnimationExist(pop.c_str()))
        return start;
    instance->ClearAnimation();
    instance->AddAnimation(pop.c_str(), false, 0, start);
    const float duration = instance->GetAnimationDuration(pop.c_str());
    // Box and text vanish together when the animation ends, but the text appears kBoxTextDelay
    // later than the box.
    QueueVisibility(object, start, true);
    QueueVisibility(object, start + duration, false);
    QueueVisibility(text, start + kBoxTextDelay, true);
    QueueVisibility(text, start + duration, false);
    if (ScoreBoardWithCounter* board = WinBoard(*this, GetObjectStringProperty(text, "UI_ObjectID", ""))) {
        board->ClearKnownTarget();
        // The count begins at the moment the text becomes visible, so no part of it runs unseen.
        board->SetStartDelay(start + kBoxTextDelay);
        board->SetTarget(amount);
    }
    text->Refresh();
    m_AttachmentList.push_back({text, instance});
    return start + duration;
}

// Sends the new stars to the HUD and queues the payout of each flight. A medal has no flights,
// which leaves the span at 0.
void WinScreen::PlayStarFlights(float start)
{
    m_StarToHudSpan = 0.0f;
    if (m_Kind != kThreeStars)
        return;
    float extra = 0.0f;
    float soundSum = 0.0f;
    float length = 0.0f;
    for (int32_t i = 1; i <= m_NewStars; ++i) {
        IObject* flight = FindIndexed("StarToHud%d", i);
        const std::string name = IndexedName("StarToHud_%d", i);
        if (WinHasAnimation(flight, name.c_str())) {
            if (i != 1)
                extra += GetObjectFloatProperty(flight, kDelayProperty, 0.0f);
            QueueAnimation(flight, name.c_str(), start + extra);
            length = DurationOf(flight, name.c_str());
            // The star is credited a third of the way into its flight. A flight that starts at 3.0
            // and lasts 0.9 pays out at 3.3.
            m_StarAwardList.push_back({start + extra + length / 3.0f, kThreeStars});
        }
        QueueSummedSound("Sound_StarToHud%d", i, soundSum, start);
    }
    // Measured from the start of the first flight, not from the start of the sequence. If the
    // second flight is delayed by 0.2 and lasts 0.9, the span is 1.1.
    m_StarToHudSpan = extra + length;
}

void WinScreen::PlaceRewardPanels(float start)
{
    // A single panel borrows the arrangement for three and sits at "Dummy1_3". Two panels use
    // "Dummy1_2" and "Dummy2_2".
    const int32_t layoutCount = m_NewStars == 1 ? 3 : m_NewStars;
    for (int32_t i = 1; i <= m_NewStars; ++i) {
        char dummyName[32];
        std::snprintf(dummyName, sizeof(dummyName), "Dummy%d_%d", i, layoutCount);
        IObject* dummy = FindObject(m_Dummies, dummyName);
        IObject* panel = FindObject(m_Dummies, IndexedName("RewInfoStarRewardBox%d", i));
        if (!dummy || !panel)
            continue;
        QueueVisibility(panel, start, true);
        panel->SetOffset(dummy->GetOffset());
        // HideResultObjects hid the icon along with the other entries of m_Dummies, so showing the
        // panel alone would leave it without one.
        WinShow(FindObject(m_Dummies, IndexedName("StarRewardBoxIcon%d", i)), true);
    }
}

void WinScreen::PlayRibbon()
{
    Orvane::CSpineAnimation* instance = WinAnimation(m_Ribbon);
    const char* name = m_Ribbon ? GetObjectStringProperty(m_Ribbon, "AnimationName", "") : "";
    if (!instance || !*name || !instance->DoesAnimationExist(name))
        return;
    if (m_FirstShow) {
        QueueAnimation(m_Ribbon, name, GetObjectFloatProperty(m_Ribbon, kDelayProperty, 0.0f));
        return;
    }
    // On a repeated showing the ribbon is set straight to the last pose of its animation instead
    // of unrolling again.
    instance->ClearAnimation();
    instance->ApplyAnimationAtProgress(name, 1.0f);
}

// One star is enough for a completed level, and none means a failed one. The sound plays once for
// each SetLevel, since the flag is cleared before the sound object is even looked up.
void WinScreen::ShowResult()
{
    for (IObject* object : m_Completed)
        object->SetVisible(m_Stars >= 1);
    for (IObject* object : m_Failed)
        object->SetVisible(m_Stars == 0);
    if (!m_PlayResultSound)
        return;
    m_PlayResultSound = false;
    IObject* result = m_Stars >= 1 ? m_SoundCompleted : m_SoundFailed;
    if (Orvane::Layout::CSoundObject* sound =
            SoundObjectOf(result, m_Stars >= 1 ? "SoundCompleted" : "SoundFailed")) {
        sound->SetSoundGroupId(kResultSoundGroup);
        sound->Play();
    }
}

// A missing part or animation is skipped without notice, so a layout may leave out parts of the
// sequence.
void WinScreen::QueueAnimation(IObject* object, const char* animation, float delay)
{
    Orvane::CSpineAnimation* instance = WinAnimation(object);
    if (!instance || !instance->DoesAnimationExist(animation))
        return;
    // A cleared track makes the delay count from now, whatever the last showing left on it.
    instance->ClearAnimationTrack(0);
    instance->AddAnimation(animation, false, 0, delay);
}

// Null is filtered out here because Update uses the stored pointer without checking it. Callers
// can therefore pass the result of a look-up directly.
void WinScreen::QueueVisibility(IObject* object, float delay, bool visible)
{
    if (object)
        m_VisibilityList.push_back({delay, object, visible});
}

void WinScreen::QueueSound(IObject* object, float delay)
{
    if (Orvane::Layout::CSoundObject* sound =
            SoundObjectOf(object, GetObjectStringProperty(object, kPartProperty, "")))
        m_SoundList.push_back({sound, delay});
}

float WinScreen::QueueSummedSound(const char* format, int32_t index, float& sum, float offset)
{
    IObject* object = FindIndexed(format, index);
    if (!object)
        return sum;
    sum += GetObjectFloatProperty(object, kDelayProperty, 0.0f);
    QueueSound(object, offset + sum);
    return sum;
}

float WinScreen::DurationOf(IObject* object, const char* animation) const
{
    Orvane::CSpineAnimation* instance = WinAnimation(object);
    return instance ? instance->GetAnimationDuration(animation) : 0.0f;
}

// Makes layout objects follow a slot of a running Spine animation by copying its position, angle,
// alpha and scale. The slot is named by a property of the object that follows.
void WinScreen::UpdateAttachments()
{
    for (auto entry = m_AttachmentList.begin(); entry != m_AttachmentList.end();) {
        const char* slot = GetObjectStringProperty(entry->object, "AnimationSlotName", "");
        if (!*slot) {
            ++entry;
            continue;
        }
        SpineSlotPose pose;
        if (GetSpineSlotPose(entry->animation, slot, pose)) {
            // An object with this property set keeps its own position and takes just the angle,
            // alpha and scale.
            if (!GetObjectBoolProperty(entry->object, "AnimationIgnorePos", false))
                entry->object->SetOffset(pose.position);
            entry->object->SetAngle(-pose.angle);
            // The alpha is the top byte of the packed colour: 0x80FFFFFF gives 128. A hidden
            // object keeps the alpha it has.
            if (entry->object->IsVisible())
                entry->object->SetAlphaI(static_cast<unsigned char>(pose.colour >> 24));
            entry->object->SetScale(pose.scale);
        }
        // Tested after the pose was applied, so the object gets the pose of this frame before it
        // is let go.
        if (!entry->animation->IsPlaying(0))
            entry = m_AttachmentList.erase(entry);
        else
            ++entry;
    }
}

// Plays out what RunSequence queued. The timers act once, on the step that takes them to zero or
// below, and the lists drop their entries as they are done. The base class is updated last.
bool WinScreen::Update(float dt)
{
    // The borrowed parts are no longer in the screen's own layout, so their layout has to be
    // advanced separately.
    if (m_HudLayout)
        m_HudLayout->Update(dt);
    HudHelper* hud = DialogManager::FindHudHelper();
    if (IsActive() && hud) {
        if (Cart* cart = hud->GetCart())
            cart->SetMovingLocked(false);
        hud->SetCountersFrozen(false);
    }
    if (m_PiggyTimer > 0.0f) {
        m_PiggyTimer -= dt;
        if (m_PiggyTimer <= 0.0f) {
            DialogManager* dialogs = DialogManager::GetInstance();
            if (auto* piggy =
                    dynamic_cast<PopupPiggyWinScreen*>(dialogs ? dialogs->FindUnit(kPiggyUnit) : nullptr))
                piggy->ShowProgress(m_NewStars, m_Kind, m_StarToHudSpan);
        }
    }
    if (m_HudTimer > 0.0f) {
        m_HudTimer -= dt;
        // Due when the last star has filled, as PlayReachedStars or PlayNextStar worked out.
        if (m_HudTimer <= 0.0f && hud)
            hud->QueueHudMode(HudHelper::kModeMenu);
    }
    UpdateAttachments();
    if (m_DoubleTimer > 0.0f) {
        m_DoubleTimer -= dt;
        // Runs in two steps once the coins are doubled. The first expiry pops box 1 with the whole
        // total and sets the timer to that box's length; the second refreshes the rewards. If the
        // coins are not doubled by then, the timer just goes idle.
        if (m_DoubleTimer <= 0.0f && m_Doubled) {
            if (m_DoubledPopDone) {
                RefreshRewards();
            } else {
                m_DoubledPopDone = true;
                m_DoubleTimer = PopRewardBox(1, m_TotalCoins, 0.0f);
            }
        }
    }
    // Entries are handled in the order they were queued. If a long frame makes both the showing
    // and the hiding of a box due, the hiding comes last and the box ends hidden.
    for (auto entry = m_VisibilityList.begin(); entry != m_VisibilityList.end();) {
        entry->delay -= dt;
        if (entry->delay > 0.0f) {
            ++entry;
            continue;
        }
        entry->object->SetVisible(entry->visible);
        entry = m_VisibilityList.erase(entry);
    }
    for (auto entry = m_FillList.begin(); entry != m_FillList.end();) {
        entry->time += dt;
        // Below zero the fill is still waiting. From zero on, the time itself is the progress
        // handed to the animation.
        if (entry->time >= 0.0f) {
            entry->object->SetVisible(true);
            if (Orvane::CSpineAnimation* instance = entry->object->GetAnimation())
                instance->ApplyAnimationAtProgress(entry->animation.c_str(), entry->time);
        }
        if (entry->time >= entry->end)
            entry = m_FillList.erase(entry);
        else
            ++entry;
    }
    for (auto entry = m_StarAwardList.begin(); entry != m_StarAwardList.end();) {
        entry->delay -= dt;
        if (entry->delay > 0.0f) {
            ++entry;
            continue;
        }
        // The countdown keeps the flights from paying out more stars than SetResult announced.
        if (m_StarsToAward > 0) {
            if (GameData* data = entry->kind == kThreeStars ? GameData::GetInstance() : nullptr)
                data->AddStars(1, kStarSource);
            --m_StarsToAward;
        }
        entry = m_StarAwardList.erase(entry);
    }
    for (auto entry = m_SoundList.begin(); entry != m_SoundList.end();) {
        entry->delay -= dt;
        if (entry->delay > 0.0f) {
            ++entry;
            continue;
        }
        entry->sound->Play();
        entry = m_SoundList.erase(entry);
    }
    return BaseUnit::Update(dt);
}

// The entries hold raw pointers to layout objects, so the lists have to be emptied before those
// objects are destroyed.
void WinScreen::ClearLists()
{
    m_VisibilityList.clear();
    m_FillList.clear();
    m_AttachmentList.clear();
    m_StarAwardList.clear();
    m_SoundList.clear();
}

// Forgets the parts without deleting them, as the registry does not own them. It has to run before
// a new layout is scanned, or parts of the old one would remain beside the new.
void WinScreen::ClearRegistry()
{
    m_LevelText = nullptr;
    m_Completed.clear();
    m_Failed.clear();
    m_SoundCompleted = m_SoundFailed = nullptr;
    m_OfferGroup.clear();
    m_NextGroup.clear();
    m_Medal = m_MedalEmpty = m_PanelTemplate = m_Ribbon = nullptr;
    m_RewardInfo.clear();
    m_ScoreTargets.clear();
    m_ScoreTargetText = nullptr;
    m_Dummies.clear();
    m_Indexed.clear();
    m_NextTargets.clear();
}

void WinScreen::ReleaseResources(bool flush, bool destroyLayout)
{
    // Has to come before the base class may destroy the layout, so that the borrowed objects are
    // back in it by then. The queued entries go next, while their objects still exist.
    DestroyHudLayer();
    ClearLists();
    m_LevelCoins = m_StarsToAward = m_TotalCoins = m_Stars = m_NewStars = m_Score = 0;
    m_SmilesAtLevelStart = m_Smiles = 0;
    m_Level = 1;
    m_Kind = kThreeStars;
    BaseUnit::ReleaseResources(flush, destroyLayout);
    // A layout that stays keeps its parts (and the panel clones) for the next showing.
    if (!GetLayout())
        ClearRegistry();
}
}
