// Which catalogue picture a board cell shows.
#pragma once

#include <QString>

#include "GameEngine.h"

QString CellPictureName(const Face& face, const QString& backName);
