#pragma once

// A fixed-model editor on a device rig's profile and device, as the window
// sets it up, and the user's steps the end-to-end tests take.

#include "DeviceRig.h"

#include "FixedEditorKit.h"
#include "TEditorSession.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

template <typename TFrame>
std::unique_ptr<TFrame> OpenFixedEditor(TDeviceRig& rig)
{
    TFixedEditorServices services;
    services.Prompter = &rig.Prompter;
    services.Clock = &rig.Clock;
    services.Zone = QTimeZone::utc();
    services.BaseFolder = rig.Base.path();
    // The typed and expected numbers below are in the C form, whatever the
    // locale of the run.
    services.Locale = QLocale::c();
    auto frame = std::make_unique<TFrame>(nullptr, services);
    frame->LoggerComms = &rig.Comms;
    frame->LoggerProfile = &rig.Profile;
    frame->Initialise();
    return frame;
}

inline void TypeInto(QWidget& frame, const char* name, const QString& text)
{
    auto* edit = frame.findChild<QLineEdit*>(QLatin1String(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Runs an action when the editor enables it; false when it is disabled.
template <typename TFrame>
bool RunEditorAction(TFrame& frame, int tag)
{
    QAction action;
    action.setData(tag);
    frame.ActionUpdate(action);
    if (!action.isEnabled())
        return false;
    frame.ActionExecute(action);
    return true;
}

// Puts a defaults file (a path below the base folder) for Reset Device.
inline bool WriteDefaultsFile(TDeviceRig& rig, const QString& relativePath, const QByteArray& bytes)
{
    const QString path = rig.Base.filePath(relativePath);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
