// Writing a compiled-in resource to disk, byte for byte.
#include "ResourceExport.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "ResourceLookup.h"
#include "SoundErrors.h"

namespace quelvara::sound {

namespace {

void Fire(const TResourceExport::NotifyEvent& event, TResourceExport& sender) {
    if (event) event(sender);
}

// The file is never rewritten once it exists, so a half-written one would stay broken for good:
// it is written aside and put in place only when complete.
void WriteWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written) throw FileCreateError("Cannot create file " + path.toStdString());
}

}  // namespace

std::int32_t TResourceExport::ExportFile() {
    ResourceSize = -1;
    const auto resourcePath = FindResource(ResourceCategory, ResourceName);
    if (!resourcePath) {
        Fire(OnResourceNotFound, *this);
        return ResourceNotFound;
    }

    QFile resource(*resourcePath);
    if (!resource.open(QIODevice::ReadOnly)) {
        Fire(OnLoadResourceError, *this);
        return LoadResourceError;
    }
    const QByteArray bytes = resource.readAll();
    ResourceSize = static_cast<std::int32_t>(bytes.size());

    if (QFileInfo(ExportFileName).isFile() && !Overwrite) {
        Fire(OnWriteFileError, *this);
        return FileExists;
    }

    WriteWhole(ExportFileName, bytes);
    if (OnSuccess) OnSuccess(*this, ResourceSize);
    return Written;
}

}  // namespace quelvara::sound
