// The upgrade dialog base: its life cycle, the binding of its layout and stat rows, and the close on a
// touch outside its frame. The refresh is in sh_UpgradeDialog_Refresh.cpp, the purchase, the pictures
// and the level bar in sh_UpgradeDialog_Purchase.cpp.
#include "Src/UI/Units/sh_UpgradeDialog.h"

#include "Core/Utilities/Input/sh_ActiveZone.h"
#include "Core/Utilities/Resources/sh_ResourceManager.h"
#include "Core/Utilities/Text/sh_PhraseText.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovPhraseText.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Action.h"
#include "Plinth/Log.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Controllers/sh_UpgradeInfo.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameContext.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::IObject;

// The string property whose value tells BindObject which member an object belongs to.
constexpr const char* kUpgradeDialogObjectId = "UI_ObjectID";
constexpr const char* kUpgradeDialogFontSize = "FontSize";
// The location passed for the phrases made here, whatever location the player is in.
constexpr unsigned kUpgradeDialogCommonLocation = 0;

// Text that goes through TextHelper's preparation first; null when the result is no text object.
// UpgradeDialogText below takes the object as it is.
Orvane::Layout::CTextObject* UpgradeDialogPreparedText(IObject* object)
{
    return dynamic_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
}

Orvane::Layout::CTextObject* UpgradeDialogText(IObject* object)
{
    // The type id is what makes the static cast valid. The object itself must not be null.
    return object->GetTypeID() == IObject::TypeText ? static_cast<Orvane::Layout::CTextObject*>(object)
                                                    : nullptr;
}

// Gives -1 when there is no game context or no location context.
int32_t UpgradeDialogCurrentLocation()
{
    const GameContext* context = GameContext::GetInstance();
    const LocationContext* location = context ? context->GetLocationContext() : nullptr;
    return location ? location->GetLocationNumber() : -1;
}
}

UpgradeDialog::UpgradeDialog()
{
    // The index in kModeNames is the mode number that SetButtonMode looks up, so reordering the
    // names changes what each mode shows.
    for (int mode = 0; mode < static_cast<int>(sizeof(kModeNames) / sizeof(kModeNames[0])); ++mode)
        m_ModeNames[mode] = kModeNames[mode];
    // A layout loaded before the unit is built at Init is bound there, before any CreateLayout.
    AddAction(kSubmitAction, this, &UpgradeDialog::OnUpgrade);
}

UpgradeDialog::~UpgradeDialog()
{
    // This needs the dialog's own layout, to take the picture root out of it, so it cannot wait
    // for the base's destructor.
    DropDisplayLayout();
    ForgetBindings();
}

void UpgradeDialog::Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
                         Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds)
{
    m_InputIds = inputIds;
    BaseUnit::Init(name, resourceName, resources, registry, inputIds);
    // Read only after the base's Init, which is where an already loaded layout gets built.
    // ReleaseResources uses the flag to decide whether the bindings outlive an unload.
    m_LayoutBuiltAtInit = GetLayout() != nullptr;
}

void UpgradeDialog::CreateLayout()
{
    // Again for a layout made anew, since a destroyed layout takes the unit's actions with it.
    AddAction(kSubmitAction, this, &UpgradeDialog::OnUpgrade);
    BaseUnit::CreateLayout();
}

// Cuts the name before the first occurrence of kSpawner, ignoring case. If kSpawner were "xyz",
// "OvenXYZ2" would give "Oven", while "Xyz2" and "Oven" would come back unchanged.
std::string UpgradeDialog::GetBaseName(const std::string& itemName)
{
    const size_t length = std::strlen(kSpawner);
    // Written as a sum because size() - length would wrap around for a name shorter than kSpawner;
    // such a name skips the loop.
    for (size_t i = 0; i + length <= itemName.size(); ++i) {
        size_t matched = 0;
        // The casts are needed because tolower is undefined for negative char values.
        while (matched < length && std::tolower(static_cast<unsigned char>(itemName[i + matched])) ==
                                       std::tolower(static_cast<unsigned char>(kSpawner[matched])))
            ++matched;
        // A match at the very start returns the whole name, as cutting there would leave nothing.
        if (matched == length)
            return i == 0 ? itemName : itemName.substr(0, i);
    }
    return itemName;
}

