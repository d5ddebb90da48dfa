#pragma once

#include "platform/com/TypeDescription.h"

#include <QList>
#include <QSize>
#include <QString>

#include <memory>

// How a built-in control looks in the editor.
enum class ControlLook { Button, PictureButton, CheckBox, Radio, ComboBox, ListBox, TextField, BitText, Picture, HotSpot, Icon };

struct ControlPropertyDef {
    QString name;
    DISPID dispid = 0;
    VARTYPE type = VT_BSTR;     // VT_BSTR, VT_I4, VT_BOOL, VT_UI4 (a colour), VT_DISPATCH (the font)
    QString defaultText;        // the initial value in the Variant text form
    int helperKind = 0;
    // Named values offered for the property: display text and value.
    QList<std::pair<QString, qint32>> predefined;
    quint32 storedId = 0;       // the property's id in the persisted set
};

struct ControlMemberDef {
    QString name;
    DISPID dispid = 0;
    QList<ParamDescription> params;
    qint16 optionalCount = 0;
};

// One built-in control class: identity, members, look and file handling.
struct ControlKind {
    QString typeName;           // the kind's row in the control kind table
    QList<CLSID> clsids;        // the first is the class's own, the others older aliases
    QString progId;
    QString displayName;
    int bitmapId = 0;           // the palette image's resource number
    QSize defaultSize;          // pixels
    bool invisibleAtRunTime = false;
    ControlLook look = ControlLook::Button;
    QList<ControlPropertyDef> properties;
    QList<ControlMemberDef> methods;
    QList<ControlMemberDef> events;
    QString defaultProperty;
    QString extraEventsProperty; // the property whose ";"-separated text names extra events
    QString fileFilter;          // for the file property; empty without one
    QString contentSubfolder;    // "graphics\" or "audio\"; empty without files
    Guid typeLibId;

    const ControlPropertyDef* property(DISPID id) const;
    const ControlPropertyDef* propertyByName(const QString& name) const;
    std::shared_ptr<const ClassDescription> description() const;
};

namespace ControlKinds {
// Every built-in kind, in the order of the control kind table.
const QList<ControlKind>& all();
// The kind a class id (its own or an alias) belongs to; null when none.
const ControlKind* find(const CLSID& clsid);
const ControlKind* findByTypeName(const QString& typeName);
// Ids of the persisted set that carry the control's own bookkeeping, not properties.
constexpr quint32 StoredVersion = 256;
constexpr quint32 StoredExtentX = 257;
constexpr quint32 StoredExtentY = 258;
constexpr quint32 StoredStockProps = 259;
constexpr quint32 StoredReserved = 268;
constexpr quint32 StateVersion = 0x00010000;
}
