#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

// A small HTTP/1.1 server on 127.0.0.1 for the update tests: each path has a
// canned answer; the way the body is sent can be broken on purpose.
class TLocalHttpServer final : public QObject {
public:
    enum class TBody {
        Length,    // Content-Length and the whole body
        Chunked,   // chunked transfer encoding, no length
        Close,     // no length; the end of the body is the end of the connection
        Stall,     // headers and half the announced body, then silence
        Truncated, // headers and half the announced body, then the connection closes
    };
    struct TAnswer {
        int Status = 200;
        QByteArray Body;
        TBody Mode = TBody::Length;
        QByteArray ExtraHeaders; // "Location: /x\r\n"
    };

    TLocalHttpServer();
    [[nodiscard]] quint16 Port() const { return FServer.serverPort(); }
    [[nodiscard]] QString BaseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(Port()); }
    void Set(const QString& path, TAnswer answer) { FAnswers.insert(path, std::move(answer)); }
    void Remove(const QString& path) { FAnswers.remove(path); }
    [[nodiscard]] QStringList Requests() const { return FRequests; }
    // The last answer was a stall: it sent what it will send and keeps
    // silent, so a test may let the stall time-out run.
    [[nodiscard]] bool HoldingBack() const { return FHoldingBack; }
    // Called with each request's path as it arrives, before the answer: a
    // test sees what the program shows while it waits.
    std::function<void(const QString& path)> OnRequest;

private:
    void Answer(QTcpSocket* socket);

    QTcpServer FServer;
    QHash<QString, TAnswer> FAnswers;
    QStringList FRequests;
    bool FHoldingBack = false;
};
