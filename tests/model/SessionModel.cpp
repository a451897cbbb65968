// The model's start and close, its windows, the best-players table and the settings file.
#include "SessionModel.h"

#include "IniText.h"

namespace {

// Plays each step of a session on plain data: the settings file as bytes, the record read from it,
// and a stack of windows waiting for an answer. Show pushes a window with the function that
// follows its answer, and Answer or CtrlC pops it and runs that function, so what waits on a
// dialog is kept as a saved call. Results enter the table by RankFor, TopFiveRank and InsertRow,
// and Save merges them into what the file holds by then. Start must come first: it sets started_,
// the baseline by which Save tells what this run changed. Expected turns the resulting state into
// named texts.
const char* const kBest = "Os Melhores";

// The backs in the order a stored name is tried, then the one any other name gives.
const std::array<const char*, 6> kBacks{"Ilha", "Xadrez", "Malha", "Quadricula", "Smile", "Globo"};

std::string Text(const QString& text) {
    return text.toStdString();
}

QString Cut(const QString& text, int length) {
    return text.left(length);
}

}  // namespace

// Nothing is read here: record_ and started_ hold their defaults until Start looks at the file.
SessionModel::SessionModel(FileState file, uint32_t dealSeed, QString shownPath)
    : draws_(dealSeed), shownPath_(std::move(shownPath)), file_(std::move(file)) {}

