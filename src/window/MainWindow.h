// The main window: menu, board, status strip, and everything the engine shows through it.
#pragma once

#include <QMainWindow>
#include <exception>
#include <memory>
#include <optional>

#include "GameEngine.h"
#include "GameView.h"
#include "RandomSource.h"

class QAction;
class QLabel;
class QProgressBar;
class BevelPanel;
class BoardGrid;
class GameClock;
class RecordsDoor;
class SettingsDoor;
class SoundDoor;
class SteadyTimer;
class AboutBox;
class QuickHelpDialog;

// The program's main window, over which every dialog opens: menu, board and status strip; the
// engine's GameView.
class MainWindow : public QMainWindow, public GameView {
    Q_OBJECT
  public:
    // The start sequence runs here. A test may hand in its own source of chance, and its own
    // sound, made with a tune that needs no sound device.
    explicit MainWindow(std::unique_ptr<RandomSource> random = nullptr);
    MainWindow(std::unique_ptr<RandomSource> random, std::unique_ptr<SoundDoor> sound);
    ~MainWindow() override;

    // Lets the dialogs be made, as the window's first showing does too: each once, when first
    // shown, and kept with its state after.
    void CreateDialogs();

    // Writes the settings as they stand now; a failure is shown in the error box, or, once the
    // game is ending politely, written to standard error.
    void SaveSettings();

    // A signal or the end of the session has come: from now on nothing waits for a click, what
    // fails is written to standard error instead of a box, and a result waiting for its name is
    // entered with the name typed so far, as is one whose end message is still open once the
    // message returns.
    void BeginPoliteEnding();
    // Ends the game as its close button does, once the boxes open when the ending began have
    // returned; begins the polite ending first if it has not begun.
    void EndPolitely();
    // The save the session manager asks for before a logout: no box, as for a polite ending.
    void SaveSettingsPolitely();
    // The last save of a polite ending failed; the program then ends with a failure status.
    bool PoliteSaveFailed() const { return politeSaveFailed_; }

    const GameEngine& Engine() const { return *engine_; }
    QString BackBitmapName() const { return backBitmapName_; }
    QString DeckName() const;
    const SoundDoor& Sound() const { return *sound_; }

    bool SoundOn() const;

    // GameView
    void OnePlayerGameBegun() override;
    void TwoPlayerGameBegun() override;
    void PlayersNamed(const PlayerNames& names) override;
    void PlayersChanged(int32_t players) override;
    void SecondsChanged(int32_t seconds) override;
    void ScoreChanged(int32_t score) override;
    void ShotsChanged(int32_t shots) override;
    void PairFound(int32_t found) override;
    void PairFoundBy(int player, const std::string& name, int32_t pairs) override;
    void TurnPassed(int player) override;
    void PlayCue(Cue cue) override;
    void PauseAllowed(bool allowed) override;
    void PauseChanged(bool paused) override;
    void ClockRunning(bool running) override;
    void BoardChanged() override;
    bool ConfirmNewGame() override;
    std::optional<PlayerNames> AskPlayerNames() override;
    void OnePlayerGameWon(int32_t score) override;
    void OfferBestEntry(const FinalResult& result) override;
    void TwoPlayerGameOver(const RankingEntry& player1, const RankingEntry& player2) override;

  public slots:
    void NewGame();
    void TogglePause();
    void ShowAllCards();
    void ShowBestPlayers();
    void ExitGame();
    void ToggleSound();
    void ChooseCardBack(QAction* item);
    void ChoosePlayers(QAction* item);
    void ShowQuickHelp();
    void ShowAbout();
    void CountSecond();
    void KeepTunePlaying();
    // Begins the tune's open on a worker thread, once the first frame is on screen (or a
    // moment after the start, for a window not shown); only the first call does.
    void BeginMusicOpen();
    // That open has ended.
    void MusicOpened();

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildLayout();
    void BuildControls(QWidget& client);
    void BuildMenu();
    void StartRun();
    void EndRun();
    // Runs one step of a sequence; an error is reported and the sequence goes on.
    template <typename Step>
    void RunStep(Step&& step);
    void Report(const std::exception& error);
    // The moments of a run, in the order they come. Each keeps what the ones before it
    // allowed, and none comes twice.
    enum class Moment {
        Starting,        // the start sequence runs: no cell is painted yet, no dialog made
        Dealt,           // the first game is dealt and a back chosen: the cells are painted
        DialogsAllowed,  // the dialogs may be made, each when first needed
        Shown,           // shown for the first time, and centred then
        OnScreen,        // the first frame is painted: the tune's open has begun
        Closed,          // the close sequence has run: nothing is painted, saved or closed again
    };
    // Moves on to `moment` unless the run is there or past it already.
    void Reach(Moment moment);
    bool CellsPaintable() const { return moment_ >= Moment::Dealt && moment_ < Moment::Closed; }
    bool DialogsAllowed() const { return moment_ >= Moment::DialogsAllowed; }
    // Completes an open still pending, as it stood with sound on or off; shows its failure.
    void SettleMusic(bool soundOn);
    void PaintCell(QPainter& painter, int col, int row, const QRect& cell);
    void BoardPressed(MouseButton button);
    void BoardReleased(MouseButton button, std::optional<Cell> cell);
    static void ShowStatus(QLabel& label, const QString& text);
    // A two-player label: the name and the pairs found, shortened to fit before its bar.
    void ShowPlayerPairs(int player, const std::string& name, int32_t pairs);
    // Marks whose turn it is (1 or 2) in yellow.
    void MarkTurn(int player);

    std::unique_ptr<RandomSource> random_;
    std::unique_ptr<GameEngine> engine_;
    std::unique_ptr<SettingsDoor> settings_;
    std::unique_ptr<SoundDoor> sound_;
    std::unique_ptr<RecordsDoor> records_;
    Moment moment_ = Moment::Starting;
    // From a signal or the end of the session on: what fails goes to standard error, not a box.
    bool endingPolitely_ = false;
    bool politeSaveFailed_ = false;
    QString backBitmapName_;

    // The board: 12 x 8 card cells, painted from the engine's faces, clicked through to it.
    BoardGrid* board_ = nullptr;
    QLabel* secondsLabel_ = nullptr;
    QLabel* foundLabel_ = nullptr;
    QLabel* shotsLabel_ = nullptr;
    QLabel* scoreLabel_ = nullptr;
    QProgressBar* foundBar_ = nullptr;
    BevelPanel* twoPlayerPanel_ = nullptr;
    QLabel* player1Label_ = nullptr;
    QLabel* player2Label_ = nullptr;
    QProgressBar* player1Bar_ = nullptr;
    QProgressBar* player2Bar_ = nullptr;
    BevelPanel* pausePanel_ = nullptr;

    QAction* pauseItem_ = nullptr;
    QAction* soundItem_ = nullptr;
    QAction* onePlayerItem_ = nullptr;
    QAction* twoPlayersItem_ = nullptr;
    QList<QAction*> backItems_;

    // The game's second; the engine starts and stops it.
    GameClock* clock_ = nullptr;
    // Every second of the run: starts the tune again once it has stopped, while sound is on.
    SteadyTimer* tuneCheck_ = nullptr;

    QuickHelpDialog* quickHelp_ = nullptr;
    AboutBox* aboutBox_ = nullptr;
};
