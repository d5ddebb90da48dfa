#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class CItemPropSet;
class CProjectStorage;
class CProjItemWindow;
class Storage;

// An item of the project tree: the project (the root), a folder of pages
// ("window") or a page. Every item with an id is found through one
// program-wide id map; one project is open at a time.
class CProjItem
{
public:
    enum Kind { KindProject = 1, KindWindow = 2, KindPage = 3 };
    enum StyleBit : quint32 { Style1 = 0x1, Style2 = 0x2, Style4 = 0x4, Style8 = 0x8 };
    // What an item takes when no project hands out ids.
    static constexpr quint32 kNoProjectId = 0xFFFFFFFFu;

    virtual ~CProjItem();
    CProjItem(const CProjItem&) = delete;
    CProjItem& operator=(const CProjItem&) = delete;

    // Makes the child item of a stored id and lets it load itself; null when this kind has no children.
    virtual CProjItem* CreateChild(quint32 id, CProjectStorage& storage, bool loading) = 0;
    // Stores or loads the item, its section and its children. Storing is
    // false when a section could not be written; loading passes over
    // missing storages and streams and leaves defaults.
    virtual bool SerializeItem(CProjectStorage& storage, bool loading) = 0;
    // True when the style bit 0x1 (0x2) is clear.
    virtual bool TestStyleBit1() const { return (m_nStyle & Style1) == 0; }
    virtual bool TestStyleBit2() const { return (m_nStyle & Style2) == 0; }

    bool SerializeSection(CProjectStorage& storage, bool loading, CItemPropSet& set, Storage* itemStorage);

    quint32 GetId() const { return m_nId; }
    // Moves the item to another id in the id map (0 unregisters it).
    void SetId(quint32 id);
    int GetKind() const { return m_nKind; }
    QString GetName() const { return m_strName; }
    void SetName(const QString& name) { m_strName = name; }

    void AddChild(CProjItem* item, const QString& name, bool atHead = false);
    // Takes the child out of the list without deleting it.
    void RemoveChild(CProjItem* item);
    void DeleteChildren();
    const QList<CProjItem*>& children() const { return m_children; }

    quint32 GetStyle() const { return m_nStyle; }
    void SetStyle(quint32 style) { m_nStyle = style; }
    void SetStyleBits(quint32 bits, bool on) { m_nStyle = on ? (m_nStyle | bits) : (m_nStyle & ~bits); }
    // The stored setters: bits 0x1 and 0x2 are cleared by a non-zero argument
    // and set by zero (they mark "not yet"); bits 0x4 and 0x8 follow the argument.
    void SetStyleBit1(bool clear) { SetStyleBits(Style1, !clear); }
    void SetStyleBit2(bool clear) { SetStyleBits(Style2, !clear); }
    void SetStyleBit4(bool on) { SetStyleBits(Style4, on); }
    void SetStyleBit8(bool on) { SetStyleBits(Style8, on); }

    quint32 m_nVersion = 0x10000;
    quint32 m_nUserData = 0;

    // --- the id map ---
    static CProjItem* FindById(quint32 id);
    // The first item (in map order) whose name equals `name` ignoring case; null for an empty name.
    static CProjItem* FindByName(const QString& name);
    static void GetAllIds(QList<quint32>& ids);
    static void GetPageNames(QStringList& names, bool wantPages, bool wantBackgrounds);
    static CProjItemWindow* FindFolder(int folderType);
    // The next id of the current project (kNoProjectId when none is open).
    static quint32 NextProjectId();

protected:
    explicit CProjItem(int kind);

    QList<CProjItem*> m_children;
    QString m_strName;
    int m_nKind;
    quint32 m_nStyle = 0;
    quint32 m_nId = 0;
};
