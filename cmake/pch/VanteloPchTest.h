// Precompiled for every test executable and the test support: the ui set,
// Qt Test and GoogleTest.
#pragma once

#include "VanteloPchUi.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>
