// A small model of the game as a player sees it and of the file it keeps, written again from the
// rules, apart from the program's own code: the deal, the turns for one and two players, pause,
// show-all, the clock and the score, the best-players table and its dialogs, the two players'
// names and ranking, the settings file read at the start and merged into at a save, and the
// polite ending. Each step of a session is applied to it; what it says can be seen is then
// compared with the program.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DealDraws.h"
#include "Steps.h"

class IniText;

// Every thing that can be seen, by name: the main window's texts, bars, marks and board, the
// window up (if any) and its texts, the file.
using Seen = std::map<std::string, std::string>;

// What stands at the settings file's name, through the link when it is one.
struct FileState {
    enum class Kind { Absent, Regular, Folder };
    Kind kind = Kind::Absent;
    QByteArray bytes;
    unsigned mode = 0;
    bool linked = false;  // the name is a link to a file in another folder
};

class SessionModel {
  public:
    static constexpr int kColumns = 12, kRows = 8, kPairs = 48;
    // New files come out with the mode the test's umask leaves of 0666.
    static constexpr unsigned kNewFileMode = 0644;

    // `shownPath` is how the program names the file in its messages.
    SessionModel(FileState file, uint32_t dealSeed, QString shownPath);

    // The start sequence, up to the first window it brings up, if any.
    void Start();

    void Release(Step::Act button, int col, int row);
    void Command(const std::string& item);
    void Second();
    void OtherCopySaves(const OtherCopy& change);
    void Obstruct();
    void Clear();
    void LogoutSave();
    void CtrlC();
    void Close();

    // A window is up, waiting for its answer.
    bool WindowUp() const { return !pending_.empty(); }
    // The kind of window up: "box", "names", "entry", "table", "ranking", "help", "about".
    std::string WindowKind() const;
    // Types over one of the window's name boxes (1 or 2), as far as the box takes.
    void Type(int box, const QString& text);
    void Answer(Reply::Close close);

    Seen Expected() const;
    const FileState& File() const { return file_; }
    // What the game has written to standard error: each failure nobody was there to see.
    const std::string& Errors() const { return errors_; }
    bool Over() const { return closed_; }
    // The main window is there to be looked at: its start is over, its close not begun.
    bool WindowShown() const { return !inStart_ && !closed_; }
    bool ClockRunning() const { return clockRunning_ && !closed_; }

    // What the player's hand knows of the board.
    struct Cell {
        int col = 0, row = 0;
    };
    bool OneCardUp() const { return !waitingFirst_ && accepting_ && !showingAll_; }
    bool TwoCardsUp() const { return waitingFirst_ && !accepting_ && !showingAll_; }
    std::optional<Cell> PartnerOfFirst() const;
    std::vector<Cell> PresentCells() const;
    bool Paused() const { return paused_; }
    int Players() const { return players_; }
    bool PauseEnabled() const { return pauseEnabled_; }
    int PairsFound() const { return players_ == 1 ? found_ : pairs_[0] + pairs_[1]; }
    bool ShowingAll() const { return showingAll_; }

  private:
    enum class Answered { Accept, Reject, Ended };
    using Then = std::function<void(Answered)>;

    // A window that comes up: what it shows, and what follows its answer.
    struct Pending {
        std::string kind;
        Seen seen;
        Then then;
    };

    struct Row {
        QString name, score, seconds, shots;
        bool operator==(const Row&) const = default;
    };
    using Table = std::array<Row, 5>;
    struct Record {
        QString deck = QStringLiteral("Malha");
        bool sound = true;
        Table best = DefaultTable();
        bool operator==(const Record&) const = default;
    };
    struct Entered {
        int rank;
        Row row;
        int score;
    };

