// Named parameter lists (creation, look-up, name ownership, prototypes and instancers, fatal
// misuse) and the built-in global parameters with their version-driven updaters.
#include "Plinth/GlobalParams.h"
#include "Plinth/NamedParams.h"
#include "Plinth/RenderStateLink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

using namespace Plinth;

namespace
{
// Checks named parameter lists first by themselves and then through the global list of built-in
// parameters. Entries are parameters, which hold a value and a version counter, or prototypes,
// from which a parameter is made in another list, either by copying a default or through an
// instancer. Updaters refresh a parameter when run and raise its version only if a source moved.
// The global tests replace the render state by a fake whose matrix and version they set directly.
// Names and prototypes are shared by pointer, so the lists that own them must outlive the lists
// that use them.
std::vector<std::string> Names(const NamedParamList& list)
{
    std::vector<std::string> names;
    // Walks from the head, and new entries go in at the head, so the result lists the newest
    // first.
    for (const NamedParamList::Node* node = list.GetHead(); node; node = node->next)
        names.emplace_back(node->entry->GetName());
    return names;
}

void ExpectMatrixEq(const M4& expected, const M4& actual)
{
    // Compares element by element and names the index, as a failed matrix comparison would
    // otherwise not say where it differs.
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(expected.m[i], actual.m[i]) << "element " << i;
}

TEST(NamedParams, TypeNames)
{
    // The type codes have gaps: 0, 5 and 255 belong to no type and give "Unknown".
    const struct
    {
        int code;
        const char* name;
    } cases[] = {
        {1, "paramtype_Float"},    {2, "paramtype_V2"},     {3, "paramtype_V3"},   {4, "paramtype_V4"},
        {16, "paramtype_M4"},      {17, "paramtype_M4Arr"}, {32, "paramtype_Tex"}, {33, "paramtype_TexRT"},
        {38, "paramtype_TexCube"}, {0, "Unknown"},          {5, "Unknown"},        {255, "Unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The cast lets codes without an enumerator reach the function.
        EXPECT_STREQ(c.name, NamedParams::GetTypeName(static_cast<EParamType>(c.code)));
    }
}

TEST(NamedParams, CreateParamCopiesTheNameAndStartsUnversioned)
{
    const EParamType types[] = {paramtype_Float, paramtype_V2,  paramtype_V3,     paramtype_V4,
                                paramtype_M4,    paramtype_Tex, paramtype_TexCube};
    NamedParamList list;
    for (EParamType type : types) {
        SCOPED_TRACE(NamedParams::GetTypeName(type));
        char name[32];
        // Builds the name from the numeric type code, so paramtype_TexCube, which is 38, becomes
        // "Param38".
        std::snprintf(name, sizeof(name), "Param%d", static_cast<int>(type));
        CNamedParam* param = NamedParams::CreateParam(list, type, name);
        const std::string kept = name;
        // Overwriting the buffer after creation shows that the name was copied: a stored pointer
        // would now read "Xaram1" for the first type.
        name[0] = 'X';
        EXPECT_EQ(kept, param->GetName());
        EXPECT_NE(name, param->GetName());
        EXPECT_EQ(type, param->GetType());
        // A parameter created directly owns its copy of the name, and the flag records that.
        EXPECT_EQ(CNamedParamBase::kFlagOwnsName, param->GetFlags());
        EXPECT_FALSE(param->IsPrototype());
        EXPECT_EQ(0, param->GetVersion());
        EXPECT_EQ(nullptr, param->GetUpdater());
        EXPECT_EQ(nullptr, param->GetPrototype());
        EXPECT_EQ(param, list.GetHead()->entry);
    }
    // One entry for each type in the array, listed below in the reverse order of creation.
    EXPECT_EQ(7u, list.GetCount());
    EXPECT_EQ(
        (std::vector<std::string>{"Param38", "Param32", "Param16", "Param4", "Param3", "Param2", "Param1"}),
        Names(list));

    CNamedParamTexCube* cube = CNamedParamTexCube::Cast(NamedParams::FindByName(list, "Param38"));
    // A new cube texture parameter holds no texture.
    EXPECT_EQ(nullptr, cube->GetTexture());
    EXPECT_EQ(0u, cube->GetTextureFlags());
}

TEST(NamedParams, SetValueWritesThenBumpsTheCounter)
{
    NamedParamList list;
    CNamedParamV3* param = CNamedParamV3::Cast(NamedParams::CreateParam(list, paramtype_V3, "Pos"));
    param->SetValue(V3{1, 2, 3});
    param->SetValue(V3{4, 5, 6});
    // Each SetValue raises the version by one, so two writes give 2. Updaters that depend on this
    // parameter compare the counter instead of the value.
    EXPECT_EQ(2, param->GetVersion());
    EXPECT_EQ(4, param->GetValue().x);
    EXPECT_EQ(6, param->GetValue().z);
}

TEST(NamedParams, CreateProtoStartsWithAZeroDefault)
{
    NamedParamList list;
    CNamedProtoM4* m4 = CNamedProtoM4::Cast(NamedParams::CreateProto(list, paramtype_M4, "W"));
    // The default matrix is all zero, not identity, so a parameter made from it has to be set
    // before it is of use in a product.
    for (float element : m4->GetDefault().m)
        EXPECT_EQ(0.0f, element);
    CNamedProtoV4* v4 = CNamedProtoV4::Cast(NamedParams::CreateProto(list, paramtype_V4, "Colour"));
    EXPECT_EQ(0.0f, v4->GetDefault().w);
    // Matrix arrays are allowed as prototypes, although CreateParam refuses the type.
    CNamedProto* bones = NamedParams::CreateProto(list, paramtype_M4Arr, "Bones");
    EXPECT_EQ(paramtype_M4Arr, bones->GetType());
    EXPECT_EQ(nullptr, bones->GetInstancer());
    // The three pointers have different types; the casts give the braced list a single element
    // type that the loop can deduce.
    for (const CNamedParamBase* proto :
         {static_cast<const CNamedParamBase*>(m4), static_cast<const CNamedParamBase*>(v4),
          static_cast<const CNamedParamBase*>(bones)}) {
        EXPECT_TRUE(proto->IsPrototype());
        EXPECT_EQ(CNamedParamBase::kFlagOwnsName | CNamedParamBase::kFlagPrototype, proto->GetFlags());
    }
}

TEST(NamedParams, FindReturnsTheEntryOrNull)
{
    NamedParamList list;
    CNamedParam* param = NamedParams::CreateParam(list, paramtype_Float, "Speed");
    CNamedProto* proto = NamedParams::CreateProto(list, paramtype_V2, "Offset");
    EXPECT_EQ(param, NamedParams::Find(list, paramtype_Float, "Speed"));
    EXPECT_EQ(proto, NamedParams::Find(list, paramtype_V2, "Offset"));
    // An absent name gives null, while a name found with another type is fatal.
    EXPECT_EQ(nullptr, NamedParams::Find(list, paramtype_Float, "Absent"));
    // Names are compared with case.
    EXPECT_EQ(nullptr, NamedParams::Find(list, paramtype_Float, "speed"));
    // Looks by name alone, with no check of the type, so the caller has to know what kind of entry
    // comes back.
    EXPECT_EQ(proto, NamedParams::FindByName(list, "Offset"));
}

TEST(NamedParams, ParamFromProtoSharesTheNameAndCopiesTheDefault)
{
    // Declared before the owner list and so destroyed after it, since the parameter made below
    // borrows its name from here.
    NamedParamList protos;
    CNamedProtoV3* proto = CNamedProtoV3::Cast(NamedParams::CreateProto(protos, paramtype_V3, "Tint"));
    proto->SetDefault(V3{0.25f, 0.5f, 0.75f});

    NamedParamList owner;
    // An entry already in the list, so that the order checked below shows the new parameter going
    // in front.
    NamedParams::CreateParam(owner, paramtype_Float, "Other");
    CNamedParamV3* param = CNamedParamV3::Cast(NamedParams::CreateParamFromProto(owner, proto));
    // Compares the pointers, not the text: the parameter uses the prototype's own string. Its
    // flags are therefore 0, without the owning flag, or the string would be freed twice.
    EXPECT_EQ(proto->GetName(), param->GetName());
    EXPECT_EQ(0u, param->GetFlags());
    EXPECT_EQ(proto, param->GetPrototype());
    EXPECT_EQ(0, param->GetVersion());
    EXPECT_EQ(nullptr, param->GetUpdater());
    EXPECT_EQ(0.25f, param->GetValue().x);
    EXPECT_EQ(0.75f, param->GetValue().z);
    EXPECT_EQ((std::vector<std::string>{"Tint", "Other"}), Names(owner));

    // The copy is the parameter's own.
    proto->SetDefault(V3{9, 9, 9});
    // The default is read once, at creation; changing it later does not reach parameters that
    // already exist.
    EXPECT_EQ(0.25f, param->GetValue().x);
}

TEST(NamedParams, FindProtoInListsTakesTheFirstListHoldingTheName)
{
    NamedParamList inner;
    NamedParamList outer;
    CNamedParamBase* innerEntry = NamedParams::CreateProto(inner, paramtype_Float, "Blend");
    NamedParams::CreateProto(outer, paramtype_Float, "Blend");
    CNamedParamBase* outerOnly = NamedParams::CreateProto(outer, paramtype_V4, "Only");
    const NamedParamList* lists[] = {&inner, &outer};
    // Both lists hold "Blend", and the earlier one in the array wins, so inner names hide outer
    // ones.
    EXPECT_EQ(innerEntry, NamedParams::FindProtoInLists("Blend", lists, 2));
    EXPECT_EQ(outerOnly, NamedParams::FindProtoInLists("Only", lists, 2));
    // The count limits the search, so the second list is not looked at.
    EXPECT_EQ(nullptr, NamedParams::FindProtoInLists("Only", lists, 1));
    EXPECT_EQ(nullptr, NamedParams::FindProtoInLists("Blend", lists, 0));
}

TEST(NamedParams, FindOrCreateProtoLooksInTheListThenTheOuterListsThenCreates)
{
    NamedParamList outer;
    CNamedParamBase* outerBlend = NamedParams::CreateProto(outer, paramtype_Float, "Blend");
    const NamedParamList* lists[] = {&outer};

    NamedParamList own;
    CNamedParamBase* ownWeight = NamedParams::CreateParam(own, paramtype_Float, "Weight");
    // The list's own entry is returned even though it is a parameter and not a prototype; callers
    // cannot assume the kind from the function's name.
    EXPECT_EQ(ownWeight, NamedParams::FindOrCreateProto(own, paramtype_Float, "Weight", lists, 1));
    EXPECT_EQ(outerBlend, NamedParams::FindOrCreateProto(own, paramtype_Float, "Blend", lists, 1));
    // "Blend" was returned from the outer list and not copied into this one.
    EXPECT_EQ(1u, own.GetCount());

    CNamedParamBase* created = NamedParams::FindOrCreateProto(own, paramtype_M4, "Pose", lists, 1);
    EXPECT_TRUE(created->IsPrototype());
    EXPECT_EQ(paramtype_M4, created->GetType());
    // Only when neither place has the name is a prototype made, and it goes into the list itself,
    // never into an outer one.
    EXPECT_EQ(created, own.GetHead()->entry);
    EXPECT_EQ(1u, outer.GetCount());
}

// Records what the list does with instanced parameters, to show the release order.
struct InstancerLog
{
    std::vector<std::string> events;
};

class RecordingUpdater : public CNamedParam::CUpdater
{
public:
    explicit RecordingUpdater(InstancerLog& log) : m_Log(log) {}
    // Logs its own destruction, which makes the point of deletion visible among the other events.
    ~RecordingUpdater() override { m_Log.events.push_back("updater deleted"); }
    // The cast is unchecked; it holds because the instancer attaches this updater only to float
    // parameters.
    void Update(CNamedParam* param) override { static_cast<CNamedParamFloat*>(param)->SetValue(42.0f); }

private:
    // A reference, so the log must outlive each updater and instancer that writes to it.
    InstancerLog& m_Log;
};

class RecordingInstancer : public CNamedProto::CInstancer
{
public:
    explicit RecordingInstancer(InstancerLog& log) : m_Log(log) {}

    // Creates the parameter in the given list and attaches an updater that the instancer has to
    // free in Release. The prototype link is not set here; CreateParamFromProto does that after
    // the call.
    CNamedParam* Instantiate(CNamedProto* prototype, NamedParamList& list) override
    {
        m_Log.events.push_back(std::string("instantiate ") + prototype->GetName());
        CNamedParam* param = NamedParams::CreateParam(list, paramtype_Float, prototype->GetName());
        param->SetUpdater(new RecordingUpdater(m_Log));
        return param;
    }

    void Release(CNamedParam* param) override
    {
        // The parameter is still alive here: its name is read after its updater is gone.
        delete param->GetUpdater();
        param->SetUpdater(nullptr);
        m_Log.events.push_back(std::string("released ") + param->GetName());
    }

private:
    InstancerLog& m_Log;
};

TEST(NamedParams, InstancerBuildsTheParameterAndTheListReleasesItBeforeDeleting)
{
    // Log and instancer come before the lists, so they are still alive when the last list is
    // destroyed.
    InstancerLog log;
    RecordingInstancer instancer(log);
    NamedParamList protos;
    CNamedProto* proto = NamedParams::CreateProto(protos, paramtype_Float, "Driven");
    proto->SetInstancer(&instancer);
    {
        NamedParamList owner;
        // Has no prototype and so no instancer; it must leave no trace in the log.
        NamedParams::CreateParam(owner, paramtype_Float, "Plain");
        CNamedParam* param = NamedParams::CreateParamFromProto(owner, proto);
        // The link to the prototype is there although Instantiate never set it; releasing needs it
        // to find the instancer.
        EXPECT_EQ(proto, param->GetPrototype());
        // The updater writes 42 through SetValue, which also takes the version from 0 to 1.
        param->RunUpdater();
        EXPECT_EQ(42.0f, CNamedParamFloat::Cast(param)->GetValue());
        EXPECT_EQ(1, param->GetVersion());
        EXPECT_EQ(2u, owner.GetCount());
        // Emptied by hand within the scope: the list's destructor then finds nothing, and the log
        // below shows a single release.
        owner.DestroyAll();
        EXPECT_EQ(0u, owner.GetCount());
        EXPECT_EQ(nullptr, owner.GetHead());
    }
    EXPECT_EQ((std::vector<std::string>{"instantiate Driven", "updater deleted", "released Driven"}),
              log.events);
}

using NamedParamsDeathTest = testing::Test;

TEST_F(NamedParamsDeathTest, FindWithAnotherTypeNamesTheKindAndBothTypes)
{
    NamedParamList list;
    NamedParams::CreateParam(list, paramtype_Float, "Speed");
    NamedParams::CreateProto(list, paramtype_M4, "World");
    // The message starts with the kind of the stored entry, Parameter or Prototype, and gives the
    // stored type before the requested one.
    EXPECT_DEATH(NamedParams::Find(list, paramtype_V3, "Speed"),
                 "Parameter \"Speed\" has type paramtype_Float instead of requested paramtype_V3");
    EXPECT_DEATH(NamedParams::Find(list, paramtype_Float, "World"),
                 "Prototype \"World\" has type paramtype_M4 instead of requested paramtype_Float");
}

TEST_F(NamedParamsDeathTest, DuplicateNamesNameTheExistingEntry)
{
    NamedParamList list;
    NamedParams::CreateProto(list, paramtype_M4, "World");
    NamedParams::CreateParam(list, paramtype_V2, "Offset");
    // Parameters and prototypes share one set of names within a list, so either kind blocks the
    // other. The message describes the entry already there, not the one being added.
    EXPECT_DEATH(NamedParams::CreateParam(list, paramtype_M4, "World"),
                 "\\): Prototype \"World\"\\(paramtype_M4\\) was already registered");
    EXPECT_DEATH(NamedParams::CreateProto(list, paramtype_V2, "Offset"),
                 "\\): Parameter \"Offset\"\\(paramtype_V2\\) was already registered");
    // The cast is valid because "World" was created as a prototype above.
    CNamedProto* world = static_cast<CNamedProto*>(NamedParams::FindByName(list, "World"));
    // A parameter takes its prototype's name, so it can never be made in the list that holds the
    // prototype; it needs a list of its own.
    EXPECT_DEATH(NamedParams::CreateParamFromProto(list, world),
                 "Prototype \"World\"\\(paramtype_M4\\) was already registered");
}

TEST_F(NamedParamsDeathTest, UnsupportedTypesAreRefused)
{
    NamedParamList list;
    // An array needs a number of elements, which this call has no way to pass.
    EXPECT_DEATH(NamedParams::CreateParam(list, paramtype_M4Arr, "Bones"),
                 "Use CreateParamM4Arr and set number of elements");
    EXPECT_DEATH(NamedParams::CreateParam(list, paramtype_TexRT, "Target"),
                 "Unsupported type paramtype_TexRT");
    EXPECT_DEATH(NamedParams::CreateParam(list, static_cast<EParamType>(5), "Five"),
                 "Unsupported type Unknown");
    // Texture parameters can be created directly, but not as prototypes.
    EXPECT_DEATH(NamedParams::CreateProto(list, paramtype_Tex, "Texture"), "Unsupported type paramtype_Tex");

    NamedParamList protos;
    CNamedProto* bones = NamedParams::CreateProto(protos, paramtype_M4Arr, "Bones");
    // An array prototype without an instancer cannot be turned into a parameter either.
    EXPECT_DEATH(NamedParams::CreateParamFromProto(list, bones), "Unsupported type paramtype_M4Arr");
}

TEST_F(NamedParamsDeathTest, FindOrCreateProtoChecksTheTypeFoundInOuterLists)
{
    NamedParamList outer;
    NamedParams::CreateProto(outer, paramtype_V4, "Blend");
    const NamedParamList* lists[] = {&outer};
    NamedParamList own;
    NamedParams::CreateParam(own, paramtype_V2, "Mine");
    // A match by name in an outer list ends the search, so a differing type is fatal and does not
    // lead to a new prototype in the own list.
    EXPECT_DEATH(NamedParams::FindOrCreateProto(own, paramtype_Float, "Blend", lists, 1),
                 "Prototype \"Blend\" has type paramtype_V4 instead of requested paramtype_Float");
    EXPECT_DEATH(NamedParams::FindOrCreateProto(own, paramtype_Float, "Mine", lists, 1),
                 "Parameter \"Mine\" has type paramtype_V2 instead of requested paramtype_Float");
}

TEST_F(NamedParamsDeathTest, TypedCastOfAnotherTypeIsFatal)
{
    NamedParamList list;
    CNamedParam* param = NamedParams::CreateParam(list, paramtype_V4, "Colour");
    // Cast checks the stored type at run time, so a wrong guess stops here instead of reading the
    // value as another type.
    EXPECT_DEATH(CNamedParamM4::Cast(param),
                 "Wrong type. \"Colour\" is paramtype_V4 instead of requested paramtype_M4.");
}

// The render state as the built-in view x projection sees it.
struct FakeRenderState
{
    // Starts as identity, so a test that leaves it alone gets W itself as the product.
    M4 viewProjection = M4::MakeIdentity();
    int32_t version = 1;
    // Counts the queries, so a test can tell asking for the version from copying the matrix.
    int reads = 0;
};
// Global because the link takes a plain function pointer, and so that the reference returned below
// stays valid after the call.
FakeRenderState g_Render;

// Returns the matrix and writes its version through the pointer, letting the caller decide whether
// to copy.
const M4& FakeGetViewProjection(int32_t* version)
{
    ++g_Render.reads;
    *version = g_Render.version;
    return g_Render.viewProjection;
}

class GlobalNamedParams : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Render = FakeRenderState{};
        RenderStateLink::Functions link;
        link.getViewProjectionMatrixAndVersion = &FakeGetViewProjection;
        RenderStateLink::Install(link);
        GlobalParams::RegisterBuiltins();
        // Looked up again for each test, because TearDown deletes the whole global list and
        // registration builds new entries.
        m_VP = CNamedParamM4::Cast(NamedParams::Find(GlobalParams::GetList(), paramtype_M4, "Plinth_VP"));
    }

