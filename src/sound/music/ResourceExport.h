// Copies a resource compiled into the program out to a file, once.
#pragma once

#include <QString>
#include <cstdint>

#include "NativePath.h"

class ResourceExport {
  public:
    enum Result : std::int32_t {
        Written = 0,
        ResourceNotFound = 1,
        LoadResourceError = 2,
        FileExists = 4
    };

    // The resource is ":/<category>/<name>", the names exactly as given.
    QString ResourceName;
    QString ResourceCategory;
    NativePath ExportFileName{QByteArray()};

    // -1 until an export has loaded its resource; reset at the start of every export.
    std::int32_t ResourceSize = -1;

    // One of Result. Anything standing at the file name but a directory (a file, a link even to
    // nowhere, a pipe, a device) is an existing file, left untouched; the file is created only
    // where nothing stands, never through a link. A file that cannot be created or filled
    // raises FileCreateError ("Cannot create file <path>").
    // Every export first removes what an export killed midway left beside the file: its own
    // hidden aside files, once a minute old, and nothing else.
    std::int32_t ExportFile();
};
