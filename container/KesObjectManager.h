#pragma once

#include "container/KesControlClass.h"

#include <functional>

class KesControlItem;
class KesCustomizePaletteDlg;
class KesOleRegObject;
class Storage;

// The control classes a palette offers, in palette order: read from the
// user's default controls, stored with a project, checked against the
// registry, chosen in the palette dialog; it keeps their servers loaded and
// answers lookups by position and by class id.
class KesObjectManager
{
public:
    // The project list's section id, also the class id of its set.
    static const Guid ControlListFormatId;
    static const QString DefaultControlsKey; // "HKEY_CURRENT_USER\Software\Morvane\Pivra\Default Controls"

    KesObjectManager();
    ~KesObjectManager() = default;
    KesObjectManager(const KesObjectManager&) = delete;
    KesObjectManager& operator=(const KesObjectManager&) = delete;

    KesControlClassList m_classes;
    bool m_showInsertables = false;
    bool m_showControls = true;
    bool m_showSelItems = false;

    static bool ReadClassFromRegistry(const QString& keyName, KesOleRegObject& reg, KesControlClass* record);
    static void EnumerateRegisteredClasses(KesControlClassList& list);

    // Loads or saves the list as the property set in the storage's "Contents" stream.
    void SerializeControlList(Storage* storage, bool load);
    void LoadDefaultControls();
    void ValidateClasses();
    bool LoadClassServers();
    int ChooseControls();

    KesControlClass* GetClassAt(int index) const { return m_classes.GetAt(index); }
    // Exact, case-sensitive comparison of the class id text.
    KesControlClass* FindClass(const QString& clsidText) const;

    bool LoadClassTypeInfo(KesControlItem* item);
    bool GetClassProperties(KesControlItem* item, const QList<KesPropertyMember>*& list) const;
    bool GetClassMethods(KesControlItem* item, const QList<KesFunctionMember>*& list) const;
    bool GetClassEvents(KesControlItem* item, const QList<KesFunctionMember>*& list) const;

    static bool ServerFileExists(const QString& path);
    static void WarnCannotOpen(const QString& text);

    // The palette dialog: the editor installs one that shows it; tests
    // install one that plays the user's part. Without one the dialog answers Cancel.
    using DialogRunner = std::function<int(KesCustomizePaletteDlg& dialog)>;
    static void SetDialogRunner(DialogRunner runner);
};

// The manager of the application's current project. The project layer
// installs the provider; without one there is no project manager.
KesObjectManager* GetProjectObjectManager();
void SetProjectObjectManagerProvider(std::function<KesObjectManager*()> provider);

// String-table ids the container shows.
namespace ContainerStrings {
constexpr int ControlCannotBeInstalled = 614;
// Adds the container's texts to the string table when the program has not.
void ensureLoaded();
}
