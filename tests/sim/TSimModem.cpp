#include "TSimModem.h"

#include <QRegularExpression>

TSimModem::TSimModem()
{
    Answers.insert("ati4", "Q2698 GSM/GPRS module");
    Answers.insert("at+csq", "+CSQ: 17,99");
}

void TSimModem::Answer(TSimChannel& channel, const QByteArray& text)
{
    channel.Send("\r\n" + text + "\r\n\r\nOK\r\n");
}

void TSimModem::Ok(TSimChannel& channel)
{
    channel.Send("\r\nOK\r\n");
}

void TSimModem::Error(TSimChannel& channel)
{
    channel.Send("\r\nERROR\r\n");
}

void TSimModem::Received(TSimChannel& channel, const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (FDataLeft > 0) {
            const qsizetype take = qMin(FDataLeft, bytes.size() - i);
            FData += bytes.mid(i, take);
            FDataLeft -= take;
            i += take - 1;
            if (FDataLeft == 0) {
                (FDataIsScript ? Scripts : Files).insert(FDataName, FData);
                Ok(channel);
            }
            continue;
        }
        const char ch = bytes[i];
        if (ch == '\n')
            continue;
        if (ch != '\r') {
            FLine += ch;
            continue;
        }
        const QByteArray line = FLine.trimmed();
        FLine.clear();
        if (!line.isEmpty())
            Command(channel, line);
    }
}

void TSimModem::Command(TSimChannel& channel, const QByteArray& line)
{
    Commands.push_back(line);
    if (Mode == TMode::Silent)
        return;
    const QByteArray lower = line.toLower();
    if (lower == "at" && SleepyLines > 0) {
        --SleepyLines;
        return;
    }
    if (Mode == TMode::Error) {
        Error(channel);
        return;
    }
    static const QRegularExpression store(QStringLiteral("^at#(wscript|m2mwrite)=\"([^\"]+)\",(\\d+)(,\\d+)?$"));
    const QRegularExpressionMatch m = store.match(QString::fromLatin1(lower));
    if (m.hasMatch()) {
        // Keep the name as typed (the match ran on the lower-case copy).
        const qsizetype q1 = line.indexOf('"');
        FDataName = line.mid(q1 + 1, line.indexOf('"', q1 + 1) - q1 - 1);
        FDataIsScript = m.captured(1) == QLatin1String("wscript");
        FDataLeft = m.captured(3).toLongLong();
        FData.clear();
        channel.Send("\r\n>>>");
        if (FDataLeft == 0) {
            (FDataIsScript ? Scripts : Files).insert(FDataName, QByteArray());
            Ok(channel);
        }
        return;
    }
    if (Answers.contains(lower)) {
        const QByteArray a = Answers.value(lower);
        if (a == "ERROR")
            Error(channel);
        else if (a.isEmpty())
            Ok(channel);
        else
            Answer(channel, a);
        return;
    }
    if (lower == "at" || lower.startsWith("at#filepwd") || lower.startsWith("at+cclk=") || lower == "at#execscr"
        || lower.startsWith("at#dscript") || lower.startsWith("at#escript=") || lower.startsWith("at#m2mdel")
        || lower.startsWith("at#m2mrun")) {
        Ok(channel);
        return;
    }
    if (lower == "at+cgmr") {
        Answer(channel, VersionAnswer);
        return;
    }
    if (lower == "at^iver?") {
        Answer(channel, IverAnswer);
        return;
    }
    if (lower == "at+cfun=1") {
        ++Restarts;
        Ok(channel);
        return;
    }
    if (lower == "at+wdwl") {
        ++DownloadModes;
        Answer(channel, "+WDWL: 0");
        return;
    }
    if (lower == "at+wopen=1") {
        ++OpenATStarts;
        Ok(channel);
        return;
    }
    if (lower == "at#reboot") {
        ++Restarts;
        return;
    }
    Error(channel);
}
