#pragma once
// The settings and log state of a test that works on a settings file of its own: everything reset,
// the program's path and settings file in the test's temporary program folder.
#include "core/ModSettings.h"
#include "core/zModINI.h"
#include "core/zModLog.h"
#include "support/TempProgramFolder.h"

#include <QLatin1Char>

namespace tb::test {

inline void UseSettingsIn(const TempProgramFolder &folder)
{
    ResetSettings();
    ResetLogState();
    strAppPath = folder.Path() + QLatin1Char('/');
    strINIFile = SettingsFilePath();
}

} // namespace tb::test
