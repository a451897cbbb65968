// What the player sees: the card frame, the raised backs, the engraved empty place, all distinct.
#include <gtest/gtest.h>

#include <QSet>

#include "PictureCatalogue.h"
#include "PictureNames.h"

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kGrey = qRgb(128, 128, 128);
const QRgb kSilver = qRgb(192, 192, 192);
const QRgb kOlive = qRgb(128, 128, 0);
const QRgb kYellow = qRgb(255, 255, 0);
const QRgb kTeal = qRgb(0, 128, 128);
const QRgb kAqua = qRgb(0, 255, 255);

QImage Rgb(const QString& name) {
    return PictureCatalogue::Lookup(name).convertToFormat(QImage::Format_RGB32);
}

QRgb At(const QImage& image, int x, int y) {
    // Forces alpha to 255 so that the result compares equal to the qRgb constants above. It also
    // means that no pixel can be 0, not even black, which leaves 0 free as RingColour's answer for
    // a mixed ring.
    return image.pixel(x, y) | 0xff000000;
}

// Colour of every pixel on the ring `inset` pixels in from the edge, or 0 when they differ.
QRgb RingColour(const QImage& image, int inset) {
    // Right and bottom are worked out separately because BMP68 is not square: at inset 0 they are
    // 47 and 46. Corners are visited twice, which a set ignores.
    const int right = image.width() - 1 - inset, bottom = image.height() - 1 - inset;
    QSet<QRgb> seen;
    for (int x = inset; x <= right; ++x) seen << At(image, x, inset) << At(image, x, bottom);
    for (int y = inset; y <= bottom; ++y) seen << At(image, inset, y) << At(image, right, y);
    return seen.size() == 1 ? *seen.begin() : 0;
}

int DifferentPixels(const QImage& a, const QImage& b) {
    // Pictures of different sizes count as different in every pixel. This keeps the loop from
    // reading outside the smaller one, and puts BMP68 against any other face far above the limit
    // of 200.
    if (a.size() != b.size()) return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += At(a, x, y) != At(b, x, y);
    return count;
}

QSet<QRgb> InsideColours(const QImage& back) {
    QSet<QRgb> colours;
    // Columns and rows 3 to 43 are the part of a back inside its highlight at 2 and its shadow at
    // 44 and 45, so the frame's colours stay out of the set.
    for (int y = 3; y <= 43; ++y)
        for (int x = 3; x <= 43; ++x) colours << At(back, x, y);
    return colours;
}

}  // namespace

TEST(Looks, FacesAreFramedWhiteCardsWithAMotif) {
    for (const QString& name : FaceNames()) {
        const QImage face = Rgb(name);
        EXPECT_EQ(RingColour(face, 0), kWhite) << name.toStdString();
        EXPECT_EQ(RingColour(face, 1), kGrey) << name.toStdString();
        EXPECT_EQ(RingColour(face, 2), kWhite) << name.toStdString();
        // Counts the pixels that aren't white inside the three frame rings, an area of 42 by 42 on
        // a square face, so a card with a frame but hardly any drawing fails.
        int ink = 0;
        for (int y = 3; y < face.height() - 3; ++y)
            for (int x = 3; x < face.width() - 3; ++x) ink += At(face, x, y) != kWhite;
        EXPECT_GT(ink, 150) << name.toStdString() << " shows too little of its motif";
    }
}

TEST(Looks, BacksAreRaisedCardsOnASilverMargin) {
    for (const QString& name : BackNames()) {
        const QImage back = Rgb(name);
        EXPECT_EQ(RingColour(back, 0), kSilver) << name.toStdString();
        EXPECT_EQ(RingColour(back, 1), kSilver) << name.toStdString();
        // The card fills 2 to 45 within the two-pixel margin. The highlight is checked up to 43
        // and the shadow from 3, so the corners where the two meet, such as (44, 2), are left out.
        for (int i = 2; i <= 43; ++i) {
            EXPECT_EQ(At(back, i, 2), kWhite) << name.toStdString() << " top highlight at " << i;
            EXPECT_EQ(At(back, 2, i), kWhite) << name.toStdString() << " left highlight at " << i;
        }
        for (int i = 3; i <= 45; ++i) {
            for (int shadow : {44, 45}) {
                EXPECT_EQ(At(back, shadow, i), kGrey) << name.toStdString() << " right shadow";
                EXPECT_EQ(At(back, i, shadow), kGrey) << name.toStdString() << " bottom shadow";
            }
        }
    }
}

