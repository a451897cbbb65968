// Loading compiled-in stored sound blocks into sound components.
#include "StoredSounds.h"

#include <QFile>
#include <sstream>

#include "SoundErrors.h"
#include "StoredWaveData.h"
#include "UWave.h"

void LoadStoredSound(TWave& wave, const QString& resourcePath) {
    QFile resource(resourcePath);
    if (!resource.open(QIODevice::ReadOnly))
        throw StreamReadError("Stream read error: no stored sound at " +
                              resourcePath.toStdString());
    const QByteArray bytes = resource.readAll();
    std::istringstream stream(
        std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    ReadStoredWaveData(wave.WaveData(), stream);
}
