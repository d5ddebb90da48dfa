#pragma once

#include "platform/ui/PropertySheet.h"

class KesSummaryInfo;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The Summary page: the project's descriptive fields, and the program that
// made it (shown, not edited).
class CPpgSummaryInfo : public PropertyPage
{
public:
    explicit CPpgSummaryInfo(QWidget* parent = nullptr);
    bool UpdateData(bool saveAndValidate) override;

    QString m_strAuthor;
    QString m_strKeywords;
    QString m_strComments;
    QString m_strTitle;
    QString m_strSubject;
    QString m_strAppName;

    QLineEdit* authorEdit() const { return m_author; }
    QLineEdit* keywordsEdit() const { return m_keywords; }
    QPlainTextEdit* commentsEdit() const { return m_comments; }
    QLineEdit* titleEdit() const { return m_title; }
    QLineEdit* subjectEdit() const { return m_subject; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_author;
    QLineEdit* m_keywords;
    QPlainTextEdit* m_comments;
    QLineEdit* m_title;
    QLineEdit* m_subject;
    QLabel* m_appName;
};

// The Statistics page: read-only figures of the project file.
class CPpgStatistics : public PropertyPage
{
public:
    explicit CPpgStatistics(QWidget* parent = nullptr);
    bool UpdateData(bool saveAndValidate) override;

    QString m_strLastSavedBy;
    QString m_strRevision;
    QString m_strEditTime;
    QString m_strLastPrinted;
    QString m_strCreated;
    QString m_strLastSaved;
    QString m_strPages;
    QString m_strSecurity;

    // The value shown beside a label, in table order (0 last saved by .. 7 security).
    QLabel* value(int row) const { return m_values.value(row); }

private:
    QList<QLabel*> m_values;
};

// File/Summary: the summary page first, the statistics second.
class CPshFileSummary : public PropertySheet
{
public:
    explicit CPshFileSummary(QWidget* parent = nullptr, int startPage = 0);

    CPpgSummaryInfo m_summary;
    CPpgStatistics m_statistics;

    // Fills both pages from the summary, runs the sheet and on OK writes the
    // editable fields back. True when the user accepted.
    static bool Edit(KesSummaryInfo& info, QWidget* parent);
};
