#pragma once

// What the shell's device tests set up around the simulated logger: a TCP
// connection to its loopback port, the stored profile "Weir 3" that reaches
// it, and samples held in the logger.
#include <gtest/gtest.h>

#include <QDir>
#include <QString>

#include <memory>

#include "Clock.h"
#include "PmReplies.h"
#include "TLoggerProfile.h"
#include "TSimDevice.h"
#include "TSimRig.h"

// A TCP connection to the loopback port, one retry after two seconds.
inline TConnectionSettings Tcp(int port)
{
    TConnectionSettings c;
    c.Type = 5;
    c.IPAddress = QStringLiteral("127.0.0.1");
    c.Port = port;
    c.Retries = 1;
    c.RetryTime = 2;
    return c;
}

// Stores the profile of the name in the base folder (ending in '/') with the
// connection and unload pointers, in a folder of its own name.
inline void StoreNamedProfile(const QString& base, const QString& name, const TConnectionSettings& connection,
                              int sod = 0, int eod = 0)
{
    TLoggerProfile profile(base);
    profile.Name = name;
    profile.Connection = connection;
    profile.SOD = sod;
    profile.EOD = eod;
    QDir().mkpath(base + profile.Name);
    ASSERT_TRUE(profile.SaveProfile()) << qPrintable(profile.LastError());
    ASSERT_TRUE(profile.SaveUnloadPointers());
}

// The same of "Weir 3".
inline void StoreWeir3(const QString& base, const TConnectionSettings& connection, int sod = 0, int eod = 0)
{
    StoreNamedProfile(base, QStringLiteral("Weir 3"), connection, sod, eod);
}

// Gives the simulated logger count samples of data id 1, ten minutes apart
// from 1 January 2026 00:00 UTC, the n-th of value n, in a memory of 1000.
inline void HoldSamples(TSimDevice& device, int count)
{
    constexpr quint32 kFirst = 820540800; // 2026-01-01 00:00 in device seconds since 2000-01-01
    for (int i = 0; i < count; ++i) {
        TLoggedRecord record;
        record.DataId = 1;
        record.Seconds = kFirst + static_cast<quint32>(i) * 600;
        record.Value = static_cast<float>(i);
        device.Records.push_back(record);
    }
    device.RecordCapacity = 1000;
}

// A simulated logger of the model (address 1) holding count samples on a
// loopback TCP port, and "Weir 3" stored in the base folder on that port,
// nothing unloaded yet.
inline void StartLoggerForWeir3(std::unique_ptr<TSimRig>& rig, TClock& clock, const QString& base, int type,
                                int count)
{
    rig = std::make_unique<TSimRig>(clock, type, 1);
    HoldSamples(rig->Device, count);
    const TLinkDescription link = rig->Start(TSimTransport::TcpClient);
    StoreWeir3(base, Tcp(link.Port));
}
