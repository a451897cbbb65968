// The main window through whole games, its menus and its boxes, as the pictures kept beside the
// tests show them: the real window and engine on a known deal, with the clock given by the test.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <memory>
#include <random>

#include "BoardGrid.h"
#include "DealPairs.h"
#include "ErrorBox.h"
#include "FlatButton.h"
#include "MainWindow.h"
#include "ModalBoxes.h"
#include "PlayerNamesDialog.h"
#include "RecordedTune.h"
#include "ScreenPicture.h"
#include "ScriptedRandom.h"
#include "SettingsIni.h"
#include "SoundDoor.h"
#include "SteadyTimer.h"
#include "Typing.h"

namespace {

// A deal that looks like any other, the same at every run: the draws of a seeded generator,
// each within the range the engine asks for (the pictures, then the shuffle of the 96 cards).
std::vector<int32_t> KnownDeal() {
    std::mt19937 generator(20240611);
    std::vector<int32_t> draws;
    std::vector<bool> chosen(kPictureCount, false);
    for (int pictures = 0; pictures < kPairs;) {
        const auto draw = int32_t(generator() % kPictureCount);
        draws.push_back(draw);
        if (!chosen[size_t(draw)]) ++pictures;
        chosen[size_t(draw)] = true;
    }
    for (int left = kCells; left > 0; --left)
        draws.push_back(int32_t(generator() % unsigned(left)));
    return draws;
}

// The answers to the modal windows a case brings up: one that nobody awaits, or one awaited that
// never comes up (its picture left unchecked), fails the case.
std::unique_ptr<ModalBoxes>& Boxes() {
    static std::unique_ptr<ModalBoxes> boxes;
    return boxes;
}

class MainWindowScreens : public testing::Test {
  protected:
    void SetUp() override {
        Boxes() = std::make_unique<ModalBoxes>();
        form = std::make_unique<MainWindow>(
            std::make_unique<ScriptedRandom>(KnownDeal()),
            std::make_unique<SoundDoor>(RecordedBy(std::make_shared<RecordedTune>())));
        form->CreateDialogs();
        // The test is the clock: a second comes when it says, so that no picture depends on
        // how fast the machine is.
        clock = form->findChild<SteadyTimer*>(QStringLiteral("Timer1"));
        ASSERT_NE(clock, nullptr);
        clock->blockSignals(true);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form->Sound().OpenPending(); }, 10000))
            << "the tune never opened";
    }

    void TearDown() override { Boxes().reset(); }

    void Expect(const QString& name) { ExpectPicture(name, PictureOf(*form)); }

    void Seconds(int count) {
        for (int i = 0; i < count; ++i) form->CountSecond();
    }
    BoardGrid* Board() const { return form->findChild<BoardGrid*>(QStringLiteral("DrawGrid1")); }
    void Release(Qt::MouseButton button, Cell cell) {
        QTest::mouseClick(Board(), button, {}, BoardGrid::CellRect(cell.col, cell.row).center());
    }
    // Both cards of a pair turned, then hidden again (taken off the board).
    void Find(const Pair& pair, bool hide = true) {
        Release(Qt::LeftButton, pair[0]);
        Release(Qt::LeftButton, pair[1]);
        if (hide) Release(Qt::RightButton, pair[0]);
    }
    // Two cards that do not match, turned and hidden again.
    void Miss(const Pair& one, const Pair& other, bool hide = true) {
        Find({one[0], other[0]}, hide);
    }
    void Trigger(const char* item) {
        auto* action = form->findChild<QAction*>(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }
    void Key(Qt::Key key) { QTest::keyClick(form.get(), key); }
    // The menu as it drops down from its item.
    void ExpectMenu(const char* menuName, const char* name) {
        auto* menu = form->findChild<QMenu*>(QLatin1String(menuName));
        ASSERT_NE(menu, nullptr) << menuName;
        menu->popup(form->mapToGlobal(QPoint(0, 0)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << menuName;
        ExpectPicture(QLatin1String(name), PictureOf(*menu));
        menu->hide();
    }
    std::vector<Pair> Pairs() const { return ::Pairs(form->Engine().State()); }

    std::unique_ptr<MainWindow> form;
    SteadyTimer* clock = nullptr;
};

// The next modal window pictured once it is up and taking the keys, then answered by `answer`.
void PictureNextModal(const QString& name, std::function<void(QWidget*)> answer) {
    Boxes()->Next(
        [name, answer](QWidget& modal) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&modal)) << name.toStdString();
            // What the activation set off (the focus, the look of a selection) before the picture.
            QCoreApplication::processEvents();
            ExpectPicture(name, PictureOf(modal));
            answer(&modal);
        },
        name.toStdString());
}

void ClickFirstButton(QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(box->buttons().isEmpty());
    box->buttons().first()->click();
}

void Click(QWidget* modal, QMessageBox::StandardButton which) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->button(which), nullptr);
    box->button(which)->click();
}

void ClickFlat(QWidget* modal) {
    QTest::mouseClick(modal->findChild<FlatButton*>(), Qt::LeftButton);
}

