/*
 * Answers HTTP requests on a loopback port the system picks, from a table of replies keyed by
 * path. It runs on Qt signals, so bytes move only while the test's thread handles events. Each new
 * connection hands its bytes to Answer, which logs the path, calls the test's hook and then sends
 * the body whole, chunked or deliberately cut short.
 */
#include "TLocalHttpServer.h"

#include <QHostAddress>

TLocalHttpServer::TLocalHttpServer()
{
    FServer.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&FServer, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = FServer.nextPendingConnection()) {
            socket->setParent(this);
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
        }
    });
}

void TLocalHttpServer::Answer(QTcpSocket* socket)
{
    // A request may arrive in several pieces, so the bytes so far stay on the socket itself,
    // separate for each connection, until the blank line that ends the headers.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    socket->setProperty("request", QByteArray());
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
    FRequests << path;
    if (OnRequest)
        OnRequest(path);
    const TAnswer answer = FAnswers.value(path, TAnswer{404, "not here", TBody::Length, {}});
    FHoldingBack = false;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.Status) + " X\r\n" + answer.ExtraHeaders;
    const QByteArray& body = answer.Body;
    switch (answer.Mode) {
    case TBody::Length:
        socket->write(head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        break;
    case TBody::Chunked: {
        socket->write(head + "Transfer-Encoding: chunked\r\n\r\n");
        // Sizes go out in hexadecimal: a full piece of 1000 bytes is announced as 3e8. The loop
        // never sends an empty piece, which would end the body early.
        for (qsizetype at = 0; at < body.size(); at += 1000) {
            const QByteArray piece = body.mid(at, 1000);
            socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
        }
        socket->write("0\r\n\r\n");
        break;
    }
    case TBody::Close:
        socket->write(head + "Connection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
        return;
    case TBody::Stall:
    case TBody::Truncated:
        socket->write(head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n"
                      + body.left(body.size() / 2));
        socket->flush();
        // Set only after the half body is written, so a test clock that watches this flag cannot
        // start the stall time-out before then.
        FHoldingBack = answer.Mode == TBody::Stall;
        if (answer.Mode == TBody::Truncated)
            socket->disconnectFromHost();
        return;
    }
}
