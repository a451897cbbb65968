// Where the settings file and the tune file live.
#pragma once

#include "NativePath.h"

// $XDG_CONFIG_HOME/quelvara, or ~/.config/quelvara when that is unset, empty or relative; made when
// missing (a failure shows later, when the first file there is created). Taken as the system's
// bytes: a folder named in another encoding than the locale's is still that folder.
NativePath ConfigDirectory();
