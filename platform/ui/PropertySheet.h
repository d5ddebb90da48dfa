#pragma once

#include <QDialog>
#include <QList>
#include <QWidget>

class QDialogButtonBox;
class QLineEdit;
class QTabWidget;

// One page of a PropertySheet. A page moves its values into its controls in
// UpdateData(false) and back in UpdateData(true), which may refuse a value
// (it has then told the user why and put the focus on the control).
class PropertyPage : public QWidget
{
public:
    explicit PropertyPage(const QString& title, QWidget* parent = nullptr);
    QString title() const { return m_title; }

    virtual bool UpdateData(bool saveAndValidate) = 0;
    // Runs once, when the sheet first shows the page.
    virtual void OnInitDialog() {}
    // Asked before the sheet leaves the page for another one or for OK; a
    // page that refuses has told the user why and stays in front.
    virtual bool OnKillActive() { return true; }

    // Data exchange of an integer in an edit: refuses text that is not an
    // integer, or one outside min..max, with the standard messages.
    static bool ExchangeInt(QLineEdit* edit, int& value, bool save, int min, int max);

private:
    QString m_title;
};

// A modal sheet of pages in tabs with OK and Cancel. Changing tabs and OK
// first ask the page in front to let go (OnKillActive); OK then takes every
// page's values back, and a page that refuses keeps the sheet open on that
// page. Cancel asks nothing.
class PropertySheet : public QDialog
{
public:
    explicit PropertySheet(const QString& caption, QWidget* parent = nullptr, int startPage = 0);

    void AddPage(PropertyPage* page);
    int GetPageCount() const { return int(m_pages.size()); }
    PropertyPage* GetPage(int index) const { return m_pages.value(index); }
    PropertyPage* GetActivePage() const;
    void SetActivePage(int index);

    // Fills every page (each page's OnInitDialog, then its controls).
    void InitPages();
    void accept() override;

private:
    QTabWidget* m_tabs;
    QList<PropertyPage*> m_pages;
    int m_startPage;
    bool m_initialised = false;
    int m_current = -1;
    bool m_reverting = false;
};

// An edit with up and down arrows: the arrows step inside a range, typing is
// free and checked when the value is taken back.
class UpDownEdit : public QWidget
{
public:
    explicit UpDownEdit(QWidget* parent = nullptr);
    void setRange(int min, int max);
    QLineEdit* edit() const { return m_edit; }
    void step(int delta);

private:
    QLineEdit* m_edit;
    int m_min = 0;
    int m_max = 100;
};
