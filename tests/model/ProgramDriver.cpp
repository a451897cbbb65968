// The real program driven through one session, compared with the model at every step.
#include "ProgramDriver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "BoardGrid.h"
#include "FlatButton.h"
#include "MainWindow.h"
#include "ModalBoxes.h"
#include "PictureCatalogue.h"
#include "RecordedTune.h"
#include "SoundDoor.h"
#include "SteadyTimer.h"

namespace {

// Background that marks the player whose turn it is. ProgramSeen compares label palettes with it
// exactly, so another shade counts as no turn.
const QColor kTurnFace(255, 255, 0);
// More windows than any step brings up in a game a person plays.
constexpr size_t kMostWindowsAStep = 60;
// Text colour of the rank labels that ProgramSeen counts as marked in the table of best results.
const QColor kMarkInk(255, 0, 0);

std::string Text(const QString& text) {
    return text.toStdString();
}

// The whole text a label holds: a label cut to fit shows the whole as its tooltip.
QString WholeText(const QLabel& label) {
    return label.toolTip().isEmpty() ? label.text() : label.toolTip();
}

// Which picture each painted cell shows, by its pixels.
class PictureReader {
  public:
    // Paints 82 pictures (EMPTY, 75 BMP and 6 DECK) the way a board cell holds them and files each
    // name under its exact pixels. Size and format must match what Board cuts out, since the
    // lookup allows no near match. Two pictures with the same pixels would share a key, and the
    // later name would win.
    PictureReader() {
        QStringList names{QStringLiteral("EMPTY")};
        for (int n = 1; n <= 75; ++n) names << QStringLiteral("BMP%1").arg(n);
        for (int n = 1; n <= 6; ++n) names << QStringLiteral("DECK%1").arg(n);
        for (const QString& name : names) {
            QImage cell(BoardGrid::kCellSize, BoardGrid::kCellSize, QImage::Format_RGB32);
            // A new QImage starts with undefined pixels, and a picture may leave parts of the cell
            // bare. The grey has to be the board's own, or such a cell would read as "?".
            cell.fill(QColor(192, 192, 192));
            QPainter painter(&cell);
            painter.drawImage(0, 0, PictureCatalogue::Lookup(name));
            painter.end();
            byPixels_.insert(Bytes(cell), name);
        }
    }
    // Names the cells column by column, top to bottom, with a space between. A cell whose pixels
    // match no known picture, for instance one half painted, gives "?" and so shows up as a
    // difference.
    std::string Board(BoardGrid& board) const {
        const QImage shot = board.grab().toImage().convertToFormat(QImage::Format_RGB32);
        std::string text;
        for (int c = 0; c < SessionModel::kColumns; ++c) {
            for (int r = 0; r < SessionModel::kRows; ++r) {
                if (!text.empty()) text += ' ';
                text += Text(byPixels_.value(Bytes(shot.copy(BoardGrid::CellRect(c, r))),
                                             QStringLiteral("?")));
            }
        }
        return text;
    }

  private:
    // Four bytes a pixel leave no padding at the end of a row, so equal pictures give equal bytes.
    // The bytes are copied, so the key outlives the image.
    static QByteArray Bytes(const QImage& image) {
        return QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    }
    QHash<QByteArray, QString> byPixels_;
};

// Built on the first board read and kept for the rest of the process, so later sessions don't
// paint the pictures again.
const PictureReader& Pictures() {
    static const PictureReader reader;
    return reader;
}

// The test is the clock: the window's one-second timers never fire by themselves, so a second
// passes only when a step says so.
class StoppedClocks : public QObject {
  public:
    // A filter on the application sees events before their receivers do, so it reaches timers this
    // code holds no pointer to. It stays in force until Run returns.
    StoppedClocks() { qApp->installEventFilter(this); }
    ~StoppedClocks() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Timer) return false;
        auto* timer = qobject_cast<QTimer*>(watched);
        // The clock is known by its shape: no parent, 1000 ms, precise. True swallows the event;
        // other timers run on. A clock in the program changed in any of these would tick in real
        // time again and make sessions unrepeatable. A timeout emitted by hand isn't an event and
        // gets past this.
        return timer && !timer->parent() && timer->interval() == 1000 &&
               timer->timerType() == Qt::PreciseTimer;
    }
};