    void TearDown() override
    {
        // Must come before Shutdown: the parameters in this list borrow names and prototypes from
        // the global list, and their release goes through the prototype's instancer.
        m_Owner.DestroyAll();
        GlobalParams::Shutdown();
        // An empty link removes the fake, so later tests do not reach it.
        RenderStateLink::Install({});
    }

    // The cast is unchecked, so the name has to be that of a prototype in the global list.
    CNamedProto* GlobalProto(const char* name)
    {
        return static_cast<CNamedProto*>(NamedParams::FindByName(GlobalParams::GetList(), name));
    }

    CNamedParamM4* m_VP = nullptr;
    NamedParamList m_Owner;
};

TEST_F(GlobalNamedParams, RegisterBuiltinsFillsTheGlobalListInOrder)
{
    // Newest first, so this is the reverse of the registration order: Plinth_VP is registered
    // first and Plinth_WVP last.
    const struct
    {
        const char* name;
        EParamType type;
        bool prototype;
    } expected[] = {
        {"Plinth_WVP", paramtype_M4, true},
        {"Plinth_Env", paramtype_TexCube, false},
        {"Plinth_PassClearEnv", paramtype_TexCube, false},
        {"Plinth_ViewDnRt", paramtype_V3, false},
        {"Plinth_ViewDnLt", paramtype_V3, false},
        {"Plinth_ViewUpRt", paramtype_V3, false},
        {"Plinth_ViewUpLt", paramtype_V3, false},
        {"Plinth_CameraDir", paramtype_V3, false},
        {"Plinth_CameraPos", paramtype_V3, false},
        {"Plinth_Bone", paramtype_M4Arr, true},
        {"Plinth_W", paramtype_M4, true},
        {"Plinth_VP", paramtype_M4, false},
    };
    const NamedParamList& list = GlobalParams::GetList();
    // Asserted before the walk, so that the loop below and the list end together.
    ASSERT_EQ(std::size(expected), list.GetCount());
    const NamedParamList::Node* node = list.GetHead();
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        ASSERT_NE(nullptr, node);
        EXPECT_STREQ(e.name, node->entry->GetName());
        EXPECT_EQ(e.type, node->entry->GetType());
        EXPECT_EQ(e.prototype, node->entry->IsPrototype());
        node = node->next;
    }
    // Three ways of getting a value: Plinth_VP has an updater of its own, Plinth_WVP attaches one
    // to each instance through its instancer, and Plinth_W has neither and is set from outside.
    EXPECT_NE(nullptr, m_VP->GetUpdater());
    EXPECT_NE(nullptr, GlobalProto("Plinth_WVP")->GetInstancer());
    EXPECT_EQ(nullptr, GlobalProto("Plinth_W")->GetInstancer());
}

