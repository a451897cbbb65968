// The yardstick for start-up, idle and memory figures: a bare main window with the game's menu
// bar and a board-sized widget that paints 96 pictures of a card's size.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <vector>

#include "BenchSwitch.h"

namespace {

// Shows a fixed-size board of plain coloured squares under a menu bar whose items have shortcuts
// or check marks but no handlers. Board fills its images once, when it is built, so a paint only
// draws them out. main adds the menus and the board before show(), so the first frame already
// holds both.
class Board : public QWidget {
  public:
    Board() {
        setFixedSize(608, 457);
        for (int i = 0; i < 96; ++i) {
            QImage image(48, 48, QImage::Format_RGB32);
            // The hue runs from 0 to 285 in steps of 3, inside the 0 to 359 that fromHsv takes, so
            // each picture gets its own colour.
            image.fill(QColor::fromHsv(i * 3, 160, 220));
            images_.push_back(image);
        }
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Goes down each column of 8 with a step of 50 pixels: i = 17 lands at x = 101, y = 51.
        for (int i = 0; i < 96; ++i)
            painter.drawImage(QPoint(i / 8 * 50 + 1, i % 8 * 50 + 1), images_[i]);
    }

  private:
    std::vector<QImage> images_;
};

void AddMenus(QMenuBar* bar) {
    QMenu* game = bar->addMenu("&Jogo");
    game->addAction("&Novo")->setShortcut(Qt::Key_F2);
    game->addAction("&Pausa")->setShortcut(Qt::Key_F5);
    game->addAction("&Ver Todas")->setShortcut(Qt::Key_F10);
    game->addSeparator();
    game->addAction("Os &Melhores")->setShortcut(Qt::Key_F12);
    game->addSeparator();
    game->addAction("&Sair")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    QMenu* options = bar->addMenu(QString::fromUtf8("&Opções"));
    options->addAction("&Som")->setCheckable(true);
    options->addSeparator();
    QMenu* backs = options->addMenu("&Costas");
    for (const char* name : {"&Malha", "&Xadrez", "&Ilha", "&Quadricula", "&Smile", "Globo"})
        backs->addAction(name)->setCheckable(true);
    options->addSeparator();
    QMenu* players = options->addMenu("&Jogadores");
    players->addAction("&Um")->setCheckable(true);
    players->addAction("&Dois")->setCheckable(true);
    QMenu* help = bar->addMenu("&Ajuda");
    help->addAction("&Como Funciona")->setShortcut(Qt::Key_F1);
    help->addSeparator();
    help->addAction("&Acerca...");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    AddMenus(window.menuBar());
    // The window takes ownership of the board and deletes it, so the bare new needs no matching
    // delete.
    window.setCentralWidget(new Board);
    QuitAfterFirstFrameWhenBenchmarked(window);
    window.show();
    return app.exec();
}
