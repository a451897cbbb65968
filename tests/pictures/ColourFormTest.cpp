// The stored form of each picture, read from the bitmap bytes themselves rather than through Qt.
#include <gtest/gtest.h>

#include <QFile>

#include "PictureCatalogue.h"
#include "PictureNames.h"

namespace {

// The default values double as the result for a file that can't be opened: 0 bits and no palette,
// which match no depth or palette expected below, so the test fails on its checks.
struct BitmapForm {
    int bitsPerPixel = 0;
    QList<QRgb> palette;
};

// Reads a little-endian number by starting at its last byte and shifting each earlier one in below
// it, so the bytes 00 01 give 256. At most four bytes fit, and the caller must keep at + size
// within the data. The uchar cast stops bytes above 127 from turning negative.
quint32 Little(const QByteArray& bytes, int at, int size) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | uchar(bytes[at + i]);
    return value;
}

BitmapForm ReadForm(const QString& name) {
    QFile file(QStringLiteral(":/pictures/%1.bmp").arg(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    BitmapForm form;
    form.bitsPerPixel = int(Little(bytes, 28, 2));
    // The palette follows the 14-byte file header and the info header, whose own size is stored at
    // offset 14. A 40-byte info header puts the palette at byte 54.
    const int headerEnd = 14 + int(Little(bytes, 14, 4));
    int colours = int(Little(bytes, 46, 4));
    // A stored count of 0 means the full table for the depth: 16 colours for 4 bits, 256 for 8.
    if (colours == 0 && form.bitsPerPixel <= 8) colours = 1 << form.bitsPerPixel;
    for (int i = 0; i < colours; ++i) {
        const int at = headerEnd + 4 * i;
        // Each entry is four bytes in the order blue, green, red, unused, so red is read from at +
        // 2.
        form.palette << qRgb(uchar(bytes[at + 2]), uchar(bytes[at + 1]), uchar(bytes[at]));
    }
    return form;
}

QList<QRgb> SharedFacePalette() {
    return ReadForm("BMP1").palette;
}

}  // namespace

TEST(ColourForm, SixteenColourPicturesAre4BitWithTheSystemColours) {
    QStringList sixteen = BackNames() + QStringList{"EMPTY"};
    for (const QString& face : FaceNames())
        if (IsSixteenColourFace(face)) sixteen << face;
    // Six backs, EMPTY and 18 faces make 25.
    ASSERT_EQ(sixteen.size(), 25);
    for (const QString& name : sixteen) {
        const BitmapForm form = ReadForm(name);
        EXPECT_EQ(form.bitsPerPixel, 4) << name.toStdString();
        EXPECT_EQ(form.palette, SystemColours16()) << name.toStdString();
    }
}

TEST(ColourForm, OtherFacesShareOne256ColourPaletteFramedBySystemColours) {
    const QList<QRgb> shared = SharedFacePalette();
    ASSERT_EQ(shared.size(), 256);
    EXPECT_EQ(shared.mid(0, 10) + shared.mid(246, 10), SystemColours20());
    int sharing = 0;
    for (const QString& name : FaceNames()) {
        if (IsSixteenColourFace(name) || name == "BMP68") continue;
        const BitmapForm form = ReadForm(name);
        EXPECT_EQ(form.bitsPerPixel, 8) << name.toStdString();
        EXPECT_EQ(form.palette, shared) << name.toStdString();
        ++sharing;
    }
    // Of the 75 faces, 18 have sixteen colours and BMP68 has its own palette, which leaves 56. The
    // count also shows that the loop didn't skip too much.
    EXPECT_EQ(sharing, 56);
}

TEST(ColourForm, ShortFaceHasA256ColourPaletteOfItsOwn) {
    const BitmapForm form = ReadForm("BMP68");
    EXPECT_EQ(form.bitsPerPixel, 8);
    EXPECT_EQ(form.palette.size(), 256);
    EXPECT_NE(form.palette, SharedFacePalette());
}

TEST(ColourForm, QtReadsEveryStoredPaletteAndLookupKeepsThePixels) {
    for (const QString& name : AllNames()) {
        const QImage stored(QStringLiteral(":/pictures/%1.bmp").arg(name));
        // Qt loads 4-bit bitmaps as 8-bit indexed images too, so one format is expected whatever
        // the stored depth.
        ASSERT_EQ(stored.format(), QImage::Format_Indexed8) << name.toStdString();
        EXPECT_EQ(stored.colorTable(), ReadForm(name).palette) << name.toStdString();
        const QImage picture = PictureCatalogue::Lookup(name);
        EXPECT_EQ(picture.format(), QImage::Format_RGB32) << name.toStdString() << " paints fast";
        EXPECT_EQ(picture, stored.convertToFormat(QImage::Format_RGB32)) << name.toStdString();
    }
}