void UpgradeDialog::OnLayoutCreated()
{
    // Some bindings keep the first object found, so a pointer left from an earlier layout would
    // block the new one.
    ForgetBindings();
    BindScripts();
    m_UpgradeButton = dynamic_cast<SmartButton*>(GetControl(kUpgradeButton));
    // Made before the loop, since BindObject adds the background frame to it.
    m_TapZone = std::make_unique<KettleCore::Utilities::ActiveZone>();
    if (Orvane::Layout::CLayout2D* layout = GetLayout())
        for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
            IObject* object = layout->GetObject(static_cast<int>(i));
            BindObject(object);
            if (object->GetTypeID() != IObject::TypeScene)
                continue;
            // Scenes are searched one level deep: the objects of a scene placed in the layout are
            // bound, those of a scene inside that scene are not.
            const Orvane::Layout::CLayout2D* inner =
                static_cast<Orvane::Layout::CSceneObject*>(object)->GetLayout();
            for (size_t j = 0; inner && j < inner->GetObjectCount(); ++j)
                BindObject(inner->GetObject(static_cast<int>(j)));
        }
    // The rows need the dummy bound by the loop above, and CheckRequired needs both the loop's
    // bindings and the rows.
    MakeInfoRows();
    m_Location = UpgradeDialogCurrentLocation();
    m_LayoutAccepted = CheckRequired();
}

void UpgradeDialog::BindScripts()
{
    // The script functions are looked up once per layout build and kept, so a function replaced in
    // the table later is not seen until the next build.
    m_UpgradeHelper = Orvane::LuaState::GetCurrentGlobal("UpgradeHelper");
    m_GetApparatusIdFn = m_UpgradeHelper.GetTableField("GetApparatusId");
    m_GetCostCoinsFn = m_UpgradeHelper.GetTableField("GetApparatusUpgradeCostCoins");
    m_GetCostGemsFn = m_UpgradeHelper.GetTableField("GetApparatusUpgradeCostGems");
    m_GetUpgradeWithAdFn = m_UpgradeHelper.GetTableField("GetApparatusUpgradeWithAd");
    m_GetLevelFn = m_UpgradeHelper.GetTableField("GetApparatusUpgradeLevel");
    m_GetLevelMaxFn = m_UpgradeHelper.GetTableField("GetApparatusUpgradeLevelMax");
    m_IsLocationFullyUpgradedFn = m_UpgradeHelper.GetTableField("IsLocationFullyUpgraded");
    m_UpgradeFn = m_UpgradeHelper.GetTableField("Upgrade");
    m_UnlockFn = m_UpgradeHelper.GetTableField("Unlock");
    m_IsParamExcludedFn = m_UpgradeHelper.GetTableField("IsUpgradeParamExcludedFromWindow");
}

