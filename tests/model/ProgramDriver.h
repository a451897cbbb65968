// The real program driven off screen through one session: the real main window and dialogs on the
// real file, each window answered by script from inside its own loop, the test itself the clock.
// After every step, and whenever a window is up, what the program shows is compared with what the
// model says can be seen.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SessionModel.h"
#include "StepChooser.h"
#include "Steps.h"

class MainWindow;
class QWidget;

// Where a session's file lives: its folder, and the folder a link leads to when the file is one.
struct SessionFolder {
    QString config;  // what XDG_CONFIG_HOME names
    QString Directory() const { return config + QStringLiteral("/quelvara"); }
    QString FilePath() const { return Directory() + QStringLiteral("/Quelvara.ini"); }
    QString Target() const { return config + QStringLiteral("/elsewhere/Quelvara.ini"); }
};

// Puts the state on disk, as the model holds it.
void PlaceFile(const SessionFolder& folder, const FileState& state);
// What stands at the file's name, read as the model holds it.
FileState ReadFileState(const SessionFolder& folder);
std::string DescribeFile(const FileState& state);

// The first difference between the model and the program, in words.
struct Mismatch {
    size_t step = 0;
    std::string what;
};

class ProgramDriver {
  public:
    // One session from `start`, either replaying `steps` (with their replies) or, given a chooser,
    // choosing them as it goes and recording them into `steps`.
    ProgramDriver(SessionFolder folder, FileState start, uint32_t dealSeed);
    ~ProgramDriver();

    // Runs the session; the first mismatch, if any. The file as it stands afterwards is the
    // model's then.
    std::optional<Mismatch> Run(std::vector<Step>& steps, StepChooser* chooser);

    const FileState& FileAfter() const { return model_.File(); }
    // How many windows of each kind the session met, by the model's kinds.
    const std::map<std::string, int>& WindowsMet() const { return met_; }

  private:
    void Perform(Step& step);
    void PerformStart();
    void Answer(QWidget& modal);
    Reply NextReply();
    void Compare(const std::string& when);
    void Fail(const std::string& what);
    Seen ProgramSeen(QWidget* modal) const;
    void CloseProgram();
    void EndLoops();

    SessionFolder folder_;
    SessionModel model_;
    uint32_t dealSeed_;
    std::unique_ptr<MainWindow> form_;
    StepChooser* chooser_ = nullptr;
    Step* step_ = nullptr;  // the step being performed, whose replies the windows take
    size_t stepIndex_ = 0;
    size_t replyIndex_ = 0;
    bool ending_ = false;  // the loops were told to end: nothing more is answered
    bool failed_ = false;
    std::optional<Mismatch> mismatch_;
    std::map<std::string, int> met_;
    // Standard error while the session runs: the game's own lines are compared with the model's.
    int savedErrors_ = -1;
    QString errorsPath_;
    std::string ProgramErrors() const;
    // With QUELVARA_MODEL_TRACE set, each step and window as it comes, for a person debugging.
    void Trace(const std::string& line) const;
};
