#pragma once

#include "platform/KesStringArray.h"
#include "platform/ui/KesWizardSheet.h"
#include "publishing/CDistributionProfile.h"
#include "publishing/CDistributionRun.h"

#include <QDialog>

#include <functional>
#include <memory>

class CPshDistributionWizard;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QFileSystemModel;
class QPushButton;
class QRadioButton;

// What differs between the programs that show the wizard.
struct PublishingWizardOptions {
    // The choice of the signed class-library cabinet (the editor has it).
    bool signedLibraryChoice = true;
    bool webServerChoice = true;
    // Runs after Finish and before the distribution (building the output,
    // closing documents); false stops there.
    std::function<bool()> beforeRun;
    // The project's files once beforeRun has saved it, for a procedure that
    // takes them automatically; unset: the files the wizard was given.
    std::function<QStringList()> collectFiles;
    // The distribution itself; unset: the project's run (RunDistribution).
    std::function<bool(const DistributionJob&)> run;
    // What the last page says becomes of the open document during the run;
    // empty: the project's run, which closes the project and reopens it.
    QString finishNote;
};

// Page 1: the procedure's name and the kind of destination.
class CDistributeWizard1 : public KesWizardPage
{
public:
    enum Control : int { IDC_PROCEDURE = 1017, IDC_FTP = 1046, IDC_FOLDER = 1043, IDC_WEB = 1252, IDC_REMOVE = 1172 };
    explicit CDistributeWizard1(CPshDistributionWizard& sheet);

    void OnInitDialog() override;
    bool OnSetActive() override;
    int OnWizardNext() override;
    void OnEditChange();
    void OnSelectProcedure(int index);
    void OnRemove();

    int m_destinationKind = 1;
    QComboBox* procedureCombo() const { return m_combo; }
    QRadioButton* kindButton(int kind) const;
    QPushButton* removeButton() const { return m_remove; }

private:
    void updateButtons();
    void lookUp(const QString& name);
    int radioValue() const;

    CPshDistributionWizard& m_wizard;
    QComboBox* m_combo;
    QButtonGroup* m_kinds;
    QPushButton* m_remove;
};

// Page 2 for FTP and web servers: which server.
class CDistributeWizard2 : public KesWizardPage
{
public:
    enum Control : int { IDC_SERVER = 1180, IDC_ADDRESS = 1185, IDC_DIRECTORY = 1001, IDC_USER_NAME = 1186,
                         IDC_PASSWORD = 1187, IDC_MAINTENANCE = 1181 };
    explicit CDistributeWizard2(CPshDistributionWizard& sheet);

    bool OnSetActive() override;
    bool OnKillActive() override;
    int OnWizardNext() override { return 183; }
    void OnSelectServer();
    void OnMaintenance();

    QComboBox* serverCombo() const { return m_combo; }
    QLabel* value(int id) const;

private:
    void fill(const QString& select);
    void updateButtons();

    CPshDistributionWizard& m_wizard;
    QComboBox* m_combo;
    QLabel* m_serverLabel;
    QLabel* m_addressLabel;
    QLabel* m_directoryLabel;
    QLabel* m_address;
    QLabel* m_directory;
    QLabel* m_userName;
    QLabel* m_password;
};

// Page 2 for folders: the destination path.
class CDistributeWizard4 : public KesWizardPage
{
public:
    enum Control : int { IDC_DESTINATION = 1155, IDC_BROWSE = 1156 };
    explicit CDistributeWizard4(CPshDistributionWizard& sheet);

    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnCheck();
    void OnBrowse();

    QLineEdit* pathEdit() const { return m_edit; }

private:
    CPshDistributionWizard& m_wizard;
    QLineEdit* m_edit;
};

// Page 3: how the classes are packaged and which content files go.
class CDistributeWizard5 : public KesWizardPage
{
public:
    enum Control : int { IDC_SIGNED_LIBRARY = 1150, IDC_CABINET = 1142, IDC_ZIP = 1143, IDC_ALL_CLASSES = 1148,
                         IDC_AUTOMATIC = 1137, IDC_USER_SELECTABLE = 1138, IDC_EDIT_LIST = 1169 };
    explicit CDistributeWizard5(CPshDistributionWizard& sheet);

    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnFileListChoice(int value);
    void OnEditFileList();

    int m_fileListChoice = 0; // 0 automatic, 1 user selectable
    KesStringArray m_fileList;
    QCheckBox* check(int id) const;
    QRadioButton* choiceButton(int value) const;
    QPushButton* editListButton() const { return m_editList; }

private:
    CPshDistributionWizard& m_wizard;
    QCheckBox* m_signed;
    QCheckBox* m_cabinet;
    QCheckBox* m_zip;
    QCheckBox* m_allClasses;
    QButtonGroup* m_choice;
    QPushButton* m_editList;
};

