/*
 * Reads the setting anew on every call; nothing is cached here.
 */
#include "FactorySecurity.h"

#include "Registry.h"

QString FactorySecurityString()
{
    return ReadRegString(QStringLiteral("FactorySecurityString"), QStringLiteral("fobrix"));
}
