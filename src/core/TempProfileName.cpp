/*
 * Builds the name from the process identifier, which differs between running processes.
 */
#include "TempProfileName.h"

#include <QCoreApplication>

QString TempProfileName()
{
    return QStringLiteral("temp") + QString::number(QCoreApplication::applicationPid());
}
