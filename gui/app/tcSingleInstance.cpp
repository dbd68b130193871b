#include "gui/app/tcSingleInstance.h"

#include "gui/appbase/LogCategories.h"

#include <QLocalSocket>

#include <unistd.h>

namespace {

const char kRaiseRequest[] = "raise\n";
// Long enough for a busy first instance to accept; a socket file without a listener fails at once.
constexpr int kConnectWaitMs = 500;

} // namespace

QString tcSingleInstance::DefaultName()
{
    return QStringLiteral("Helmsview-C460226E-3A6D-4562-B3BC-263F7426208C-%1").arg(getuid());
}

tcSingleInstance::tcSingleInstance(const QString& name, QObject* parent)
    : QObject(parent), m_name(name)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &tcSingleInstance::OnConnection);
}

bool tcSingleInstance::Claim()
{
    // Asked first: listening with access options renames the new socket over any file of that name,
    // which would take the name from an instance that runs.
    if (AskFirstToRaise())
        return false;
    // Nobody answers on the name: a socket file left is from an instance that ended abnormally.
    QLocalServer::removeServer(m_name);
    if (!m_server.listen(m_name))
        qCWarning(lcApp).noquote() << "Cannot listen for other starts of the program on" << m_name
                                   << ":" << m_server.errorString();
    return true;
}

bool tcSingleInstance::AskFirstToRaise()
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kConnectWaitMs))
        return false;
    socket.write(kRaiseRequest);
    if (!socket.waitForBytesWritten(kConnectWaitMs))
        qCWarning(lcApp) << "The running instance did not take the request to raise its window";
    socket.disconnectFromServer();
    return true;
}

void tcSingleInstance::OnConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Only the one request exists; whatever else a client of this user sends is dropped.
            const QByteArray request = socket->readAll();
            if (request.contains(kRaiseRequest))
                emit sig_raise_requested();
        });
    }
}
