#pragma once

#include "platform/com/ComInterfaces.h"

#include <QImage>
#include <QString>

#include <functional>

// Classes are registered in-process instead of living in server libraries:
// a class id maps to a factory function, and the class's record (the entries
// hosts read to decide whether and how to offer a class) is written into the
// registry store under HKEY_CLASSES_ROOT.
struct ClassRecord {
    CLSID clsid;
    QString name;
    QString progId;
    QString version = QStringLiteral("1.0");
    Guid typeLibId;        // null: no "TypeLib" entry
    QString typeLibDescription;
    QString toolboxBitmap; // "file,number"; empty: none
    QString serverPath;    // the in-process server's file
    bool control = true;
    bool insertable = false;
    quint32 miscStatus = 0;
};

namespace ClassRegistry {

using Factory = std::function<HRESULT(const IID& iid, void** out)>;

// The factory that makes objects of a class; replaces an earlier one.
void registerFactory(const CLSID& clsid, Factory factory);
void unregisterFactory(const CLSID& clsid);
bool hasFactory(const CLSID& clsid);

HRESULT CoGetClassObject(const CLSID& clsid, const IID& iid, void** out);
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, const IID& iid, void** out);

// Writes the record's keys; values already holding the same data are not rewritten.
bool writeClassRecord(const ClassRecord& record);
void removeClassRecord(const CLSID& clsid);

// The class key of a class id, "HKEY_CLASSES_ROOT\CLSID\{...}".
QString classKey(const CLSID& clsid);
QString classKey(const QString& clsidText);
extern const QString ClassesRoot;  // "HKEY_CLASSES_ROOT"
extern const QString ClsidRoot;    // "HKEY_CLASSES_ROOT\CLSID"

// The "MiscStatus" of a class for an aspect: the aspect's own subkey when it
// exists, else the key's default value. false when the class has neither.
bool OleRegGetMiscStatus(const CLSID& clsid, quint32 aspect, quint32* status);
// The class id registered for a ProgID; null when none.
CLSID CLSIDFromProgID(const QString& progId);

} // namespace ClassRegistry

// Server files stand in for loaded libraries: loading one counts a use and
// needs the file to exist; resources (toolbox bitmaps, icon groups) are
// attached to a file path by whoever provides them.
namespace ServerModules {

using Handle = quintptr;

// 0 when the file does not exist. Loading one file again gives the same handle.
Handle load(const QString& path);
void free(Handle handle);
int loadCount(const QString& path);
// The path of the program itself: the file that the built-in classes name as their server.
QString builtinServerPath();

void addBitmap(const QString& path, int id, const QImage& image);
void addIconGroup(const QString& path, const QString& name, const QImage& image16);
// Resources of a file opened "as data": false when the file does not exist.
bool openAsData(const QString& path);
bool bitmap(const QString& path, int id, QImage* image);
// The icon groups' names in their order.
QStringList iconGroups(const QString& path);
bool iconGroup(const QString& path, const QString& name, QImage* image16);

} // namespace ServerModules
