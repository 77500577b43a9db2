#include "BrellowSend.h"

#include "TLoggerCommunication.h"

// TODO(issue 15): the device layer gains TLoggerCommunication::SendConfig;
// once it is there BrellowSendAvailable gives true and SendBrellowConfig
// becomes `return int(comms.SendConfig(mask));`.
bool BrellowSendAvailable()
{
    return false;
}

int SendBrellowConfig(TLoggerCommunication& comms, quint32 mask)
{
    Q_UNUSED(comms)
    Q_UNUSED(mask)
    return -1; // not available
}
