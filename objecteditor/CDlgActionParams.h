#pragma once

#include "editor/CWndFindToolBar.h"

#include <QDialog>
#include <QPointer>

class CDocPage;
class CScriptObj;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The common part of the value dialogs: the value text, the window to centre
// on, and a modal run through the editor's modal runner.
class CDlgValueBase : public QDialog
{
public:
    explicit CDlgValueBase(QWidget* parent);
    QString m_strValue;
    QPointer<QWidget> m_pCenterWnd;
    // Prepares the controls from the value, then runs the dialog.
    int DoModal();
    virtual void OnInitDialog() {}

protected:
    void showEvent(QShowEvent* e) override;
    bool m_bInitialised = false;
};

// How To Display: "Type,Direction,Speed", empty for no effect.
class CDlgHowToDisplay : public CDlgValueBase
{
public:
    explicit CDlgHowToDisplay(QWidget* parent = nullptr);
    QString m_strCaption;
    int m_nMemberId = 0;
    void OnInitDialog() override;
    void accept() override;
    void OnSelChange();
    void OnSpeedEdited();

    QComboBox* typeBox() const { return m_type; }
    QComboBox* directionBox() const { return m_direction; }
    QComboBox* speedBox() const { return m_speed; }
    QString shownValue() const;

private:
    QComboBox* m_type;
    QComboBox* m_direction;
    QComboBox* m_speed;
    QLabel* m_property;
};

// An edit with up and down buttons and a Relative box: one number of a
// parameter text, relative when in double quotes.
struct ParamField {
    QLineEdit* edit = nullptr;
    QToolButton* up = nullptr;
    QToolButton* down = nullptr;
    QCheckBox* relative = nullptr;
    int minimum = -1000;
    int maximum = 1000;
    bool notBelowZero = false;
};

// The numbers of MoveAndSize() (X, Y, Width, Height) or SlideTo() (X, Y and a speed).
class CDlgParamsBase : public CDlgValueBase
{
public:
    CDlgParamsBase(QWidget* parent, const QString& caption, const QString& tip);
    void accept() override;
    // One step of a field's up-down control (+1 up, -1 down).
    void Step(int field, int delta);
    void OnRelative(int field);
    const ParamField& field(int index) const { return m_fields[index]; }
    QString shownValue() const;

protected:
    void addField(const QString& label, int minimum, int maximum, bool notBelowZero);
    void fillFields(const QStringList& parts);
    void compose();
    virtual QString composeValue() const = 0;
    QList<ParamField> m_fields;
    QLabel* m_value;
    class QGridLayout* m_grid;
};

class CDlgMoveAndSizeParams : public CDlgParamsBase
{
public:
    explicit CDlgMoveAndSizeParams(QWidget* parent = nullptr);
    void OnInitDialog() override;

protected:
    QString composeValue() const override;
};

class CDlgSlideToParams : public CDlgParamsBase
{
public:
    explicit CDlgSlideToParams(QWidget* parent = nullptr);
    void OnInitDialog() override;
    QComboBox* speedBox() const { return m_speed; }

protected:
    QString composeValue() const override;

private:
    QComboBox* m_speed;
};

class CDlgTextHelper;
class CDlgObjectSelector;

// The find-object toolbars of the Text Helper and the Object Selector.
class CWndTextHelperToolBar : public CWndFindToolBar
{
public:
    explicit CWndTextHelperToolBar(CDlgTextHelper* dialog);

protected:
    bool IsFindTool(int commandId) override;
    void OnFindStart() override;
    void OnFindHover(const QString& objectName) override;
    void OnFindDrop(bool leftButton, const QPoint& globalPoint) override;

private:
    CDlgTextHelper* m_pDialog;
};

class CWndSelectObjectToolBar : public CWndFindToolBar
{
public:
    explicit CWndSelectObjectToolBar(CDlgObjectSelector* dialog);

protected:
    bool IsFindTool(int commandId) override;
    void OnFindStart() override {}
    void OnFindHover(const QString& objectName) override;
    void OnFindDrop(bool leftButton, const QPoint& globalPoint) override;
    bool AcceptObject(CDrawObj* obj) override;

private:
    CDlgObjectSelector* m_pDialog;
};

// A text with references to variables ("<<name>>") and object properties ("<<object.property>>").
class CDlgTextHelper : public CDlgValueBase
{
public:
    explicit CDlgTextHelper(QWidget* parent = nullptr);
    CDocPage* m_pPageDoc = nullptr;
    void OnInitDialog() override;
    void accept() override;
    void reject() override;

    // The variable list's choice replaces the text's selection.
    void InsertVariable(const QString& name);
    // A dropped object's property list; false when the object has no to-do properties.
    bool FillPropertyList(const QString& objectName);
    void InsertProperty(const QString& objectName, const QString& property);

    QPlainTextEdit* textEdit() const { return m_text; }
    QLabel* countLabel() const { return m_count; }
    QComboBox* variableBox() const { return m_variables; }
    QComboBox* propertyBox() const { return m_properties; }
    CWndTextHelperToolBar* toolBar() const { return m_toolBar; }

    bool m_bDragging = false;
    QString m_strHovered;

private:
    void replaceSelection(const QString& reference);
    QPlainTextEdit* m_text;
    QLabel* m_count;
    QComboBox* m_variables;
    QComboBox* m_properties;
    CWndTextHelperToolBar* m_toolBar;
};

// A list of object names joined with ";".
class CDlgObjectSelector : public CDlgValueBase
{
public:
    explicit CDlgObjectSelector(QWidget* parent = nullptr);
    CScriptObj* m_pEdited = nullptr;
    CDocPage* m_pPageDoc = nullptr;
    bool m_bSetTarget = true;
    bool m_bOptionAllowed = true;
    void OnInitDialog() override;
    void accept() override;
    void OnAdd();
    void OnRemove();
    void UpdateButtons();
    bool AcceptObject(CDrawObj* obj) const;

    QLineEdit* nameEdit() const { return m_edit; }
    QListWidget* nameList() const { return m_list; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* okButton() const { return m_ok; }
    QCheckBox* targetBox() const { return m_target; }
    CWndSelectObjectToolBar* toolBar() const { return m_toolBar; }

private:
    QStringList names() const;
    QLineEdit* m_edit;
    QListWidget* m_list;
    QCheckBox* m_target;
    QPushButton* m_ok;
    QPushButton* m_add;
    QPushButton* m_remove;
    CWndSelectObjectToolBar* m_toolBar;
};

// A password entered twice; the value is shown masked.
class CDlgPasswordVerify : public CDlgValueBase
{
public:
    explicit CDlgPasswordVerify(QWidget* parent = nullptr);
    void OnInitDialog() override;
    void accept() override;
    QLineEdit* passwordEdit() const { return m_first; }
    QLineEdit* verifyEdit() const { return m_second; }
    QPushButton* okButton() const { return m_ok; }

private:
    void updateOk();
    QLineEdit* m_first;
    QLineEdit* m_second;
    QPushButton* m_ok;
};