    static Table DefaultTable();
    // Nothing comes up once the loops have been told to end: the window returns at once.
    void Show(const std::string& kind, Seen seen, Then then);
    void ShowBox(const QString& text, bool question, Then then);
    // An error a step of the start, the close or a save reports: in a box, or once the ending
    // is polite on standard error.
    void Report(const QString& text, Then then = {});
    // An error raised out of a handler: always the error box, unseen once the loops end.
    void Raise(const QString& text, Then then = {});

    // The game.
    void NewGame(const std::function<void()>& then);
    void ResetBoard();
    void Deal();
    void TurnCard(int col, int row);
    void EndAttempt();
    void MatchOne();
    void MatchTwo();
    void EndOne();
    void EndTwo();
    void RemovePair();
    void SelectPlayers(int count);
    void ShowAllCards();
    void TogglePause();
    void PlayerLabel(int player, const QString& name, int pairs);

    // The records.
    std::optional<int> RankFor(const Table& table, int score, QString& failed) const;
    std::optional<int> TopFiveRank(const Table& table, int score, QString& failed) const;
    static void InsertRow(Table& table, int rank, const Row& row);
    // The best players' table, as the file holds it.
    static void WriteBest(IniText& ini, const Table& best);
    void OfferBestEntry();
    void ShowEntry(bool newRecord);
    // A logout's save or the ending: the entry dialog up (maybe under a box) is answered.
    void AnswerOpenEntry();
    // Enters the offered result with the name in its box; false when it is in already, or when
    // a stored score is no number (then reported, when `reported`, on standard error).
    bool EnterTyped(bool newRecord, bool reported);
    // The typed name and the offered result, in the table at `rank`.
    void EnterAt(bool newRecord, int rank);
    void ShowTable(int marked, Then then);

    // The file.
    Record Read(const QByteArray& bytes) const;
    bool Save();  // false when it failed; the failure is shown unless the ending is polite
    void ChooseBack(const QString& stored);

    DealDraws draws_;
    QString shownPath_;
    FileState file_;

    // The board and the play.
    std::array<std::array<int, kRows>, kColumns> cards_{};
    std::array<std::array<bool, kRows>, kColumns> present_{}, faceUp_{};
    bool waitingFirst_ = true, accepting_ = true, showingAll_ = false, paused_ = false;
    Cell first_, second_;
    int firstImage_ = 0;
    int players_ = 1, current_ = 1;
    std::array<int, 2> pairs_{};
    std::array<QString, 2> names_;
    int seconds_ = 0, shots_ = 0, found_ = 0, score_ = 0;

    // The main window.
    bool clockRunning_ = false;
    bool pauseEnabled_ = true, pauseChecked_ = false;
    bool multiPanel_ = false, pausePanel_ = false;
    QString backItem_;
    QString time_, shotsText_, scoreText_, foundText_;
    std::array<QString, 2> playerText_{QStringLiteral("Jog 1: 0"), QStringLiteral("Jog 2: 0")};
    int turnMark_ = 0;  // 0 before the first two-player game: neither label marked
    int bar_ = 0, bar1_ = 0, bar2_ = 0;

    // The dialogs' boxes, kept from one showing to the next.
    QString newRecordBox_ = QStringLiteral("Anonimo"), topFiveBox_ = QStringLiteral("Anonimo");
    QString names1Box_ = QStringLiteral("Um"), names2Box_ = QStringLiteral("Dois");
    // The result the entry dialogs hold, and whether it is in the table.
    struct Offered {
        Row row;
        int score = 0;
        bool entered = true;
    };
    Offered newRecordOffer_, topFiveOffer_;
    // The entry dialog on screen, under a window of its own or not: true for the new record's.
    std::optional<bool> entryOpen_;

    // The settings.
    Record record_, started_;
    std::vector<Entered> entered_;

    std::vector<Pending> pending_;
    std::string errors_;
    bool polite_ = false;   // the ending has begun: nothing waits for a click, boxes unshown
    bool quit_ = false;     // the event loops have been told to end
    bool inStart_ = false;  // the start sequence runs: its boxes hold the clock
    bool closed_ = false;
};
