// The catalogue's 82 names and the two kinds of colour form, for the picture tests.
#pragma once

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>

inline QStringList FaceNames() {
    QStringList names;
    for (int i = 1; i <= 75; ++i) names << QStringLiteral("BMP%1").arg(i);
    return names;
}

inline QStringList BackNames() {
    QStringList names;
    for (int i = 1; i <= 6; ++i) names << QStringLiteral("DECK%1").arg(i);
    return names;
}

// Faces come first, then backs, then EMPTY: 75 + 6 + 1 names.
inline QStringList AllNames() {
    return FaceNames() + BackNames() + QStringList{QStringLiteral("EMPTY")};
}

// Answers for faces only. The backs and EMPTY have sixteen colours too but give false here, so a
// caller that wants them must add them itself. BMP68 also gives false, though its palette isn't
// the shared one.
inline bool IsSixteenColourFace(const QString& name) {
    static const std::array numbers{4,  5,  6,  7,  14, 26, 36, 38, 41,
                                    42, 43, 44, 45, 46, 47, 65, 66, 67};
    return std::any_of(numbers.begin(), numbers.end(),
                       [&name](int n) { return name == QStringLiteral("BMP%1").arg(n); });
}

// The order matters: the palette test compares this list with the stored one entry by entry, so
// sorting or regrouping it would break that test.
inline QList<QRgb> SystemColours16() {
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// The 256-colour system palette's first ten and last ten entries.
inline QList<QRgb> SystemColours20() {
    // Entries 0 to 9 here are palette entries 0 to 9, and 10 to 19 are palette entries 246 to 255.
    // The sixteen colours above are split around four extra ones at 8 to 11.
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),     qRgb(0, 128, 0),     qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128),   qRgb(0, 128, 128),   qRgb(192, 192, 192),
            qRgb(192, 220, 192), qRgb(166, 202, 240), qRgb(255, 251, 240), qRgb(160, 160, 164),
            qRgb(128, 128, 128), qRgb(255, 0, 0),     qRgb(0, 255, 0),     qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255),   qRgb(0, 255, 255),   qRgb(255, 255, 255)};
}
