#pragma once

namespace lumeno::settings {

// Names the program for QSettings (organisation and application), which decides where its
// settings live: ~/.config/Lumeno/lumeno-mailscan.conf on Linux. Called once, right after the
// application object is made.
void identifyProgram();

} // namespace lumeno::settings
