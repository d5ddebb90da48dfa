/*
 * Passes short messages between programs of one user over numbered local sockets in a private
 * folder. A sender connects, writes a header and payload and hangs up, blocking while it does so.
 * The listener checks the peer's user, gathers bytes for each connection in m_pending until one
 * message is whole, and then calls the record or raise callback. Receiving is driven by signals,
 * so it needs a running event loop.
 */
#include "platform/ipc/ProgramEndpoint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QtEndian>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// These values travel in the header, so both programs must agree on them.
enum MessageKind : char { KindRecord = 1, KindRaise = 2 };
constexpr int kHeaderSize = 9; // kind, sender (u32 LE), length (u32 LE)
constexpr int kConnectMs = 1000;
constexpr int kWriteMs = 3000;

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// A folder only this user can enter: a real folder (no link), ours, with no
// rights for group or others. With `create` it is made 0700 first.
bool isPrivateFolder(const QString& path, bool create, QString* error)
{
    const QByteArray native = QFile::encodeName(path);
    // An existing entry is accepted here and judged by the checks below.
    if (create && ::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return fail(error, QStringLiteral("cannot create %1").arg(path));
    struct stat st {};
    // Examines a link itself rather than its target, so a link to a folder fails the next test.
    if (::lstat(native.constData(), &st) != 0)
        return fail(error, QStringLiteral("cannot examine %1").arg(path));
    if (!S_ISDIR(st.st_mode))
        return fail(error, QStringLiteral("%1 is not a folder").arg(path));
    if (st.st_uid != ::getuid())
        return fail(error, QStringLiteral("%1 belongs to another user").arg(path));
    // 0700 leaves 0 under this mask; 0750 leaves 050 and is refused.
    if ((st.st_mode & 077) != 0)
        return fail(error, QStringLiteral("%1 is open to other users").arg(path));
    return true;
}

// The user id of the process at the other end of a connected local socket.
bool peerIsSameUser(QLocalSocket* socket)
{
    const qintptr fd = socket->socketDescriptor();
    if (fd < 0)
        return false;
    struct ucred cred {};
    socklen_t length = sizeof cred;
    // The kernel supplies the peer's identity, so it does not rest on anything the peer sends.
    if (::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred)
        return false;
    return cred.uid == ::getuid();
}

QByteArray header(char kind, quint32 sender, quint32 length)
{
    // Kind 1, sender 258 and length 5 become 01, 02 01 00 00, 05 00 00 00.
    QByteArray bytes(kHeaderSize, '\0');
    bytes[0] = kind;
    qToLittleEndian<quint32>(sender, bytes.data() + 1);
    qToLittleEndian<quint32>(length, bytes.data() + 5);
    return bytes;
}

}

ProgramEndpoint::ProgramEndpoint(QObject* parent) : QObject(parent) {}

ProgramEndpoint::~ProgramEndpoint() { close(); }

QString ProgramEndpoint::runtimeFolder(QString* error)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // No error is passed on here, because an unsuitable runtime folder only means using the
    // temporary one. Once it is accepted, a failure of the subfolder is final.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime, false, nullptr)) {
        const QString folder = runtime + QStringLiteral("/morvane");
        if (isPrivateFolder(folder, true, error))
            return folder;
        return QString();
    }
    // The user id keeps users who share the temporary folder apart.
    const QString own = QDir::tempPath() + QStringLiteral("/morvane-%1").arg(::getuid());
    if (isPrivateFolder(own, true, error))
        return own;
    return QString();
}

QString ProgramEndpoint::socketPath(quint32 number)
{
    const QString folder = runtimeFolder();
    // Number 0 stands for no endpoint, as m_number does after close().
    if (folder.isEmpty() || number == 0)
        return QString();
    return folder + QStringLiteral("/endpoint-%1").arg(number);
}

bool ProgramEndpoint::open(QString* error)
{
    close();
    const QString folder = runtimeFolder(error);
    if (folder.isEmpty())
        return false;
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    for (int attempt = 0; attempt < 16; ++attempt) {
        // The upper bound is excluded and the lower is 1, so 0 is never drawn.
        const quint32 number = QRandomGenerator::system()->bounded(1u, 0x7FFFFFFFu);
        const QString path = folder + QStringLiteral("/endpoint-%1").arg(number);
        // Measured in encoded bytes; the address field must also have room for the terminating
        // zero.
        if (QFile::encodeName(path).size() >= int(sizeof(sockaddr_un::sun_path))) {
            delete server;
            return fail(error, QStringLiteral("the socket path %1 is too long").arg(path));
        }
        if (QFileInfo::exists(path))
            continue;
        if (server->listen(path)) {
            m_server = server;
            m_number = number;
            connect(server, &QLocalServer::newConnection, this, &ProgramEndpoint::onNewConnection);
            return true;
        }
    }
    const QString why = server->errorString();
    delete server;
    return fail(error, why);
}