void UpgradeDialog::BindObject(IObject* object)
{
    // Objects without the property are passed over.
    const char* found = GetObjectStringProperty(object, kUpgradeDialogObjectId, nullptr);
    if (!found)
        return;
    const std::string id = found;
    if (id == "NameText") {
        // The first text object with this id wins. One of another type leaves the member null, so
        // a later one can still fill it, and the font size is read only from the object that was
        // bound.
        if (!m_NameText && (m_NameText = UpgradeDialogText(object)))
            m_NameFontSize = GetObjectFloatProperty(object, kUpgradeDialogFontSize, 0.0f);
    } else if (id == "CoinsText") {
        if (!m_CoinsText)
            m_CoinsText = UpgradeDialogPreparedText(object);
    } else if (id == "GemsText") {
        if (!m_GemsText)
            m_GemsText = UpgradeDialogPreparedText(object);
    } else if (id == "CoinsGemText") {
        // Here, unlike for the texts above, the last object with the id wins, and one that is no
        // text sets the member back to null.
        m_CoinsGemText = UpgradeDialogPreparedText(object);
    } else if (id == "GemsCoinText") {
        m_GemsCoinText = UpgradeDialogPreparedText(object);
    } else if (id == "CoinIcon") {
        m_CoinIcon = object;
    } else if (id == "GemIcon") {
        m_GemIcon = object;
    } else if (id == "CoinGemIcon") {
        m_CoinGemIcon = object;
    } else if (id == "GemCoinIcon") {
        m_GemCoinIcon = object;
    } else if (id == "ApparatusFrame") {
        m_ApparatusFrame = object;
    } else if (id == "BackgroundFrame") {
        // ProcessInput closes the dialog on a press that is not over this zone.
        m_TapZone->AddObject(object);
    } else if (id == "ButtonName") {
        m_ButtonName = UpgradeDialogText(object);
    } else if (id == "YouHave") {
        // Hidden as soon as it is bound, even when it turns out to be no text.
        object->SetVisible(false);
        m_YouHave = UpgradeDialogText(object);
        const Orvane::Layout::ITextSource* source = m_YouHave ? m_YouHave->GetTextSource() : nullptr;
        if (source && source->GetTypeID() == Orvane::Layout::ITextSource::TypePhrase) {
            // The type check above makes the cast valid. The id is used to make the new phrase
            // while the old source is still in place; if no phrase can be made, the old source
            // stays.
            const char* phraseId = static_cast<const Orvane::Layout::CPhraseText*>(source)->GetPhraseID();
            if (KettleCore::Utilities::PhraseText* phrase =
                    phraseId ? TextHelper::CreatePhraseText(phraseId, kUpgradeDialogCommonLocation) : nullptr)
                m_YouHave->SetTextSource(phrase);
        }
    } else if (id == "UpgradeInfoDummy") {
        // Its scaled height becomes the spacing of the stat rows in MakeInfoRows.
        m_InfoDummy = object;
    } else if (id == "SunGlow") {
        // InsertDisplayLayout puts the item pictures at this position; it stays 0 in a layout
        // without this object.
        m_PictureInsertIndex = object->GetId();
    } else if (id == "BarAnimation") {
        m_Bar = SpineObjectOf(object, "BarAnimation");
    } else if (id == "BarAnimationBackground") {
        m_BarBackground = object;
    } else if (id == "Tick") {
        if (!m_Tick)
            m_Tick = object;
    } else if (id == "UpgradeEffect") {
        m_UpgradeEffect = dynamic_cast<Orvane::Layout::CEffectObject*>(object);
        // Reported only: the effect is not among the parts CheckRequired asks for, so the dialog
        // works without it.
        if (!m_UpgradeEffect)
            Plinth::Log("UpgradeDialog %s: \"UpgradeEffect\" is no effect object\n", GetId());
    } else if (id == "UpgradeSound") {
        m_UpgradeSound = SoundObjectOf(object, "UpgradeSound");
    } else if (id == "RecommendedBadge") {
        m_RecommendedBadge = object;
    }
}

// Each row is made from the one before it, so that the dummy's spacing adds up row by row.
void UpgradeDialog::MakeInfoRows()
{
    m_InfoRows.clear();
    auto* first = dynamic_cast<UpgradeInfo*>(GetControl(kFirstInfoRow));
    Orvane::Layout::CLayout2D* layout = GetLayout();
    // The list is then empty, which makes CheckRequired refuse the layout.
    if (!first || !layout)
        return;
    m_InfoRows.push_back(first);
    // With a scale of 0.5 and a height of 80 the spacing is 40, so a first row at y = 100 is
    // followed by rows at 60 and 20. Without the dummy it is 0 and the copies are not moved.
    const float spacing = m_InfoDummy ? m_InfoDummy->GetEffectiveScale().y * m_InfoDummy->GetSize()->y : 0.0f;
    for (unsigned row = 1; row < kInfoRowCount; ++row) {
        UpgradeInfo* copy = UpgradeInfo::CreateCopy(m_InfoRows.back());
        IObject* host = copy ? copy->GetHostObject() : nullptr;
        // Covers both a failed copy and a copy without a host object. The rows made so far stay in
        // use: a failure at row 2 leaves rows 0 and 1, hence the same number twice in the report.
        if (!host) {
            Plinth::Log("UpgradeDialog %s: stat row %u could not be made; the dialog has %u\n", GetId(), row,
                        row);
            delete copy;
            return;
        }
        const std::string name = kInfoRowPrefix + std::to_string(row);
        host->SetName(name.c_str());
        layout->AddObject(host, true);
        if (m_InfoDummy) {
            const Vector2 offset = host->GetOffset();
            host->SetOffset(Vector2{offset.x, offset.y - spacing});
            host->Refresh();
        }
        AddControl(name.c_str(), copy);
        // The map's key outlives the control, so the control can report itself by it.
        const auto stored = GetControlMap().find(name);
        // If the name was not stored, the copy keeps the name it has.
        if (stored != GetControlMap().end())
            copy->SetName(stored->first.c_str());
        m_InfoRows.push_back(copy);
    }
}

