/*
 * Times three actions on the institution settings screen: a key typed into the trade-name field, a
 * palette preset chosen, and a save clicked. Each is timed from the input until its visible
 * result, either a paint seen by PaintCounter or a shown confirmation dialog. The time goes to the
 * benchmark library as manual time, with median and maximum counters. SettingsScreenBench builds
 * the screen once per benchmark over a loopback back end with scripted replies, and its destructor
 * restores the default settings and the light theme. Each loop stops with an error as soon as its
 * end condition is not reached within 10 seconds.
 */
#include "theme/app_theme.h"
#include "data/api/http_repository.h"
#include "kit/result_dialog.h"
#include "session/infrastructure/secure_store.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/infrastructure/preferences_settings_store.h"
#include "features/settings/presentation/institution_settings_view.h"
#include "features/settings/settings_controller_support.h"
#include "features/settings/settings_road.h"
#include "support/fake_backend.h"
#include "support/memory_key_value_store.h"
#include "support/run_sync.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Counts the paint events of one widget, so a measure ends at the painted frame.
class PaintCounter : public QObject {
public:
    // The filter is installed for this object's whole life; the destructor removes it only while
    // the widget still exists.
    explicit PaintCounter(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override {
        if (m_widget) {
            m_widget->removeEventFilter(this);
        }
    }
    // Read before an input and compared after it; only growth matters, not the absolute number.
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        // Returning false passes the paint on to the widget, so counting never changes what is
        // drawn.
        return false;
    }

private:
    // A QPointer turns null when the widget is destroyed, which is what lets the destructor skip a
    // dead widget.
    QPointer<QWidget> m_widget;
};

