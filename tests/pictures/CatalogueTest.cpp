// Finding pictures by name, the icon and the logo, through the resources linked into this program.
#include <gtest/gtest.h>

#include <QFile>

#include "IconSizes.h"
#include "PictureCatalogue.h"
#include "PictureNames.h"

// Checks what the catalogue gives for good and bad names, then the program icon and the About
// logo, down to single pixels and the GIF's own header bytes. The tests need no order among
// themselves, but they share the catalogue's decoded pictures, so a test that paints on its copy
// must leave those as they were.
TEST(PictureCatalogue, EveryNameGivesAPictureOfItsSize) {
    for (const QString& name : AllNames()) {
        const QImage picture = PictureCatalogue::Lookup(name);
        ASSERT_FALSE(picture.isNull()) << name.toStdString();
        const QSize expected = name == "BMP68" ? QSize(48, 47) : QSize(48, 48);
        EXPECT_EQ(picture.size(), expected) << name.toStdString();
        EXPECT_FALSE(picture.hasAlphaChannel()) << name.toStdString();
    }
}

class UnknownName : public testing::TestWithParam<const char*> {};

TEST_P(UnknownName, GivesNothing) {
    EXPECT_TRUE(PictureCatalogue::Lookup(QString::fromUtf8(GetParam())).isNull());
}

// Near misses of real names: wrong case, a leading zero, a sign, spaces, an ending, numbers out of
// range. Reading "BMP07" or "BMP+1" leniently as a number would wrongly find a picture.
INSTANTIATE_TEST_SUITE_P(Names, UnknownName,
                         testing::Values("", "BMP0", "BMP76", "BMP07", "bmp7", "Bmp7", "DECK0",
                                         "DECK7", "deck1", "empty", "BMP", " BMP1", "BMP1 ",
                                         "BMP+1", "BMP1.bmp", "icon-32", "logo", "EMPTY1"));

TEST(PictureCatalogue, ChangingACopyLeavesTheCatalogueAlone) {
    QImage first = PictureCatalogue::Lookup("BMP1");
    // A deep copy, so the comparison does not rest on pixels shared with the picture about to be
    // filled.
    const QImage original = first.copy();
    first.fill(Qt::black);
    EXPECT_EQ(PictureCatalogue::Lookup("BMP1"), original);
}

// Every cell's paint looks its picture up: each lookup hands out the picture decoded once, never
// a fresh decoding (how long a repaint takes is the board repaint benchmark's figure).
TEST(PictureCatalogue, EachLookupHandsOutThePictureDecodedOnce) {
    for (const char* name : {"BMP1", "BMP75", "DECK3", "EMPTY"}) {
        const QImage first = PictureCatalogue::Lookup(QLatin1String(name));
        ASSERT_FALSE(first.isNull()) << name;
        // An indexed picture would be converted at every paint.
        EXPECT_EQ(first.format(), QImage::Format_RGB32) << name;
        // Copies of a QImage that share their pixels have the same cache key, while a second
        // decoding would get a new one.
        EXPECT_EQ(PictureCatalogue::Lookup(QLatin1String(name)).cacheKey(), first.cacheKey())
            << name << " decoded again";
    }
}

TEST(PictureCatalogue, ProgramIconHasEverySizeWithTransparentCorners) {
    const QIcon icon = PictureCatalogue::ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : kIconSizes) {
        // Asked of the icon itself, because pixmap() may scale a larger picture down and hide a
        // missing size.
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        const QImage image = icon.pixmap(size, size).toImage();
        EXPECT_EQ(image.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(image.pixel(size - 1, 0)), 0) << size;
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255) << size;
    }
}

TEST(PictureCatalogue, ProgramIconUsesOnlyTheSixteenColoursAtEverySize) {
    const QList<QRgb> allowed = SystemColours16();
    for (int size : kIconSizes) {
        // In ARGB32 the colour is not premultiplied by alpha, so it can be compared with the list
        // directly.
        const QImage image = PictureCatalogue::ProgramIcon()
                                 .pixmap(size, size)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        int strays = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Adds 1 for a pixel that is half transparent, or opaque in a colour off the list.
                // Fully transparent pixels pass whatever colour they carry.
                strays += qAlpha(pixel) != 0 && (qAlpha(pixel) != 255 || !allowed.contains(pixel));
            }
        }
        EXPECT_EQ(strays, 0) << size;
    }
}

TEST(PictureCatalogue, AboutLogoIsA256ColourGifWithTransparency) {
    const QImage logo = PictureCatalogue::AboutLogo();
    ASSERT_EQ(logo.size(), QSize(120, 31));
    ASSERT_TRUE(logo.hasAlphaChannel());
    const QImage argb = logo.convertToFormat(QImage::Format_ARGB32);
    int transparent = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) transparent += qAlpha(argb.pixel(x, y)) == 0;
    EXPECT_GT(transparent, 0);
    // Some of the 3720 pixels are clear, but not all.
    EXPECT_LT(transparent, 120 * 31);

    QFile file(":/pictures/logo.gif");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The GIF signature takes 6 bytes and the screen descriptor 7; the colour table's flags are at
    // byte 10.
    const QByteArray head = file.read(13);
    EXPECT_TRUE(head.startsWith("GIF8"));
    const auto flags = uchar(head[10]);
    EXPECT_TRUE(flags & 0x80) << "a global colour table";
    // The low three bits n stand for 2^(n+1) entries, so 7 means 256.
    EXPECT_EQ(flags & 0x07, 7) << "of 256 entries";
}