// Tests the parts the dialog cannot do without. Of the stat rows only the first is needed; the
// name text, the apparatus frame, the tick, the effect, the sound and the badge may be absent.
bool UpgradeDialog::CheckRequired()
{
    const struct
    {
        const char* id;
        bool present;
    } required[] = {
        {kUpgradeButton, m_UpgradeButton != nullptr},
        {kFirstInfoRow, !m_InfoRows.empty()},
        {"ButtonName", m_ButtonName != nullptr},
        {"BarAnimation", m_Bar != nullptr},
        {"BarAnimationBackground", m_BarBackground != nullptr},
        {"CoinsText", m_CoinsText != nullptr},
        {"GemsText", m_GemsText != nullptr},
        {"CoinsGemText", m_CoinsGemText != nullptr},
        {"GemsCoinText", m_GemsCoinText != nullptr},
        {"CoinIcon", m_CoinIcon != nullptr},
        {"GemIcon", m_GemIcon != nullptr},
        {"CoinGemIcon", m_CoinGemIcon != nullptr},
        {"GemCoinIcon", m_GemCoinIcon != nullptr},
    };
    // All the missing ids go into one message, for example "CoinIcon", "GemIcon", so a single log
    // line shows everything the layout needs.
    std::string missing;
    for (const auto& entry : required)
        if (!entry.present)
            missing += std::string(missing.empty() ? "" : ", ") + "\"" + entry.id + "\"";
    if (missing.empty())
        return true;
    Plinth::Log("UpgradeDialog %s: the layout lacks %s; it is refused and sells nothing\n", GetId(),
                missing.c_str());
    return false;
}

// The dialog always appears at once, whatever the caller asked.
void UpgradeDialog::Activate(bool)
{
    m_AutoCookerOfferId = 0;
    // Read again because the location may have changed since the layout was built.
    m_Location = UpgradeDialogCurrentLocation();
    BaseUnit::Activate(false);
    InitProgressBar();
    // The button may be null here, since a refused layout can still be activated.
    if (m_UpgradeButton)
        m_UpgradeButton->SetIsHoldButton(false);
}

void UpgradeDialog::Deactivate(bool fade)
{
    // The level objects and pictures are given back before the base deactivates the unit.
    ReleaseLevelObjects();
    ReturnItemPictures();
    BaseUnit::Deactivate(fade);
}

void UpgradeDialog::ReleaseResources(bool flush, bool destroyLayout)
{
    // Released in every case, even when the layout and its bindings stay.
    ReleasePictureTree();
    // A layout built at Init outlives an unload, and its bindings with it.
    if (destroyLayout || !m_LayoutBuiltAtInit) {
        // All of this happens before the base may destroy the layout: dropping the display layout
        // has to reach into it, and the bindings point at its objects.
        ReleaseLevelObjects();
        DropDisplayLayout();
        ForgetBindings();
    }
    BaseUnit::ReleaseResources(flush, destroyLayout);
}

// The format must hold exactly one integer conversion: "Scene_%d" with location 3 looks for
// "Scene_3". A name longer than 95 characters is cut.
Orvane::CResourceBase* UpgradeDialog::FindLocationScene(const char* format, int32_t location) const
{
    char name[96];
    std::snprintf(name, sizeof name, format, location);
    Orvane::CResourceManager* resources = GetResources();
    // The name is checked first, so a location without such a scene gives null and GetResource is
    // not asked for it.
    return resources && resources->HasResource(name) ? resources->GetResource(name) : nullptr;
}

void UpgradeDialog::RequestPictureTree(Orvane::CResourceBase* scene)
{
    // One tree is held at a time; a further request is ignored until ReleasePictureTree has run.
    if (!LoadsResourcesOnActivate() || m_RequestedPictures || !scene)
        return;
    if (KettleCore::Utilities::ResourceManager* helper =
            KettleCore::Utilities::ResourceManager::GetInstance()) {
        // Recorded only when the request is really made, so that each release answers a request.
        m_RequestedPictures = scene;
        helper->RequestResourceTree(scene);
    }
}

void UpgradeDialog::ReleasePictureTree()
{
    if (!m_RequestedPictures)
        return;
    if (KettleCore::Utilities::ResourceManager* helper =
            KettleCore::Utilities::ResourceManager::GetInstance())
        helper->ReleaseResourceTree(m_RequestedPictures);
    // Cleared even when there is no helper left, so a later request is not blocked.
    m_RequestedPictures = nullptr;
}

