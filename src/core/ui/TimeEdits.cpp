/*
 * Picks a time edit's 24-hour display format by number; any number but 1 and 2 shows seconds too.
 */
#include "TimeEdits.h"

#include <QTimeEdit>

void Use24HourTime(QTimeEdit* edit, int format)
{
    switch (format) {
    case 1:
        edit->setDisplayFormat(QStringLiteral("HH:mm"));
        break;
    case 2:
        edit->setDisplayFormat(QStringLiteral("HH"));
        break;
    default:
        edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        break;
    }
}
