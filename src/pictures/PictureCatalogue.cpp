// Decodes every picture once and then hands out shared copies, so painting a cell costs a lookup.
#include "PictureCatalogue.h"

#include <QHash>
#include <QStringList>
#include <array>

namespace {

QStringList PictureNames() {
    QStringList names;
    for (int i = 1; i <= 75; ++i) names << QStringLiteral("BMP%1").arg(i);
    for (int i = 1; i <= 6; ++i) names << QStringLiteral("DECK%1").arg(i);
    names << QStringLiteral("EMPTY");
    return names;
}

QHash<QString, QImage> DecodeAll() {
    QHash<QString, QImage> pictures;
    for (const QString& name : PictureNames()) {
        const QImage stored(QStringLiteral(":/pictures/%1.bmp").arg(name));
        // A missing resource is a build fault; an absent entry keeps Lookup's promise of "nothing".
        if (stored.isNull()) continue;
        // Same pixels, but painting an indexed picture converts it every time: about 1.1 ms for
        // a full board against 0.08 ms when it is already in the screen's format.
        pictures.insert(name, stored.convertToFormat(QImage::Format_RGB32));
    }
    return pictures;
}

const QHash<QString, QImage>& Pictures() {
    static const QHash<QString, QImage> pictures = DecodeAll();
    return pictures;
}

}  // namespace

QImage PictureCatalogue::Lookup(const QString& name) {
    return Pictures().value(name);
}

QIcon PictureCatalogue::ProgramIcon() {
    QIcon icon;
    for (int size : std::array{32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/pictures/icon-%1.png").arg(size), QSize(size, size));
    return icon;
}

QImage PictureCatalogue::AboutLogo() {
    return QImage(QStringLiteral(":/pictures/logo.gif"));
}