TEST_F(MainWindowScreens, OnePlayerGame) {
    Expect(QStringLiteral("game-start"));
    for (const char* back : {"Xadrez", "Ilha", "Quadricula", "Smile", "Globo", "Malha"}) {
        Trigger(back);
        Expect(QStringLiteral("back-") + QString::fromLatin1(back).toLower());
    }

    const std::vector<Pair> pairs = Pairs();
    Release(Qt::LeftButton, pairs[0][0]);
    Seconds(3);
    Expect(QStringLiteral("one-card-up"));
    Release(Qt::LeftButton, pairs[0][1]);
    Seconds(2);
    Expect(QStringLiteral("pair-found"));
    Release(Qt::RightButton, pairs[0][0]);
    for (size_t i = 1; i < 13; ++i) {
        Find(pairs[i]);
        Seconds(4);
    }
    Miss(pairs[20], pairs[30], false);
    Seconds(1);
    Expect(QStringLiteral("pairs-removed"));

    Key(Qt::Key_F5);
    Expect(QStringLiteral("paused"));
    ExpectMenu("Game1", "menu-jogo-paused");
    Key(Qt::Key_F5);
    Key(Qt::Key_F10);
    Expect(QStringLiteral("show-all"));

    Key(Qt::Key_F2);
    Expect(QStringLiteral("new-game"));

    // To the end: the message, a new best result named, the table with its rank marked.
    PictureNextModal(QStringLiteral("game-won-message"), [](QWidget* box) {
        PictureNextModal(QStringLiteral("game-won-entry"), [](QWidget* entry) {
            Type(entry->findChild<QLineEdit*>(), QStringLiteral("Conceição"));
            PictureNextModal(QStringLiteral("game-won-table"), ClickFlat);
            ClickFlat(entry);
        });
        ClickFirstButton(box);
    });
    const std::vector<Pair> fresh = Pairs();
    Seconds(1);
    Miss(fresh[0], fresh[1]);
    for (size_t i = 0; i < fresh.size(); ++i) {
        Find(fresh[i]);
        if (i % 4 == 0) Seconds(1);
    }
    Expect(QStringLiteral("game-won"));
}

TEST_F(MainWindowScreens, TwoPlayerGame) {
    // Another count of players is a new game, which is asked first; then the names.
    PictureNextModal(QStringLiteral("two-players-question"), [](QWidget* box) {
        PictureNextModal(QStringLiteral("two-players-names"), [](QWidget* dialog) {
            auto* names = qobject_cast<PlayerNamesDialog*>(dialog);
            ASSERT_NE(names, nullptr);
            names->Player1Edit->setText(QStringLiteral("Ana"));
            names->Player2Edit->setText(QStringLiteral("Rui"));
            QTest::mouseClick(names->OkButton, Qt::LeftButton);
        });
        Click(box, QMessageBox::Yes);
    });
    Trigger("Two1");
    Expect(QStringLiteral("two-players-start"));
    // No pause in a game of two.
    ExpectMenu("Game1", "menu-jogo-two-players");
    ExpectMenu("Players1", "menu-jogadores-two-players");

    const std::vector<Pair> pairs = Pairs();
    for (size_t i = 0; i < 3; ++i) Find(pairs[i]);
    Miss(pairs[10], pairs[11]);
    for (size_t i = 3; i < 5; ++i) Find(pairs[i]);
    Find(pairs[5], false);
    Expect(QStringLiteral("two-players-under-way"));

    // Long names, and a bar past its end starting over.
    PictureNextModal(QStringLiteral("two-players-names-long"), [](QWidget* dialog) {
        auto* names = qobject_cast<PlayerNamesDialog*>(dialog);
        ASSERT_NE(names, nullptr);
        names->Player1Edit->setText(QString(PlayerNamesDialog::kMaxNameLength, QLatin1Char('W')));
        names->Player2Edit->setText(QStringLiteral("Conceição"));
        QTest::mouseClick(names->OkButton, Qt::LeftButton);
    });
    Trigger("New1");
    const std::vector<Pair> fresh = Pairs();
    for (size_t i = 0; i < 26; ++i) Find(fresh[i]);
    Miss(fresh[30], fresh[31]);
    Find(fresh[26]);
    Miss(fresh[32], fresh[33]);
    Expect(QStringLiteral("two-players-long-names"));

    PictureNextModal(QStringLiteral("two-players-ranking"), ClickFlat);
    for (size_t i = 27; i < fresh.size(); ++i) Find(fresh[i]);
    Expect(QStringLiteral("two-players-over"));
}

TEST_F(MainWindowScreens, Menus) {
    for (const auto& [menu, name] : {std::pair{"Game1", "menu-jogo"},
                                     {"Options1", "menu-opcoes"},
                                     {"Deck1", "menu-costas"},
                                     {"Players1", "menu-jogadores"},
                                     {"Help1", "menu-ajuda"}})
        ExpectMenu(menu, name);
    // Another back, the sound off.
    Trigger("Smile");
    Trigger("Sound1");
    ExpectMenu("Deck1", "menu-costas-smile");
    ExpectMenu("Options1", "menu-opcoes-sound-off");
}

TEST_F(MainWindowScreens, ErrorBoxes) {
    PictureNextModal(QStringLiteral("error-box"), ClickFirstButton);
    ShowErrorBox(SettingsWriteError(QStringLiteral("Quelvara.ini")), form.get());
    PictureNextModal(QStringLiteral("error-box-long"), ClickFirstButton);
    ShowErrorBox(SettingsReadError(QStringLiteral("/home/jogador/.config/quelvara/Quelvara.ini"),
                                   QStringLiteral("a directory, not a file")),
                 form.get());
}

}  // namespace