TEST_F(GlobalNamedParams, FindV3AndFindTexCube)
{
    EXPECT_EQ(NamedParams::FindByName(GlobalParams::GetList(), "Plinth_CameraPos"),
              GlobalParams::FindV3("Plinth_CameraPos"));
    EXPECT_EQ(nullptr, GlobalParams::FindV3("Plinth_Absent"));
    // Adds a prototype of the right type, to show that the look-up gives null for it and returns
    // parameters only.
    NamedParams::CreateProto(GlobalParams::GetList(), paramtype_V3, "Test_ProtoV3");
    EXPECT_EQ(nullptr, GlobalParams::FindV3("Test_ProtoV3"));
    EXPECT_EQ(NamedParams::FindByName(GlobalParams::GetList(), "Plinth_Env"),
              GlobalParams::FindTexCube("Plinth_Env"));
    EXPECT_EQ(nullptr, GlobalParams::FindTexCube("Plinth_Absent"));
}

using GlobalNamedParamsDeathTest = GlobalNamedParams;

TEST_F(GlobalNamedParamsDeathTest, WrongTypesAndSecondRegistrationAreFatal)
{
    // The type is checked before the kind: a prototype of another type is fatal, while one of type
    // V3 merely gives null.
    EXPECT_DEATH(GlobalParams::FindV3("Plinth_W"),
                 "Prototype \"Plinth_W\" has type paramtype_M4 instead of requested paramtype_V3");
    EXPECT_DEATH(
        GlobalParams::FindTexCube("Plinth_CameraPos"),
        "Parameter \"Plinth_CameraPos\" has type paramtype_V3 instead of requested paramtype_TexCube");
    // Plinth_VP is the first name to be registered and therefore the first to collide.
    EXPECT_DEATH(GlobalParams::RegisterBuiltins(),
                 "Parameter \"Plinth_VP\"\\(paramtype_M4\\) was already registered");
}