TEST(Looks, PatternedBacksUseTheirTwoColoursInTheirRhythm) {
    const QImage mesh = Rgb("DECK1"), check = Rgb("DECK3"), chequer = Rgb("DECK6");
    // The sets must be equal, so both colours have to appear and a single pixel of a third one
    // fails.
    EXPECT_EQ(InsideColours(mesh), (QSet<QRgb>{kOlive, kYellow}));
    EXPECT_EQ(InsideColours(check), (QSet<QRgb>{kOlive, kWhite}));
    EXPECT_EQ(InsideColours(chequer), (QSet<QRgb>{kTeal, kAqua}));
    // Stops at 42 because each pixel is compared with its right and lower neighbours, and 43 is
    // the last one inside the frame.
    for (int y = 3; y < 43; ++y) {
        for (int x = 3; x < 43; ++x) {
            EXPECT_NE(At(check, x, y), At(check, x + 1, y)) << x << "," << y;
            EXPECT_NE(At(check, x, y), At(check, x, y + 1)) << x << "," << y;
            // Squares are four pixels wide and start at column 3. Columns 5 and 6 both give 0, so
            // they must match; columns 6 and 7 give 0 and 1, so the colour must change there.
            const bool sameSquare = (x - 3) / 4 == (x - 2) / 4;
            EXPECT_EQ(At(chequer, x, y) == At(chequer, x + 1, y), sameSquare) << x << "," << y;
        }
    }
}

TEST(Looks, PictureBacksShowTheirMainColours) {
    const QImage island = Rgb("DECK2"), smile = Rgb("DECK4"), earth = Rgb("DECK5");
    EXPECT_TRUE(InsideColours(island).contains(qRgb(0, 0, 255))) << "sea";
    EXPECT_TRUE(InsideColours(island).contains(kYellow)) << "sun and sand";
    // Exact pixels are checked here, so moving the drawing within the picture can break the test
    // even when its colours stay the same.
    EXPECT_EQ(At(smile, 4, 4), kTeal);
    EXPECT_EQ(At(smile, 23, 12), kYellow) << "the face's middle";
    EXPECT_EQ(At(earth, 4, 4), qRgb(0, 0, 0)) << "space";
    EXPECT_TRUE(InsideColours(earth).contains(qRgb(0, 128, 0))) << "land";
}

TEST(Looks, EmptyPlaceIsAnEngravedOutlineOnSilver) {
    const QImage empty = Rgb("EMPTY");
    EXPECT_EQ(RingColour(empty, 0), kWhite);
    EXPECT_EQ(RingColour(empty, 1), kGrey);
    // Ring 23 is the two-by-two centre of a 48-pixel picture, so together with the two rings above
    // every pixel is checked.
    for (int inset = 2; inset < 24; ++inset) EXPECT_EQ(RingColour(empty, inset), kSilver) << inset;
}

TEST(Looks, AllFacesDifferAndAllBacksDiffer) {
    for (const QStringList& names : {FaceNames(), BackNames()}) {
        // Starting j after i compares each pair once: 2775 pairs of faces and 15 of backs. Faces
        // are not compared with backs.
        for (int i = 0; i < names.size(); ++i)
            for (int j = i + 1; j < names.size(); ++j)
                EXPECT_GT(DifferentPixels(Rgb(names[i]), Rgb(names[j])), 200)
                    << names[i].toStdString() << " vs " << names[j].toStdString();
    }
}
