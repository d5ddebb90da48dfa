#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

// A program's address for messages from the other program. Each endpoint is a
// local socket in a private runtime folder, known by a number; that number is
// what one program passes the other on its command line in place of a window
// handle. Two messages travel: a record of bytes (handed over whole, never
// more than kMaxRecordSize) and a request to bring the program's window to
// the front. Only processes of the same user may connect.
class ProgramEndpoint : public QObject
{
public:
    static constexpr int kMaxRecordSize = 4096;

    using RecordHandler = std::function<void(quint32 sender, const QByteArray& record)>;
    using RaiseHandler = std::function<void()>;

    explicit ProgramEndpoint(QObject* parent = nullptr);
    ~ProgramEndpoint() override;

    // Starts listening under a new number; false (with `error`) when the
    // runtime folder is unsafe or the socket cannot be made.
    bool open(QString* error = nullptr);
    void close();
    bool isOpen() const;
    // 0 while not open.
    quint32 number() const { return m_number; }

    void setRecordHandler(RecordHandler handler) { m_onRecord = std::move(handler); }
    void setRaiseHandler(RaiseHandler handler) { m_onRaise = std::move(handler); }
    int rejectedConnections() const { return m_rejected; }

    // Whether an endpoint of that number is listening now.
    static bool exists(quint32 number);
    // Hands a record to the endpoint `target`, naming `sender` as its origin;
    // returns once the bytes are with the receiver's socket. False when the
    // target does not answer or the record is too large.
    static bool sendRecord(quint32 target, quint32 sender, const QByteArray& record);
    // Asks the program behind `target` to show its window in front.
    static bool requestRaise(quint32 target);

    // The folder the sockets live in: $XDG_RUNTIME_DIR/morvane when the
    // runtime folder is ours and private, else a 0700 folder of our own under
    // the temporary folder. Empty (with `error`) when no safe folder exists.
    static QString runtimeFolder(QString* error = nullptr);
    static QString socketPath(quint32 number);

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);
    static bool deliver(quint32 target, char kind, quint32 sender, const QByteArray& payload);

    QLocalServer* m_server = nullptr;
    quint32 m_number = 0;
    RecordHandler m_onRecord;
    RaiseHandler m_onRaise;
    QHash<QLocalSocket*, QByteArray> m_pending;
    int m_rejected = 0;
};