// Makes line ends visible and still breaks the text after each \n. Bytes are taken one by one as
// Latin-1, so a two-byte UTF-8 letter shows as two characters and a malformed one is still shown.
QString Escaped(const QByteArray& bytes) {
    QString out;
    for (const char c : bytes) {
        if (c == '\r')
            out += QStringLiteral("\\r");
        else if (c == '\n')
            out += QStringLiteral("\\n\n");
        else
            out += QChar::fromLatin1(c);
    }
    return out;
}

// Gives for example "enabled checked" or "disabled". The action must exist under that name, as the
// pointer is used unchecked.
std::string MenuState(const MainWindow& form, const char* name) {
    const QAction* action = form.findChild<QAction*>(QLatin1String(name));
    return std::string(action->isEnabled() ? "enabled" : "disabled") +
           (action->isChecked() ? " checked" : "");
}

}  // namespace

// ---- The file on disk ----

void PlaceFile(const SessionFolder& folder, const FileState& state) {
    QDir().mkpath(folder.Directory());
    const QString path = folder.FilePath();
    // The first call takes away a file or a link, leaving the link's target alone; the second
    // takes away a folder. Each leaves the other's case untouched, so both are needed for a clean
    // start.
    QFile::remove(path);
    QDir(path).removeRecursively();
    if (state.kind == FileState::Kind::Absent) return;
    if (state.kind == FileState::Kind::Folder) {
        QDir().mkpath(path);
        return;
    }
    QString real = path;
    // The link is made first and the bytes then go to its target, so the program meets a link that
    // already leads to a full file.
    if (state.linked) {
        QDir().mkpath(QFileInfo(folder.Target()).path());
        QFile::remove(folder.Target());
        QFile::link(folder.Target(), path);
        real = folder.Target();
    }
    // The mode is set after writing, by chmod, so the umask has no say in it: 0664 stays 0664 even
    // under a umask of 022.
    QFile file(real);
    file.open(QIODevice::WriteOnly);
    file.write(state.bytes);
    file.close();
    ::chmod(QFile::encodeName(real).constData(), state.mode);
}

// Asks lstat about the path itself and stat about what it leads to, so that a link replaced by a
// plain file is told apart from a link written through.
FileState ReadFileState(const SessionFolder& folder) {
    const QByteArray path = QFile::encodeName(folder.FilePath());
    struct stat link {};
    if (::lstat(path.constData(), &link) != 0) return {};
    FileState state;
    state.linked = S_ISLNK(link.st_mode);
    struct stat target {};
    // Something is at the path but leads nowhere, such as a link whose target is gone: absent, yet
    // still a link.
    if (::stat(path.constData(), &target) != 0) return {FileState::Kind::Absent, {}, 0, true};
    if (S_ISDIR(target.st_mode)) return {FileState::Kind::Folder, {}, 0, state.linked};
    QFile file(folder.FilePath());
    file.open(QIODevice::ReadOnly);
    state.kind = FileState::Kind::Regular;
    state.bytes = file.readAll();
    // Keeps the permission bits and drops the file type: 0100644 becomes 0644.
    state.mode = target.st_mode & 07777;
    return state;
}

// Compare puts both the model's file and the real one through this text, so a property left out
// here is not compared at all.
std::string DescribeFile(const FileState& state) {
    switch (state.kind) {
        case FileState::Kind::Absent:
            return "no file";
        case FileState::Kind::Folder:
            return "a folder";
        case FileState::Kind::Regular:
            break;
    }
    // The mode is written in octal, four digits wide, as 0644. The file's bytes are filled in
    // last, so a "%1" inside them is not taken for a place marker.
    return QStringLiteral("%1file, mode %2:\n%3")
        .arg(state.linked ? QStringLiteral("a link to a ") : QString())
        .arg(state.mode, 4, 8, QLatin1Char('0'))
        .arg(Escaped(state.bytes))
        .toStdString();
}

// ---- The session ----

