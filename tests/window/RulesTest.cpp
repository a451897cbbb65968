// The window's decisions that need no window: error wording, cell pictures, backs and the
// point-to-cell lookup.
#include <gtest/gtest.h>

#include <QString>
#include <set>

#include "BoardGrid.h"
#include "CardBacks.h"
#include "CellPictureName.h"
#include "ErrorText.h"
#include "PictureCatalogue.h"

// Only the last character decides. Space, '!', ',' and '-' have lower codes than '.' and get
// nothing, and neither does '.' itself; '/', digits and letters have higher codes and get a full
// stop. "Ends in 7" so becomes "Ends in 7.".
TEST(ErrorBoxText, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
    const struct {
        const char* given;
        const char* shown;
    } cases[] = {
        {"Cannot create file /x/som.mid", "Cannot create file /x/som.mid."},
        {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
        {"Already ends.", "Already ends."},
        {"Ends with a bang!", "Ends with a bang!"},    // '!' sorts before '.'
        {"Ends with a comma,", "Ends with a comma,"},  // ',' too
        {"Ends with a dash -", "Ends with a dash -"},
        {"Ends with a slash /", "Ends with a slash /."},  // '/' sorts after '.'
        {"Ends in 7", "Ends in 7."},
        {"Ends in a space ", "Ends in a space "},
        {"Acabou o espaço em disco: não", "Acabou o espaço em disco: não."},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorBoxText(QString::fromUtf8(c.given)), QString::fromUtf8(c.shown)) << c.given;
    }
}

TEST(ErrorBoxText, JudgesACharacterOutsideTheBasicPlaneWhole) {
    const QString smile = QString::fromUtf8("Falhou \xF0\x9F\x98\x80");
    // The face takes two UTF-16 units in a QString. The full stop must follow the complete pair,
    // since splitting it would spoil the character.
    EXPECT_EQ(ErrorBoxText(smile), smile + QLatin1Char('.'));
}

// A back takes the name passed in, a picture takes "BMP" and its number without padding, and an
// empty place has a fixed name. The number counts for pictures alone.
TEST(CellPictureName, NamesTheFaceTheEngineDecides) {
    const struct {
        Face face;
        const char* name;
    } cases[] = {
        {{Face::Kind::Back, 0}, "DECK4"},     {{Face::Kind::Empty, 0}, "EMPTY"},
        {{Face::Kind::Picture, 1}, "BMP1"},   {{Face::Kind::Picture, 7}, "BMP7"},
        {{Face::Kind::Picture, 68}, "BMP68"}, {{Face::Kind::Picture, 75}, "BMP75"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CellPictureName(c.face, QStringLiteral("DECK4")), QLatin1String(c.name))
            << c.name;
    }
}

// Whichever back the player chooses comes back as itself at the next start, and each looks its own.
TEST(CardBacks, EachBackComesBackFromItsStoredNameAndLooksItsOwn) {
    std::set<QString> pictures;
    for (const CardBack& back : kCardBacks) {
        // Compares addresses, so the stored name must lead to this very entry of the table and not
        // to another with the same contents. An index out of range would throw from at().
        EXPECT_EQ(&kCardBacks.at(BackForStoredName(QLatin1String(back.StoredName))), &back)
            << back.StoredName;
        EXPECT_FALSE(PictureCatalogue::Lookup(QLatin1String(back.Picture)).isNull())
            << back.Picture;
        pictures.insert(QLatin1String(back.Picture));
    }
    // The set drops duplicates, so equal sizes prove that no two backs share a picture.
    EXPECT_EQ(pictures.size(), kCardBacks.size());
}

// The match is exact: other case, a space at either end, an added accent or a picture's name
// instead of the back's all fall to Globo, whose picture is DECK5.
TEST(CardBacks, StoredNameSelectsExactlyOrFallsToGlobo) {
    const struct {
        const char* stored;
        const char* picture;
    } cases[] = {
        {"Ilha", "DECK2"},       {"Xadrez", "DECK6"}, {"Malha", "DECK1"},  {"Quadricula", "DECK3"},
        {"Smile", "DECK4"},      {"Globo", "DECK5"},  {"malha", "DECK5"},  {"MALHA", "DECK5"},
        {"", "DECK5"},           {" Malha", "DECK5"}, {"Malha ", "DECK5"}, {"DECK1", "DECK5"},
        {"Quadrícula", "DECK5"},
    };
    for (const auto& c : cases) {
        const CardBack& back = kCardBacks.at(BackForStoredName(QString::fromUtf8(c.stored)));
        EXPECT_STREQ(back.Picture, c.picture) << '"' << c.stored << '"';
    }
}

// Cells repeat every 50 pixels, line included: x 49 is still column 0 and x 50 is column 1, and
// (299, 349) gives column 5, row 6. Points below zero need their own test, since -1 / 50 is 0 in
// C++ and would look like the first cell.
TEST(BoardGrid, PointToCellCountsGridLinesWithTheCellBefore) {
    const struct {
        int x, y;
        bool hit;
        int col, row;
    } cases[] = {
        {0, 0, true, 0, 0},      {48, 48, true, 0, 0},    {49, 49, true, 0, 0},  // the line
        {50, 50, true, 1, 1},    {549, 10, true, 10, 0},  {550, 10, true, 11, 0},
        {599, 399, true, 11, 7}, {600, 10, false, 0, 0},  {601, 10, false, 0, 0},  // margin
        {10, 400, false, 0, 0},  {10, 401, false, 0, 0},  {-1, 10, false, 0, 0},
        {10, -1, false, 0, 0},   {700, 700, false, 0, 0}, {299, 349, true, 5, 6},
    };
    for (const auto& c : cases) {
        const auto cell = BoardGrid::CellAt(QPoint(c.x, c.y));
        // Stops before the cell is read, because an empty optional has no value to compare.
        ASSERT_EQ(cell.has_value(), c.hit) << c.x << "," << c.y;
        if (c.hit) {
            EXPECT_EQ(*cell, (Cell{c.col, c.row})) << c.x << "," << c.y;
        }
    }
}
