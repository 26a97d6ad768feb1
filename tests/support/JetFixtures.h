#pragma once
// The Jet test files of ../shared/fixtures/jet beside the project (two public .mdb files). They are
// not part of the repository: a test that needs one skips, naming it, where it is absent.
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

namespace tb::test {

inline QString JetFixture(const char *name)
{
    return QDir::cleanPath(QStringLiteral(TB_TEST_SOURCE_DIR "/../../shared/fixtures/jet/") + QLatin1String(name));
}

} // namespace tb::test

// Skips the running test when the file is missing.
#define TB_REQUIRE_JET_FIXTURE(path)                                                                                   \
    if (!QFileInfo::exists(path)) GTEST_SKIP() << "Jet test file missing: " << (path).toStdString()
