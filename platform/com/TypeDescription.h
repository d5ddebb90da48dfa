#pragma once

#include "platform/com/Variant.h"

#include <QList>
#include <QString>

#include <memory>

// Standard member ids that hosts and controls agree on.
constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr DISPID DISPID_BACKCOLOR = -501;
constexpr DISPID DISPID_FONT = -512;
constexpr DISPID DISPID_FORECOLOR = -513;
constexpr DISPID DISPID_ENABLED = -514;
constexpr DISPID DISPID_CAPTION = -518;
constexpr DISPID DISPID_TEXT = -517;

// Member kinds of a function description.
enum InvokeKind : quint16 {
    INVOKE_FUNC = 1,
    INVOKE_PROPERTYGET = 2,
    INVOKE_PROPERTYPUT = 4,
};

// Flags of an interface implemented by a class.
enum ImplTypeFlags : int {
    IMPLTYPEFLAG_FDEFAULT = 1,
    IMPLTYPEFLAG_FSOURCE = 2,
    IMPLTYPEFLAG_FRESTRICTED = 4,
};

// A property of a dispatch interface.
struct VarDescription {
    DISPID memid = DISPID_UNKNOWN;
    VARTYPE type = VT_EMPTY;
    QString name;
};

struct ParamDescription {
    QString name;
    VARTYPE type = VT_EMPTY;
};

// A method of an interface, or an event of a source interface.
struct FuncDescription {
    DISPID memid = DISPID_UNKNOWN;
    QString name;
    InvokeKind invokeKind = INVOKE_FUNC;
    VARTYPE returnType = VT_EMPTY;
    QList<ParamDescription> params;
    // How many of the trailing parameters may be left out.
    qint16 optionalCount = 0;
};

struct InterfaceDescription {
    IID iid;
    QString name;
    QList<VarDescription> vars;
    QList<FuncDescription> funcs;
};

// The type description of a creatable class: the interfaces it implements,
// each with its flags (default incoming, default source, restricted).
struct ClassDescription {
    struct Implemented {
        int flags = 0;
        std::shared_ptr<const InterfaceDescription> type;
    };
    CLSID clsid;
    QString name;
    QList<Implemented> interfaces;

    // The default interface with the given flags (IMPLTYPEFLAG_FDEFAULT, or
    // IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE), null when there is none.
    const InterfaceDescription* defaultInterface(int flags) const;
};
