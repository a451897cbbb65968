// Copies a resource compiled into the program out to a file, once.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "NativePath.h"

class TResourceExport {
  public:
    using NotifyEvent = std::function<void(TResourceExport& sender)>;
    using SuccessEvent = std::function<void(TResourceExport& sender, std::int32_t bytesWritten)>;

    enum Result : std::int32_t {
        Written = 0,
        ResourceNotFound = 1,
        LoadResourceError = 2,
        FileExists = 4
    };

    QString ResourceName;
    QString ResourceCategory;
    NativePath ExportFileName{QByteArray()};
    bool Overwrite = false;

    NotifyEvent OnResourceNotFound;
    NotifyEvent OnLoadResourceError;
    NotifyEvent OnWriteFileError;
    SuccessEvent OnSuccess;

    // -1 until an export has loaded its resource; reset at the start of every export.
    std::int32_t ResourceSize = -1;

    // One of Result. Without Overwrite, anything standing at the file name but a directory (a
    // file, a link even to nowhere, a pipe, a device) is an existing file, left untouched; the
    // file is created only where nothing stands, never through a link. A file that cannot be
    // created or filled raises FileCreateError ("Cannot create file <path>") and fires no event.
    // Every export first removes what an export killed midway left beside the file: its own
    // hidden aside files, once a minute old, and nothing else.
    std::int32_t ExportFile();
};
