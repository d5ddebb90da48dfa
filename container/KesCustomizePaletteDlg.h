#pragma once

#include <QList>
#include <QString>

class KesControlClass;
class KesControlClassList;

// The "Customize Object Palette" dialog's state and handlers, without the
// window: the list rows with their check marks, the switch "Show only
// objects registered for this project", and the selected row's name and
// location. The editor's dialog window shows this state and calls the handlers.
class KesCustomizePaletteDlg
{
public:
    struct Row {
        QString text;
        KesControlClass* record = nullptr; // the last record that shares the row
        bool checked = false;
    };

    KesCustomizePaletteDlg(KesControlClassList& classes, bool showInsertables, bool showControls, bool showSelItems);

    bool m_showInsertables;
    bool m_showControls;
    bool m_showSelItems;

    // Rows sorted by text, as the sorted list shows them.
    const QList<Row>& rows() const { return m_rows; }
    int currentRow() const { return m_current; }
    QString selectedName() const { return m_name; }
    QString selectedLocation() const { return m_location; }

    void OnInitDialog() { FillList(); }
    void FillList();
    // The switch was clicked.
    void OnShowOnlyRegistered(bool checked);
    void OnSelChange(int row);
    // The current row's check mark changed; `selectedRows` are the rows of the extended selection.
    void OnCheckChange(bool checked, const QList<int>& selectedRows);

private:
    static QString rowTextOf(const KesControlClass& r);
    KesControlClassList& m_classes;
    QList<Row> m_rows;
    int m_current = -1;
    QString m_name;
    QString m_location;
};
