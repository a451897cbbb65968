// Chooses a session's steps and answers as a player would, from what the model shows: mostly
// cards, the partner of the card up more often than chance, now and then a command, a second, a
// save by another copy or by the session manager, and an end of one kind or another.
#pragma once

#include <QString>
#include <cstdint>
#include <random>

#include "SessionModel.h"
#include "Steps.h"

class StepChooser {
  public:
    // About `length` steps before the session ends (more when it ends in a window).
    StepChooser(uint32_t seed, int length);
    Step Next(const SessionModel& model);
    Reply ReplyTo(const SessionModel& model);

  private:
    unsigned Roll(unsigned n) { return random_() % n; }
    bool Chance(unsigned percent) { return Roll(100) < percent; }
    QString Name(int longest);
    Step Card(const SessionModel& model);
    Step Command();
    Step Aside();
    Step Ending();

    std::mt19937 random_;
    int length_;
    int taken_ = 0;
    unsigned skill_ = 55;  // how often the partner of the card up is turned, in hundredths
};
