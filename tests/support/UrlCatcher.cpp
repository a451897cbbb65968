/*
 * Routes the listed link schemes to the slot named "open", looked up by name, until destruction
 * withdraws them.
 */
#include "UrlCatcher.h"

#include <QDesktopServices>

namespace {
const char* const kSchemes[] = {"https", "mailto"};
}

UrlCatcher::UrlCatcher() {
    for (const char* scheme : kSchemes)
        QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
}

UrlCatcher::~UrlCatcher() {
    for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}
