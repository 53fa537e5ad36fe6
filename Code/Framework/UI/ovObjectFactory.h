// Factories that make objects of a class chosen by name at run time: an untyped base, a typed
// base per product base class, and the generic factory of one class with a default constructor.
#pragma once

namespace Orvane
{
class IObjectFactory
{
public:
    virtual ~IObjectFactory() = default;
    // A new object owned by the caller.
    virtual void* CreateUntyped() const = 0;

protected:
    IObjectFactory() = default;
};

template <typename T> class TypedFactory : public IObjectFactory
{
public:
    // A new object owned by the caller.
    virtual T* Create() const = 0;
};

template <typename T, typename X> class GenericTypedFactory : public TypedFactory<T>
{
public:
    void* CreateUntyped() const override { return new X(); }
    T* Create() const override { return new X(); }
};
}
