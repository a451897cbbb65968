// Finishes an error text the way the error box shows it.
#include "ErrorText.h"

#include <QList>

QString ErrorBoxText(const QString& message) {
    if (message.isEmpty()) return message;
    // Texts already ending in a mark such as "!" or "," that sorts below "." are left alone.
    const char32_t last = message.toUcs4().back();
    return last > U'.' ? message + QLatin1Char('.') : message;
}
