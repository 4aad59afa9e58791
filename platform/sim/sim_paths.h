// Where the simulated desktop keeps its files on the host.
#pragma once

#include <string>

namespace tv {

// The host directory that stands for the Windows directory (C:\WINDOWS). Empty (the default)
// means the current directory. Profile names without a directory live there; a name with a drive
// "X:\A\B.INI" lives in <windows directory>/../drive_x/A/B.INI.
void SimSetWindowsDirectory(const std::string& hostDir);
const std::string& SimWindowsDirectory();

// The host path of a Windows file name, by the rules above (also used by ProfileHostPath):
// - a name starting with '/' is a host path already and is returned unchanged;
// - a name without '\\', '/' or ':' is in the Windows directory;
// - "X:..." (any drive letter) is under <windows directory>/../drive_x, backslashes becoming '/';
//   "\A\B" (rooted, no drive) is taken as on drive C;
// - any other name is relative to the current directory, backslashes becoming '/'.
// No directory is created.
std::string SimHostPath(const std::string& windowsName);

} // namespace tv
