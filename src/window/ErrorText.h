// The wording of the program's default error box.
#pragma once

#include <QString>

// The error's text with a full stop added when its last character sorts after ".".
QString ErrorBoxText(const QString& message);
