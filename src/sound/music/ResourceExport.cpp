// Writing a compiled-in resource to disk, byte for byte.
#include "ResourceExport.h"

#include <QFile>
#include <chrono>

#include "NewFile.h"
#include "PathState.h"
#include "SoundErrors.h"
#include "Temporaries.h"

namespace {

// The file is never rewritten once it exists, so a half-written one would stay broken for good:
// it is written aside and put in place only when complete.
void WriteWhole(const NativePath& path, const QByteArray& bytes) {
    if (!WriteNewFile(path, bytes))
        throw FileCreateError("Cannot create file " + path.Shown().toStdString());
}

}  // namespace

std::int32_t ResourceExport::ExportFile() {
    ResourceSize = -1;
    if (!ExportFileName.IsEmpty()) RemoveStaleTemporariesBeside(ExportFileName, kStaleTemporaryAge);
    if (ResourceCategory.isEmpty() || ResourceName.isEmpty()) return ResourceNotFound;
    QFile resource(QStringLiteral(":/") + ResourceCategory + QLatin1Char('/') + ResourceName);
    if (!resource.exists()) return ResourceNotFound;
    if (!resource.open(QIODevice::ReadOnly)) return LoadResourceError;
    const QByteArray bytes = resource.readAll();
    ResourceSize = static_cast<std::int32_t>(bytes.size());

    // Anything standing there but a folder counts as the file, whatever it is (a file, a link
    // even to nowhere, a pipe, a device); none of them is ever written through.
    if (NonFolderStandsAt(ExportFileName)) return FileExists;
    WriteWhole(ExportFileName, bytes);
    return Written;
}
