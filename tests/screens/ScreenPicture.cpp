// Comparing a picture with the kept one, and writing what a person needs to see a difference.
#include "ScreenPicture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHash>
#include <QImageWriter>
#include <QPainter>
#include <QSet>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace {

// Every picture the cases of this run have looked at.
QSet<QString>& Seen() {
    static QSet<QString> seen;
    return seen;
}

QString KeptPath(const QString& name) {
    return QStringLiteral(QUELVARA_SCREENS_KEPT "/") + name + QStringLiteral(".png");
}

QString OutputPath(const QString& name) {
    return QStringLiteral(QUELVARA_SCREENS_OUTPUT "/") + name + QStringLiteral(".png");
}

// The pictures are mostly a few flat colours: with 256 or fewer, a palette keeps them exactly at
// a third of the size.
QImage Compact(const QImage& picture) {
    QHash<QRgb, int> index;
    QList<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (index.contains(line[x])) continue;
            if (colours.size() == 256) return picture;
            index.insert(line[x], int(colours.size()));
            colours.append(line[x]);
        }
    }
    QImage compact(picture.size(), QImage::Format_Indexed8);
    compact.setColorTable(colours);
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        uchar* out = compact.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) out[x] = uchar(index.value(line[x]));
    }
    return compact;
}

bool Write(const QImage& picture, const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QImageWriter writer(path, "png");
    writer.setQuality(0);  // the smallest file; PNG is lossless whatever the setting
    return writer.write(Compact(picture));
}

QString Hex(QRgb colour) {
    return QColor(colour).name();
}

// The changed pixels in red, the rest a pale copy of the kept picture, and a frame around all
// the changes, so that the eye finds even one pixel at once; where the sizes differ, whatever
// lies outside either picture counts as changed.
QImage Difference(const QImage& kept, const QImage& now, qsizetype& changed, QPoint& first) {
    const QSize size = kept.size().expandedTo(now.size());
    QImage difference(size, QImage::Format_RGB32);
    QRect changes;
    changed = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const bool same = kept.rect().contains(x, y) && now.rect().contains(x, y) &&
                              kept.pixel(x, y) == now.pixel(x, y);
            if (same) {
                const int pale = 208 + qGray(kept.pixel(x, y)) / 6;
                difference.setPixel(x, y, qRgb(pale, pale, pale));
                continue;
            }
            if (changed++ == 0) first = QPoint(x, y);
            changes |= QRect(x, y, 1, 1);
            difference.setPixel(x, y, qRgb(255, 0, 0));
        }
    }
    QPainter painter(&difference);
    painter.setPen(QColor(0, 0, 255));
    painter.drawRect(changes.adjusted(-3, -3, 2, 2));
    return difference;
}

}  // namespace

QImage PictureOf(QWidget& window) {
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage ShownPicture(QWidget& window, const std::function<void()>& then) {
    // What lies behind a dialog between its showings, as the main window does in the game: a
    // dialog shown again takes the keys back from it, into the box that had them.
    static QWidget* const behind = new QWidget;  // lives as long as the application
    behind->show();
    behind->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(behind));
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << window.objectName().toStdString();
    // Out of the way of the pointer, which goes to the first window shown under it.
    behind->hide();
    EXPECT_TRUE(QTest::qWaitFor([] { return !behind->windowHandle()->isExposed(); }));
    if (then) then();
    const QImage picture = PictureOf(window);
    window.hide();
    return picture;
}

void ExpectPicture(const QString& name, const QImage& picture) {
    EXPECT_FALSE(Seen().contains(name)) << "two pictures named " << name.toStdString();
    Seen().insert(name);
    const QImage now = picture.convertToFormat(QImage::Format_RGB32);
    const QImage kept = QImage(KeptPath(name)).convertToFormat(QImage::Format_RGB32);
    if (kept == now) return;
    if (qEnvironmentVariableIsSet("QUELVARA_SCREENS_UPDATE")) {
        EXPECT_TRUE(Write(now, KeptPath(name)))
            << "could not write " << KeptPath(name).toStdString();
        return;
    }
    const QString newPath = OutputPath(name);
    const QString differencePath = OutputPath(name + QStringLiteral(".difference"));
    Write(now, newPath);
    if (kept.isNull()) {
        ADD_FAILURE() << "no picture kept as " << KeptPath(name).toStdString()
                      << "; the picture now: " << newPath.toStdString()
                      << " (make screens keeps it)";
        return;
    }
    qsizetype changed = 0;
    QPoint first;
    Write(Difference(kept, now, changed, first), differencePath);
    ADD_FAILURE() << name.toStdString() << " is not the picture kept: " << changed
                  << " pixels differ, the first at (" << first.x() << ", " << first.y() << ")"
                  << (kept.rect().contains(first) && now.rect().contains(first)
                          ? ", kept " + Hex(kept.pixel(first)).toStdString() + ", now " +
                                Hex(now.pixel(first)).toStdString()
                          : std::string())
                  << (kept.size() != now.size()
                          ? "; kept " + std::to_string(kept.width()) + "x" +
                                std::to_string(kept.height()) + ", now " +
                                std::to_string(now.width()) + "x" + std::to_string(now.height())
                          : std::string())
                  << "\n  kept:       " << KeptPath(name).toStdString()
                  << "\n  now:        " << newPath.toStdString()
                  << "\n  difference: " << differencePath.toStdString()
                  << "\n  (make screens keeps the new pictures when the change is meant)";
}

void RemoveUnseenPictures() {
    QDir kept(QStringLiteral(QUELVARA_SCREENS_KEPT));
    for (const QString& file : kept.entryList({QStringLiteral("*.png")}, QDir::Files))
        if (!Seen().contains(QFileInfo(file).completeBaseName())) kept.remove(file);
}
