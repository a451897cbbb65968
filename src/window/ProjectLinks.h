// Who made the game and where to reach them: the About dialog's links.
#pragma once

#include <QString>

namespace ProjectLinks {
inline const QString kWebSite = QStringLiteral("https://quelvara.example.org/");
inline const QString kContactMail = QStringLiteral("mailto:equipa@quelvara.example.org");
inline const QString kAuthorName = QStringLiteral("Equipa Quelvara");
}  // namespace ProjectLinks
