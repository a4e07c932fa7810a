#pragma once

#include <QString>

namespace lumeno::test {

// Every window test program, and the close test's child, keeps its settings in a folder of its own
// that is removed when it ends (settings_scope.cpp does so as the application object is made): no
// test reads or writes the user's settings, and no test sees another program's.

// Sets the scope up; settings_scope.cpp calls it as the application object is made.
void useOwnSettingsScope();

// The folder the settings file is in.
QString settingsFolder();

// Forgets every setting, as on a machine where the program never ran.
void forgetAllSettings();

} // namespace lumeno::test
