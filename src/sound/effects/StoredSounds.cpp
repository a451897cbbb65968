// Loading the compiled-in recordings into sound components.
#include "StoredSounds.h"

#include <QFile>

#include "SoundEffect.h"
#include "SoundErrors.h"

void LoadStoredSound(SoundEffect& wave, const QString& resourcePath) {
    QFile resource(resourcePath);
    // Thrown before SetData, so the holder keeps what it had.
    if (!resource.open(QIODevice::ReadOnly))
        throw InOutError("I/O error: no sound at " + resourcePath.toStdString());
    const QByteArray bytes = resource.readAll();
    // The holder copies the bytes; an image that does not decode is kept but plays nothing.
    wave.Recording().SetData(static_cast<std::int32_t>(bytes.size()), bytes.constData());
}