TEST_F(GlobalNamedParamsDeathTest, WVPOverAnotherTypeOfWIsFatal)
{
    // The instancer looks for W in the owner's list before making one. It finds this float under
    // the name and cannot use it as a matrix.
    NamedParams::CreateParam(m_Owner, paramtype_Float, "Plinth_W");
    EXPECT_DEATH(NamedParams::CreateParamFromProto(m_Owner, GlobalProto("Plinth_WVP")),
                 "Parameter paramtype_M4 \"Plinth_W\" is already stored with different type paramtype_Float");
}

TEST_F(GlobalNamedParams, ViewProjectionIsCopiedOnlyWhenTheRenderVersionMoves)
{
    g_Render.viewProjection = M4::MakeUniformScaling(3);
    g_Render.version = 7;
    // Version 7 is new to the updater, so the matrix is copied and the parameter's own counter
    // goes from 0 to 1; the two counters are separate.
    m_VP->RunUpdater();
    EXPECT_EQ(1, m_VP->GetVersion());
    ExpectMatrixEq(M4::MakeUniformScaling(3), m_VP->GetValue());

    // Same version: the render state says nothing moved, so nothing is copied.
    g_Render.viewProjection = M4::MakeUniformScaling(5);
    m_VP->RunUpdater();
    EXPECT_EQ(1, m_VP->GetVersion());
    ExpectMatrixEq(M4::MakeUniformScaling(3), m_VP->GetValue());

    g_Render.version = 8;
    m_VP->RunUpdater();
    EXPECT_EQ(2, m_VP->GetVersion());
    ExpectMatrixEq(M4::MakeUniformScaling(5), m_VP->GetValue());
    // Each run asks the render state once; what an unchanged version saves is the copy, not the
    // query.
    EXPECT_EQ(3, g_Render.reads);
}

