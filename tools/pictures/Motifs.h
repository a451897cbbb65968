// The 75 card motifs, by picture number: one clear object each, told apart by outline first.
#pragma once

#include <QString>
#include <array>

namespace motifs {

// Holds the table that ties a picture number to its emoji, and the list of numbers that are stored
// in 16 colours. The two are linked only by position: numbers start at 1, so picture 4 is element
// 3 of All. Inserting or reordering entries therefore changes which motifs IsSixteenColour
// selects. Each entry marked to be brightened also has its number in that list, and a change to
// either side should keep it so.
struct Motif {
    const char* emoji;      // UTF-8, rendered from the colour emoji font
    const char* what;       // for the README and for whoever swaps one out
    // The default lets ordinary entries give just two values.
    bool brighten = false;  // only for 16-colour faces whose golds would otherwise turn olive
};

// Entry i is picture BMP(i+1).
inline const std::array<Motif, 75>& All() {
    static const std::array<Motif, 75> all{{
        {"\U0001F34E", "red apple"},
        {"\U0001F34C", "banana"},
        {"\U0001F347", "grapes"},
        {"\u2B50", "star", true},
        {"\U0001F319", "crescent moon", true},
        {"\u2693", "anchor"},
        {"\U0001F344", "mushroom"},
        {"\U0001F349", "watermelon slice"},
        {"\U0001F34D", "pineapple"},
        {"\U0001F353", "strawberry"},
        {"\U0001F418", "elephant"},
        {"\U0001F422", "turtle"},
        {"\U0001F98B", "butterfly"},
        {"\U0001F511", "key", true},
        {"\U0001F419", "octopus"},
        {"\U0001F41F", "fish"},
        {"\U0001F427", "penguin"},
        {"\U0001F980", "crab"},
        {"\U0001F40C", "snail"},
        {"\U0001F697", "car"},
        {"\U0001F6B2", "bicycle"},
        {"\u2708\uFE0F", "aeroplane"},
        {"\U0001F680", "rocket"},
        {"\u26F5", "sailing boat"},
        {"\U0001F682", "steam locomotive"},
        {"\U0001F388", "balloon"},
        {"\U0001F681", "helicopter"},
        {"\U0001F69C", "tractor"},
        {"\u23F0", "alarm clock"},
        {"\U0001F4A1", "light bulb"},
        {"\U0001F3B8", "guitar"},
        {"\U0001F941", "drum"},
        {"\U0001F3BA", "trumpet"},
        {"\u26BD", "football"},
        {"\U0001F34B", "lemon"},
        {"\U0001F335", "cactus"},
        {"\U0001F453", "glasses"},
        {"\U0001F514", "bell", true},
        {"\U0001F9E6", "socks"},
        {"\U0001F45F", "trainer"},
        {"\u2602\uFE0F", "umbrella", true},
        {"\U0001F3B9", "piano keys"},
        {"\U0001F340", "four-leaf clover"},
        {"\U0001F3E0", "house", true},
        {"\u270F\uFE0F", "pencil"},
        {"\U0001F451", "crown", true},
        {"\U0001F41E", "ladybird"},
        {"\U0001F528", "hammer"},
        {"\u2702\uFE0F", "scissors"},
        {"\U0001F381", "gift"},
        {"\u231B", "hourglass"},
        {"\U0001F6A6", "traffic light"},
        {"\U0001F354", "hamburger"},
        {"\U0001F33B", "sunflower"},
        {"\U0001F308", "rainbow"},
        {"\U0001F525", "fire"},
        {"\u2744\uFE0F", "snowflake"},
        {"\U0001F3A9", "top hat"},
        {"\U0001F3B2", "die"},
        {"\U0001FA81", "kite"},
        {"\U0001F9E9", "puzzle piece"},
        {"\U0001F3C6", "trophy"},
        {"\u260E\uFE0F", "telephone"},
        {"\U0001F4F7", "camera"},
        {"\U0001F341", "maple leaf"},
        {"\U0001F9F2", "magnet"},
        {"\u26A1", "lightning bolt", true},
        {"\U0001F99C", "parrot"},
        {"\U0001F994", "hedgehog"},
        {"\U0001F992", "giraffe"},
        {"\U0001F41D", "bee"},
        {"\U0001F433", "whale"},
        {"\U0001F989", "owl"},
        {"\U0001F955", "carrot"},
        {"\U0001F369", "doughnut"},
    }};
    return all;
}

// Faces stored in the 16 system colours; their motifs are the boldest, flattest shapes.
inline bool IsSixteenColour(int number) {
    // These are picture numbers, not indexes: 7 is the mushroom, element 6 of All. The array takes
    // its length from the list, so numbers can be added or removed freely.
    static const std::array sixteen{4,  5,  6,  7,  14, 26, 36, 38, 41,
                                    42, 43, 44, 45, 46, 47, 65, 66, 67};
    for (int n : sixteen)
        if (n == number) return true;
    // Any number not listed, including one outside 1 to 75, gives false.
    return false;
}

}  // namespace motifs