// Scores are kept as text, as in the file. With "0" in all five rows a result of 1 already ranks
// first, while a result of 0 beats nothing and is not offered.
SessionModel::Table SessionModel::DefaultTable() {
    Table table;
    table.fill(
        {QStringLiteral("Anonimo"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
    return table;
}

// ---- Windows ----

void SessionModel::Show(const std::string& kind, Seen seen, Then then) {
    // After the end the continuation runs before Show returns, so a caller must set whatever its
    // continuation reads or resets before it calls Show.
    if (quit_) {
        if (then) then(Answered::Ended);
        return;
    }
    // A new kind of window needs its title here, since at() throws on a kind it does not find.
    static const std::map<std::string, std::string> titles{
        {"box", "Quelvara"}, {"names", "Jogadores"},   {"entry", "Top"},     {"table", "Quelvara"},
        {"ranking", "Fim"},  {"help", "Ajuda Rápida"}, {"about", "Quelvara"}};
    seen["window"] = kind;
    seen["window.title"] = titles.at(kind);
    // The last element is the window on top, the one that Type, Answer and Expected work on.
    pending_.push_back({kind, std::move(seen), std::move(then)});
}

void SessionModel::ShowBox(const QString& text, bool question, Then then) {
    Show("box",
         {{"window.text", Text(text)},
          {"window.icon", "none"},
          {"window.buttons", question ? "&Sim|&Não" : "OK"}},
         std::move(then));
}

void SessionModel::Report(const QString& text, Then then) {
    // Once the ending is polite nobody is there to answer: the text goes to standard error.
    if (polite_) {
        errors_ += "quelvara: " + Text(text) + "\n";
        // The continuation still runs, so a sequence waiting on the box goes on as if it had been
        // closed.
        if (then) then(Answered::Ended);
        return;
    }
    Raise(text, std::move(then));
}

void SessionModel::Raise(const QString& text, Then then) {
    Show("box", {{"window.text", Text(text)}, {"window.icon", "error"}, {"window.buttons", "OK"}},
         std::move(then));
}

std::string SessionModel::WindowKind() const {
    return pending_.empty() ? std::string() : pending_.back().kind;
}

// The text goes to two places: the member, which EnterAt and the next showing read, and the copy
// in seen, which was made when the window came up and would otherwise go stale. "Inês Gonçalves"
// typed in a names box is kept as "Inês Gonça", ten characters.
void SessionModel::Type(int box, const QString& text) {
    if (pending_.empty()) return;
    Pending& up = pending_.back();
    if (up.kind == "names") {
        QString& field = box == 1 ? names1Box_ : names2Box_;
        field = Cut(text, 10);
        up.seen[box == 1 ? "window.box1" : "window.box2"] = Text(field);
    } else if (up.kind == "entry" && box == 1) {
        // The two entry dialogs share one kind and are told apart by their object name; each keeps
        // a typed name of its own.
        QString& field = up.seen["window.object"] == "TWWInsForm" ? newRecordBox_ : topFiveBox_;
        field = Cut(text, 25);
        up.seen["window.box1"] = Text(field);
    }
}

void SessionModel::Answer(Reply::Close close) {
    if (pending_.empty()) return;
    // The quick help closes by its own button alone: its window's close is refused.
    if (pending_.back().kind == "help" && close == Reply::Close::Reject) return;
    // Taken off the stack before its continuation runs, because that may push another window, as
    // an accepted entry does with the table. Popping afterwards would remove the new window
    // instead.
    Pending up = std::move(pending_.back());
    pending_.pop_back();
    if (up.then) up.then(close == Reply::Close::Accept ? Answered::Accept : Answered::Reject);
}

// ---- The start and the close ----

void SessionModel::Start() {
    inStart_ = true;
    // The rest of the start, run at once or, when a folder stands at the file's name, after the
    // error box is answered. started_ is copied before ChooseBack corrects the name: a stored
    // "malha" stays in started_ while record_ gets "Globo", so the next save sees a change and
    // writes "Globo".
    const auto rest = [this] {
        started_ = record_;
        ChooseBack(record_.deck);
        players_ = 1;
        multiPanel_ = pausePanel_ = false;
        NewGame({});
        inStart_ = false;
    };
    if (file_.kind == FileState::Kind::Absent) {
        // A missing file is created empty at the start, and record_ keeps its defaults. A link
        // stays a link.
        file_ = {FileState::Kind::Regular, {}, kNewFileMode, file_.linked};
    } else if (file_.kind == FileState::Kind::Regular) {
        record_ = Read(file_.bytes);
    } else {
        // inStart_ stays true while this box is up, so Expected gives the box alone, without the
        // main window.
        Report(QStringLiteral("Unable to read %1: a directory, not a file.").arg(shownPath_),
               [rest](Answered) { rest(); });
        return;
    }
    rest();
}

void SessionModel::ChooseBack(const QString& stored) {
    // The search leaves out the last name, so a failed search ends on it: the result can be read
    // without a check, and an unknown name gives "Globo". Case counts.
    const auto* back = std::find(kBacks.begin(), kBacks.end() - 1, stored);
    backItem_ = QLatin1String(*back);
    record_.deck = backItem_;
}

void SessionModel::Close() {
    if (closed_) return;
    // Set before the save, so a box about a failed save is seen without the main window, and a
    // second Close does not save again.
    closed_ = true;
    Save();
}

// Polite only for the length of the save: a failure goes to standard error, not to a box, and play
// then goes on as before. The open entry is answered first so that its result is in the table
// being saved.
void SessionModel::LogoutSave() {
    const bool before = polite_;
    polite_ = true;
    AnswerOpenEntry();
    Save();
    polite_ = before;
}

void SessionModel::CtrlC() {
    // While the start runs the window is not yet there to begin the ending: only the loops end.
    if (!inStart_) {
        polite_ = true;
        AnswerOpenEntry();
    }
    // Set before the windows are emptied: a continuation that shows another window is then
    // answered at once and pushes nothing, so the loop comes to an end. During the start this also
    // runs the rest of it, so that Close has a complete record to save.
    quit_ = true;
    while (!pending_.empty()) {
        Pending up = std::move(pending_.back());
        pending_.pop_back();
        if (up.then) up.then(Answered::Ended);
    }
    polite_ = true;
    Close();
}

// ---- The best players ----

std::optional<int> SessionModel::RankFor(const Table& table, int score, QString& failed) const {
    // Gives 1 for a new record, 0 for a place below it, -1 for none, and nothing, with the text in
    // failed, when a score it reads is no number. With 900, 500, 400, 300, 100 stored, 950 gives
    // 1, 300 gives 0 and 100 gives -1, since a tie does not beat. Rows 2 to 4 are not read here.
    const std::optional<int32_t> best = ModelNumber(table[0].score);
    if (!best) {
        failed = table[0].score;
        return std::nullopt;
    }
    if (*best < score) return 1;
    const std::optional<int32_t> fifth = ModelNumber(table[4].score);
    if (!fifth) {
        failed = table[4].score;
        return std::nullopt;
    }
    if (*fifth < score) return 0;  // somewhere from 2 to 5: the top-five dialog
    return -1;
}

// Meant for a score RankFor gave 0: the fifth row is known to be beaten, so 5 is returned without
// reading it. With 900, 500, 400, 300, 100 stored, a score of 300 passes rows 2 to 4, the tie
// included, and comes fifth.
std::optional<int> SessionModel::TopFiveRank(const Table& table, int score, QString& failed) const {
    for (int rank = 2; rank <= 4; ++rank) {
        const std::optional<int32_t> stored = ModelNumber(table[size_t(rank - 1)].score);
        if (!stored) {
            failed = table[size_t(rank - 1)].score;
            return std::nullopt;
        }
        if (*stored < score) return rank;
    }
    return 5;
}

// Rows move down from the bottom up, so none is overwritten before it is copied; the old fifth
// drops out. Rank counts from 1 and must lie within 1 to 5. For rank 3, row 4 goes to 5, row 3 to
// 4, then the new row takes 3.
void SessionModel::InsertRow(Table& table, int rank, const Row& row) {
    for (int r = 4; r >= rank; --r) table[size_t(r)] = table[size_t(r - 1)];
    table[size_t(rank - 1)] = row;
}

void SessionModel::OfferBestEntry() {
    QString failed;
    const std::optional<int> kind = RankFor(record_.best, score_, failed);
    if (!kind) {
        Raise(QStringLiteral("'%1' is not a valid integer value.").arg(failed));
        return;
    }
    if (*kind < 0) return;
    const bool newRecord = *kind == 1;
    Offered& offer = newRecord ? newRecordOffer_ : topFiveOffer_;
    // The figures are copied now because the dialog is answered later. The name stays empty until
    // EnterAt takes it from the box.
    offer = {
        {QString(), QString::number(score_), QString::number(seconds_), QString::number(shots_)},
        score_,
        false};
    // With nobody to type, the result goes in under the name the box kept from before.
    if (polite_) {
        EnterTyped(newRecord, false);
        return;
    }
    ShowEntry(newRecord);
}

// The entered flag stops a result going in twice: while the table is up after an accepted entry,
// entryOpen_ is still set, and a logout or Ctrl+C at that moment must add nothing.
bool SessionModel::EnterTyped(bool newRecord, bool reported) {
    Offered& offer = newRecord ? newRecordOffer_ : topFiveOffer_;
    if (offer.entered) return false;
    int rank = 1;
    if (!newRecord) {
        QString failed;
        const std::optional<int> found = TopFiveRank(record_.best, offer.score, failed);
        if (!found) {
            if (reported)
                errors_ += "quelvara: " +
                           Text(QStringLiteral("'%1' is not a valid integer value.").arg(failed)) +
                           "\n";
            return false;
        }
        // The rank is looked up at entry and not at the offer, since a logout save in between may
        // have merged another copy's rows into the table.
        rank = *found;
    }
    EnterAt(newRecord, rank);
    return true;
}

void SessionModel::EnterAt(bool newRecord, int rank) {
    Offered& offer = newRecord ? newRecordOffer_ : topFiveOffer_;
    Row row = offer.row;
    row.name = newRecord ? newRecordBox_ : topFiveBox_;
    InsertRow(record_.best, rank, row);
    // Save plays these back when another copy has changed the table, so the score is kept as a
    // number beside the row's text.
    entered_.push_back({rank, row, offer.score});
    offer.entered = true;
}

void SessionModel::AnswerOpenEntry() {
    if (!entryOpen_ || !EnterTyped(*entryOpen_, true)) return;
    // Entered and closed as accepted, under a box of its own or not: no table follows.
    entryOpen_.reset();
    // Dropped without its continuation, as its result is already in. If the error box stands in
    // the entry's place, the box stays up to be answered, and its continuation finds entryOpen_
    // empty and does not bring the entry back.
    if (!pending_.empty() && pending_.back().kind == "entry") pending_.pop_back();
}

void SessionModel::ShowEntry(bool newRecord) {
    Seen seen{{"window.object", newRecord ? "TWWInsForm" : "TBPInsForm"},
              {"window.box1", Text(newRecord ? newRecordBox_ : topFiveBox_)}};
    // Set before Show, which may run the continuation at once; set afterwards, it would undo that
    // reset and leave an entry marked open that is gone.
    entryOpen_ = newRecord;
    Show("entry", seen, [this, newRecord](Answered answer) {
        if (answer != Answered::Accept) {
            // Closed by its button or by the ending, whose result goes in with the typed name.
            if (answer == Answered::Ended && polite_) EnterTyped(newRecord, false);
            entryOpen_.reset();
            return;
        }
        Offered& offer = newRecord ? newRecordOffer_ : topFiveOffer_;
        int rank = 1;
        if (!newRecord) {
            QString failed;
            const std::optional<int> found = TopFiveRank(record_.best, offer.score, failed);
            if (!found) {
                // The entry stays open for another answer.
                Raise(QStringLiteral("'%1' is not a valid integer value.").arg(failed),
                      [this, newRecord](Answered) {
                          // Answer has already taken the entry off the stack, so keeping it open
                          // means showing it anew, with the typed name from its member.
                          if (entryOpen_) ShowEntry(newRecord);
                      });
                return;
            }
            rank = *found;
        }
        // The table must have the new row first, because ShowTable copies the rows as they stand
        // when it is called.
        EnterAt(newRecord, rank);
        // The entry goes once the table it brought up is closed.
        ShowTable(rank, [this](Answered) { entryOpen_.reset(); });
    });
}

void SessionModel::ShowTable(int marked, Then then) {
    Seen seen{{"window.marked", std::to_string(marked)}};
    // Columns are shown as name, shots, seconds, score, which is not the order of Row's fields.
    for (size_t i = 0; i < 5; ++i) {
        const Row& row = record_.best[i];
        seen["window.row" + std::to_string(i + 1)] =
            Text(row.name + u'|' + row.shots + u'|' + row.seconds + u'|' + row.score);
    }
    Show("table", seen, std::move(then));
}

void SessionModel::Command(const std::string& item) {
    if (item == "New1") {
        NewGame({});
    } else if (item == "Pause1") {
        TogglePause();
    } else if (item == "ShowAllCards1") {
        ShowAllCards();
    } else if (item == "BestPlayers1") {
        ShowTable(0, {});
    } else if (item == "Sound1") {
        record_.sound = !record_.sound;
    } else if (item == "One1" || item == "Two1") {
        SelectPlayers(item == "One1" ? 1 : 2);
    } else if (item == "QuickHelp1") {
        Show("help", {}, {});
    } else if (item == "About1") {
        Show("about", {}, {});
    } else if (item == "Exit1") {
        Close();
    } else {
        // Whatever is not matched above is taken for the name of a back, so a misspelt command
        // would choose "Globo" without an error.
        ChooseBack(QString::fromStdString(item));
    }
}

// ---- The file ----

SessionModel::Record SessionModel::Read(const QByteArray& bytes) const {
    const IniText ini(bytes);
    // Each value falls back on its own, so a file holding part of the table still gives five full
    // rows.
    const auto text = [&ini](const char* section, const QString& key, const QString& fallback) {
        const std::optional<QString> value = ini.Value(QLatin1String(section), key);
        return value ? value->left(2047) : fallback;
    };
    Record record;
    record.deck = text("Costas", QStringLiteral("Actual"), record.deck);
    for (int n = 1; n <= 5; ++n) {
        Row& row = record.best[size_t(n - 1)];
        const QString d = QString::number(n);
        row.name = text(kBest, "Nome" + d, row.name);
        row.score = text(kBest, "Score" + d, row.score);
        row.seconds = text(kBest, "Segundos" + d, row.seconds);
        row.shots = text(kBest, "Cliques" + d, row.shots);
    }
    // Text that is no number leaves the sound on: "0" is off, "2" and "abc" are on.
    const std::optional<int32_t> sound = ModelNumber(text("Som", QStringLiteral("Activo"), {}));
    record.sound = sound ? *sound != 0 : true;
    return record;
}

bool SessionModel::Save() {
    if (file_.kind == FileState::Kind::Folder) {
        Report(QStringLiteral("Unable to write to Quelvara.ini."));
        return false;
    }
    const QByteArray before = file_.kind == FileState::Kind::Regular ? file_.bytes : QByteArray();
    // The file is read again at each save, giving three versions to merge: started_, this run's
    // record_ and what is stored now. If this run chose "Smile" and another copy turned the sound
    // off, the saved file has both.
    const Record stored = Read(before);
    Record merged = stored;
    // A value this run changed is written; one it left keeps what the file holds now.
    if (record_.deck != started_.deck) merged.deck = record_.deck;
    if (record_.sound != started_.sound) merged.sound = record_.sound;
    if (stored.best == started_.best) {
        merged.best = record_.best;
    } else {
        // Another copy wrote the table since: this run's results go in again, by the rules.
        for (const Entered& e : entered_) {
            // Say this run put 900 first in an empty table and another copy has since stored 5000
            // as the only score: RankFor gives 0, TopFiveRank gives 2, and 900 goes in second. A
            // result that no longer beats the fifth row is left out.
            QString failed;
            std::optional<int> rank = RankFor(merged.best, e.score, failed);
            if (rank && *rank == 0) rank = TopFiveRank(merged.best, e.score, failed);
            // A stored score that is no number gives no rank, so the place the result had in this
            // run's table is used.
            if (!rank) rank = e.rank;
            if (*rank > 0) InsertRow(merged.best, *rank, e.row);
        }
    }
    IniText ini(before);
    ini.Set(QStringLiteral("Costas"), QStringLiteral("Actual"), merged.deck);
    WriteBest(ini, merged.best);
    ini.Set(QStringLiteral("Som"), QStringLiteral("Activo"),
            merged.sound ? QStringLiteral("1") : QStringLiteral("0"));
    const unsigned mode = file_.kind == FileState::Kind::Regular ? file_.mode : kNewFileMode;
    file_ = {FileState::Kind::Regular, ini.Bytes(), mode, file_.linked};
    // The merged table becomes the new baseline and the played-back results are forgotten, or a
    // later merge would insert them again. A failed save returns before this, so its changes are
    // tried again next time.
    record_.best = merged.best;
    started_ = record_;
    entered_.clear();
    return true;
}

void SessionModel::WriteBest(IniText& ini, const Table& best) {
    for (int n = 1; n <= 5; ++n) {
        const Row& row = best[size_t(n - 1)];
        const QString d = QString::number(n);
        ini.Set(kBest, "Nome" + d, row.name);
        ini.Set(kBest, "Score" + d, row.score);
        ini.Set(kBest, "Segundos" + d, row.seconds);
        ini.Set(kBest, "Cliques" + d, row.shots);
    }
}

// Changes the file alone. This run's record_ is untouched and meets the new contents at its next
// save.
void SessionModel::OtherCopySaves(const OtherCopy& change) {
    if (file_.kind == FileState::Kind::Folder) return;
    IniText ini(file_.kind == FileState::Kind::Regular ? file_.bytes : QByteArray());
    if (!change.deck.isEmpty())
        ini.Set(QStringLiteral("Costas"), QStringLiteral("Actual"), change.deck);
    if (change.sound >= 0)
        ini.Set(QStringLiteral("Som"), QStringLiteral("Activo"), QString::number(change.sound));
    if (change.name) {
        Record theirs = Read(ini.Bytes());
        QString failed;
        std::optional<int> rank = RankFor(theirs.best, change.score, failed);
        if (rank && *rank == 0) rank = TopFiveRank(theirs.best, change.score, failed);
        // Unlike Save, no place is made up when a stored score is no number: the other copy's
        // result is then left out.
        if (rank && *rank > 0) {
            InsertRow(theirs.best, *rank,
                      {*change.name, QString::number(change.score), QString::number(change.seconds),
                       QString::number(change.shots)});
            WriteBest(ini, theirs.best);
        }
    }
    // Comes after the table is written, so the edit stands even on the row just inserted.
    if (change.editedRank > 0)
        ini.Set(kBest, "Score" + QString::number(change.editedRank), change.editedScore);
    const unsigned mode = file_.kind == FileState::Kind::Regular ? file_.mode : kNewFileMode;
    file_ = {FileState::Kind::Regular, ini.Bytes(), mode, file_.linked};
}

// Both take away what stood at the name, a link too.
void SessionModel::Obstruct() {
    file_ = {FileState::Kind::Folder, {}, 0, false};
}

void SessionModel::Clear() {
    file_ = {};
}

// ---- What can be seen ----

Seen SessionModel::Expected() const {
    Seen seen;
    if (!pending_.empty())
        for (const auto& [key, value] : pending_.back().seen) seen[key] = value;
    if (!WindowShown()) return seen;
    seen["TimeLabel"] = Text(time_);
    seen["ShotsLabel"] = Text(shotsText_);
    seen["ScoreLabel"] = Text(scoreText_);
    seen["ImaginesLabel"] = Text(foundText_);
    seen["ProgBar"] = std::to_string(bar_);
    seen["ProgBar1"] = std::to_string(bar1_);
    seen["ProgBar2"] = std::to_string(bar2_);
    seen["lbPlayer1"] = Text(playerText_[0]);
    seen["lbPlayer2"] = Text(playerText_[1]);
    seen["turn"] = std::to_string(turnMark_);
    seen["MultiPanel"] = multiPanel_ ? "shown" : "hidden";
    seen["PausePanel"] = pausePanel_ ? "shown" : "hidden";
    seen["Pause1"] =
        std::string(pauseEnabled_ ? "enabled" : "disabled") + (pauseChecked_ ? " checked" : "");
    seen["Sound1"] = record_.sound ? "checked" : "unchecked";
    seen["back"] = Text(backItem_);
    seen["players"] = players_ == 1 ? "One1" : "Two1";
    seen["clock"] = ClockRunning() && !inStart_ ? "running" : "stopped";
    // The backs' pictures do not follow the menu's order.
    static const std::map<QString, std::string> pictures{
        {"Malha", "DECK1"},      {"Xadrez", "DECK6"}, {"Ilha", "DECK2"},
        {"Quadricula", "DECK3"}, {"Smile", "DECK4"},  {"Globo", "DECK5"}};
    // backItem_ is empty until Start has chosen a back, and at() would throw on it, so Expected
    // may be asked only after Start.
    const std::string back = pictures.at(backItem_);
    std::string board;
    // Cells are listed column by column, top to bottom, 96 in all: column 2, row 3 is entry 2 * 8
    // + 3 = 19, counted from 0.
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            if (!board.empty()) board += ' ';
            // Tested first because a pause covers the whole board, the places of removed cards
            // too.
            if (paused_)
                board += back;
            else if (!present_[c][r])
                board += "EMPTY";
            else if (faceUp_[c][r])
                board += "BMP" + std::to_string(cards_[c][r]);
            else
                board += back;
        }
    }
    seen["board"] = board;
    return seen;
}
