// Where the settings file and the tune file live.
#pragma once

#include <QString>

// $XDG_CONFIG_HOME/quelvara, or ~/.config/quelvara when that is unset, empty or relative; made when
// missing (a failure shows later, when the first file there is created).
QString ConfigDirectory();
