#pragma once

// The profile list as any ini reader takes it, without the program's own
// ini class: "[" starts a section whose name ends at the first "]", a key
// ends at the first "=", a line beginning with ";" is a comment. Names keep
// the letter case they are written in. Tests read what the program stored
// through it.
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

struct TPlainIni {
    QStringList Sections;                          // in file order
    QMap<QString, QStringList> Keys;               // of each section, in file order
    QMap<QString, QMap<QString, QString>> Values;  // section -> key -> value
};

inline TPlainIni ReadPlainIni(const QString& path)
{
    TPlainIni ini;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ini;
    QString section;
    bool inSection = false;
    for (QString line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.contains(u']')) {
            section = line.mid(1, line.indexOf(u']') - 1).trimmed();
            inSection = true;
            if (!ini.Sections.contains(section))
                ini.Sections << section;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!inSection || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (!ini.Values[section].contains(key))
            ini.Keys[section] << key;
        ini.Values[section][key] = line.mid(eq + 1).trimmed();
    }
    return ini;
}
