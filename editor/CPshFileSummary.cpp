/*
 * Shows a project's summary information on two pages and writes the edited fields back. Edit
 * copies the values into the pages' strings, initialises the pages, runs the sheet and, once it is
 * accepted, copies five strings into the summary object. Between strings and widgets the data
 * moves through each page's UpdateData, whose flag gives the direction: true reads the widgets,
 * false fills them.
 */
#include "editor/CPshFileSummary.h"

#include "editor/EditorModal.h"
#include "platform/StringTable.h"
#include "platform/storage/KesSummaryInfo.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
constexpr int IDS_SUMMARY_CAPTION = 137;
}

CPpgSummaryInfo::CPpgSummaryInfo(QWidget* parent) : PropertyPage(QStringLiteral("Summary"), parent)
{
    auto* form = new QFormLayout(this);
    m_title = new QLineEdit(this);
    m_subject = new QLineEdit(this);
    m_author = new QLineEdit(this);
    m_keywords = new QLineEdit(this);
    m_comments = new QPlainTextEdit(this);
    m_appName = new QLabel(this);
    form->addRow(QStringLiteral("&Title:"), m_title);
    form->addRow(QStringLiteral("&Subject:"), m_subject);
    form->addRow(QStringLiteral("A&uthor:"), m_author);
    form->addRow(QStringLiteral("&Keywords:"), m_keywords);
    form->addRow(QStringLiteral("&Comments:"), m_comments);
    form->addRow(QStringLiteral("Application:"), m_appName);
    // Escape inside the several-line edit closes the whole sheet as Cancel.
    m_comments->installEventFilter(this);
}

bool CPpgSummaryInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_comments && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // The page is embedded in the sheet, so window() gives the enclosing dialog. Outside a
        // dialog the cast gives null and nothing is rejected, but the key is still consumed and
        // never reaches the edit.
        if (auto* sheet = qobject_cast<QDialog*>(window()))
            sheet->reject();
        return true;
    }
    return PropertyPage::eventFilter(watched, event);
}

bool CPpgSummaryInfo::UpdateData(bool save)
{
    struct Line {
        QLineEdit* edit;
        QString* field;
    };
    // Each pair ties an edit to the string behind it, so one loop serves both directions and a new
    // single-line field needs just one more entry.
    for (const Line& l : {Line{m_author, &m_strAuthor}, Line{m_keywords, &m_strKeywords}, Line{m_title, &m_strTitle},
                          Line{m_subject, &m_strSubject}}) {
        if (save)
            *l.field = l.edit->text();
        else
            l.edit->setText(*l.field);
    }
    if (save) {
        m_strComments = m_comments->toPlainText();
    } else {
        m_comments->setPlainText(m_strComments);
        // The application name goes only towards its label; saving leaves m_strAppName as it was.
        m_appName->setText(m_strAppName);
    }
    return true;
}

CPpgStatistics::CPpgStatistics(QWidget* parent) : PropertyPage(QStringLiteral("Statistics"), parent)
{
    auto* form = new QFormLayout(this);
    // The order is shared with the fields array in UpdateData, which matches values to rows by
    // position. Row 7, the last, is the one hidden below, so inserting a label means changing that
    // index too.
    const char* labels[] = {"Last Saved By:", "Revision number:", "Total Editing Time:", "Last Printed:",
                            "Created:",       "Last Saved:",      "Number of Pages:",    "Security Level:"};
    for (const char* label : labels) {
        auto* value = new QLabel(this);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(QString::fromLatin1(label), value);
        m_values << value;
    }
    // The security level is kept but not shown.
    form->setRowVisible(7, false);
}

bool CPpgStatistics::UpdateData(bool save)
{
    // The labels cannot be edited, so there is nothing to read back and saving succeeds at once.
    if (save)
        return true;
    const QString* fields[] = {&m_strLastSavedBy, &m_strRevision, &m_strEditTime, &m_strLastPrinted,
                               &m_strCreated,     &m_strLastSaved, &m_strPages,   &m_strSecurity};
    // The bound is the number of labels the constructor made, so the array above needs at least
    // that many entries.
    for (int i = 0; i < m_values.size(); ++i)
        m_values[i]->setText(*fields[i]);
    return true;
}

CPshFileSummary::CPshFileSummary(QWidget* parent, int startPage)
    : PropertySheet(StringTable::text(IDS_SUMMARY_CAPTION), parent, startPage)
{
    // The pages are members of the sheet, not heap objects. They are destroyed before the base
    // class, and a QObject leaves its parent when destroyed, so the parent does not delete them
    // again.
    AddPage(&m_summary);
    AddPage(&m_statistics);
}

bool CPshFileSummary::Edit(KesSummaryInfo& info, QWidget* parent)
{
    CPshFileSummary sheet(parent);
    CPpgSummaryInfo& s = sheet.m_summary;
    s.m_strAppName = info.GetAppname();
    s.m_strTitle = info.GetTitle();
    s.m_strSubject = info.GetSubject();
    s.m_strAuthor = info.GetAuthor();
    s.m_strKeywords = info.GetKeywords();
    s.m_strComments = info.GetComments();
    CPpgStatistics& t = sheet.m_statistics;
    t.m_strLastSavedBy = info.GetLastAuthor();
    t.m_strRevision = info.GetRevNum();
    t.m_strEditTime = info.GetEditTime();
    t.m_strLastPrinted = info.GetLastPrintDate();
    t.m_strCreated = info.GetCreateDate();
    t.m_strLastSaved = info.GetLastSaveDate();
    t.m_strPages = QString::number(info.GetNumPages());
    t.m_strSecurity = info.GetSecurity();
    // The strings have to be complete by now, because the pages show what they hold.
    sheet.InitPages();
    // Returning before the first setter leaves the summary object untouched when the user cancels.
    if (EditorModal::run(sheet) != QDialog::Accepted)
        return false;
    info.SetAuthor(s.m_strAuthor);
    info.SetKeywords(s.m_strKeywords);
    info.SetSubject(s.m_strSubject);
    info.SetComments(s.m_strComments);
    info.SetTitle(s.m_strTitle);
    return true;
}
