// Decodes each picture once, when first asked for, and then hands out shared copies, so
// painting a cell costs a lookup and the first frame decodes only the pictures it shows.
#include "PictureCatalogue.h"

#include <QHash>
#include <QSet>
#include <array>
#include <mutex>

#include "BoardGeometry.h"
#include "IconSizes.h"

namespace {

QSet<QString> PictureNames() {
    QSet<QString> names;
    for (int i = 1; i <= kPictureCount; ++i) names << QStringLiteral("BMP%1").arg(i);
    for (int i = 1; i <= 6; ++i) names << QStringLiteral("DECK%1").arg(i);
    names << QStringLiteral("EMPTY");
    return names;
}

QImage Decode(const QString& name) {
    const QImage stored(QStringLiteral(":/pictures/%1.bmp").arg(name));
    // A missing resource is a build fault; a null picture keeps Lookup's promise of "nothing".
    if (stored.isNull()) return {};
    // Same pixels, but painting an indexed picture converts it every time: about 1.1 ms for a
    // full board against 0.08 ms when it is already in the screen's format.
    return stored.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

QImage PictureCatalogue::Lookup(const QString& name) {
    static const QSet<QString> names = PictureNames();
    static std::mutex mutex;
    static QHash<QString, QImage> decoded;
    // Painting asks for every cell: one hash lookup once the picture has been decoded.
    std::lock_guard lock(mutex);
    auto found = decoded.constFind(name);
    if (found != decoded.cend()) return *found;
    if (!names.contains(name)) return {};
    return *decoded.insert(name, Decode(name));
}

QIcon PictureCatalogue::ProgramIcon() {
    // Made once, as the application, the main window and the dialogs all show it; never
    // destroyed, since its pixmaps must not outlive the application object.
    static const QIcon* const icon = [] {
        auto* sizes = new QIcon;
        for (int size : kIconSizes)
            sizes->addFile(QStringLiteral(":/pictures/icon-%1.png").arg(size), QSize(size, size));
        return sizes;
    }();
    return *icon;
}

QImage PictureCatalogue::AboutLogo() {
    return QImage(QStringLiteral(":/pictures/logo.gif"));
}
