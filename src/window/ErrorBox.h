// Shows an error to the player in the program's default error box.
#pragma once

#include <exception>

class QWidget;

void ShowErrorBox(const std::exception& error, QWidget* parent = nullptr);