ProgramDriver::ProgramDriver(SessionFolder folder, FileState start, uint32_t dealSeed)
    : folder_(std::move(folder)), model_(start, dealSeed, folder_.FilePath()), dealSeed_(dealSeed) {
    // File and XDG_CONFIG_HOME must both be ready before PerformStart builds the main window. The
    // variable belongs to the whole process, so the latest driver's folder is the one in force.
    PlaceFile(folder_, start);
    qputenv("XDG_CONFIG_HOME", folder_.config.toUtf8());
}

ProgramDriver::~ProgramDriver() {
    CloseProgram();
}

// Keeps the first mismatch, as later ones may only follow from it. The failed flag then stops the
// loop in Run, silences Compare and makes Answer close whatever comes up. The step index counts
// from 0.
void ProgramDriver::Fail(const std::string& what) {
    if (!mismatch_) mismatch_ = Mismatch{stepIndex_, what};
    failed_ = true;
}

// With a chooser, steps and replies are made up as the session goes and written into the list;
// without one, the list is replayed. Either way the list ends up holding what was done, ready to
// be run again with the same start and seed.
std::optional<Mismatch> ProgramDriver::Run(std::vector<Step>& steps, StepChooser* chooser) {
    const StoppedClocks clocks;
    QTemporaryFile errors;
    errors.open();
    errorsPath_ = errors.fileName();
    // Text still in the buffer belongs to the old stderr, so it goes out before the descriptor is
    // turned to the temporary file. The saved copy serves Trace and the way back.
    std::fflush(stderr);
    savedErrors_ = ::dup(STDERR_FILENO);
    ::dup2(errors.handle(), STDERR_FILENO);
    ModalBoxes windows([this](QWidget& modal) { Answer(modal); });
    chooser_ = chooser;
    // Everything else needs the main window, so an empty list gets a Start first.
    if (steps.empty()) steps.push_back(MakeStep(Step::Act::Start));
    for (stepIndex_ = 0; !failed_; ++stepIndex_) {
        // At the end of the list a replay stops, while a chooser picks the next step from the
        // state the model is in now.
        if (stepIndex_ == steps.size()) {
            if (!chooser_ || model_.Over()) break;
            steps.push_back(chooser_->Next(model_));
        }
        // The list grows only above this line, never while a step is performed, so the reference
        // and step_ stay valid while windows add replies to the step.
        Step& step = steps[stepIndex_];
        Trace(std::to_string(stepIndex_ + 1) + ". " + Describe(step));
        step_ = &step;
        replyIndex_ = 0;
        Perform(step);
        // A replayed step keeps only the answers its windows took.
        if (!chooser_) step.replies.resize(std::min(step.replies.size(), replyIndex_));
        // Leaves before the index moves on, so it still names the step that failed.
        if (failed_) break;
        if (model_.WindowUp())
            Fail("the model expects a window that never came: " + model_.WindowKind());
        Compare("after the step");
        if (model_.Over()) break;
    }
    // A session replayed from a shortened list ends as a closed game does.
    if (!failed_ && !model_.Over()) {
        // Only a replay gets here, since with a chooser the loop ends by failure or with the game
        // over. This Exit isn't added to the list, so a mismatch in it is told as one step past
        // the last.
        Step exit = MakeStep(Step::Act::Exit);
        step_ = &exit;
        replyIndex_ = 0;
        Perform(exit);
        Compare("after the closing Exit");
    }
    // Drops what lies after the failing step: a failure at index 4 leaves five steps. After a full
    // run the index equals the size and nothing is cut.
    steps.resize(std::min(steps.size(), stepIndex_ + 1));
    // The program is closed while stderr still leads to the temporary file, and the flush sends
    // the last buffered text there too.
    CloseProgram();
    std::fflush(stderr);
    ::dup2(savedErrors_, STDERR_FILENO);
    ::close(savedErrors_);
    return mismatch_;
}