// Runs the event loop until `done` holds (at most 10 s); false on time-out.
template <typename F> bool spinUntil(F done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // 10000 ms of wall time; callers treat false as a failed measurement.
        if (clock.elapsed() > 10000) {
            return false;
        }
        // Waits at most 1 ms per pass, so `done` is checked again soon after each batch of events.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// Lets the paint that follows a change reach the window: posted events first, then whatever the
// repaint manager scheduled.
bool spinUntilPainted(const PaintCounter& counter, int before) {
    return spinUntil([&] {
        QCoreApplication::sendPostedEvents();
        return counter.count > before;
    });
}

// The settings screen as the workspace shows it: a 1280 by 900 window with the theme controller
// running, over the real data road to a loopback back end.
struct SettingsScreenBench : SettingsRoad {
    std::unique_ptr<InstitutionSettingsController> controller;
    std::unique_ptr<ThemeController> theme;
    std::unique_ptr<QWidget> window;
    InstitutionSettingsView* view = nullptr;

    explicit SettingsScreenBench(bool generalMode) {
        startRoad();
        // The GET reply carries the default settings as back-end rows under "data", so loading
        // gives a working copy of defaults; the batch POST answers an empty object, so a save
        // succeeds.
        backend.answer("GET", QStringLiteral("/organization-settings"),
                       ScriptedReply::json(Json{{"data", backendRows(defaultSettings())}}));
        backend.answer("POST", QStringLiteral("/organization-settings/batch"),
                       ScriptedReply::json(Json::object()));
        controller = newController();
        theme = std::make_unique<ThemeController>([] { return false; });
        theme->apply();
        // The load has finished before the view is built, so the view starts from the loaded
        // working copy.
        runSync(controller->load());
        applyInstitutionSettings(controller->workingCopy());
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        // Added to the layout, the view is reparented to the window, so `window` owns it and this
        // raw pointer is valid until the window is reset.
        view = new InstitutionSettingsView(*controller, true, generalMode);
        column->addWidget(view);
        window->resize(1280, 900);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        // Waits for an active, visible window so focus and key events reach the field.
        spinUntil([&] { return window->isVisible() && window->isActiveWindow(); });
    }

    // Tear-down runs in the reverse order of set-up; restoring defaults and the light theme keeps
    // one benchmark's changes out of the next.
    ~SettingsScreenBench() {
        window.reset();
        theme.reset();
        applyInstitutionSettings(defaultSettings());
        applyAppTheme(appTheme(Brightness::Light));
    }

    // Searches the view's children recursively by object name and returns null when none matches.
    template <typename T = QWidget> T* find(const QString& name) const {
        return view->findChild<T*>(name);
    }
};

// Takes the samples by value so it can sort them. For an even count the upper middle is used: 300
// samples give index 150. An empty list, when the first round failed, leaves both counters unset.
void reportMedian(benchmark::State& state, std::vector<double> samples) {
    if (samples.empty()) {
        return;
    }
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["max_ms"] = samples.back();
}

// One key typed into "Nome comercial", from the key event to the frame that shows it. Letters
// and backspaces alternate, so the text stays the same length.
void BM_SettingsKeystroke(benchmark::State& state) {
    SettingsScreenBench bench(false);
    auto* field = bench.find<QLineEdit>(QStringLiteral("tradeName"));
    field->setFocus(Qt::MouseFocusReason);
    // Moves the cursor to the end without selecting, so a letter appends and a backspace removes
    // that same letter.
    field->end(false);
    PaintCounter painted(field);
    std::vector<double> samples;
    bool letter = true;
    for (auto _ : state) {
        // Keys go to the focused widget, so a lost focus would send them elsewhere and time the
        // wrong thing.
        QWidget* focused = QApplication::focusWidget();
        if (focused != field) {
            state.SkipWithError("the field lost the keyboard focus");
            break;
        }
        const int before = painted.count;
        QElapsedTimer clock;
        clock.start();
        if (letter) {
            QTest::sendKeyEvent(QTest::Press, focused, Qt::Key_A, QStringLiteral("á"),
                                Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, focused, Qt::Key_A, QStringLiteral("á"),
                                Qt::NoModifier);
        } else {
            QTest::sendKeyEvent(QTest::Press, focused, Qt::Key_Backspace, QString(),
                                Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, focused, Qt::Key_Backspace, QString(),
                                Qt::NoModifier);
        }
        if (!spinUntilPainted(painted, before)) {
            state.SkipWithError("the field was not painted");
            break;
        }
        // Nanoseconds become seconds for SetIterationTime and milliseconds for the samples:
        // 2,500,000 ns gives 0.0025 s and 2.5 ms.
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1000);
        letter = !letter;
    }
    reportMedian(state, samples);
}
// Manual time makes the reported time the measured spans only; 300 rounds are 150 letters and 150
// backspaces.
BENCHMARK(BM_SettingsKeystroke)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// A brand colour chosen on the open screen (a palette preset: primary, accent and side-bar
// colours at once), until the window is painted in the new theme.
void BM_SettingsBrandColour(benchmark::State& state) {
    SettingsScreenBench bench(true);
    bench.controller->selectCategory(QStringLiteral("appearance"));
    spinUntil([] { return true; });
    // Counts paints of the whole window, because the new theme is expected to repaint the whole
    // window.
    PaintCounter painted(bench.window.get());
    std::vector<double> samples;
    bool ocean = true;
    for (auto _ : state) {
        auto* box = bench.find<QComboBox>(QStringLiteral("palette"));
        const int index =
            box->findText(ocean ? QStringLiteral("Oceano") : QStringLiteral("Floresta"));
        // Captured first, so a round counts only when there is both a paint and a changed primary
        // token.
        const QColor before = activeTokens().primary;
        const int paints = painted.count;
        QElapsedTimer clock;
        clock.start();
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt emits only on a user choice, so it is
        // emitted here to act as one.
        emit box->activated(index);
        if (!spinUntilPainted(painted, paints) || activeTokens().primary == before) {
            state.SkipWithError("the window was not painted in the new colour");
            break;
        }
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1000);
        // The two presets alternate so every round changes the primary colour; picking the same
        // preset twice would fail the colour check.
        ocean = !ocean;
    }
    reportMedian(state, samples);
}
BENCHMARK(BM_SettingsBrandColour)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// "Guardar alterações" clicked with one changed field, until the confirmation dialog is shown;
// the back end on 127.0.0.1 answers at once.
void BM_SettingsSave(benchmark::State& state) {
    SettingsScreenBench bench(false);
    std::vector<double> samples;
    int round = 0;
    for (auto _ : state) {
        // The counter makes each name differ ("Banco 1", "Banco 2", ...), so every click has a
        // changed field to save.
        bench.controller->set(QStringLiteral("tradeName"),
                              ss(QStringLiteral("Banco %1").arg(++round)));
        auto* save = bench.find<QAbstractButton>(QStringLiteral("settings-save"));
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(save, Qt::LeftButton);
        ResultDialog* shown = nullptr;
        const bool found = spinUntil([&] {
            // Keeps the last visible ResultDialog among the window's children.
            for (ResultDialog* dialog : bench.window->findChildren<ResultDialog*>()) {
                if (dialog->isVisible()) {
                    shown = dialog;
                }
            }
            return shown != nullptr;
        });
        if (!found) {
            state.SkipWithError("no confirmation was shown");
            break;
        }
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1000);
        // Guarded, because closing may destroy the dialog before it is checked again.
        QPointer<ResultDialog> closing(shown);
        if (auto* close =
                shown->findChild<QAbstractButton*>(QStringLiteral("feedback-dialog-close"))) {
            close->click();
        }
        // Outside the timed span, this waits until the dialog is gone and the save has ended, so
        // the next click does not land during a save.
        spinUntil([&] { return !closing || !closing->isVisible(); });
        spinUntil([&] { return !bench.controller->saving(); });
    }
    reportMedian(state, samples);
}
BENCHMARK(BM_SettingsSave)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace
