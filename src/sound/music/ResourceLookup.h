// Finds a resource compiled into the program by its category folder and name, ignoring case.
#pragma once

#include <QString>
#include <optional>

// Resources lie at ":/<category>/<name>"; gives the path of the first whose category and name
// equal the given ones without regard to case, or nothing.
std::optional<QString> FindResource(const QString& category, const QString& name);
