// Chooses a session's steps and answers as a player would.
#include "StepChooser.h"

#include <array>

namespace {

// Draws a session's steps and window answers at random from a seeded generator, with weights that
// favour turning cards. Next looks at the model to tell whether a game is over or paused, then
// hands on to Card, Command, Aside or Ending; ReplyTo answers a window that is up. Adding,
// removing or moving a draw shifts the choices after it, so the same seed then gives another
// session.
const std::array<const char*, 6> kBackItems{"Malha",      "Xadrez", "Ilha",
                                            "Quadricula", "Smile",  "Globo"};

}  // namespace

// skill_ is the chance in a hundred that Card turns the known partner of the first card.
StepChooser::StepChooser(uint32_t seed, int length) : random_(seed), length_(length) {
    // Some players know the cards well enough to finish a game or two in a session.
    skill_ = Chance(60) ? 95 : 55;
}

QString StepChooser::Name(int longest) {
    static const std::array<const char*, 14> names{"Ana",
                                                   "João",
                                                   "Inês Gonçalves",
                                                   "Zé",
                                                   "",
                                                   "Rui",
                                                   "WWWWWWWWWWWW",
                                                   "<b>Eva</b>",
                                                   "Müller",
                                                   "O'Neil",
                                                   "a=b c",
                                                   " Beatriz ",
                                                   "Ana",
                                                   "Maria Joana da Silva Pereira Costa"};
    // Up to four characters more than the box takes, so that its limit is met: for a limit of 10
    // the longest name comes out as "Maria Joana da", which Type cuts to ten.
    return QString::fromUtf8(names[Roll(names.size())]).left(longest + 4);
}

Step StepChooser::Next(const SessionModel& model) {
    ++taken_;
    // The step numbered length_ is the first that may end the session; from there each has a 30 in
    // 100 chance, about three more steps on average.
    if (taken_ >= length_ && Chance(30)) return Ending();
    const bool over = model.PairsFound() == SessionModel::kPairs || model.ShowingAll();
    // Another game after the end, most often in a game of two, whose second end must forget the
    // first's ranking.
    if (over && Chance(model.Players() == 2 ? 60 : 25))
        return MakeStep(Step::Act::Command, 0, 0, "New1");
    // Otherwise the choice goes on as usual, so cards are also clicked during a pause.
    if (model.Paused() && Chance(30)) return MakeStep(Step::Act::Command, 0, 0, "Pause1");
    // The limits add up: 3% commands, 6% seconds, 2% asides, half a percent each for the middle
    // button and a click on no cell, and 88% cards.
    const unsigned roll = Roll(1000);
    if (roll < 30) return Command();
    if (roll < 90) return MakeStep(Step::Act::Second);
    if (roll < 110) return Aside();
    if (roll < 115) return MakeStep(Step::Act::Middle, int(Roll(12)), int(Roll(8)));
    if (roll < 120) return MakeStep(Step::Act::NoCell);
    return Card(model);
}

Step StepChooser::Card(const SessionModel& model) {
    const auto at = [](Step::Act act, int col, int row) { return MakeStep(act, col, row); };
    const auto anywhere = [&] { return at(Step::Act::Left, int(Roll(12)), int(Roll(8))); };
    const std::vector<SessionModel::Cell> present = model.PresentCells();
    const auto somePresent = [&] {
        // On an empty board there is no index to draw, so any cell is clicked.
        if (present.empty()) return anywhere();
        const SessionModel::Cell cell = present[Roll(unsigned(present.size()))];
        return at(Step::Act::Left, cell.col, cell.row);
    };
    if (model.TwoCardsUp())
        return Chance(90) ? at(Step::Act::Right, int(Roll(12)), int(Roll(8))) : somePresent();
    if (const auto partner = model.PartnerOfFirst(); partner && Chance(skill_))
        return at(Step::Act::Left, partner->col, partner->row);
    // Eight in a hundred clicks ignore what is there and may land on an empty place.
    return Chance(92) ? somePresent() : anywhere();
}

