// A game with the in-order deal, where picture p lies at (k/8, k%8) and (k/8 + 6, k%8), k = p - 1.
#pragma once

#include <gtest/gtest.h>

#include "GameEngine.h"
#include "RecordingView.h"
#include "ScriptedRandom.h"

class GameFixture : public ::testing::Test {
  protected:
    RecordingView view;
    ScriptedRandom random = ScriptedRandom::InOrder();
    GameEngine engine{view, random};

    void Start(int players) {
        engine.SetPlayers(players);
        engine.NewGame();
        view.Clear();
    }

    static Cell FirstOf(int picture) { return {(picture - 1) / 8, (picture - 1) % 8}; }
    static Cell SecondOf(int picture) { return {(picture - 1) / 8 + 6, (picture - 1) % 8}; }

    void Left(Cell c) { engine.BoardRelease(MouseButton::Left, c); }
    void Right() { engine.BoardRelease(MouseButton::Right, std::nullopt); }

    void FindPair(int picture) {
        Left(FirstOf(picture));
        Left(SecondOf(picture));
    }
    // Turns two cards of different pictures and hides them again.
    void Miss(int a, int b) {
        Left(FirstOf(a));
        Left(FirstOf(b));
        Right();
    }

    const GameState& S() const { return engine.State(); }
    bool Up(Cell c) const { return S().FaceUp[c.col][c.row]; }
    bool Present(Cell c) const { return S().Present[c.col][c.row]; }
};
