// Developer-console commands: a callable that takes its arguments as text, knows how many it wants
// and describes them. FunctionCommand0 runs a delegate that takes none.
#pragma once

#include "Framework/Core/Script/Lua/ovFunction.h"

#include <memory>
#include <string>

namespace Orvane
{
class FunctionCommandBase
{
public:
    virtual ~FunctionCommandBase() = default;
    // False when the arguments do not suit the command; it then did nothing.
    virtual bool Execute(int argumentCount, const char* const* arguments) = 0;
    virtual int GetParameterCount() const = 0;
    // The argument description printed in command lists and errors.
    virtual const char* GetUsage() const = 0;
};

// Keeps its own clone of the delegate.
class FunctionCommand0 : public FunctionCommandBase
{
public:
    explicit FunctionCommand0(const FunctionBase<void>& function, const char* usage = "")
        : m_Function(function.Clone()), m_Usage(usage ? usage : "")
    {}

    bool Execute(int argumentCount, const char* const*) override
    {
        if (argumentCount != 0)
            return false;
        m_Function->Call();
        return true;
    }
    int GetParameterCount() const override { return 0; }
    const char* GetUsage() const override { return m_Usage.c_str(); }

private:
    std::unique_ptr<FunctionBase<void>> m_Function;
    std::string m_Usage;
};
}
