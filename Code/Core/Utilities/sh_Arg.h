// Named, typed values carried by game events: an integer, a number, a bool or a text. Each argument is
// tagged with its kind when it is made and never changes it, so an argument is only ever read as the
// kind it holds (ArgCast gives null for any other).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace KettleCore
{
namespace Utilities
{
enum class ArgKind
{
    Integer,
    Number,
    Bool,
    Text,
};

// The kind of each value type an argument can hold.
template <typename T> struct ArgKindOf;
template <> struct ArgKindOf<int32_t>
{
    static constexpr ArgKind kKind = ArgKind::Integer;
};
template <> struct ArgKindOf<float>
{
    static constexpr ArgKind kKind = ArgKind::Number;
};
template <> struct ArgKindOf<bool>
{
    static constexpr ArgKind kKind = ArgKind::Bool;
};
template <> struct ArgKindOf<std::string>
{
    static constexpr ArgKind kKind = ArgKind::Text;
};

// "integer", "number", "bool", "text".
const char* GetArgKindName(ArgKind kind);

class IArg
{
public:
    virtual ~IArg() = default;
    // A new argument of the same kind, name and value.
    virtual std::unique_ptr<IArg> Clone() const = 0;

    ArgKind GetKind() const { return m_Kind; }
    const std::string& GetName() const { return m_Name; }

protected:
    IArg(ArgKind kind, std::string name) : m_Kind(kind), m_Name(std::move(name)) {}
    IArg(const IArg&) = default;
    IArg& operator=(const IArg&) = delete;

private:
    const ArgKind m_Kind;
    const std::string m_Name;
};

// T is int32_t, float, bool or std::string (the argument keeps its own copy of a text).
template <typename T> class ArgBase final : public IArg
{
public:
    static constexpr ArgKind kKind = ArgKindOf<T>::kKind;

    ArgBase(std::string name, T value) : IArg(kKind, std::move(name)), m_Value(std::move(value)) {}

    std::unique_ptr<IArg> Clone() const override { return std::make_unique<ArgBase>(*this); }

    const T& GetValue() const { return m_Value; }
    void SetValue(T value) { m_Value = std::move(value); }

private:
    T m_Value;
};

// The argument as ArgBase<T>, or null when it holds another kind.
template <typename T> ArgBase<T>* ArgCast(IArg* arg)
{
    return arg && arg->GetKind() == ArgBase<T>::kKind ? static_cast<ArgBase<T>*>(arg) : nullptr;
}
template <typename T> const ArgBase<T>* ArgCast(const IArg* arg)
{
    return arg && arg->GetKind() == ArgBase<T>::kKind ? static_cast<const ArgBase<T>*>(arg) : nullptr;
}
}
}
