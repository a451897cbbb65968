// A session's steps in words a person can follow.
#include "Steps.h"

namespace {

// Turns a step, and the replies to the windows it brings up, into English text. Describe for a
// step picks a phrase by the act and then adds a numbered line for each reply, worded by the other
// Describe; the helpers here quote names, count cells and word what another copy saves. Nothing is
// kept between calls and the arguments are only read, so calls may come in any order.
std::string Quoted(const QString& text) {
    return "\"" + text.toStdString() + "\"";
}

// A step counts columns and rows from 0, the text from 1: col 0, row 2 reads "column 1, row 3".
std::string Cell(const Step& step) {
    return "column " + std::to_string(step.col + 1) + ", row " + std::to_string(step.row + 1);
}

std::string DescribeOther(const OtherCopy& other) {
    std::string text = "another copy of the game closes, saving";
    // Each optional part starts with a space and ends with a comma, so parts can be left out
    // without upsetting the rest.
    if (!other.deck.isEmpty()) text += " the back " + Quoted(other.deck) + ",";
    if (other.sound >= 0) text += std::string(" sound ") + (other.sound ? "on," : "off,");
    // A name that is set but empty still counts as a result and shows as "".
    if (other.name)
        text += " a result of " + Quoted(*other.name) + " (" + std::to_string(other.score) +
                " points, " + std::to_string(other.seconds) + " s, " + std::to_string(other.shots) +
                " clicks),";
    if (other.editedRank > 0)
        text += " and a person types " + Quoted(other.editedScore) + " as the score of rank " +
                std::to_string(other.editedRank) + ",";
    // Drops the last part's comma. With no part at all the text ends in "saving" and nothing is
    // cut.
    if (text.back() == ',') text.pop_back();
    return text + " into the file";
}

}  // namespace

std::string Describe(const Reply& reply) {
    std::string text;
    if (reply.seconds) text += std::to_string(reply.seconds) + " s pass; ";
    if (reply.logoutSave) text += "the session manager asks for a save; ";
    // Tests whether a name was typed, not whether it has letters: typing an empty name is
    // described too.
    if (reply.type1) text += "type " + Quoted(*reply.type1) + " in the first box; ";
    if (reply.type2) text += "type " + Quoted(*reply.type2) + " in the second box; ";
    switch (reply.close) {
        case Reply::Close::Accept:
            return text + "answer it by its first button (Sim, OK, Fechar)";
        case Reply::Close::Reject:
            return text + "close it by its window's close button";
        case Reply::Close::CtrlC:
            return text + "press Ctrl+C in the terminal";
    }
    return text;
}

std::string Describe(const Step& step) {
    using Act = Step::Act;
    std::string text;
    switch (step.act) {
        case Act::Start:
            text = "start the game";
            break;
        case Act::Left:
            text = "left click the card at " + Cell(step);
            break;
        case Act::Right:
            text = "right click the board (" + Cell(step) + ")";
            break;
        case Act::Middle:
            text = "middle click the card at " + Cell(step);
            break;
        case Act::NoCell:
            text = "left click the board's bottom right margin, on no card";
            break;
        case Act::Command:
            text = "choose the menu item " + step.item;
            break;
        case Act::Second:
            text = "a second passes";
            break;
        case Act::OtherCopy:
            text = DescribeOther(step.other);
            break;
        case Act::Obstruct:
            text = "someone puts a folder where Quelvara.ini stands";
            break;
        case Act::Clear:
            text = "someone deletes what stands at Quelvara.ini";
            break;
        case Act::LogoutSave:
            text = "the session manager asks for a save (a logout begins)";
            break;
        case Act::CtrlC:
            text = "press Ctrl+C in the terminal";
            break;
        case Act::Exit:
            text = "choose Jogo > Sair";
            break;
        case Act::CloseButton:
            text = "click the window's close button";
            break;
    }
    // Replies are numbered from 1 in the order the windows come up.
    for (size_t i = 0; i < step.replies.size(); ++i)
        text += "\n      window " + std::to_string(i + 1) + ": " + Describe(step.replies[i]);
    return text;
}
