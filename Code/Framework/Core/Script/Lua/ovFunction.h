// Copyable heap-allocated callables: a delegate base with Call and Clone, and its two forms over a member
// function of an object and over a free function. Owners hold delegates by owned pointer and store a
// clone of whatever they are handed, so the caller keeps ownership of its own delegate.
#pragma once

#include <utility>

namespace Orvane
{
template <typename R, typename... Args> class FunctionBase
{
public:
    virtual ~FunctionBase() = default;
    virtual R Call(Args... args) = 0;
    // A new heap copy; the caller owns it.
    virtual FunctionBase* Clone() const = 0;

protected:
    FunctionBase() = default;
    FunctionBase(const FunctionBase&) = default;
    FunctionBase& operator=(const FunctionBase&) = default;
};

// Calls a member function on an object it does not own; virtual members dispatch virtually.
template <typename R, typename C, typename... Args> class FunctionMember : public FunctionBase<R, Args...>
{
public:
    using Method = R (C::*)(Args...);

    FunctionMember(C* object, Method method) : m_Object(object), m_Method(method) {}

    R Call(Args... args) override { return (m_Object->*m_Method)(std::forward<Args>(args)...); }
    FunctionBase<R, Args...>* Clone() const override { return new FunctionMember(*this); }

private:
    C* m_Object;
    Method m_Method;
};

template <typename R, typename... Args> class FunctionFunction : public FunctionBase<R, Args...>
{
public:
    using Function = R (*)(Args...);

    explicit FunctionFunction(Function function) : m_Function(function) {}

    R Call(Args... args) override { return m_Function(std::forward<Args>(args)...); }
    FunctionBase<R, Args...>* Clone() const override { return new FunctionFunction(*this); }

private:
    Function m_Function;
};
}
