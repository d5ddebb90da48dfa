#pragma once

#include "platform/ui/PropertySheet.h"

class CDocAnimator;
class CEventAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct CObjectSheetValues;

// The Events page: for each event an object raises (Click), the action the
// applet performs and its data. It edits the sheet's working copy of the
// object's actions, at most one per event, and leaves actions of other
// events alone.
class CPpgObjectEvents : public PropertyPage
{
public:
    CPpgObjectEvents(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool UpdateData(bool save) override;
    bool OnKillActive() override;

    // Moves one event's action between the working copy and the controls.
    void LoadCurrentEvent(int event);
    void StoreCurrentEvent(int event);

    QComboBox* eventBox() const { return m_eventBox; }
    QComboBox* actionBox() const { return m_actionBox; }
    QLineEdit* dataEdit() const { return m_data; }
    QLabel* tipLabel() const { return m_tip; }
    QPushButton* browseButton() const { return m_browse; }

private:
    CEventAction* findAction(int event) const;
    void onActionChanged();
    void onBrowse();

    CObjectSheetValues& m_values;
    CDocAnimator& m_document;
    QComboBox* m_eventBox;
    QComboBox* m_actionBox;
    QLineEdit* m_data;
    QPushButton* m_browse;
    QLabel* m_tip;
    int m_currentEvent = 0;
    bool m_initialised = false;
};