void UpgradeDialog::InsertDisplayLayout(const char* rootName)
{
    // Assigning here destroys an earlier display layout without taking its root out of the
    // dialog's layout, so DropDisplayLayout has to come first. The dialog's layout and the
    // apparatus frame must both exist.
    m_DisplayLayout = std::make_unique<Orvane::Layout::CLayout2D>(GetLayout()->GetRoot()->GetContext());
    Orvane::Layout::CContainerObject* root = m_DisplayLayout->GetRoot();
    root->SetName(rootName);
    root->SetVisible(true);
    // The pictures take the frame's offset and so appear where the frame is.
    root->SetOffset(m_ApparatusFrame->GetOffset());
    GetLayout()->InsertObject(root, m_PictureInsertIndex, true);
}

void UpgradeDialog::DropDisplayLayout()
{
    // The root belongs to the display layout, so it is detached before the reset; otherwise the
    // dialog's layout would keep a pointer to a destroyed object. A root that was not inserted has
    // no parent and needs no removal.
    if (m_DisplayLayout && GetLayout() && m_DisplayLayout->GetRoot()->GetParent())
        GetLayout()->RemoveObject(m_DisplayLayout->GetRoot(), false);
    m_DisplayLayout.reset();
}

// Returns the members to their state before binding. Most are borrowed pointers and are just
// forgotten; the tap zone and the picture layout are owned and destroyed here. The display layout
// is not touched, so callers that end the layout drop it first.
void UpgradeDialog::ForgetBindings()
{
    m_UpgradeButton = nullptr;
    m_ItemName.clear();
    m_BaseName.clear();
    m_NameText = nullptr;
    m_NameFontSize = 0.0f;
    m_CoinsText = m_GemsText = m_CoinsGemText = m_GemsCoinText = nullptr;
    m_CoinIcon = m_GemIcon = m_CoinGemIcon = m_GemCoinIcon = nullptr;
    m_ApparatusFrame = nullptr;
    m_ButtonName = nullptr;
    m_YouHave = nullptr;
    m_InfoDummy = nullptr;
    m_Bar = nullptr;
    m_BarBackground = nullptr;
    m_Tick = nullptr;
    m_UpgradeEffect = nullptr;
    m_UpgradeSound = nullptr;
    m_RecommendedBadge = nullptr;
    // The rows are controls registered with AddControl, so they are forgotten here and not
    // deleted.
    m_InfoRows.clear();
    m_ShownLevelObjects.clear();
    m_ParameterOrder.clear();
    // -1 stands for not known yet.
    m_ApparatusId = m_Level = m_MaxLevel = -1;
    m_PictureInsertIndex = 0;
    m_LayoutAccepted = false;
    m_TapZone.reset();
    m_PictureLayout.reset();
}

bool UpgradeDialog::ProcessInput(Orvane::CMappedInput& input)
{
    // The controls get the input first through the base, and the press outside the frame is
    // considered only if the base accepted the input.
    if (!IsInputEnabled() || !BaseUnit::ProcessInput(input))
        return false;
    const Orvane::CMappedInput::Pointer* press = m_InputIds ? input.GetPointer(m_InputIds->Press) : nullptr;
    // No press, or one over the background frame, leaves the dialog open. The zone may be gone if
    // an action released the bindings during the base's pass; a press then counts as outside.
    if (!press || (m_TapZone && m_TapZone->IsPointOver(Vector2{press->x, press->y})))
        return true;
    if (DialogManager* dialogs = DialogManager::GetInstance()) {
        Orvane::UI::ActionParameters parameters;
        // Names this unit as the one to hide, rather than whichever is on top.
        parameters.SetActiveUnit(GetId());
        dialogs->HideUnit(&parameters);
    }
    return true;
}

// Puts the phrase of the given mode on the button and returns it. Null means the label was left as
// it was: the mode is unknown, the phrase could not be made or the layout has no button text.
KettleCore::Utilities::PhraseText* UpgradeDialog::SetButtonMode(int mode)
{
    const auto name = m_ModeNames.find(mode);
    if (name == m_ModeNames.end()) {
        Plinth::Log("UpgradeDialog %s: no button mode %d\n", GetId(), mode);
        return nullptr;
    }
    KettleCore::Utilities::PhraseText* phrase =
        TextHelper::CreatePhraseText(name->second.c_str(), kUpgradeDialogCommonLocation);
    if (!phrase)
        return nullptr;
    if (!m_ButtonName) {
        // Nothing has taken the phrase over yet, so it is deleted here.
        delete phrase;
        return nullptr;
    }
    // From here the text object holds the phrase, so the caller may use the returned pointer but
    // must not delete it.
    m_ButtonName->SetTextSource(phrase);
    return phrase;
}
}
