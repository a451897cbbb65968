// Answering the modal windows a test brings up: the one way every test folder does it.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "FlatButton.h"

// While it lives, answers each modal window as it comes on screen, from inside the window's own
// event loop. The answers given to Next are used in turn, one a window; a window that comes when
// none is left gets the standing answer given at construction, or, without one, fails the test
// and is closed, so that it cannot hold the test up. An answer given to Next that no window came
// for fails the test when the object goes (or when WaitUntilAnswered gives up). A window still up
// after its answer, once a window its answer brought up has gone (an error box over a dialog), is
// answered again, by the next answer. Only the newest of several live objects answers.
class ModalBoxes {
  public:
    using Answer = std::function<void(QWidget& modal)>;

    // Every window that comes must have been announced with Next.
    ModalBoxes() : ModalBoxes(Answer()) {}
    // Windows beyond those announced get `standing`.
    explicit ModalBoxes(Answer standing) : state_(std::make_shared<State>()) {
        state_->standing = std::move(standing);
        state_->filter = std::make_unique<Filter>(state_);
        qApp->installEventFilter(state_->filter.get());
        Live().push_back(state_.get());
        // A window already up when the answers are set up is answered too.
        if (QWidget* modal = QApplication::activeModalWidget())
            QCoreApplication::postEvent(state_->filter.get(), new AnswerEvent(modal),
                                        Qt::LowEventPriority);
    }
    ~ModalBoxes() {
        std::erase(Live(), state_.get());
        state_->active = false;
        qApp->removeEventFilter(state_->filter.get());
        for (const std::string& missing : state_->Unused())
            ADD_FAILURE() << "no modal window came for the answer " << missing;
    }
    ModalBoxes(const ModalBoxes&) = delete;
    ModalBoxes& operator=(const ModalBoxes&) = delete;

    // The next window not yet answered gets `answer`, which must close it (or leave it to the
    // answers after it, once it has opened another). `what` names it in a failure.
    ModalBoxes& Next(Answer answer, std::string what = "announced with Next") {
        state_->next.push_back({std::move(answer), std::move(what)});
        return *this;
    }
    // The next window must be `expected`; `step` runs while it is up, and must close it.
    ModalBoxes& Next(QWidget& expected, std::function<void()> step) {
        QPointer<QWidget> want = &expected;
        const std::string name = expected.objectName().toStdString();
        return Next(
            [want, name, step](QWidget& modal) {
                EXPECT_EQ(&modal, want.data())
                    << "expected " << name << ", came " << Describe(modal).toStdString();
                step();
            },
            name);
    }

    // Waits until every answer given to Next has been used, within `ms`; fails the test if not.
    bool WaitUntilAnswered(int ms = 5000) {
        if (QTest::qWaitFor([this] { return state_->next.empty(); }, ms)) return true;
        for (const std::string& missing : state_->Unused())
            ADD_FAILURE() << "within " << ms << " ms no modal window came for " << missing;
        state_->next.clear();
        return false;
    }
    // Waits until `count` windows have been answered and none is up, within `ms`; fails if not.
    bool WaitUntilAnsweredCount(qsizetype count, int ms = 10000) {
        const bool done = QTest::qWaitFor(
            [this, count] {
                return state_->log.size() >= count && !QApplication::activeModalWidget();
            },
            ms);
        EXPECT_TRUE(done) << "answered " << state_->log.size() << " of " << count
                          << " modal windows within " << ms
                          << " ms: " << state_->log.join(QLatin1Char('|')).toStdString();
        return done;
    }

    // What each window answered was: "box:" and a message box's text, or a window's object name.
    const QStringList& Log() const { return state_->log; }

    static QString Describe(const QWidget& modal) {
        const auto* box = qobject_cast<const QMessageBox*>(&modal);
        return box ? QStringLiteral("box:") + box->text() : modal.objectName();
    }

    // The standing answer most tests want: a message box by its first button, any other window
    // by its first flat button.
    static void FirstButton(QWidget& modal) {
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
            box->buttons().first()->click();
        } else if (auto* button = modal.findChild<FlatButton*>()) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            ADD_FAILURE() << "nothing to answer " << Describe(modal).toStdString() << " with";
            modal.close();
        }
    }
    // A message box by its button of that role; fails when it has none.
    static Answer Button(QMessageBox::StandardButton which) {
        return [which](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            QAbstractButton* button = box ? box->button(which) : nullptr;
            if (!button) {
                ADD_FAILURE() << "no such button on " << Describe(modal).toStdString();
                modal.close();
                return;
            }
            button->click();
        };
    }

  private:
    struct Scripted {
        Answer answer;
        std::string what;
    };
    class Filter;
    struct AnswerEvent;
    struct State {
        bool active = true;
        Answer standing;
        std::deque<Scripted> next;
        QStringList log;
        std::unique_ptr<Filter> filter;
        int shown = 0;  // windows that have come up

        std::vector<std::string> Unused() const {
            std::vector<std::string> names;
            for (const Scripted& s : next) names.push_back(s.what);
            return names;
        }
    };

    // Sees every window that comes on screen modally, and answers it once its loop runs.
    class Filter : public QObject {
      public:
        explicit Filter(const std::shared_ptr<State>& state) : state_(state) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show && watched->isWidgetType()) {
                auto* widget = static_cast<QWidget*>(watched);
                if (widget->isWindow() && widget->windowModality() != Qt::NonModal) {
                    if (auto state = state_.lock()) ++state->shown;
                    QCoreApplication::postEvent(this, new AnswerEvent(widget),
                                                Qt::LowEventPriority);
                }
            }
            return false;
        }

      protected:
        void customEvent(QEvent* event) override {
            if (event->type() != AnswerEvent::kType) return;
            if (auto state = state_.lock())
                AnswerNow(state, static_cast<AnswerEvent*>(event)->window);
        }

      private:
        std::weak_ptr<State> state_;
    };
    // Posted behind what the showing asked for (the window's paint, the board's repaint), as a
    // player answers what is on screen.
    struct AnswerEvent : QEvent {
        static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 742);
        explicit AnswerEvent(QWidget* modal) : QEvent(kType), window(modal) {}
        QPointer<QWidget> window;
    };

    static std::vector<State*>& Live() {
        static std::vector<State*> live;
        return live;
    }

    static void AnswerNow(const std::shared_ptr<State>& state, const QPointer<QWidget>& window) {
        if (!state->active || !window || !window->isVisible()) return;
        if (Live().empty() || Live().back() != state.get()) return;
        // A window opened above it is answered first; this one waits its turn.
        if (QApplication::activeModalWidget() != window.data()) {
            QTimer::singleShot(5, qApp, [state, window] { AnswerNow(state, window); });
            return;
        }
        state->log.append(Describe(*window));
        Answer answer;
        if (!state->next.empty()) {
            answer = std::move(state->next.front().answer);
            state->next.pop_front();
        } else if (state->standing) {
            answer = state->standing;
        } else {
            ADD_FAILURE() << "a modal window nobody expected: " << Describe(*window).toStdString();
            window->close();
            return;
        }
        const int shownBefore = state->shown;
        answer(*window);
        if (!window || !window->isVisible() || QApplication::activeModalWidget() != window.data())
            return;
        // A fatal failure inside the answer left it open: close it rather than hang the test.
        if (testing::Test::HasFatalFailure()) {
            window->close();
        } else if (state->shown != shownBefore) {
            QCoreApplication::postEvent(state->filter.get(), new AnswerEvent(window),
                                        Qt::LowEventPriority);
        }
    }

    std::shared_ptr<State> state_;
};