TEST_F(GlobalNamedParams, ViewProjectionWaitsForTheRenderState)
{
    // Removes the function from the link, as before a render state is installed.
    RenderStateLink::Install({});
    m_VP->SetValue(M4::MakeTranslation(1, 2, 3));
    m_VP->RunUpdater();
    // The 1 comes from SetValue above; the updater found nothing to ask and left value and counter
    // alone.
    EXPECT_EQ(1, m_VP->GetVersion());
    ExpectMatrixEq(M4::MakeTranslation(1, 2, 3), m_VP->GetValue());
}

TEST_F(GlobalNamedParams, WVPInstanceBringsItsOwnWAndUsesTheGlobalVP)
{
    CNamedProto* wvpProto = GlobalProto("Plinth_WVP");
    CNamedParamM4* wvp = CNamedParamM4::Cast(NamedParams::CreateParamFromProto(m_Owner, wvpProto));
    // Plinth_W stands behind Plinth_WVP, so it was added first and already existed when the
    // product parameter was made.
    EXPECT_EQ((std::vector<std::string>{"Plinth_WVP", "Plinth_W"}), Names(m_Owner));
    EXPECT_EQ(wvpProto, wvp->GetPrototype());
    EXPECT_NE(nullptr, wvp->GetUpdater());

    CNamedProto* wProto = GlobalProto("Plinth_W");
    CNamedParamM4* w = CNamedParamM4::Cast(NamedParams::FindByName(m_Owner, "Plinth_W"));
    EXPECT_EQ(wProto, w->GetPrototype());
    // Compares pointers: the instance borrows its name from the global prototype.
    EXPECT_EQ(wProto->GetName(), w->GetName());
    // Starts from the zero default, so the product is zero as well until the owner sets W.
    ExpectMatrixEq(M4{}, w->GetValue());
    // The view projection is not copied into the owner's list; all instances read the single
    // global one.
    EXPECT_EQ(nullptr, NamedParams::FindByName(m_Owner, "Plinth_VP"));

    // W x VP with the row-vector product.
    g_Render.viewProjection = M4::MakeUniformScaling(2);
    g_Render.version = 5;
    w->SetValue(M4::MakeTranslation(1, 2, 3));
    // Has to run before the product's updater, which reads the stored value of Plinth_VP.
    m_VP->RunUpdater();
    wvp->RunUpdater();
    EXPECT_EQ(1, wvp->GetVersion());
    // The translation is scaled with the rest: (1, 2, 3) by 2 gives (2, 4, 6). With the factors
    // swapped it would have stayed (1, 2, 3).
    ExpectMatrixEq(M4::MakeScalingTranslation(2, 2, 2, 2, 4, 6), wvp->GetValue());
}

