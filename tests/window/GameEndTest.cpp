// The end of a game as the player sees it: what the board shows, as painted on screen, while
// each closing dialog is open and once they are all gone.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "BoardGrid.h"
#include "DealPairs.h"
#include "MainWindow.h"
#include "PictureCatalogue.h"
#include "TestSupport.h"

namespace {

class GameEndTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        form = std::make_unique<MainWindow>(ScriptedRandom::InOrderSource(), SilentMusic());
        form->CreateDialogs();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        board = form->findChild<BoardGrid*>(QStringLiteral("DrawGrid1"));
    }

    void Click(Qt::MouseButton button, QPoint cell) {
        QTest::mouseClick(board, button, {}, BoardGrid::CellRect(cell.x(), cell.y()).center());
    }

    // The deal's pairs as the board's cells, in the order the test kit gives them.
    std::vector<std::array<QPoint, 2>> Pairs() const {
        std::vector<std::array<QPoint, 2>> pairs;
        for (const Pair& pair : ::Pairs(form->Engine().State()))
            pairs.push_back({QPoint(pair[0].col, pair[0].row), QPoint(pair[1].col, pair[1].row)});
        return pairs;
    }

    // The picture each cell of the last pair shows in what has been painted on screen, which is
    // what a dialog's own event loop has repainted, not what a fresh paint would give now.
    QStringList Painted(const std::array<QPoint, 2>& pair, const QString& picture) const {
        QStringList names;
        for (QPoint cell : pair) {
            const QRect r = BoardGrid::CellRect(cell.x(), cell.y())
                                .translated(board->mapTo(form.get(), QPoint(0, 0)));
            const QImage painted = form->screen()
                                       ->grabWindow(form->winId(), r.x(), r.y(), 48, 48)
                                       .toImage()
                                       .convertToFormat(QImage::Format_RGB32);
            QString seen = QStringLiteral("?");
            for (const QString& name : {picture, QStringLiteral("EMPTY"), form->BackBitmapName()}) {
                if (painted == PictureCatalogue::Lookup(name).convertToFormat(QImage::Format_RGB32))
                    seen = name;
            }
            names << seen;
        }
        return names;
    }

    QTemporaryDir config;
    std::unique_ptr<MainWindow> form;
    BoardGrid* board = nullptr;
};

TEST_P(GameEndTest, TheLastPairShowsUnderTheEndMessageAndIsGoneAfterIt) {
    const int players = GetParam();
    std::array<QPoint, 2> last;
    QString lastPicture;
    // The box's text or the dialog's class: the last pair as painted under it.
    std::map<std::string, std::string> under;
    {
        ModalBoxes boxes([&](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            const QString name = box ? box->text() : modal.objectName();
            under[name.toStdString()] = Painted(last, lastPicture).join(' ').toStdString();
            ModalBoxes::FirstButton(modal);
        });
        if (players == 2) {
            form->findChild<QAction*>(QStringLiteral("Two1"))->trigger();
            ASSERT_EQ(form->Engine().State().Players, 2);
        }
        under.clear();
        const auto pairs = Pairs();
        last = pairs.back();
        lastPicture =
            QStringLiteral("BMP%1").arg(form->Engine().State().Cards[last[0].x()][last[0].y()]);
        for (const auto& pair : pairs) {
            Click(Qt::LeftButton, pair[0]);
            Click(Qt::LeftButton, pair[1]);
            if (pair != last) Click(Qt::RightButton, {0, 0});
        }
        // One player's end shows the message, the entry and the table; two players' the ranking.
        const std::size_t shown = players == 1 ? 3 : 1;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return under.size() == shown && !QApplication::activeModalWidget(); }, 10000));
    }

    const std::string up = (lastPicture + ' ' + lastPicture).toStdString(), gone = "EMPTY EMPTY";
    std::map<std::string, std::string> expected;
    if (players == 1) {
        const int score = form->Engine().State().Score;
        expected["Fim do Jogo! Atingiste " + std::to_string(score) + " pontos"] = up;
        expected["TWWInsForm"] = gone;
        expected["TBPForm"] = gone;
    } else {
        expected["TMultiEndForm"] = up;
    }
    EXPECT_EQ(under, expected);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Painted(last, lastPicture).join(' ').toStdString() == gone; }, 5000))
        << Painted(last, lastPicture).join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(OneAndTwoPlayers, GameEndTest, ::testing::Values(1, 2));

}  // namespace

namespace {

// With sound off a place in the table is entered in silence: no crowd, for either dialog, and so
// nothing sent to the sound device at all.
class SilentEntryTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SilentEntryTest, NoCrowdCheersWithTheSoundOff) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const EffectsDevice effects;  // a device that always opens
    ASSERT_TRUE(QDir().mkpath(config.path() + "/quelvara"));
    QFile ini(config.path() + "/quelvara/Quelvara.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QByteArray("[Os Melhores]\r\nScore1=") + GetParam() + "\r\n[Som]\r\nActivo=0\r\n");
    ini.close();

    MainWindow form(ScriptedRandom::InOrderSource(), SilentMusic());
    form.CreateDialogs();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QString entry =
        QLatin1String(std::string(GetParam()) == "0" ? "TWWInsForm" : "TBPInsForm");
    const QStringList answered = PlayToTheEnd(form);
    ASSERT_TRUE(answered.contains(entry)) << answered.join(' ').toStdString();
    EXPECT_TRUE(effects.StaysClosed());
}

// A best score of 0 is beaten (the new-record dialog); a huge one is not (the top-five dialog).
INSTANTIATE_TEST_SUITE_P(BothEntryDialogs, SilentEntryTest, ::testing::Values("0", "2000000000"));

}  // namespace
