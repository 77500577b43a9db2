#pragma once

#include "ResultCode.h"

#include <QtGlobal>

// The device operations the shell calls that the device-operations object
// gains one by one; until one is there its command reports no reply.
// TODO(issue 10): call the operations directly once all of them exist.

template <typename T>
TResultCode CallSetCommandMode(T& comms, quint16 value, bool entering)
{
    if constexpr (requires { comms.SetCommandMode(value, entering); })
        return comms.SetCommandMode(value, entering);
    else
        return TResultCode::NoReply;
}

template <typename T>
TResultCode CallClearLogs(T& comms)
{
    if constexpr (requires { comms.ClearLogs(); })
        return comms.ClearLogs();
    else
        return TResultCode::NoReply;
}

template <typename T>
TResultCode CallSyncClock(T& comms, int minutes)
{
    if constexpr (requires { comms.SyncClock(minutes); })
        return comms.SyncClock(minutes);
    else
        return TResultCode::NoReply;
}
