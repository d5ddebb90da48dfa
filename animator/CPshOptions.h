#pragma once

#include <QDialog>

#include <functional>

class CPpgOptionsGeneral;
class CPpgOptionsRun;
class QTabWidget;

// The Options sheet with its General and Run pages. A page that refuses to be
// left keeps the sheet on it, both when another tab is chosen and on OK.
class CPshOptions : public QDialog
{
    Q_OBJECT
public:
    explicit CPshOptions(const QString& caption, QWidget* parent = nullptr);

    CPpgOptionsGeneral& General() { return *m_general; }
    const CPpgOptionsGeneral& General() const { return *m_general; }
    CPpgOptionsRun& Run() { return *m_run; }
    const CPpgOptionsRun& Run() const { return *m_run; }
    QTabWidget* Tabs() const { return m_tabs; }

    // Shows the pages' fields in their controls.
    void UpdatePages();
    // OK: every page takes its controls and is checked; true when the sheet closed.
    bool OnOK();
    // Runs the sheet; IDOK or IDCANCEL.
    int DoModal();

    // Replaces the modal loop (tests drive the handlers and give the result).
    static void SetModalRunner(std::function<int(CPshOptions&)> runner);

private:
    void OnTabChanging(int index);

    QTabWidget* m_tabs;
    CPpgOptionsGeneral* m_general;
    CPpgOptionsRun* m_run;
    int m_activeTab = 0;
};