void ProgramDriver::PerformStart() {
    // The model starts first because building the window can already bring up a box, which Answer
    // compares with the model. Until the constructor returns, form_ is null, and Answer allows for
    // that.
    model_.Start();
    MusicPlayerOptions music = RecordedBy(std::make_shared<RecordedTune>());
    // The smallest General MIDI font there is: each session loads one.
    if (QFile::exists(QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2")))
        music.soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    // The model was given the same deal seed, so both sides can be held to the same board.
    form_ = std::make_unique<MainWindow>(std::make_unique<DealDraws>(dealSeed_),
                                         std::make_unique<SoundDoor>(music));
    if (ending_) {  // Ctrl+C while the start's box was up
        form_->EndPolitely();
        return;
    }
    form_->CreateDialogs();
    form_->show();
}

// Does one step on both sides, the model first. The program's part may not return until windows it
// brought up are gone, and Answer judges those against a model that must already have taken the
// step.
void ProgramDriver::Perform(Step& step) {
    using Act = Step::Act;
    const auto click = [this](Qt::MouseButton button, QPoint at) {
        QTest::mouseClick(form_->findChild<BoardGrid*>(QStringLiteral("DrawGrid1")), button, {},
                          at);
    };
    const QPoint cell = BoardGrid::CellRect(step.col, step.row).center();
    const auto command = [this](const std::string& item) {
        QAction* action = form_->findChild<QAction*>(QString::fromStdString(item));
        // From the event loop, so that what it raises ends in the error box as a menu's would.
        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
        // Delivers the queued call at once, so this returns only when the command and its windows
        // are done.
        QCoreApplication::sendPostedEvents(action, QEvent::MetaCall);
    };
    switch (step.act) {
        case Act::Start:
            PerformStart();
            break;
        case Act::Left:
        case Act::Middle:
            model_.Release(step.act, step.col, step.row);
            click(step.act == Act::Left ? Qt::LeftButton : Qt::MiddleButton, cell);
            break;
        case Act::Right:
            model_.Release(step.act, step.col, step.row);
            click(Qt::RightButton, cell);
            break;
        case Act::NoCell:
            // The board's last pixel, bottom right. The model is told nothing, so any change the
            // click causes shows as a difference.
            click(Qt::LeftButton, QPoint(BoardGrid::kWidth - 1, BoardGrid::kHeight - 1));
            break;
        case Act::Command:
            model_.Command(step.item);
            command(step.item);
            break;
        case Act::Second: {
            model_.Second();
            auto* clock = form_->findChild<SteadyTimer*>(QStringLiteral("Timer1"));
            // StoppedClocks holds back the real tick, so it is sent by hand, and only if the clock
            // is running, as a stopped one would send none. The model hears of the second either
            // way.
            if (clock->isActive()) emit clock->timeout();
            break;
        }
        case Act::OtherCopy:
            model_.OtherCopySaves(step.other);
            // The model works out the new file and the disk is made to match, so the program next
            // meets what the model believes is there.
            PlaceFile(folder_, model_.File());
            break;
        case Act::Obstruct:
            model_.Obstruct();
            PlaceFile(folder_, model_.File());
            break;
        case Act::Clear:
            model_.Clear();
            PlaceFile(folder_, model_.File());
            break;
        case Act::LogoutSave:
            model_.LogoutSave();
            form_->SaveSettingsPolitely();
            break;
        case Act::CtrlC:
            model_.CtrlC();
            // Set before the loops are told to end, so that Answer leaves alone any window that
            // turns up meanwhile.
            ending_ = true;
            form_->BeginPoliteEnding();
            QCoreApplication::exit(0);
            break;
        case Act::Exit:
            model_.Close();
            command("Exit1");
            break;
        case Act::CloseButton:
            model_.Close();
            form_->close();
            break;
    }
    // Finishes a Ctrl+C, whether it was the step itself or a reply to a window during it, once the
    // step's own calls have returned.
    if (ending_ && form_ && form_->isVisible()) form_->EndPolitely();
}

// Takes the step's recorded replies in order, then a default one in a replay or a fresh one from
// the chooser. The index goes up in every case, as Answer uses it to count windows.
Reply ProgramDriver::NextReply() {
    std::vector<Reply>& replies = step_->replies;
    if (replyIndex_ < replies.size()) return replies[replyIndex_++];
    if (!chooser_) {
        // Past what a replayed step recorded, a box is answered by its button and any other
        // window closed: nothing then brings up another window.
        Reply reply;
        if (model_.WindowKind() != "box") reply.close = Reply::Close::Reject;
        ++replyIndex_;
        return reply;
    }
    // Recorded in the step itself, so a replay gives the same answer to the same window.
    replies.push_back(chooser_->ReplyTo(model_));
    return replies[replyIndex_++];
}

// Called for a modal window that is up: checks that the model expects one, compares the two, then
// plays out one reply in order: seconds, a logout save, typing, closing. It can be entered again
// before it returns, if an answer brings up another window.
void ProgramDriver::Answer(QWidget& modal) {
    if (ending_) return;  // the loops end by themselves
    // After a mismatch windows are only closed, so that the loops waiting on them return to Run.
    if (failed_) {
        modal.close();
        return;
    }
    Trace("   window up: " + Text(ModalBoxes::Describe(modal)) +
          ", the model's: " + model_.WindowKind());
    if (!model_.WindowUp()) {
        Fail("a window the model does not expect: " + Text(ModalBoxes::Describe(modal)));
        modal.close();
        return;
    }
    // Boxes are counted by the first 12 characters of their description, other windows by the
    // model's kind.
    ++met_[model_.WindowKind() == "box" ? Text(ModalBoxes::Describe(modal)).substr(0, 12)
                                        : model_.WindowKind()];
    Compare("with a window up");
    // The index holds the replies already taken, so 61 windows are answered and the 62nd in one
    // step fails. This ends a session that would otherwise go round forever.
    if (replyIndex_ > kMostWindowsAStep) Fail("windows keep coming up in one step");
    if (failed_) {
        modal.close();
        return;
    }
    // A copy, since a window nested in this one may add to the replies and move them in memory.
    const Reply reply = NextReply();
    // No main window exists yet while its constructor shows a box, so no seconds pass and no save
    // is made then.
    auto* clock = form_ ? form_->findChild<SteadyTimer*>(QStringLiteral("Timer1")) : nullptr;
    for (int s = 0; s < reply.seconds && clock; ++s) {
        model_.Second();
        if (clock->isActive()) emit clock->timeout();
        Compare("a second later, with the window up");
    }
    if (reply.logoutSave && form_) {
        model_.LogoutSave();
        form_->SaveSettingsPolitely();
        Compare("after the session manager's save, with the window up");
        if (!modal.isVisible()) return;  // the save answered it
    }
    // A session that has gone wrong is not driven further: its window goes, unjudged.
    if (failed_) {
        modal.close();
        return;
    }
    // Text for a box this window lacks is skipped on both sides, so the model isn't told of typing
    // that never happened.
    for (const auto& [box, text] : {std::pair{1, reply.type1}, std::pair{2, reply.type2}}) {
        if (!text) continue;
        auto* edit = modal.findChild<QLineEdit*>(box == 1 ? QStringLiteral("Edit1")
                                                          : QStringLiteral("Edit2"));
        if (!edit) continue;
        model_.Type(box, *text);
        edit->clear();
        edit->insert(*text);  // as typed: the box's length limit holds
    }
    if (reply.close == Reply::Close::CtrlC) {
        model_.CtrlC();
        ending_ = true;
        if (form_) form_->BeginPoliteEnding();
        QCoreApplication::exit(0);
        return;
    }
    // The model takes the answer first, so whatever the click sets off is compared with a model
    // that has moved on.
    model_.Answer(reply.close);
    auto* box = qobject_cast<QMessageBox*>(&modal);
    if (reply.close == Reply::Close::Reject) {
        modal.close();
    } else if (box) {
        // Accepting means Yes where there is one, otherwise the box's first button.
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        (yes ? yes : box->buttons().first())->click();
    } else if (auto* button = modal.findChild<FlatButton*>()) {
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // A window that refused that answer takes the next.
    if (modal.isVisible() && QApplication::activeModalWidget() == &modal) Answer(modal);
}

// Compares everything at once and reports all differences in a single mismatch. The first loop
// finds values that differ or are missing in the program, the second finds what only the program
// shows.
void ProgramDriver::Compare(const std::string& when) {
    if (failed_) return;
    Seen expected = model_.Expected();
    expected["file"] = DescribeFile(model_.File());
    expected["errors"] = model_.Errors();
    // Once the game has ended, what its dialogs leave on screen goes with the process.
    const bool windowsCount = !model_.Over() || model_.WindowUp();
    const Seen seen = ProgramSeen(windowsCount ? QApplication::activeModalWidget() : nullptr);
    std::string differences;
    for (const auto& [key, value] : expected) {
        const auto found = seen.find(key);
        const std::string shown = found == seen.end() ? "(nothing)" : found->second;
        if (shown != value)
            differences += "  " + key + ": the model says\n    " + value +
                           "\n  the program shows\n    " + shown + "\n";
    }
    for (const auto& [key, value] : seen)
        if (!expected.count(key))
            differences += "  " + key + ": the program shows " + value + ", the model nothing\n";
    if (!differences.empty()) Fail(when + ":\n" + differences);
}

// Reads the program's state from its widgets, its file and its stderr under the keys the model
// uses. A key added here must be added to the model's as well, or Compare reports it as something
// the model lacks.
Seen ProgramDriver::ProgramSeen(QWidget* modal) const {
    Seen seen;
    const auto label = [this](const char* name) {
        return form_->findChild<QLabel*>(QLatin1String(name));
    };
    const auto bar = [this](const char* name) {
        return std::to_string(form_->findChild<QProgressBar*>(QLatin1String(name))->value());
    };
    // The model decides whether the main window is read; while it isn't shown, none of these keys
    // are set.
    if (form_ && model_.WindowShown()) {
        for (const char* name : {"TimeLabel", "ShotsLabel", "ScoreLabel", "ImaginesLabel"})
            seen[name] = Text(label(name)->text());
        for (const char* name : {"lbPlayer1", "lbPlayer2"})
            seen[name] = Text(WholeText(*label(name)));
        const bool first = label("lbPlayer1")->palette().color(QPalette::Window) == kTurnFace;
        const bool second = label("lbPlayer2")->palette().color(QPalette::Window) == kTurnFace;
        // "both" and "0" keep a wrong highlight visible instead of settling on one player.
        seen["turn"] = first && second ? "both" : first ? "1" : second ? "2" : "0";
        for (const char* name : {"ProgBar", "ProgBar1", "ProgBar2"}) seen[name] = bar(name);
        // isHidden tells whether the panel itself was hidden, whatever the state of the window
        // around it.
        for (const char* name : {"MultiPanel", "PausePanel"})
            seen[name] =
                form_->findChild<QWidget*>(QLatin1String(name))->isHidden() ? "hidden" : "shown";
        seen["Pause1"] = MenuState(*form_, "Pause1");
        seen["Sound1"] = form_->findChild<QAction*>(QStringLiteral("Sound1"))->isChecked()
                             ? "checked"
                             : "unchecked";
        // Joins every checked name, so two backs checked together read as "Malha+Ilha" and none as
        // an empty text.
        std::string back;
        for (const char* name : {"Malha", "Xadrez", "Ilha", "Quadricula", "Smile", "Globo"})
            if (form_->findChild<QAction*>(QLatin1String(name))->isChecked())
                back += back.empty() ? name : std::string("+") + name;
        seen["back"] = back;
        const bool one = form_->findChild<QAction*>(QStringLiteral("One1"))->isChecked();
        const bool two = form_->findChild<QAction*>(QStringLiteral("Two1"))->isChecked();
        seen["players"] = one && !two ? "One1" : two && !one ? "Two1" : "?";
        seen["clock"] = form_->findChild<SteadyTimer*>(QStringLiteral("Timer1"))->isActive()
                            ? "running"
                            : "stopped";
        seen["board"] =
            Pictures().Board(*form_->findChild<BoardGrid*>(QStringLiteral("DrawGrid1")));
    }
    seen["file"] = DescribeFile(ReadFileState(folder_));
    seen["errors"] = ProgramErrors();
    if (!modal) return seen;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        seen["window"] = "box";
        seen["window.text"] = Text(box->text());
        seen["window.title"] = Text(box->windowTitle());
        seen["window.icon"] = box->icon() == QMessageBox::Critical ? "error"
                              : box->icon() == QMessageBox::NoIcon ? "none"
                                                                   : "other";
        std::string buttons;
        for (QAbstractButton* button : box->buttons())
            buttons += (buttons.empty() ? "" : "|") + Text(button->text());
        seen["window.buttons"] = buttons;
        return seen;
    }
    const QString name = modal->objectName();
    seen["window.title"] = Text(modal->windowTitle());
    // A missing box gives a text of its own, so it ends as a difference in the report and not as a
    // crash.
    const auto edit = [modal](const char* box) {
        auto* line = modal->findChild<QLineEdit*>(QLatin1String(box));
        return line ? Text(line->text()) : std::string("(no box)");
    };
    if (name == QLatin1String("TNamesForm")) {
        seen["window"] = "names";
        seen["window.box1"] = edit("Edit1");
        seen["window.box2"] = edit("Edit2");
    } else if (name == QLatin1String("TWWInsForm") || name == QLatin1String("TBPInsForm")) {
        seen["window"] = "entry";
        // Two forms share the kind "entry"; the object name tells which one came up.
        seen["window.object"] = Text(name);
        seen["window.box1"] = edit("Edit1");
    } else if (name == QLatin1String("TBPForm")) {
        seen["window"] = "table";
        std::string marked;
        for (int rank = 1; rank <= 5; ++rank) {
            const QString r = QString::number(rank);
            const auto cell = [modal, &r](const char* column) {
                return WholeText(*modal->findChild<QLabel*>(QLatin1String(column) + r));
            };
            // Row 1 joins the labels n1, sh1, t1 and sc1 with bars, using the tooltip where a
            // label was cut to fit.
            seen["window.row" + std::to_string(rank)] =
                Text(cell("n") + u'|' + cell("sh") + u'|' + cell("t") + u'|' + cell("sc"));
            if (modal->findChild<QLabel*>(QStringLiteral("o") + r)
                    ->palette()
                    .color(QPalette::WindowText) == kMarkInk)
                marked += (marked.empty() ? "" : "+") + std::to_string(rank);
        }
        // Reads "0" for no mark and "2+4" if two ranks are marked.
        seen["window.marked"] = marked.empty() ? "0" : marked;
    } else if (name == QLatin1String("TMultiEndForm")) {
        seen["window"] = "ranking";
        for (const char* list : {"NameList", "ScoreList"}) {
            QStringList items;
            auto* widget = modal->findChild<QListWidget*>(QLatin1String(list));
            for (int i = 0; i < widget->count(); ++i) items << widget->item(i)->text();
            // Compared as strings, since two char pointers would be compared by address.
            seen[list == std::string("NameList") ? "window.names" : "window.counts"] =
                Text(items.join(u'|'));
        }
    } else if (name == QLatin1String("QHelpForm")) {
        seen["window"] = "help";
    } else if (name == QLatin1String("Acerca")) {
        seen["window"] = "about";
    } else {
        seen["window"] = "unknown " + Text(name);
    }
    return seen;
}

// Writes straight to the saved stderr, so trace lines reach the terminal and stay out of the file
// ProgramErrors reads.
void ProgramDriver::Trace(const std::string& line) const {
    if (qEnvironmentVariableIsEmpty("QUELVARA_MODEL_TRACE") || savedErrors_ < 0) return;
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = ::write(savedErrors_, text.data(), text.size());
}

// Gives the program's own messages since Run began, not just this step's, so the model's errors
// must add up in the same way. Lines without the prefix, such as notices from Qt, are left out.
std::string ProgramDriver::ProgramErrors() const {
    std::fflush(stderr);
    QFile file(errorsPath_);
    file.open(QIODevice::ReadOnly);
    std::string lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("quelvara: ")) lines += line.toStdString() + "\n";
    return lines;
}

// Does nothing without a main window, so the destructor can call it again after Run. A window
// still visible here without a Ctrl+C gets an ordinary close, with a handler that dismisses any
// question it raises.
void ProgramDriver::CloseProgram() {
    if (!form_) return;
    if (form_->isVisible() && !ending_) {
        // A session cut short by a mismatch ends without its close being judged.
        ModalBoxes anything([](QWidget& modal) { modal.close(); });
        form_->close();
    }
    form_.reset();
    EndLoops();
}

void ProgramDriver::EndLoops() {
    // Only a Ctrl+C leaves loops told to end; after an ordinary close there is nothing to take
    // back.
    if (!ending_) return;
    // The ending told every loop to end, and a loop begun after that would end at once: the
    // application's own loop, run for a moment, takes that back for the next session.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    ending_ = false;
}
