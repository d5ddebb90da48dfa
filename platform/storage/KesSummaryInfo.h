#pragma once

#include "platform/storage/KesPropertySet.h"

#include <QDateTime>
#include <QString>

#include <functional>

class Storage;

// The summary information of a compound file: the standard section in the
// root stream "\005SummaryInformation" (title, author, dates, revision,
// editing time, pages, application). Dates are kept as FILETIME values in
// UTC; texts shown to the user are formatted without regard to the locale.
class KesSummaryInfo {
public:
    static const Guid kFormatId; // {F29F85E0-4FF9-1068-AB91-08002B27B3D9}
    static const QString kStreamName;

    enum Pid : quint32 {
        PID_TITLE = 2,
        PID_SUBJECT = 3,
        PID_AUTHOR = 4,
        PID_KEYWORDS = 5,
        PID_COMMENTS = 6,
        PID_TEMPLATE = 7,
        PID_LASTAUTHOR = 8,
        PID_REVNUMBER = 9,
        PID_EDITTIME = 10,
        PID_LASTPRINTED = 11,
        PID_CREATE_DTM = 12,
        PID_LASTSAVE_DTM = 13,
        PID_PAGECOUNT = 14,
        PID_WORDCOUNT = 15,
        PID_CHARCOUNT = 16,
        PID_APPNAME = 18,
        PID_SECURITY = 19,
    };

    using Clock = std::function<QDateTime()>;

    KesSummaryInfo();
    // Tests pass a clock of their own; the default is the system's UTC time.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    void SetTitle(const QString& text) { setText(PID_TITLE, text); }
    void SetSubject(const QString& text) { setText(PID_SUBJECT, text); }
    void SetAuthor(const QString& text) { setText(PID_AUTHOR, text); }
    void SetKeywords(const QString& text) { setText(PID_KEYWORDS, text); }
    void SetComments(const QString& text) { setText(PID_COMMENTS, text); }
    void SetTemplate(const QString& text) { setText(PID_TEMPLATE, text); }
    void SetLastAuthor(const QString& text) { setText(PID_LASTAUTHOR, text); }
    void SetAppname(const QString& text) { setText(PID_APPNAME, text); }
    QString GetTitle() const { return text(PID_TITLE); }
    QString GetSubject() const { return text(PID_SUBJECT); }
    QString GetAuthor() const { return text(PID_AUTHOR); }
    QString GetKeywords() const { return text(PID_KEYWORDS); }
    QString GetComments() const { return text(PID_COMMENTS); }
    QString GetTemplate() const { return text(PID_TEMPLATE); }
    QString GetLastAuthor() const { return text(PID_LASTAUTHOR); }
    QString GetAppname() const { return text(PID_APPNAME); }

    // The revision number is a decimal text; IncrRevNum adds one to it.
    void SetRevNum(quint32 revision);
    QString GetRevNum() const { return text(PID_REVNUMBER); }
    void IncrRevNum();

    void SetNumPages(qint32 pages) { m_set.GetSection(kFormatId)->SetInt32(PID_PAGECOUNT, pages); }
    qint32 GetNumPages() const;
    void SetSecurity(qint32 level) { m_set.GetSection(kFormatId)->SetInt32(PID_SECURITY, level); }
    QString GetSecurity() const;

    // Editing time: StartEditTimeCount marks now; AddCountToEditTime adds
    // the time since the mark to the stored total.
    void StartEditTimeCount();
    void AddCountToEditTime();
    qint64 GetEditTimeSeconds() const;
    QString GetEditTime() const; // "h:mm:ss"

    void RecordCreateDate() { setDate(PID_CREATE_DTM, now()); }
    void RecordSaveDate() { setDate(PID_LASTSAVE_DTM, now()); }
    void RecordPrintDate() { setDate(PID_LASTPRINTED, now()); }
    QDateTime GetCreateDateTime() const { return date(PID_CREATE_DTM); }
    QDateTime GetLastSaveDateTime() const { return date(PID_LASTSAVE_DTM); }
    QDateTime GetLastPrintDateTime() const { return date(PID_LASTPRINTED); }
    // "yyyy-MM-dd hh:mm", empty when not recorded.
    QString GetCreateDate() const { return dateText(PID_CREATE_DTM); }
    QString GetLastSaveDate() const { return dateText(PID_LASTSAVE_DTM); }
    QString GetLastPrintDate() const { return dateText(PID_LASTPRINTED); }

    // The root storage's "\005SummaryInformation" stream. A failed read
    // leaves the information as it was.
    bool ReadFromStorage(Storage& root, QString* error = nullptr);
    bool WriteToStorage(Storage& root) const;

    const KesPropertySet& propertySet() const { return m_set; }

    static quint64 toFileTime(const QDateTime& utc);
    static QDateTime fromFileTime(quint64 fileTime);

private:
    void setText(quint32 id, const QString& text) { m_set.GetSection(kFormatId)->SetString(id, text); }
    QString text(quint32 id) const;
    void setDate(quint32 id, const QDateTime& when);
    QDateTime date(quint32 id) const;
    QString dateText(quint32 id) const;
    QDateTime now() const { return m_clock(); }

    KesPropertySet m_set;
    Clock m_clock;
    QDateTime m_editStart;
};
