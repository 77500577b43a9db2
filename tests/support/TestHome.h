#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// The environment of a fresh home below root: HOME (with its Documents),
// the XDG configuration, data, cache, state and runtime folders (the last
// with mode 0700, as Qt requires) and TMPDIR, each a folder of root that is
// created here. The other variables come from base. For the processes that
// tests start, so that they too touch nothing outside the test's folder.
[[nodiscard]] QProcessEnvironment IsolatedEnvironment(const QString& root,
                                                      QProcessEnvironment base = QProcessEnvironment::systemEnvironment());

// Points this process's home, XDG folders and temporary folder at a fresh
// folder for its lifetime, and removes the folder afterwards. Every test
// executable makes one before anything (QApplication included) asks where
// those folders are, so no test reads or writes the real user's files.
class TTestHome {
public:
    TTestHome();
    ~TTestHome();
    TTestHome(const TTestHome&) = delete;
    TTestHome& operator=(const TTestHome&) = delete;
    [[nodiscard]] bool IsValid() const { return FRoot.isValid(); }
    [[nodiscard]] QString Root() const { return FRoot.path(); }

private:
    QTemporaryDir FRoot;
    QProcessEnvironment FPrevious;
};
