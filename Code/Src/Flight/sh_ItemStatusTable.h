// The apparatus scripts' item-status table: setting it writes the debug setting that asks for item
// status printing into it as "PrintItemStatus". The flight manager owns it. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

namespace Skyhaul
{
class ItemStatusTable : public Orvane::LuaExposed<ItemStatusTable>
{
public:
    static constexpr const char* kPrintKey = "PrintItemStatus";

    ItemStatusTable() = default;
    ~ItemStatusTable();
    ItemStatusTable(const ItemStatusTable&) = delete;
    ItemStatusTable& operator=(const ItemStatusTable&) = delete;

    // A value that is no table is kept and gets no key.
    void SetTable(const Orvane::LuaObject& table);
    const Orvane::LuaObject& GetTable() const { return m_Table; }

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    Orvane::LuaObject m_Table;
};
}
