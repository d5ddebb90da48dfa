#pragma once

#include "objecteditor/CPpgEdit.h"

#include <QMap>

class QComboBox;
class QPlainTextEdit;

// The Notes page: any number of topics, each with a free text, kept with
// the object as its notes array ("topic~text" per element). The page looks
// like a yellow note with a paper clip at each top corner; its right-button
// menu adds, renames and deletes topics.
class CPpgEditNotes : public CPpgEditListCtrl
{
public:
    explicit CPpgEditNotes(CPshEdit* sheet);

    bool SaveToObject() override;
    void LoadFromObject() override;
    // KesListCtrlOwner: the page has no list.
    int ListPrepareHelper(KesListCtrl&, int, int, const QString&) override { return -1; }
    int ListCommitHelper(KesListCtrl&, int, int) override { return 0; }
    void ListHelperButton(KesListCtrl&, int, int) override {}

    void OnNewTopic();
    void OnRenameTopic();
    void OnDeleteTopic();
    void OnTopicChanged();

    QComboBox* topicBox() const { return m_topics; }
    QPlainTextEdit* noteEdit() const { return m_note; }
    int currentIndex() const { return m_nCurrent; }
    bool dirty() const { return m_bDirty; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void showData();
    void updateEnabledState();
    void markModified();
    // A topic name the notes array can keep: no "~", and not another topic's name.
    bool acceptTopicName(const QString& name, const QString& except);
    bool askTopicName(int captionId, const QString& initial, QString& name);
    int insertSorted(const QString& name);

    QComboBox* m_topics;
    QPlainTextEdit* m_note;
    QMap<QString, QString> m_map;
    int m_nCurrent = -1;
    bool m_bDirty = false;
    bool m_bEnabled = false;
    bool m_bFilling = false;
};
