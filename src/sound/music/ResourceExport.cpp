// Writing a compiled-in resource to disk, byte for byte.
#include "ResourceExport.h"

#include <sys/stat.h>

#include <QFile>
#include <chrono>

#include "NewFile.h"
#include "SoundErrors.h"
#include "Temporaries.h"

namespace {

// Anything standing at the path but a directory counts as the file, whatever it is: a file, a
// link (even to nowhere), a pipe, a device. None of them is ever written through.
bool SomethingStandsAt(const NativePath& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// The file is never rewritten once it exists, so a half-written one would stay broken for good:
// it is written aside and put in place only when complete.
void WriteWhole(const NativePath& path, const QByteArray& bytes) {
    if (!WriteNewFile(path, bytes))
        throw FileCreateError("Cannot create file " + path.Shown().toStdString());
}

}  // namespace

std::int32_t TResourceExport::ExportFile() {
    ResourceSize = -1;
    if (!ExportFileName.IsEmpty()) RemoveStaleTemporariesBeside(ExportFileName, kStaleTemporaryAge);
    if (ResourceCategory.isEmpty() || ResourceName.isEmpty()) return ResourceNotFound;
    QFile resource(QStringLiteral(":/") + ResourceCategory + QLatin1Char('/') + ResourceName);
    if (!resource.exists()) return ResourceNotFound;
    if (!resource.open(QIODevice::ReadOnly)) return LoadResourceError;
    const QByteArray bytes = resource.readAll();
    ResourceSize = static_cast<std::int32_t>(bytes.size());

    if (SomethingStandsAt(ExportFileName)) return FileExists;
    WriteWhole(ExportFileName, bytes);
    return Written;
}
