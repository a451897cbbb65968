// Answering the modal windows a test brings up: the next one, or every one while it lives.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "FlatButton.h"

// Waits for the next modal window, hands it to `handle` (which must close it), and
// gives up after a few seconds so a missing box fails the test instead of hanging it.
inline void HandleNextModal(std::function<void(QWidget*)> handle, int waitedMs = 0) {
    QTimer::singleShot(20, [handle, waitedMs] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            handle(modal);
        } else if (waitedMs < 5000) {
            HandleNextModal(handle, waitedMs + 20);
        }
    });
}

// While it lives, answers every modal window that comes up: by default a message box by its
// first button, anything else by its first flat button; or as `answer` does. Logs each box's
// text ("box:" and the text) or each window's object name. `look`, when given, sees each modal
// window on screen before it is answered.
class ModalAnswerer {
  public:
    using Answer = std::function<void(QWidget*)>;

    explicit ModalAnswerer(std::function<void(QWidget*)> look = {}, Answer answer = {})
        : state_(std::make_shared<State>()) {
        state_->look = std::move(look);
        state_->answer = std::move(answer);
        Arm(state_);
    }
    ~ModalAnswerer() { state_->active = false; }
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    const QStringList& Log() const { return state_->log; }

  private:
    struct State {
        bool active = true;
        QStringList log;
        std::function<void(QWidget*)> look;
        Answer answer;
    };

    static void Arm(std::shared_ptr<State> state) {
        QTimer::singleShot(20, [state] {
            if (!state->active) return;
            // Armed first: answering may open the next modal window inside this very call.
            Arm(state);
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            if (state->look) state->look(modal);
            auto* box = qobject_cast<QMessageBox*>(modal);
            auto* button = box ? nullptr : modal->findChild<FlatButton*>();
            if (!state->answer && !box && !button) return;  // nothing to answer it with
            state->log.append(box ? QStringLiteral("box:") + box->text() : modal->objectName());
            if (state->answer)
                state->answer(modal);
            else if (box)
                box->buttons().first()->click();
            else
                QTest::mouseClick(button, Qt::LeftButton);
        });
    }

    std::shared_ptr<State> state_;
};