TEST_F(GlobalNamedParams, WVPInstanceReusesAnMatrixWAlreadyInTheList)
{
    CNamedParamM4* w = CNamedParamM4::Cast(NamedParams::CreateParam(m_Owner, paramtype_M4, "Plinth_W"));
    w->SetValue(M4::MakeTranslation(4, 0, 0));
    CNamedParamM4* wvp =
        CNamedParamM4::Cast(NamedParams::CreateParamFromProto(m_Owner, GlobalProto("Plinth_WVP")));
    // Only the product was added; a second Plinth_W would have been a fatal duplicate.
    EXPECT_EQ(2u, m_Owner.GetCount());
    m_VP->RunUpdater();
    wvp->RunUpdater();
    // The fake still holds identity, so the product equals W, which proves that the existing
    // parameter is the one being read.
    ExpectMatrixEq(M4::MakeTranslation(4, 0, 0), wvp->GetValue());
}

TEST_F(GlobalNamedParams, WVPIsRecomputedOnlyWhenACounterOfItsSourcesMoved)
{
    CNamedParamM4* wvp =
        CNamedParamM4::Cast(NamedParams::CreateParamFromProto(m_Owner, GlobalProto("Plinth_WVP")));
    CNamedParamM4* w = CNamedParamM4::Cast(NamedParams::FindByName(m_Owner, "Plinth_W"));
    // Takes W to version 1; the run of Plinth_VP below does the same for the other source.
    w->SetValue(M4::MakeIdentity());
    g_Render.viewProjection = M4::MakeUniformScaling(2);
    g_Render.version = 10;
    m_VP->RunUpdater();
    wvp->RunUpdater();
    EXPECT_EQ(1, wvp->GetVersion());
    ExpectMatrixEq(M4::MakeUniformScaling(2), wvp->GetValue());

    // The render state moved, but nobody read Plinth_VP: both counters are as last seen.
    g_Render.viewProjection = M4::MakeUniformScaling(3);
    g_Render.version = 11;
    // The product's updater does not run that of Plinth_VP, it only compares counters. A caller
    // that skips the source keeps the old product, here the scaling by 2.
    wvp->RunUpdater();
    EXPECT_EQ(1, wvp->GetVersion());
    ExpectMatrixEq(M4::MakeUniformScaling(2), wvp->GetValue());

    m_VP->RunUpdater();
    wvp->RunUpdater();
    // One source moved, from 1 to 2, and that is enough for a new product.
    EXPECT_EQ(2, wvp->GetVersion());
    ExpectMatrixEq(M4::MakeUniformScaling(3), wvp->GetValue());

    w->SetValue(M4::MakeTranslation(0, 1, 0));
    wvp->RunUpdater();
    EXPECT_EQ(3, wvp->GetVersion());
    // W moves up by 1 and is then scaled by 3, so the translation ends at (0, 3, 0).
    ExpectMatrixEq(M4::MakeScalingTranslation(3, 3, 3, 0, 3, 0), wvp->GetValue());
    // Neither counter has moved since the last run, so the version stays at 3.
    wvp->RunUpdater();
    EXPECT_EQ(3, wvp->GetVersion());
}

TEST_F(GlobalNamedParams, ShutdownEmptiesTheGlobalListAndRegistrationCanRunAgain)
{
    const uint32_t generation = GlobalParams::GetGeneration();
    // Deletes the built-in entries, so m_VP must not be used from here on.
    GlobalParams::Shutdown();
    EXPECT_EQ(0u, GlobalParams::GetList().GetCount());
    // An emptied list answers with null, just as for an unknown name.
    EXPECT_EQ(nullptr, GlobalParams::FindV3("Plinth_CameraPos"));
    GlobalParams::RegisterBuiltins();
    EXPECT_EQ(12u, GlobalParams::GetList().GetCount());
    // Shutdown and registration together raise the generation by 2, so code that keeps pointers
    // into the list can tell that they are out of date.
    EXPECT_EQ(generation + 2, GlobalParams::GetGeneration());
}
}