void ProgramEndpoint::close()
{
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        // Disconnected first: abort() can emit `disconnected`, whose handler would remove entries
        // from m_pending during this loop.
        it.key()->disconnect(this);
        it.key()->abort();
        it.key()->deleteLater();
    }
    m_pending.clear();
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    m_number = 0;
}

bool ProgramEndpoint::isOpen() const { return m_server && m_server->isListening(); }

void ProgramEndpoint::onNewConnection()
{
    // m_server is tested again on each pass because a callback run through onReadyRead may close
    // the endpoint.
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket* socket = m_server->nextPendingConnection();
        if (!socket)
            break;
        // The folder already keeps others out; the check holds even if it was opened up.
        if (!peerIsSameUser(socket)) {
            ++m_rejected;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_pending.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            // The peer left before its message was whole, so the partial bytes are dropped with
            // the socket.
            if (m_pending.remove(socket))
                socket->deleteLater();
        });
        // Bytes that came before the signal was connected would otherwise wait for a further
        // readyRead.
        onReadyRead(socket);
    }
}

void ProgramEndpoint::onReadyRead(QLocalSocket* socket)
{
    auto it = m_pending.find(socket);
    if (it == m_pending.end())
        return;
    QByteArray& buffer = it.value();
    // Never read past what one whole message may hold.
    const qint64 room = kHeaderSize + kMaxRecordSize - buffer.size();
    if (room > 0)
        buffer += socket->read(room);
    // The header may arrive in pieces; the next readyRead continues from the kept buffer.
    if (buffer.size() < kHeaderSize)
        return;
    const char kind = buffer.at(0);
    const quint32 sender = qFromLittleEndian<quint32>(buffer.constData() + 1);
    const quint32 length = qFromLittleEndian<quint32>(buffer.constData() + 5);
    // A raise request carries no payload. The length is checked before the int casts below, so
    // they cannot turn negative.
    const bool known = kind == KindRecord || (kind == KindRaise && length == 0);
    if (!known || length > quint32(kMaxRecordSize)) {
        ++m_rejected;
        m_pending.erase(it);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        return;
    }
    // A length of 5 needs 14 bytes in all.
    if (buffer.size() < kHeaderSize + int(length))
        return;
    const QByteArray payload = buffer.mid(kHeaderSize, int(length));
    // The payload is copied before the erase, which ends `buffer`. The socket is also detached
    // before the callback runs, so the callback may close the endpoint.
    m_pending.erase(it);
    socket->disconnect(this);
    socket->disconnectFromServer();
    socket->deleteLater();
    if (kind == KindRecord) {
        if (m_onRecord)
            m_onRecord(sender, payload);
    } else if (m_onRaise) {
        m_onRaise();
    }
}

bool ProgramEndpoint::deliver(quint32 target, char kind, quint32 sender, const QByteArray& payload)
{
    // The receiver applies the same limit, so a larger record would be refused there anyway.
    if (payload.size() > kMaxRecordSize)
        return false;
    const QString path = socketPath(target);
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write(header(kind, sender, quint32(payload.size())) + payload);
    // The time limit holds for each wait, not for the whole message. Success means the bytes were
    // handed over, not that the receiver accepted them.
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(kWriteMs))
            return false;
    socket.disconnectFromServer();
    return true;
}

bool ProgramEndpoint::exists(quint32 number)
{
    const QString path = socketPath(number);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    // A socket file alone proves nothing, as it can outlive its program; only an accepted
    // connection counts. The listener sees a peer that leaves without a message.
    const bool answered = socket.waitForConnected(kConnectMs);
    socket.abort();
    return answered;
}

bool ProgramEndpoint::sendRecord(quint32 target, quint32 sender, const QByteArray& record)
{
    return deliver(target, KindRecord, sender, record);
}

// The receiver does not pass a sender on for this kind, so 0 is sent.
bool ProgramEndpoint::requestRaise(quint32 target) { return deliver(target, KindRaise, 0, QByteArray()); }
