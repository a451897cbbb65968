// The real program, started by its own start, driven into a state and then left for a signal to
// end it: the back changed, and then, as asked, a dialog open, the error box open, a new record
// in the best-players table, or a game just won with its end message or its name box ("Zelda"
// typed) still open. Prints "ready" once there.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "BoardGrid.h"
#include "ErrorBox.h"
#include "FlatButton.h"
#include "Invariants.h"
#include "MainWindow.h"
#include "Program.h"

namespace {

// Once the modal window the mode opens is up.
void ReadyWhenModal(bool modal) {
    if (modal && !QApplication::activeModalWidget()) {
        QTimer::singleShot(20, [modal] { ReadyWhenModal(modal); });
        return;
    }
    std::puts("ready");
    std::fflush(stdout);
}

// Answers the end of the game: the message, the entry of a name, the table (and the box that says
// the tune could not open, where there is no sound), or leaves the one `stopAt` names open. Each
// answer comes from a timer of its own, armed before answering: a timer whose slot opened a
// dialog would not fire again inside it.
void Answer(const std::shared_ptr<bool>& playing, const QString& stopAt) {
    if (!*playing) return;
    QWidget* modal = QApplication::activeModalWidget();
    auto* box = qobject_cast<QMessageBox*>(modal);
    auto* name = modal ? modal->findChild<QLineEdit*>() : nullptr;
    const bool endMessage = box && box->text().startsWith(QStringLiteral("Fim do Jogo"));
    if ((endMessage && stopAt == QLatin1String("end-message")) ||
        (name && stopAt == QLatin1String("name-box"))) {
        if (name) name->setText(QStringLiteral("Zelda"));
        *playing = false;
        ReadyWhenModal(true);
        return;
    }
    QTimer::singleShot(5, [playing, stopAt] { Answer(playing, stopAt); });
    if (box) {
        box->buttons().first()->click();
    } else if (modal) {
        if (auto* name = modal->findChild<QLineEdit*>()) name->setText(QStringLiteral("Rita"));
        if (auto* button = modal->findChild<FlatButton*>())
            QTest::mouseClick(button, Qt::LeftButton);
    }
}

void PlayToTheEnd(MainWindow& form, const QString& stopAt) {
    const auto playing = std::make_shared<bool>(true);
    Answer(playing, stopAt);
    auto* board = form.findChild<BoardGrid*>();
    const GameState& s = form.Engine().State();
    const auto release = [board](Qt::MouseButton button, Cell cell) {
        QTest::mouseClick(board, button, {}, BoardGrid::CellRect(cell.col, cell.row).center());
    };
    while (stress::PairsFound(s) < kPairs) {
        if (!s.Accepting) {
            release(Qt::RightButton, {0, 0});
        } else if (const auto partner = stress::PartnerOfFirstCard(s)) {
            release(Qt::LeftButton, *partner);
        } else {
            for (int c = 0; c < kColumns && s.WaitingFirst; ++c)
                for (int r = 0; r < kRows && s.WaitingFirst; ++r)
                    if (s.Present[c][r]) release(Qt::LeftButton, {c, r});
        }
        QApplication::processEvents();
    }
    *playing = false;
}

void Drive(MainWindow& form, const QString& mode) {
    form.findChild<QAction*>(QStringLiteral("Quadricula"))->trigger();
    if (mode == QLatin1String("dialog")) {
        ReadyWhenModal(true);
        form.findChild<QAction*>(QStringLiteral("QuickHelp1"))->trigger();
    } else if (mode == QLatin1String("error")) {
        ReadyWhenModal(true);
        ShowErrorBox(std::runtime_error("Teste"), &form);
    } else if (mode == QLatin1String("end-message") || mode == QLatin1String("name-box")) {
        PlayToTheEnd(form, mode);
    } else {
        if (mode == QLatin1String("record")) PlayToTheEnd(form, mode);
        ReadyWhenModal(false);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const QString mode = QString::fromLocal8Bit(argc > 1 ? argv[1] : "back");
    ProgramHooks hooks;
    hooks.beforeShow = [mode](MainWindow& form) {
        QTimer::singleShot(0, &form, [&form, mode] { Drive(form, mode); });
    };
    return RunProgram(argc, argv, hooks);
}
