// The built-in parameters. Plinth_VP copies the render state's view x projection only when its
// version moved; a Plinth_WVP instance multiplies only when the counter of its W or of Plinth_VP
// moved. The counters are compared before the sources' updaters run, so a consumer that needs a
// fresh VP reads Plinth_VP first.
#include "Plinth/GlobalParams.h"

#include "Plinth/Plinth.h"
#include "Plinth/RenderStateLink.h"

#include <cstring>

namespace Plinth::GlobalParams
{
namespace
{
class LUpdater_VP : public CNamedParam::CUpdater
{
public:
    // Makes the next Update copy the matrix whatever was copied before, as long as the render
    // state's own version is not -1.
    void Reset() { m_Version = -1; }

    void Update(CNamedParam* param) override
    {
        // Without a getter the parameter keeps the value it has and the remembered version stays
        // put, so the first Update after one is installed still copies.
        const auto getter = RenderStateLink::Get().getViewProjectionMatrixAndVersion;
        if (!getter)
            return;
        int32_t version = 0;
        const M4& matrix = getter(&version);
        if (version == m_Version)
            return;
        m_Version = version;
        CNamedParamM4::Cast(param)->SetValue(matrix);
    }

private:
    int32_t m_Version = -1;
};

// Makes parameters whose value is the product of two M4 sources. A source given as a prototype is
// resolved by name in the list being filled, so each list has its own; a source given as a plain
// parameter is shared by the instances. For Plinth_WVP that means one W per list and the single
// global VP.
class LFromTwoMatrices : public CNamedProto::CInstancer
{
public:
    LFromTwoMatrices(CNamedParamBase* source0, CNamedParamBase* source1) : m_Sources{source0, source1} {}

    CNamedParam* Instantiate(CNamedProto* prototype, NamedParamList& list) override
    {
        CNamedParamM4* sources[2];
        for (int i = 0; i < 2; ++i) {
            CNamedParamBase* source = m_Sources[i];
            if (source->IsPrototype()) {
                // An entry the list already holds under this name is reused, so a W set there
                // earlier is the one that gets multiplied. The lookup goes by name alone, hence
                // the type check before the cast below.
                CNamedParamBase* found = NamedParams::FindByName(list, source->GetName());
                if (!found)
                    found = NamedParams::CreateParamFromProto(list, static_cast<CNamedProto*>(source));
                else if (found->GetType() != source->GetType())
                    PLINTH_FATAL("Parameter %s \"%s\" is already stored with different type %s",
                                 NamedParams::GetTypeName(source->GetType()), source->GetName(),
                                 NamedParams::GetTypeName(found->GetType()));
                source = found;
            }
            sources[i] = CNamedParamM4::Cast(source);
        }
        CNamedParam* param = NamedParams::CreateParam(list, paramtype_M4, prototype->GetName());
        // The updater is allocated per instance because it remembers the counters of its own two
        // sources; Release deletes it.
        param->SetUpdater(new CMyUpdater(sources[0], sources[1]));
        return param;
    }

    void Release(CNamedParam* param) override
    {
        delete param->GetUpdater();
        param->SetUpdater(nullptr);
    }

private:
    // Keeps bare pointers to both sources, so they must live as long as the instance is being
    // updated.
    class CMyUpdater : public CNamedParam::CUpdater
    {
    public:
        CMyUpdater(CNamedParamM4* source0, CNamedParamM4* source1) : m_Sources{source0, source1} {}

        void Update(CNamedParam* param) override
        {
            const int32_t version0 = m_Sources[0]->GetVersion();
            const int32_t version1 = m_Sources[1]->GetVersion();
            if (version0 == m_Versions[0] && version1 == m_Versions[1])
                return;
            // The counters stored are those read before the updaters run. Say W is at 3 and VP at
            // 5, and running the updater moves VP to 6: the product uses the new matrix, 5 is
            // remembered, and the next Update multiplies once more.
            m_Versions[0] = version0;
            m_Versions[1] = version1;
            m_Sources[0]->RunUpdater();
            m_Sources[1]->RunUpdater();
            CNamedParamM4* target = CNamedParamM4::Cast(param);
            M4::Multiply(target->GetValue(), m_Sources[0]->GetValue(), m_Sources[1]->GetValue());
            // The product is written straight into the target's storage, so the version has to be
            // moved by hand for consumers to notice.
            target->BumpVersion();
        }

    private:
        CNamedParamM4* m_Sources[2];
        int32_t m_Versions[2] = {-1, -1};
    };

    CNamedParamBase* m_Sources[2];
};

NamedParamList g_List;
LUpdater_VP g_UpdaterVP;
LFromTwoMatrices* g_InstancerWVP = nullptr;
uint32_t g_Generation = 0;

const char* const kViewVectors[] = {"Plinth_CameraPos", "Plinth_CameraDir", "Plinth_ViewUpLt",
                                    "Plinth_ViewUpRt",  "Plinth_ViewDnLt",  "Plinth_ViewDnRt"};
}

NamedParamList& GetList()
{
    return g_List;
}

void RegisterBuiltins()
{
    ++g_Generation;

    // The updater is a static object that outlives Shutdown. With its old version kept, a freshly
    // created Plinth_VP would stay unfilled until the render state's version moved.
    g_UpdaterVP.Reset();
    CNamedParamM4::Cast(NamedParams::CreateParam(g_List, paramtype_M4, "Plinth_VP"))
        ->SetUpdater(&g_UpdaterVP);

    CNamedProtoM4::Cast(NamedParams::CreateProto(g_List, paramtype_M4, "Plinth_W"));
    NamedParams::CheckEntryType(NamedParams::CreateProto(g_List, paramtype_M4Arr, "Plinth_Bone"),
                                paramtype_M4Arr, true);

    for (const char* name : kViewVectors)
        CNamedParamV3::Cast(NamedParams::CreateParam(g_List, paramtype_V3, name));

    CNamedParamTexCube::Cast(NamedParams::CreateParam(g_List, paramtype_TexCube, "Plinth_PassClearEnv"));
    CNamedParamTexCube::Cast(NamedParams::CreateParam(g_List, paramtype_TexCube, "Plinth_Env"));

    // The instancer stores these two entries as pointers, so W and VP must be registered before
    // this line.
    g_InstancerWVP = new LFromTwoMatrices(NamedParams::Find(g_List, paramtype_M4, "Plinth_W"),
                                          NamedParams::Find(g_List, paramtype_M4, "Plinth_VP"));
    CNamedProtoM4::Cast(NamedParams::CreateProto(g_List, paramtype_M4, "Plinth_WVP"))
        ->SetInstancer(g_InstancerWVP);
}

void Shutdown()
{
    ++g_Generation;
    // The Plinth_WVP prototype in the list points at the instancer, so the list goes first.
    g_List.DestroyAll();
    delete g_InstancerWVP;
    g_InstancerWVP = nullptr;
}

uint32_t GetGeneration()
{
    return g_Generation;
}

CNamedParamV3* FindV3(const char* name)
{
    CNamedParamBase* entry = NamedParams::Find(g_List, paramtype_V3, name);
    // A prototype holds the name but is no parameter, so it must be turned away before the cast.
    if (!entry || entry->IsPrototype())
        return nullptr;
    return CNamedParamV3::Cast(entry);
}

CNamedParamTexCube* FindTexCube(const char* name)
{
    CNamedParamBase* entry = NamedParams::Find(g_List, paramtype_TexCube, name);
    if (!entry || entry->IsPrototype())
        return nullptr;
    return CNamedParamTexCube::Cast(entry);
}
}
