// Saves one file as the program saves a configuration to a folder of the
// user's choice: <journal folder> <file> <content>. Exit code 0 when saved.
#include <QCoreApplication>

#include "CipherContainer.h"
#include "StaleReplaceFiles.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    SetReplaceJournalFolder(QString::fromLocal8Bit(argv[1]));
    return WriteFileAtomically(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3])) ? 0 : 1;
}
