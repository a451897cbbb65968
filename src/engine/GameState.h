// The record that holds the whole state of one game.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "BoardGeometry.h"

template <typename T>
using CellArray = std::array<std::array<T, kRows>, kColumns>;  // indexed [column][row]

struct GameState {
    CellArray<int32_t> Cards{};
    CellArray<bool> Present{};
    CellArray<bool> FaceUp{};

    bool WaitingFirst = false;
    bool Accepting = false;
    bool ShowingAll = false;
    bool Paused = false;
    bool ClockRunning = true;  // the clock counts from the start of the run

    int32_t FirstImage = 0;
    int32_t FirstCol = 0;
    int32_t FirstRow = 0;
    int32_t SecondCol = 0;
    int32_t SecondRow = 0;

    int32_t Players = 0;
    int32_t CurrentPlayer = 0;
    std::array<int32_t, 2> PlayerPairs{};     // [0] is player 1
    std::array<std::string, 2> PlayerName{};  // [0] is player 1; UTF-8

    int32_t Seconds = 0;
    int32_t Shots = 0;
    int32_t Found = 0;
    int32_t Score = 0;
};
