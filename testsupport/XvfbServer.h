#pragma once

#include <QProcess>
#include <QString>

// A virtual X display of the test's own: Xvfb started on a display number
// it picks itself (so parallel tests never meet) and stopped by its process
// id when the test ends.
class XvfbServer
{
public:
    XvfbServer() = default;
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer() { stop(); }

    // True when the server runs; `error` says why not.
    bool start(QString* error = nullptr, const QString& screen = QStringLiteral("1280x1024x24"));
    void stop();
    // ":N" while it runs.
    QString display() const { return m_display; }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QString m_display;
};
