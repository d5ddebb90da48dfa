#pragma once

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class Storage;

// The project's list of control classes as the project file keeps it (the
// "Contents" stream of the "Controls" storage). The container's object
// manager implements this; until one is installed the project keeps the
// stored list as it is, so that opening and saving a project carries it through.
class ProjectControlList
{
public:
    virtual ~ProjectControlList() = default;

    // Loads or saves the list in `storage`; false when the list could not be written.
    virtual bool SerializeControlList(Storage* storage, bool load) = 0;
    // Replaces the list by the user's default controls (new projects).
    virtual void LoadDefaultControls() = 0;
    // Loads the in-process servers of the classes.
    virtual bool LoadClassServers() { return true; }

    using Factory = std::function<std::unique_ptr<ProjectControlList>()>;
    // The maker of every project's list; an empty factory restores the stored list.
    static void setFactory(Factory factory);
    static std::unique_ptr<ProjectControlList> create();
};

// The list as stored: three flags, the class ids in registry text form and their use counts.
class StoredControlList : public ProjectControlList
{
public:
    static constexpr quint32 PID_SHOW_INSERTABLES = 256;
    static constexpr quint32 PID_SHOW_CONTROLS = 257;
    static constexpr quint32 PID_SHOW_SELITEMS = 258;
    static constexpr quint32 PID_GUID_ARRAY = 259;
    static constexpr quint32 PID_USE_COUNT_ARRAY = 260;

    bool SerializeControlList(Storage* storage, bool load) override;
    void LoadDefaultControls() override;

    bool m_bShowInsertables = true;
    bool m_bShowControls = true;
    bool m_bShowSelItems = false;
    QStringList m_classIds;
    QList<quint32> m_useCounts;
};
