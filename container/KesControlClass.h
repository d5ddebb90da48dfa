#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/com/ClassRegistry.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// A value a property offers by name (from the control's property browsing).
struct KesPredefinedValue {
    QString text;
    bool valuesRead = false;
    Variant value;
    quint32 cookie = 0;
};

// A property of a control's default incoming interface.
struct KesPropertyMember {
    QString name;
    int index = 0;
    DISPID dispid = 0;
    VARTYPE type = VT_EMPTY;
    bool hasPredefinedValues = false;
    QList<KesPredefinedValue> predefinedValues;
    bool hasPropertyPage = false;
    CLSID propertyPage;
    // 2 for the standard colours, 3 for the standard font, 0 otherwise.
    int helperKind = 0;
};

// A method of the default incoming interface, or an event of the default source interface.
struct KesFunctionMember {
    QString name;
    int index = 0;
    DISPID dispid = 0;
    QStringList parameterNames;
    QList<quint32> parameterTypes;
    qint16 parameterCount = -1;
    qint16 optionalParameterCount = -1;
    VARTYPE returnType = VT_EMPTY;
};

// One kind of page object as the registry describes it, with its palette
// image, its loaded server and the members read from its type information.
class KesControlClass
{
public:
    KesControlClass() = default;
    ~KesControlClass();
    KesControlClass(const KesControlClass&) = delete;
    KesControlClass& operator=(const KesControlClass&) = delete;

    QString m_strClsid;
    QString m_strName;
    QString m_strTypeLibDescription;
    QString m_strTypeLibId;
    QString m_strServerPath;
    QString m_strProgId;
    QString m_strShortName;
    QString m_strVersion;
    QString m_strToolboxBitmapSource;
    QImage m_toolboxBitmap; // 16 x 15; null when none could be loaded
    quint32 m_miscStatus = 0;
    quint32 m_useCount = 0;
    bool m_isControl = false;
    bool m_isInsertable = false;
    bool m_selected = false;
    bool m_inProcess = false;
    ServerModules::Handle m_serverModule = 0;
    // Classes are visible at run time until their type information says otherwise.
    bool m_visibleAtRunTime = true;

    // Type information (filled by LoadTypeInfo).
    QList<KesPropertyMember> m_properties;
    QList<KesFunctionMember> m_methods;
    QList<KesFunctionMember> m_events;
    CLSID m_lastClassId;
    bool m_hasTypeInfo = false;

    bool LoadToolboxBitmap();
    bool LoadServer();
    void CopyFrom(const KesControlClass& other);
    // True when the members were read by this call.
    bool LoadTypeInfo(IUnknown* control, const QString& clsidText);
};

// The file of a server path without the switches a local server's command line may carry.
QString ServerFileOf(const QString& serverPath);

// The short type name of a class, from its ProgID: "A.B.1" and "A.B" give
// "B", "A.1" gives "A", and a ProgID without "." is its own short name.
QString ShortNameFromProgID(const QString& progId);

// An owning list of class records in palette order.
class KesControlClassList
{
public:
    KesControlClassList() = default;
    KesControlClassList(const KesControlClassList&) = delete;
    KesControlClassList& operator=(const KesControlClassList&) = delete;

    int GetCount() const { return int(m_records.size()); }
    KesControlClass* GetAt(int index) const;
    void Append(std::unique_ptr<KesControlClass> record);
    void RemoveAt(int index);
    void RemoveAll() { m_records.clear(); }
    int GetIndexOf(const QString& clsidText) const;
    void CopyFrom(const KesControlClassList& other);

private:
    std::vector<std::unique_ptr<KesControlClass>> m_records;
};
