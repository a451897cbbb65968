// The six card backs: menu item, caption, picture and the name kept in the settings.
#pragma once

#include <QString>
#include <array>
#include <cstddef>

struct CardBack {
    const char* Item;        // the menu item's object name
    const char* Caption;     // with its "&" mnemonic marker
    const char* Picture;     // the catalogue name of the back
    const char* StoredName;  // what the settings file keeps
};

// In menu order; the picture numbers deliberately do not follow it.
inline constexpr std::array<CardBack, 6> kCardBacks{{
    {"Malha", "&Malha", "DECK1", "Malha"},
    {"Xadrez", "&Xadrez", "DECK6", "Xadrez"},
    {"Ilha", "&Ilha", "DECK2", "Ilha"},
    {"Quadricula", "&Quadricula", "DECK3", "Quadricula"},
    {"Smile", "&Smile", "DECK4", "Smile"},
    {"Globo", "Globo", "DECK5", "Globo"},
}};

// Index into kCardBacks of the back a stored name selects at start. The comparison is
// exact, case included; any other name, the empty one too, falls to Globo.
std::size_t BackForStoredName(const QString& storedName);
