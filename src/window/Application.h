// The application object: no error escaping an event handler ends the program.
#pragma once

#include <QApplication>

class Application : public QApplication {
    Q_OBJECT
  public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