// Page 4: whether and under which name the procedure is saved.
class CDistributeWizard8 : public KesWizardPage
{
public:
    enum Control : int { IDC_PROCEDURE = 1017, IDC_SAVE = 1175, IDC_QUESTION = 1174, IDC_LABEL = 1176 };
    explicit CDistributeWizard8(CPshDistributionWizard& sheet);

    bool OnSetActive() override;
    bool OnWizardFinish() override;
    void OnSaveCheck();

    bool questionShown() const { return m_question; }
    QComboBox* procedureCombo() const { return m_combo; }
    QCheckBox* saveCheck() const { return m_save; }
    QLabel* questionText() const { return m_text; }

private:
    CPshDistributionWizard& m_wizard;
    QLabel* m_label;
    QComboBox* m_combo;
    QCheckBox* m_save;
    QLabel* m_text;
    bool m_question = false;
};

// The Publishing Wizard: sets up one distribution and, as the user chooses,
// keeps it as a saved procedure.
class CPshDistributionWizard : public KesWizardSheet
{
public:
    CPshDistributionWizard(CDistributionProfileList& procedures, CServerList& servers, const QStringList& projectFiles,
                           const PublishingWizardOptions& options = {}, QWidget* parent = nullptr);
    ~CPshDistributionWizard() override;

    int DoModal();

    // What a finished wizard distributes.
    DistributionJob Job() const;

    int m_newProcedure = 0;
    int m_destinationKind = 1;
    // The procedure the pages edit; the procedure list owns it once saved.
    CDistributionProfile* working() const { return m_working; }
    void NewWorking();
    void DropWorking();
    // Finish: hands the working procedure to the list.
    void SaveWorking();

    CDistributionProfileList& procedures() { return m_procedures; }
    CServerList& servers() { return m_servers; }
    const QStringList& projectFiles() const { return m_projectFiles; }
    const PublishingWizardOptions& options() const { return m_options; }

    CDistributeWizard1* m_page1;
    CDistributeWizard2* m_page2;
    CDistributeWizard4* m_page4;
    CDistributeWizard5* m_page5;
    CDistributeWizard8* m_page8;

private:
    CDistributionProfileList& m_procedures;
    CServerList& m_servers;
    QStringList m_projectFiles;
    PublishingWizardOptions m_options;
    std::unique_ptr<CDistributionProfile> m_owned;
    CDistributionProfile* m_working = nullptr;
};

// "Select Files To Distribute": picks files from the file system into a list.
class CDlgSelectDistributeFiles : public QDialog
{
    Q_OBJECT
public:
    enum Control : int { IDC_LIST = 1000, IDC_ADD = 1001, IDC_REMOVE = 1002, IDC_DONE = 201, IDC_CANCEL = 1004 };
    explicit CDlgSelectDistributeFiles(const QString& folder, QWidget* parent = nullptr);

    KesStringArray m_files;

    int DoModal();
    void OnInitDialog();
    // Adds the typed or selected files.
    void OnAdd();
    void OnRemove();
    void done(int result) override;

    QLineEdit* nameEdit() const { return m_name; }
    QListView* fileView() const { return m_view; }
    QListWidget* list() const { return m_list; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }
    void setFolder(const QString& folder);

private:
    void addPath(const QString& path, bool alone);
    void updateButtons();

    QFileSystemModel* m_model;
    QListView* m_view;
    QLineEdit* m_name;
    QListWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_remove;
};

// A finished wizard: what to distribute, and whether its files are the
// project's own (to be collected again once the project is saved).
struct PublishingWizardResult {
    DistributionJob job;
    bool automaticFiles = false;
};

// Shows the wizard; on Finish saves the procedure as chosen and fills
// `result`. False when the wizard was cancelled.
bool ShowPublishingWizard(QWidget* parent, CDistributionProfileList& procedures, CServerList& servers,
                          const QStringList& defaultFiles, const PublishingWizardOptions& options,
                          PublishingWizardResult& result);

// The whole Publishing Wizard command: the wizard, then (after the caller's
// beforeRun) the distribution. True when the wizard was finished and the
// distribution succeeded.
bool RunPublishingWizard(QWidget* parent, const QString& projectPath, CDistributionProfileList& procedures,
                         CServerList& servers, const QStringList& defaultFiles,
                         const PublishingWizardOptions& options = {});

// The Tools commands: the server list of one kind (0 FTP, 2 web servers).
void RunServerMaintenance(QWidget* parent, CServerList& servers, int kind);
