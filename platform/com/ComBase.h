#pragma once

#include "platform/storage/Guid.h"

#include <QtGlobal>

#include <utility>

// The core of the in-process object model: result codes, interface
// identifiers, reference-counted interfaces and a smart pointer for them.
// Objects live in this process only; there is no marshalling and no apartment.

using HRESULT = qint32;
using DISPID = qint32;
using IID = Guid;
using CLSID = Guid;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002u);
constexpr HRESULT E_POINTER = HRESULT(0x80004003u);
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
constexpr HRESULT E_UNEXPECTED = HRESULT(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = HRESULT(0x80020003u);
constexpr HRESULT DISP_E_TYPEMISMATCH = HRESULT(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = HRESULT(0x80020006u);
constexpr HRESULT DISP_E_EXCEPTION = HRESULT(0x80020009u);
constexpr HRESULT DISP_E_OVERFLOW = HRESULT(0x8002000Au);
constexpr HRESULT DISP_E_BADPARAMCOUNT = HRESULT(0x8002000Eu);
constexpr HRESULT DV_E_FORMATETC = HRESULT(0x80040064u);
constexpr HRESULT OLE_E_BLANK = HRESULT(0x80040007u);
constexpr HRESULT CONNECT_E_NOCONNECTION = HRESULT(0x80040200u);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = HRESULT(0x80040202u);
constexpr HRESULT CLASS_E_NOAGGREGATION = HRESULT(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = HRESULT(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154u);
constexpr HRESULT STG_E_READFAULT = HRESULT(0x8003001Eu);

inline constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Identifiers of this object model's own interfaces share one pattern: a
// fixed tail and a per-interface first field.
constexpr Guid makeInterfaceId(quint32 first)
{
    return Guid(first, 0x4D52, 0x11E0, 0x9A, 0x11, 0x00, 0x4D, 0x4F, 0x52, 0x56, 0x4E);
}

struct IUnknown {
    static constexpr Guid IID_{0x00000000, 0x0000, 0x0000, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    virtual HRESULT QueryInterface(const IID& iid, void** out) = 0;
    virtual quint32 AddRef() = 0;
    virtual quint32 Release() = 0;

protected:
    ~IUnknown() = default;
};

// Holds one reference to an interface.
template <class T>
class ComPtr
{
public:
    ComPtr() = default;
    // Takes an additional reference.
    ComPtr(T* p) : m_p(p) { if (m_p) m_p->AddRef(); }
    ComPtr(const ComPtr& o) : ComPtr(o.m_p) {}
    ComPtr(ComPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    ~ComPtr() { reset(); }
    ComPtr& operator=(const ComPtr& o)
    {
        ComPtr(o).swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& o) noexcept
    {
        ComPtr(std::move(o)).swap(*this);
        return *this;
    }
    // Adopts a reference the caller already holds (an out parameter's).
    static ComPtr adopt(T* p)
    {
        ComPtr c;
        c.m_p = p;
        return c;
    }
    void reset()
    {
        if (T* p = std::exchange(m_p, nullptr))
            p->Release();
    }
    void swap(ComPtr& o) noexcept { std::swap(m_p, o.m_p); }
    // Hands the reference to the caller.
    T* detach() { return std::exchange(m_p, nullptr); }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // For out parameters: releases what is held and gives the slot.
    T** put()
    {
        reset();
        return &m_p;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }

private:
    T* m_p = nullptr;
};

// Asks any interface for another one; null when it is refused.
template <class T, class U>
ComPtr<T> comQuery(U* from)
{
    ComPtr<T> out;
    if (from)
        from->QueryInterface(T::IID_, out.putVoid());
    return out;
}
template <class T, class U>
ComPtr<T> comQuery(const ComPtr<U>& from)
{
    return comQuery<T>(from.get());
}

// Reference counting and QueryInterface for a class implementing the listed
// interfaces. Derived classes may answer further identifiers in queryExtra.
template <class First, class... Rest>
class ComObject : public First, public Rest...
{
public:
    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid == IUnknown::IID_)
            *out = static_cast<IUnknown*>(static_cast<First*>(this));
        else if (!(findIn<First>(iid, out) || (findIn<Rest>(iid, out) || ...)))
            *out = queryExtra(iid);
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    quint32 AddRef() override { return ++m_refs; }
    quint32 Release() override
    {
        const quint32 left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    quint32 refCount() const { return m_refs; }
    IUnknown* unknown() { return static_cast<First*>(this); }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;
    virtual void* queryExtra(const IID&) { return nullptr; }

private:
    template <class I>
    bool findIn(const IID& iid, void** out)
    {
        if (iid != I::IID_)
            return false;
        *out = static_cast<I*>(this);
        return true;
    }
    quint32 m_refs = 0;
};

// Creates an object of a ComObject class and returns it holding one reference.
template <class T, class... Args>
ComPtr<T> makeComObject(Args&&... args)
{
    return ComPtr<T>(new T(std::forward<Args>(args)...));
}
