// One session as a list of steps a person can replay: what is done in the main window, and how
// each window that comes up is answered.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

// How a modal window that comes up is answered: the clock's seconds that pass while it is up, a
// save the session manager asks for, names typed over its boxes, and how it is closed.
struct Reply {
    enum class Close { Accept, Reject, CtrlC };
    int seconds = 0;
    bool logoutSave = false;
    std::optional<QString> type1, type2;
    Close close = Close::Accept;
};

// What another copy of the game stores in the shared file when it closes: a back, the sound
// switch, a result it entered, a score text a person typed into the file.
struct OtherCopy {
    QString deck;    // empty: the back stays as the file has it
    int sound = -1;  // -1: as the file has it
    std::optional<QString> name;
    int score = 0, seconds = 0, shots = 0;
    int editedRank = 0;  // 1..5: that rank's score text becomes `editedScore`
    QString editedScore;
};

struct Step {
    enum class Act {
        Start,        // the program starts (the session's first step)
        Left,         // a left click on the cell
        Right,        // a right click (anywhere on the board)
        Middle,       // another button's click on the cell
        NoCell,       // a left click on the board's margin, on no cell
        Command,      // a menu command, by its item's name
        Second,       // a second passes
        OtherCopy,    // another copy of the game closes, saving into the file
        Obstruct,     // someone puts a folder where the file is
        Clear,        // someone takes away what stands at the file's name
        LogoutSave,   // the session manager asks for a save before a logout
        CtrlC,        // Ctrl+C, a logout or a closed terminal: the game ends politely
        Exit,         // Jogo > Sair
        CloseButton,  // the window's close button
    };
    Act act = Act::Second;
    int col = 0, row = 0;
    std::string item;
    OtherCopy other;
    std::vector<Reply> replies;  // for the windows that come up, in turn

    bool EndsSession() const {
        return act == Act::CtrlC || act == Act::Exit || act == Act::CloseButton;
    }
};

inline Step MakeStep(Step::Act act, int col = 0, int row = 0, std::string item = {}) {
    Step step;
    step.act = act;
    step.col = col;
    step.row = row;
    step.item = std::move(item);
    return step;
}

// The step in words a person can follow, with how its windows were answered.
std::string Describe(const Step& step);
std::string Describe(const Reply& reply);