Step StepChooser::Command() {
    static const std::array<std::pair<const char*, unsigned>, 9> commands{{{"New1", 15},
                                                                           {"Pause1", 20},
                                                                           {"ShowAllCards1", 4},
                                                                           {"BestPlayers1", 10},
                                                                           {"Sound1", 10},
                                                                           {"back", 10},
                                                                           {"One1", 8},
                                                                           {"Two1", 10},
                                                                           {"help", 8}}};
    unsigned total = 0;
    for (const auto& c : commands) total += c.second;
    // Weights total 95. A pick of 36 passes New1 (21 left) and Pause1 (1 left) and falls within
    // ShowAllCards1's 4.
    unsigned pick = Roll(total);
    for (const auto& [name, weight] : commands) {
        if (pick >= weight) {
            pick -= weight;
            continue;
        }
        std::string item = name;
        // "back" and "help" stand for groups and must be replaced by a real item before the step
        // is made.
        if (item == "back") item = kBackItems[Roll(kBackItems.size())];
        if (item == "help") item = Chance(50) ? "QuickHelp1" : "About1";
        return MakeStep(Step::Act::Command, 0, 0, item);
    }
    return MakeStep(Step::Act::Command, 0, 0, "New1");
}

Step StepChooser::Aside() {
    const unsigned roll = Roll(100);
    if (roll < 35) return MakeStep(Step::Act::LogoutSave);
    if (roll < 43) return MakeStep(Step::Act::Obstruct);
    if (roll < 51) return MakeStep(Step::Act::Clear);
    // Each part below is drawn on its own, so about one in seven (0.6 * 0.6 * 0.45 * 0.88) changes
    // no value at all.
    Step step = MakeStep(Step::Act::OtherCopy);
    OtherCopy& other = step.other;
    // The lower-case "malha" matches no known back, so a start from that file gives "Globo".
    if (Chance(40)) other.deck = QLatin1String(Chance(85) ? kBackItems[Roll(6)] : "malha");
    if (Chance(40)) other.sound = int(Roll(2));
    if (Chance(55)) {
        static const std::array<int, 7> scores{0, 40, 900, 5000, 52000, 416666, 2000000};
        other.name = Name(25);
        other.score = scores[Roll(scores.size())] + int(Roll(50));
        other.seconds = int(Roll(400));
        other.shots = 48 + int(Roll(200));
    }
    if (Chance(12)) {
        // Texts as a hand edit might leave them; "abc" is no number and makes ranking fail.
        static const std::array<const char*, 5> edits{"abc", "007", "", "0x1F", " 12"};
        other.editedRank = 1 + int(Roll(5));
        other.editedScore = QLatin1String(edits[Roll(edits.size())]);
    }
    return step;
}

Step StepChooser::Ending() {
    const unsigned roll = Roll(100);
    if (roll < 40) return MakeStep(Step::Act::Exit);
    if (roll < 70) return MakeStep(Step::Act::CloseButton);
    return MakeStep(Step::Act::CtrlC);
}

Reply StepChooser::ReplyTo(const SessionModel& model) {
    Reply reply;
    if (Chance(15)) reply.seconds = 1 + int(Roll(2));
    if (Chance(4)) reply.logoutSave = true;
    const std::string kind = model.WindowKind();
    // In the other cases the boxes keep the names they already show.
    if (kind == "names" && Chance(60)) {
        reply.type1 = Name(10);
        reply.type2 = Name(10);
    }
    if (kind == "entry" && Chance(60)) reply.type1 = Name(25);
    // Drawn for any window. A Reject on the quick help is refused by the model and leaves it up,
    // so one window may need several replies.
    if (Chance(3))
        reply.close = Reply::Close::CtrlC;
    else
        reply.close = Chance(75) ? Reply::Close::Accept : Reply::Close::Reject;
    return reply;
}
